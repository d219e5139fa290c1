// The whole window loop: the engine stepped, the table and a UI tree drawn,
// and synthetic SDL mouse events reaching a button.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "engine/engine.h"
#include "match/window/table_view.h"
#include "engine/sdl/textures.h"
#include "engine/sdl/ui_painter.h"
#include "engine/sdl/window_app.h"
#include "engine/sdl/window_test_input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/widgets.h"
#include "engine/view/table_look.h"

namespace pool {
namespace {

// Runs the engine and the real window together on a racked table that is set straight into the
// view, with no match scene behind it. Tests build their interface in the engine and push SDL
// events, then step a frame to have them handled and look at the pixels or the widgets. The
// drawing helpers go through the app, so they need a SetUp that was not skipped.
class WindowLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) GTEST_SKIP() << "no display (./test starts Xvfb)";
    app = std::make_unique<WindowApp>(engine);
    ASSERT_TRUE(app->Open({}));
    // Keeps the display's real pointer from moving the one the tests steer.
    UseOnlyTestPointer();
    KeepGlDriverLoaded();
    app->renderer()->SetTable(TableShapeOfGame());
    app->view().scene.show_table = true;
    app->view().scene.balls = RackedBallViews(RackGame::EightBall, 5);
  }
  // The app goes first because it was built on the engine. After a skipped SetUp it is still null,
  // and the reset does nothing.
  void TearDown() override { app.reset(); }

  // The screenshot pixel of a layout point.
  Rgba PixelAt(const Bitmap& shot, Vec2 p) { return PixelAtLayout(*app, shot, p); }

  // The event waits in SDL's queue until the next RunFrame, so a press and a release pushed
  // together are handled in the same frame. SDL_PushEvent returns 1 when the event was queued, 0
  // when a filter dropped it.
  void PushMouse(Uint32 type, Vec2 layout) {
    SDL_Event e = MouseEventAt(*app, type, layout);
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }

  // RunFrame leaves an unchanged picture undrawn, so Draw is called as well and the pixels read
  // back belong to the state just stepped.
  Bitmap Frame() {
    app->RunFrame(0.02f);
    app->Draw();
    return app->ReadPixels();
  }

  // Declared before app so that it is built first and destroyed last.
  Engine engine;
  std::unique_ptr<WindowApp> app;
};

TEST_F(WindowLoopTest, AButtonTurnsItsPressedColourUnderASyntheticPressAndClicksOnRelease) {
  SceneObject& canvas = engine.CreateObject("Canvas");
  canvas.Add<Canvas>().drawOrder = 1;
  SceneObject& go = engine.CreateObject("PlayButton", &canvas);
  LayoutRect& rt = go.rect();
  // With anchors and pivot at zero the offset is the lower left corner in layout units: the button
  // covers x 900 to 1140 and y 80 to 170.
  rt.anchorFrom = rt.anchorTo = rt.pivot = {0, 0};
  rt.offset = {900, 80};
  rt.sizeAdjust = {240, 90};
  Image& img = go.Add<Image>();
  img.color = Color::Bytes(40, 90, 220);
  Button& button = go.Add<Button>();
  button.colors.pressedColor = Color::Bytes(255, 40, 40);  // tints the blue towards a dark red
  int clicks = 0;
  button.onClick.Listen([&clicks] { ++clicks; });
  SceneObject& label = engine.CreateObject("Label", &go);
  // Anchors from 0 to 1 with no size adjustment stretch the label over the whole button.
  label.rect().anchorFrom = {0, 0};
  label.rect().anchorTo = {1, 1};
  label.rect().sizeAdjust = {0, 0};
  Text& text = label.Add<Text>();
  text.text = "Play";
  text.fontSize = 36;

  const Vec2 inside{930, 100};  // clear of the label's letters
  Bitmap shot = Frame();
  Rgba normal = PixelAt(shot, inside);
  EXPECT_NEAR(normal.r, 40, 3);
  EXPECT_NEAR(normal.g, 90, 3);
  EXPECT_NEAR(normal.b, 220, 3);
  // The table is drawn under the interface: the cue ball shows at its spot.
  Vec2 spot = app->view().TableToScreen({-8.628126f, 0, 0});
  Rgba cue_ball = PixelAt(shot, {spot.x, spot.y});
  EXPECT_GT(cue_ball.r, 180);
  EXPECT_GT(cue_ball.b, 180);
  // Some white of the label's letters shows in the button.
  int white = 0;
  // Looks at 75 by 25 = 1875 points, of which more than 20 must be nearly white. That proves
  // letters are drawn without depending on their exact shape.
  for (float x = 960; x < 1110; x += 2)
    for (float y = 100; y < 150; y += 2) {
      Rgba c = PixelAt(shot, {x, y});
      if (c.r > 200 && c.g > 200 && c.b > 200) ++white;
    }
  EXPECT_GT(white, 20);

  PushMouse(SDL_MOUSEBUTTONDOWN, {1000, 120});
  // The press is handled and its colour drawn within this one frame.
  shot = Frame();
  EXPECT_TRUE(button.IsPressed());
  Rgba pressed = PixelAt(shot, inside);
  // The tint multiplies the channels: 40 * 255 / 255 = 40, 90 * 40 / 255 = 14 and 220 * 40 / 255 =
  // 35.
  EXPECT_NEAR(pressed.r, 40, 3);
  EXPECT_NEAR(pressed.g, 14, 3);
  EXPECT_NEAR(pressed.b, 35, 3);
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(engine.Context<UiEventSystem>().pointer().held);

  PushMouse(SDL_MOUSEBUTTONUP, {1000, 120});
  shot = Frame();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button.IsPressed());
  EXPECT_NEAR(PixelAt(shot, inside).b, 220, 3);

  // A press outside the button leaves it alone and lands on the table.
  PushMouse(SDL_MOUSEBUTTONDOWN, {300, 300});
  PushMouse(SDL_MOUSEBUTTONUP, {300, 300});
  Frame();
  EXPECT_EQ(clicks, 1);
  Vec2 touch = engine.Context<UiEventSystem>().pointer().position;
  auto table_point = app->view().TouchToTable({touch.x, touch.y});
  ASSERT_TRUE(table_point.has_value());
  // The table's origin lies at the layout's middle, 640 by 360, and 25 units fill its height, so a
  // unit is 28.8 layout units. The touch lands at x = -340 / 28.8 = -11.8 and z = -60 / 28.8 =
  // -2.1.
  EXPECT_NEAR(table_point->x, (300 - 640) / (720 / 25.0f), 0.1);
  EXPECT_NEAR(table_point->z, (300 - 360) / (720 / 25.0f), 0.1);
}

