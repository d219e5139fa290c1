// The lobby's screens in the real window (under Xvfb in the test run),
// against a real game server on loopback, clicked with the mouse: the login
// view, the e-mail login popup, the create-account popup with its country
// list open, the logged-in view with its balances, and the stake panel with
// its cards. Each screen is read back from the window and checked where its
// parts are drawn. With POOL_SCREENSHOT_DIR set, each is also written there
// as a PNG for a person to look at.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "app/account_services.h"
#include "app/game_boot.h"
#include "app/game_manager.h"
#include "app/main_menu_manager.h"
#include "engine/engine.h"
#include "engine/sdl/window_app.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "match/match_table.h"
#include "tests/window_scenario.h"

namespace pool {
namespace {

constexpr const char* kMasterKey = "LOBBYWINDOW1";

// The lobby's colours as drawn.
constexpr Colour kGold{245, 184, 51};
constexpr Colour kBlue{66, 102, 178};
constexpr Colour kField{242, 242, 242};
constexpr Colour kCard{38, 77, 128};

class LobbyWindow : public WindowScenario {
 protected:
  void SetUp() override {
    StartServer({.masterKey = kMasterKey, .folderPrefix = "pool_lobby_window_", .threads = 2});
    if (IsSkipped()) return;
    OpenWindow(server_->WriteGameConfig());
    if (HasFatalFailure()) return;
    // The one-ball tutorial is behind the player, so a login opens the lobby.
    engine_->prefs().SetInt("OneBallTutorial", 1);
    RegisterMatchScene(*engine_, ShotSettings{});
    ASSERT_TRUE(BootIntoLobby(*engine_, config_));
    // The lobby's first frame starts the silent sign-in; the login view comes back when it fails.
    Frames(1);
    ASSERT_TRUE(RunUntil([&] { return Shown("MMLogin"); })) << "the login view never came";
  }
};

TEST_F(LobbyWindow, LoginScreens_TheLoginViewTheEmailPopupAndTheCountryList) {
  Frames(2);
  Bitmap login = Screen("login_view");
  EXPECT_TRUE(Near(At(login, Edge("FbLogin")), kBlue)) << "the Facebook button";
  EXPECT_TRUE(Near(At(login, Edge("GoogleLogin")), kBlue)) << "the Play Games button";
  EXPECT_TRUE(Near(At(login, Edge("MainMenuLogin")), kGold)) << "the e-mail button";
  EXPECT_TRUE(Near(At(login, Edge("PlayAsGuest")), kGold)) << "the guest button";
  EXPECT_TRUE(Near(At(login, Edge("CreateAccount")), kGold));

  Click("MainMenuLogin");
  Frames(20);  // the popup grows in
  Bitmap popup = Screen("email_login");
  EXPECT_TRUE(Near(At(popup, Edge("LoginEmail")), kField)) << "the e-mail input";
  EXPECT_TRUE(Near(At(popup, Edge("LoginPassword")), kField));
  EXPECT_TRUE(Near(At(popup, Edge("Login")), kGold));
  EXPECT_FALSE(Near(At(popup, Edge("FbLogin")), kBlue)) << "the popup lies over the login view";

  Click("forgetButton");
  Frames(20);
  Bitmap forgot = Screen("forgot_password");
  EXPECT_EQ(engine().Find("LoginPopUp"), nullptr);
  EXPECT_TRUE(Near(At(forgot, Edge("ForgotEmail")), kField));
  EXPECT_TRUE(Near(At(forgot, Edge("recoverButton")), kGold));
  Click("CloseForgot");
  Frames(10);

  Click("CreateAccount");
  ASSERT_TRUE(RunUntil([&] {
    Button* b = engine().Find("Create")->Get<Button>();
    return b->IsInteractable();
  }));
  Click("CountryBox");
  Frames(2);
  Bitmap list = Screen("country_list");
  ASSERT_NE(engine().Find("CountryList"), nullptr);
  // The rows in view are drawn, light on the list's dark ground; one scrolled
  // below the view is clipped away.
  EXPECT_TRUE(Near(At(list, Edge("Country_Afghanistan")), {230, 230, 230}));
  const Rect view = RectOf("CountryScroll");
  const Rect hidden = RectOf("Country_Zambia");
  EXPECT_LT(hidden.y + hidden.height, view.y) << "far down the list";
  Click("Country_Albania");
  EXPECT_EQ(engine().Find("CountryList"), nullptr);
  SceneObject* country = engine().Find("Country");
  ASSERT_NE(country, nullptr);
  EXPECT_EQ(country->Get<Text>()->text, "Albania");
}

TEST_F(LobbyWindow, LoggedInView_AndTheStakePanelWithItsCards) {
  Click("PlayAsGuest");
  ASSERT_TRUE(RunUntil([&] { return GameManager::statics(engine()).loggedIn; }))
      << (engine().Find("Dialog") ? engine().Find("Message")->Get<Text>()->text : "no dialog");
  Frames(10);
  Bitmap lobby = Screen("logged_in");
  EXPECT_TRUE(Near(At(lobby, Edge("play1vs1")), kGold)) << "the play button";
  EXPECT_TRUE(Near(At(lobby, Edge("openProfileButton")), kBlue)) << "the profile button";
  SceneObject* coins = engine().Find("CoinAmount");
  ASSERT_NE(coins, nullptr);
  EXPECT_EQ(coins->Get<Text>()->text, "1'000");

  Click("play1vs1");
  Frames(10);
  Bitmap stakes = Screen("stake_panel");
  ASSERT_NE(engine().Find("play1vs1Panel"), nullptr);
  EXPECT_TRUE(Near(At(stakes, Edge("Card1")), kCard)) << "the first table's card, in the middle";
  EXPECT_TRUE(Near(At(stakes, Edge("backToMainMenu")), kBlue));
  const Rect card = RectOf("Card1");
  EXPECT_NEAR(card.center().x, 640, 1) << "the starting card is centred";
  // The next card is shown, the arrow moves the carousel to it.
  Click("NextCard");
  Frames(30);
  EXPECT_NEAR(RectOf("Card2").center().x, 640, 1);
  Bitmap next = Screen("stake_panel_card2");
  EXPECT_TRUE(Near(At(next, Edge("Card2")), kCard));
  Click("backToMainMenu");
  Frames(2);
  EXPECT_EQ(engine().Find("play1vs1Panel"), nullptr);
}

}  // namespace
}  // namespace pool
