// The settings screen in the real window (under Xvfb in the test run), against
// a real game server on loopback: a guest opens Settings from the lobby with
// the mouse, sees the screen drawn with its switches, the flag of the current
// language and only the guest's logout, turns a switch, picks another language
// from the list, opens the credits, and logs out back to the login view.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "app/account_services.h"
#include "app/game_boot.h"
#include "app/game_manager.h"
#include "app/interface_languages.h"
#include "engine/engine.h"
#include "engine/sdl/bitmap.h"
#include "engine/sdl/window_app.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "tests/window_scenario.h"

namespace pool {
namespace {

constexpr const char* kMasterKey = "SETTINGSKEY1";

class SettingsWindow : public WindowScenario {
 protected:
  void SetUp() override {
    StartServer({.masterKey = kMasterKey, .folderPrefix = "pool_settings_", .threads = 2});
    if (IsSkipped()) return;
    OpenWindow(server_->WriteGameConfig());
    if (HasFatalFailure()) return;
    ForEachFlagPicture([this](std::string_view name, int w, int h, const std::vector<uint8_t>& rgba) {
      Bitmap flag(w, h);
      flag.pixels = rgba;
      app_->renderer()->AddSprite(std::string(name), flag);
    });
    ASSERT_TRUE(BootIntoLobby(*engine_, config_));
    Frames(2);
  }

  static bool Green(Rgba c) { return c.g > 150 && c.r < 90 && c.b < 120; }
  static bool Grey(Rgba c) { return c.r > 90 && c.r < 140 && std::abs(c.r - c.g) < 8 && std::abs(c.g - c.b) < 8; }
};

TEST_F(SettingsWindow, AGuestOpensSettings_TurnsASwitch_PicksALanguage_AndLogsOut) {
  ASSERT_TRUE(RunUntil([&] { return Shown("MMLogin"); })) << "the login view never came back from the silent sign-in";
  Click("PlayAsGuest");
  ASSERT_TRUE(RunUntil([&] { return Shown("MMLoggedIN"); })) << "the guest login never ended";
  Frames(2);
  Click("Settings");
  ASSERT_TRUE(Shown("SettingsScreen"));
  Frames(20);  // the panel's grow-in settles

  Bitmap shot = Screen("panel");
  const Rgba behind = At(shot, {1000, 560});  // the lobby's plain background, right of its title
  EXPECT_TRUE(behind.r < 20 && behind.g < 60 && behind.b < 40) << "the lobby darkened behind the panel";
  EXPECT_TRUE(Green(At(shot, CenterOf("SoundToggle")))) << "sound is on for a fresh install";
  EXPECT_TRUE(Grey(At(shot, CenterOf("AddFriendToggle")))) << "adding as a friend is off";
  // The English flag: the navy canton at its top left, red and white stripes below it.
  const Rect flag = CanvasRect(*engine().Find("SelectedFlag"));
  EXPECT_TRUE(Near(At(shot, {flag.x + 6, flag.y + flag.height - 6}), {10, 49, 97}));
  int red = 0, white = 0;
  for (float y = flag.y + 1; y < flag.y + flag.height / 2; y += 1) {
    const Rgba c = At(shot, {flag.x + flag.width - 3, y});
    red += Near(c, {206, 17, 38});
    white += Near(c, {255, 255, 255});
  }
  EXPECT_GT(red, 0);
  EXPECT_GT(white, 0);
  EXPECT_TRUE(Shown("GuestLogout"));
  for (const char* other : {"AppleLogout", "GoogleLogout", "FacebookLogout"}) EXPECT_FALSE(Shown(other)) << other;

  Click("AddFriendToggle");
  EXPECT_EQ(engine().prefs().GetString("AddFriend"), "true");
  EXPECT_TRUE(Green(At(Screen(), CenterOf("AddFriendToggle"))));

  Click("ChangeLanguage");
  ASSERT_TRUE(Shown("LanguageList"));
  Bitmap list = Screen("languages");
  EXPECT_TRUE(Green(At(list, CenterOf("English (United States) Row") + Vec2{186, 0}))) << "the tick of the current one";
  EXPECT_FALSE(Green(At(list, CenterOf("German Row") + Vec2{186, 0})));
  Click("German Row");
  EXPECT_FALSE(Shown("LanguageList"));
  EXPECT_EQ(engine().prefs().GetString("I2 Language"), "German");
  EXPECT_EQ(engine().Find("SelectedLanguage")->Get<Text>()->text, "German");
  // The German flag: black over red over gold.
  Bitmap german = Screen();
  EXPECT_TRUE(Near(At(german, {flag.x + flag.width / 2, flag.y + flag.height - 4}), {20, 20, 20}));
  EXPECT_TRUE(Near(At(german, {flag.x + flag.width / 2, flag.y + 4}), {255, 206, 0}));

  // The bottom of the scrolled settings: the guest's logout, the tutorial, credits and page buttons.
  engine().Find("SettingsScroll")->Get<ScrollView>()->SetNormalizedPosition({0, 0});
  Bitmap bottom = Screen("bottom");
  for (const char* button : {"GuestLogout", "ReplayTutorial", "Credits", "Help", "PrivacyPolicy", "Terms"}) {
    const Rgba c = At(bottom, CanvasRect(*engine().Find(button)).center() + Vec2{0, 22});
    EXPECT_TRUE(c.r > 200 && c.g > 150 && c.b < 100) << button << " is drawn";
  }
  Click("Credits");
  Frames(16);  // its 0.3 s growth
  ASSERT_TRUE(Shown("CreditsPanel"));
  Bitmap credits = Screen("credits");
  const Rect panel = CanvasRect(*engine().Find("CreditsPanel"));
  EXPECT_FLOAT_EQ(panel.width, 600) << "grown to its full size";
  EXPECT_TRUE(Near(At(credits, {panel.x + 8, panel.y + 8}), {13, 36, 26})) << "the panel is drawn";
  Click("CloseCredits");
  EXPECT_FALSE(Shown("CreditsPanel"));

  Click("GuestLogout");
  EXPECT_FALSE(GameManager::statics(engine()).loggedIn);
  Frames(1);
  EXPECT_TRUE(Shown("MMLogin")) << "back to the login view";
  EXPECT_FALSE(Shown("SettingsScreen"));
}

}  // namespace
}  // namespace pool