TEST_F(WindowLoopTest, TheTableLooksPicturesTakeThePlaceOfTheGeneratedCloth) {
  // Bare cloth, clear of the rack and the cue ball.
  const Vec2 cloth = app->view().TableToScreen({-12.0f, -0.525f, 5.0f});
  const Rgba plain = PixelAt(Frame(), cloth);
  // Margins between channels are compared instead of exact values, so shading of the cloth does
  // not matter.
  EXPECT_GT(plain.g, plain.r + 30) << "the generated green cloth";
  auto swatch = std::make_shared<RgbaPicture>();
  swatch->width = swatch->height = 8;
  // 64 pixels of 4 bytes fill the 8 by 8 picture.
  for (int i = 0; i < 64; ++i) swatch->rgba.insert(swatch->rgba.end(), {200, 40, 40, 255});
  engine.Context<TableLookView>().clothPicture = swatch;
  const Rgba red = PixelAt(Frame(), cloth);
  EXPECT_GT(red.r, red.g + 60) << "the atlas swatch tiled over the cloth";
  EXPECT_GT(red.r, red.b + 60);
  // A picture that does not hold its pixels is not drawn: the generated cloth again.
  auto broken = std::make_shared<RgbaPicture>();
  // The size promises 256 bytes while rgba stays empty.
  broken->width = broken->height = 8;
  engine.Context<TableLookView>().clothPicture = broken;
  const Rgba back = PixelAt(Frame(), cloth);
  EXPECT_GT(back.g, back.r + 30);
}

TEST_F(WindowLoopTest, AnotherWindowOnTheDisplayLeavesTheTestsPointerWhereTheTestPutIt) {
  // Takes in the window's start-up events before the pointer is placed.
  Frame();
  PushMouse(SDL_MOUSEBUTTONDOWN, {300, 300});
  PushMouse(SDL_MOUSEBUTTONUP, {300, 300});
  // The real pointer stands in the middle of the display; a window opening
  // over this one and closing again makes it cross this window twice.
  SDL_Window* other = SDL_CreateWindow("other", 0, 0, 1280, 720, SDL_WINDOW_SHOWN);
  ASSERT_NE(other, nullptr);
  // Gives the display time to show the window and report the crossings; those events are then
  // waiting when the next frame runs.
  SDL_Delay(50);
  SDL_DestroyWindow(other);
  SDL_Delay(50);
  Frame();
  const Vec2 touch = engine.Context<UiEventSystem>().pointer().position;
  // Had a crossing been taken for pointer movement, the position would have left the point of the
  // last click.
  EXPECT_NEAR(touch.x, 300, 0.5);
  EXPECT_NEAR(touch.y, 300, 0.5);
}

