// The app shell in the real window (under Xvfb in the test run): a lobby popup
// grows in and closes, and the OK dialog opens over the lobby, locks it, and
// closes on a mouse click on OK, running its callback once.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/dialog_ui.h"
#include "app/game_helper.h"
#include "app/game_manager.h"
#include "app/popup_animator.h"
#include "engine/engine.h"
#include "engine/sdl/window_app.h"
#include "engine/text/localize.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "tests/window_click.h"

namespace pool {
namespace {

// Builds a small lobby with a popup and a dialog, shows them in a 1280 by 720 window and judges
// them by pixel colours, component state and counted callbacks. SetUp fills the pointers the tests
// use. Scene time moves through Frames, while At draws the current state without advancing it.
// Panel offsets count from the centre of the parent and layout points from the window's bottom
// left, so the offset {-500, -280} is the point {140, 80}.
SceneObject& Panel(Engine& engine, const char* name, SceneObject* parent, Vec2 size, Vec2 at, Color color) {
  SceneObject& object = engine.CreateObject(name, parent);
  LayoutRect& r = object.rect();
  r.sizeAdjust = size;
  r.offset = at;
  object.Add<Image>().color = color;
  return object;
}

// Anchors at opposite corners with no size adjustment stretch the canvas over its whole parent.
// The higher order is drawn on top: the dialog's 10 over the lobby's 0.
SceneObject& FullScreenCanvas(Engine& engine, const char* name, SceneObject* parent, int order) {
  SceneObject& object = engine.CreateObject(name, parent);
  object.Add<Canvas>().drawOrder = order;
  LayoutRect& r = object.rect();
  r.anchorFrom = {0, 0};
  r.anchorTo = {1, 1};
  r.sizeAdjust = {0, 0};
  return object;
}

// engine is declared before app, which is built on it, so app is destroyed first. The raw pointers
// own nothing.
class ShellWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) GTEST_SKIP() << "no display (./test starts Xvfb)";
    // Set before the window opens, so that SDL needs no sound hardware.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    app = std::make_unique<WindowApp>(engine);
    WindowOptions options;
    options.width = 1280;
    options.height = 720;
    ASSERT_TRUE(app->Open(options));
    UseOnlyTestPointer();
    KeepGlDriverLoaded();

    SceneObject& lobbyCanvas = FullScreenCanvas(engine, "Lobby", nullptr, 0);
    lobbyGroup = &lobbyCanvas.Add<FadeGroup>();
    SceneObject& play = Panel(engine, "Play", &lobbyCanvas, {200, 80}, {-500, -280}, {0.9f, 0.9f, 0.9f, 1});
    playButton = &play.Add<Button>();
    popup = &Panel(engine, "ProfilePopup", &lobbyCanvas, {400, 300}, {0, 0}, {1, 0, 0, 1});
    animator = &popup->Add<PopUpAnimator>();
    popup->SetActive(false);

    SceneObject& appObject = engine.CreateObject("GameManager");
    SceneObject& dialogCanvas = FullScreenCanvas(engine, "DialogCanvas", &appObject, 10);
    SceneObject& dialogObject = Panel(engine, "Dialog", &dialogCanvas, {600, 260}, {0, 0}, {0, 0, 1, 1});
    DialogUI& dialog = dialogObject.Add<DialogUI>();
    SceneObject& line = engine.CreateObject("Message", &dialogObject);
    line.rect().sizeAdjust = {560, 60};
    line.rect().offset = {0, 50};
    line.Add<Text>();
    dialog.message = &line.Add<Localize>();
    SceneObject& ok = Panel(engine, "OK", &dialogObject, {160, 60}, {0, -70}, {0, 1, 0, 1});
    ok.Add<Button>().onClick.Listen([&dialog] { dialog.OnOk(); });
    dialogObject.SetActive(false);
    manager = &appObject.Add<GameManager>();
    manager->dialog = &dialog;
    Frames(1);
  }

  // The fixed step makes times countable: 0.1 s is 5 frames at any machine speed.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app->RunFrame(0.02f);
  }
  // The colour at a layout point (origin bottom left) of a fresh drawing.
  Rgba At(int x, int y) {
    app->Draw();
    Bitmap picture = app->ReadPixels();
    return PixelAtLayout(*app, picture, {static_cast<float>(x), static_cast<float>(y)});
  }
  void ClickAt(Vec2 layout) {
    ClickInWindow(*app, layout, [this] { Frames(1); });
  }
  static bool Red(Rgba c) { return c.r > 200 && c.g < 60 && c.b < 60; }
  static bool Blue(Rgba c) { return c.b > 200 && c.r < 60 && c.g < 60; }

  Engine engine;
  std::unique_ptr<WindowApp> app;
  FadeGroup* lobbyGroup = nullptr;
  Button* playButton = nullptr;
  SceneObject* popup = nullptr;
  PopUpAnimator* animator = nullptr;
  GameManager* manager = nullptr;
};

TEST_F(ShellWindow, APopupGrowsInAndCloses) {
  popup->SetActive(true);
  animator->AnimateOut();
  Frames(1);
  EXPECT_NEAR(popup->transform().localScale.x, 0.704f, 1e-4f);
  EXPECT_TRUE(Red(At(640, 360)));
  // The popup's right edge is 200 from the centre at full size, but only about 141 at scale 0.704,
  // so a point 185 out tells the two apart.
  EXPECT_FALSE(Red(At(640 + 185, 360))) << "still small: the popup's edge is not reached yet";
  Frames(7);
  EXPECT_EQ(popup->transform().localScale, (Vec3{1, 1, 1}));
  EXPECT_TRUE(Red(At(640 + 185, 360))) << "grown to its full size";

  // Closing as the lobby does: hidden 0.1 s later.
  animator->StartRoutine(GameHelper::ActivateDeactivateObject(*popup, 0.1f, false));
  // Five frames cover the 0.1 s; the sixth keeps rounding in the summed steps from deciding the
  // result.
  Frames(6);
  EXPECT_FALSE(popup->activeFlag());
  EXPECT_FALSE(Red(At(640, 360)));
}

TEST_F(ShellWindow, TheOkDialogLocksTheLobbyAndAClickOnOkRunsItsCallbackOnce) {
  int runs = 0;
  manager->PopupMessage("Connection is not available. Try again later.", [&] { ++runs; });
  Frames(1);
  // The dialog reaches to x = 940. At 930 the point is on its bare background, clear of the
  // message, which ends at 920, and of the OK button, which ends at 720.
  EXPECT_TRUE(Blue(At(930, 360))) << "the dialog is drawn over the lobby";
  EXPECT_FALSE(playButton->IsInteractable()) << "the lobby takes no input while the dialog is up";

  int plays = 0;
  // Counting real clicks shows that the lock holds back the mouse, which the flag alone would not.
  playButton->onClick.Listen([&] { ++plays; });
  ClickAt({140, 80});  // the lobby's play button, under the lock
  EXPECT_EQ(plays, 0);

  ClickAt({640, 290});  // OK
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(manager->dialog->object().activeFlag());
  EXPECT_FALSE(Blue(At(930, 360)));
  EXPECT_TRUE(playButton->IsInteractable());

  // Were the hidden button still taking input, runs would reach 2.
  ClickAt({640, 290});  // where OK was: nothing there any more
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace pool