TEST_F(WindowLoopTest, FilledImagesShowTheirPartAndScrollViewsClipTheirContent) {
  SceneObject& canvas = engine.CreateObject("Canvas");
  canvas.Add<Canvas>();
  // Places a child by its lower left corner, relative to the parent's. The engine keeps the
  // object, so the returned reference outlives the call.
  auto place = [&](const std::string& name, SceneObject& parent, Rect r) -> SceneObject& {
    SceneObject& o = engine.CreateObject(name, &parent);
    LayoutRect& rt = o.rect();
    rt.anchorFrom = rt.anchorTo = rt.pivot = {0, 0};
    rt.offset = {r.x, r.y};
    rt.sizeAdjust = {r.width, r.height};
    return o;
  };
  Image& bar = place("Bar", canvas, {100, 600, 400, 40}).Add<Image>();
  bar.color = {1, 0, 0, 1};
  bar.type = Image::Type::Filled;
  // The bar runs from x 100 to 500, so a quarter of it fills 100 to 200: 150 is red and 300 is
  // not.
  bar.fillAmount = 0.25f;
  SceneObject& view = place("View", canvas, {700, 100, 200, 200});
  // The content starts 300 below the view's lower edge and is 500 high, so it spans y -200 to 300
  // while the view shows 100 to 300. The point at y 50 lies on the content but outside the view,
  // which makes it a test of the clipping.
  view.Add<ScrollView>().content = &place("Content", view, {0, -300, 200, 500});
  Image& row = place("Row", *engine.Find("Content"), {0, 0, 200, 500}).Add<Image>();
  row.color = {0, 0, 1, 1};
  Bitmap shot = Frame();
  EXPECT_GT(PixelAt(shot, {150, 620}).r, 240);   // inside the first quarter
  EXPECT_LT(PixelAt(shot, {300, 620}).r, 100);   // past it: the table shows
  EXPECT_GT(PixelAt(shot, {800, 200}).b, 240);   // the content inside the view
  EXPECT_LT(PixelAt(shot, {800, 50}).b, 200);    // and none of it below the view
  // Filling from the other end moves the red quarter to x 400 to 500, so the two probes swap their
  // results.
  bar.fillOrigin = 1;
  shot = Frame();
  EXPECT_LT(PixelAt(shot, {150, 620}).r, 100);
  EXPECT_GT(PixelAt(shot, {450, 620}).r, 240);
}

TEST_F(WindowLoopTest, ClosingTheWindowEndsTheLoopAndFocusLossPausesTheEngine) {
  struct Watcher : Component {
    int pauses = 0, resumes = 0;
    void OnAppPause(bool paused) override { paused ? ++pauses : ++resumes; }
  };
  Watcher& w = engine.CreateObject("Watcher").Add<Watcher>();
  app->RunFrame(0.02f);  // the window's own start-up events first
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = SDL_GetWindowID(app->window()->sdl());
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  // SDL copies the event into its queue, so e can be altered and pushed again.
  SDL_PushEvent(&e);
  app->RunFrame(0.02f);
  EXPECT_EQ(w.pauses, 1);
  EXPECT_TRUE(engine.paused());
  e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  SDL_PushEvent(&e);
  app->RunFrame(0.02f);
  EXPECT_EQ(w.resumes, 1);
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&e);
  // The close is already queued, so Run meets it in its first frame, still steps the engine once,
  // and returns.
  int frames_before = engine.clock().frameCount();
  EXPECT_EQ(app->Run(), 0);  // returns after the frame that saw the close
  EXPECT_EQ(engine.clock().frameCount(), frames_before + 1);
}

TEST_F(WindowLoopTest, TypedTextReachesTheFocusedField) {
  SceneObject& canvas = engine.CreateObject("Canvas");
  canvas.Add<Canvas>();
  SceneObject& go = engine.CreateObject("Nickname", &canvas);
  // The default anchors put the field around the layout's middle, where the press at 640, 360 hits
  // it.
  go.rect().offset = {0, 0};
  go.rect().sizeAdjust = {300, 60};
  go.Add<Image>();
  InputField& field = go.Add<InputField>();
  SceneObject& label = engine.CreateObject("Text", &go);
  label.rect().sizeAdjust = {300, 60};
  field.textComponent = &label.Add<Text>();
  field.textComponent->color = {0, 0, 0, 1};
  PushMouse(SDL_MOUSEBUTTONDOWN, {640, 360});
  PushMouse(SDL_MOUSEBUTTONUP, {640, 360});
  app->RunFrame(0.02f);
  ASSERT_TRUE(field.isFocused());
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = SDL_GetWindowID(app->window()->sdl());
  SDL_strlcpy(e.text.text, "Ace", sizeof e.text.text);
  SDL_PushEvent(&e);
  // Cleared because the typed text shares the union's storage with the key fields.
  e = SDL_Event{};
  e.type = SDL_KEYDOWN;
  e.key.windowID = SDL_GetWindowID(app->window()->sdl());
  e.key.keysym.sym = SDLK_BACKSPACE;
  SDL_PushEvent(&e);
  // Both events are handled in this frame in the order they were pushed: "Ace" is typed, then the
  // backspace takes the last letter.
  app->RunFrame(0.02f);
  EXPECT_EQ(field.text(), "Ac");
  EXPECT_EQ(field.textComponent->text, "Ac");
  // The rest of the key event is still set from the backspace, so changing the key is enough.
  e.key.keysym.sym = SDLK_RETURN;
  SDL_PushEvent(&e);
  app->RunFrame(0.02f);
  EXPECT_FALSE(field.isFocused());
}

// The window draws a frame only when its picture would differ from the one on
// screen; the engine steps on every frame all the same.
class RedrawTest : public WindowLoopTest {
 protected:
  void SetUp() override {
    WindowLoopTest::SetUp();
    // A skip in the base class ends just that SetUp and control comes back here with app still
    // null, so this one has to stop by itself.
    if (IsSkipped()) return;
    SceneObject& canvas = engine.CreateObject("Canvas");
    canvas.Add<Canvas>().drawOrder = 1;
    SceneObject& panel = engine.CreateObject("Panel", &canvas);
    panel.rect().anchorFrom = panel.rect().anchorTo = panel.rect().pivot = {0, 0};
    panel.rect().offset = {100, 500};
    panel.rect().sizeAdjust = {400, 120};
    image = &panel.Add<Image>();
    image->color = Color::Bytes(30, 60, 120);
    SceneObject& label = engine.CreateObject("Label", &panel);
    label.rect().anchorFrom = {0, 0};
    label.rect().anchorTo = {1, 1};
    label.rect().sizeAdjust = {0, 0};
    text = &label.Add<Text>();
    text->text = "Coins 1'000";
    text->fontSize = 30;
  }
  // Frames until the window's own start-up events have been drawn.
  void Settle() {
    // Window events can arrive late and cause a draw of their own. Tests that count draws call
    // this first, and the pause before the last frame lets stragglers come in.
    for (int i = 0; i < 5; ++i) app->RunFrame(0.02f);
    SDL_Delay(20);
    app->RunFrame(0.02f);
  }
  void PushWindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(app->window()->sdl());
    e.window.event = event;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
  // Both point at components the engine owns and stay null when the test is skipped.
  Image* image = nullptr;
  Text* text = nullptr;
};

TEST_F(RedrawTest, AnUnchangedFrameIsNotDrawnAgainAndEachChangeThatShowsIsDrawnOnce) {
  Settle();
  const int64_t settled = app->FramesDrawn();
  EXPECT_GE(settled, 1);
  const int steps = engine.clock().frameCount();
  for (int i = 0; i < 20; ++i) app->RunFrame(0.02f);
  EXPECT_EQ(app->FramesDrawn(), settled) << "nothing moved, so nothing was drawn";
  EXPECT_EQ(engine.clock().frameCount(), steps + 20) << "the engine stepped on";

  // One change that must cause exactly one draw, with the name to print when it does not.
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  // The cases build on each other, as no change is undone. Those that alter the panel come before
  // the one that hides it, because afterwards they would show nothing. Several are as small as one
  // step of blue or 0.01 of a unit, so a coarse comparison would miss them.
  const Case cases[] = {
      {"a text changed", [&] { text->text = "Coins 1'010"; }},
      {"a picture recoloured", [&] { image->color = Color::Bytes(30, 60, 121); }},
      {"a panel moved", [&] { image->object().rect().offset.x += 1; }},
      {"a panel hidden", [&] { image->object().SetActive(false); }},
      {"a ball moved", [&] { app->view().scene.balls[3].position.x += 0.01f; }},
      {"the table hidden", [&] { app->view().scene.show_table = false; }},
      {"the camera moved", [&] { app->view().camera = Camera::TopDown(13); }},
      {"a look changed", [&] { app->renderer()->AddSprite("extra", Bitmap(4, 4, {1, 2, 3, 255})); }},
      {"the window uncovered", [&] { PushWindowEvent(SDL_WINDOWEVENT_EXPOSED); }},
      {"the window resized", [&] { PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED); }},
  };
  for (const Case& c : cases) {
    const int64_t before = app->FramesDrawn();
    c.change();
    app->RunFrame(0.02f);
    EXPECT_EQ(app->FramesDrawn(), before + 1) << c.what;
    // The second frame shows that the new picture was remembered: without that, the change would
    // be drawn again on every frame.
    app->RunFrame(0.02f);
    EXPECT_EQ(app->FramesDrawn(), before + 1) << c.what << ", drawn once";
  }
  // A hidden ball's move shows nothing.
  app->view().scene.balls[4].visible = false;
  // Hiding the ball may itself cause a draw, so it gets its own frame before the count is taken.
  app->RunFrame(0.02f);
  const int64_t hidden = app->FramesDrawn();
  app->view().scene.balls[4].position.x += 1;
  app->RunFrame(0.02f);
  EXPECT_EQ(app->FramesDrawn(), hidden);
}

TEST_F(RedrawTest, AFocusedFieldsCaretBlinksTwiceASecond) {
  SceneObject& go = engine.CreateObject("Name", engine.Find("Canvas"));
  go.rect().offset = {0, 0};
  go.rect().sizeAdjust = {300, 60};
  go.Add<Image>();
  InputField& field = go.Add<InputField>();
  SceneObject& label = engine.CreateObject("NameText", &go);
  label.rect().sizeAdjust = {300, 60};
  field.textComponent = &label.Add<Text>();
  field.textComponent->color = {0, 0, 0, 1};
  PushMouse(SDL_MOUSEBUTTONDOWN, {640, 360});
  PushMouse(SDL_MOUSEBUTTONUP, {640, 360});
  // Handles the click and its focus change before the counting starts, so their draws are not
  // mistaken for blinks.
  Settle();
  ASSERT_TRUE(field.isFocused());
  const int64_t before = app->FramesDrawn();
  // 100 frames of 0.02 s make 2 s. The caret switches every half second, which gives 4 draws
  // wherever in its cycle the count begins.
  for (int i = 0; i < 100; ++i) app->RunFrame(0.02f);  // two seconds
  EXPECT_EQ(app->FramesDrawn(), before + 4) << "shown and gone twice, nothing else";
}

TEST_F(RedrawTest, AComposedFrameDrawsTheSamePictureAsAPlainOne) {
  // No frame is stepped between the two pictures, so both are drawn from the same engine state and
  // must match in every byte.
  app->Draw();
  const Bitmap plain = app->ReadPixels();
  Renderer& r = *app->renderer();
  int w = 0, h = 0;
  app->window()->DrawableSize(&w, &h);
  std::vector<float> record;
  // Between StartComposing and EndComposing the interface is batched and written to the record.
  // The table is drawn afterwards, and FlushUi then puts the batched interface over it.
  r.StartComposing(w, h);
  BatchUi(engine, r, 0);
  ASSERT_TRUE(r.EndComposing(record));
  EXPECT_FALSE(record.empty());
  r.BeginFrame(w, h);
  r.DrawScene(app->view().camera, app->view().scene);
  r.FlushUi();
  const Bitmap composed = app->ReadPixels();
  EXPECT_TRUE(composed.pixels == plain.pixels);
}

TEST_F(RedrawTest, TextThatFillsTheGlyphAtlasMidFrameIsStillDrawnWhole) {
  // Large letters of many kinds start the glyph atlas over while the frame is
  // composed; the frame is then drawn the plain way, every time.
  text->object().rect().sizeAdjust = {1200, 600};
  // 62 different letters and digits at size 250 need more room than the atlas has.
  text->text = "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789";
  text->fontSize = 250;
  Renderer& r = *app->renderer();
  int w = 0, h = 0;
  app->window()->DrawableSize(&w, &h);
  std::vector<float> record;
  r.StartComposing(w, h);
  BatchUi(engine, r, 0);
  // Letters placed before the restart no longer have their old spots in the atlas, so the record
  // cannot be used and false says so.
  EXPECT_FALSE(r.EndComposing(record)) << "the atlas started over";
  Settle();
  const int64_t before = app->FramesDrawn();
  app->RunFrame(0.02f);
  // Nothing changed, yet the frame is drawn: with no usable record there is nothing to compare it
  // with.
  EXPECT_EQ(app->FramesDrawn(), before + 1);
}

}  // namespace
}  // namespace pool
