/*
 * Checks the lobby controller from two sides: its number functions alone, through case tables, and
 * its behaviour inside a loaded lobby scene. The Lobby fixture builds the app object and loads the
 * scene, and from then on time moves only when a test steps frames of 0.02 s, so delays are
 * written as frame counts. The tests call the controller, step past a delay where there is one,
 * and look objects up by name. A lookup doubles as a visibility check, since a hidden object is
 * not found. No server answers here, so tests that need the logged-in view open it themselves.
 */
#include "app/main_menu_manager.h"

#include <gtest/gtest.h>

#include "app/default_value_for_game.h"
#include "app/game_manager.h"
#include "app/get_links_from_web.h"
#include "app/lobby_scene.h"
#include "app/not_enought_panel.h"
#include "app/shell_links.h"
#include "engine/engine.h"
#include "engine/ui/animator.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "server/global_info.h"
#include "server/net_settings.h"
#include "shop/timed_gifts.h"

namespace pool {
namespace {

TEST(MainMenuManagerNumbers, StarTable) {
  struct Case {
    int level;
    std::optional<int> star;
  };
  // Most levels sit on either side of a step, such as 5 and 6, 12 and 13, or 130 and 131, so a
  // threshold moved by one fails. A negative level gives no star value at all, which is not the
  // same as 0 stars, and 900 shows that the top value holds.
  const Case cases[] = {{-1, std::nullopt}, {0, 0}, {5, 0}, {6, 1}, {12, 1}, {13, 2}, {25, 3}, {26, 4},
                        {42, 5}, {52, 6}, {63, 7}, {75, 8}, {88, 9}, {89, 10}, {130, 10}, {131, 11}, {900, 11}};
  for (const Case& c : cases) EXPECT_EQ(MainMenuManager::GetStarDependOnLevel(c.level), c.star) << c.level;
}

TEST(MainMenuManagerNumbers, MoneyGroupsDigitsInThreesAndTheCashGroupMovesWithIt) {
  struct Case {
    const char* digits;
    const char* shown;
    float cashX;
  };
  // The expected x is -120 less 15 for each character shown, separators included: "1'234'567" has
  // 9 characters, so -120 - 135 = -255, while "12" gives -120 - 30 = -150.
  const Case cases[] = {
      {"1234567", "1'234'567", -255}, {"123456", "123'456", -225}, {"999999", "999'999", -225},
      {"1000000", "1'000'000", -255}, {"12", "12", -150},          {"", "", -120},
  };
  for (const Case& c : cases) {
    const std::string shown = MainMenuManager::normalizeMoney(c.digits);
    EXPECT_EQ(shown, c.shown) << c.digits;
    // The length passed is that of the grouped text, not of the raw digits; 999999 counts as 7
    // characters, not 6.
    EXPECT_FLOAT_EQ(MainMenuManager::CashGroupX(static_cast<float>(shown.size())), c.cashX) << c.digits;
  }
}

// The lobby scene with the app object and no game server: what the controller
// does on its own.
class Lobby : public ::testing::Test {
 protected:
  Lobby() {
    engine.Context<NetSettings>().masterKey = "TESTKEY1";
    engine.log().SetSink([](LogLevel, const std::string&) {});
    engine.RegisterScene("Game0", [](Engine& e) { e.CreateObject("MatchTable"); });
    BuildAppObject(engine);
    RegisterLobbyScene(engine);
    engine.LoadScene("MainLobby0");
    // One step runs before the test body, so each test starts from a lobby that has already had a
    // frame. Tests that count time must add this frame.
    Frames(1);
  }
  void Frames(int n) {
    // At 0.02 s a step, 50 frames make one second and 6 frames just pass a 0.1 s delay.
    for (int i = 0; i < n; ++i) engine.Step(0.02f);
  }
  MainMenuManager& lobby() { return *MainMenuManager::Instance(engine); }
  GlobalInfo& info() { return engine.Context<GlobalInfo>(); }
  bool Shown(const std::string& name) { return engine.Find(name) != nullptr; }
  std::string TextOf(const std::string& name) {
    SceneObject* o = engine.Find(name);
    // The marker tells an object that is hidden or missing from one that shows an empty text. A
    // named object that is found must carry a Text.
    return o != nullptr ? o->Get<Text>()->text : "<hidden>";
  }

  Engine engine;
};

TEST_F(Lobby, WithoutAGameServerTheLoginViewShows) {
  EXPECT_TRUE(Shown("MMLogin"));
  EXPECT_FALSE(Shown("MMLoggedIN"));
  EXPECT_FALSE(Shown("play1vs1Panel"));
  EXPECT_EQ(info().game_type, -1);
}

TEST_F(Lobby, BalancesAreWrittenEveryFrame) {
  // Without a server the login view is up, and objects of a hidden view cannot be found by name.
  lobby().openSceneAndPopUP(MainMenuManager::scene::loggedIn, MainMenuManager::popUp::idle);
  info().coin = 999999;
  info().cash = 1234;
  Frames(1);
  EXPECT_EQ(TextOf("CoinAmount"), "999'999");
  EXPECT_EQ(TextOf("cashAmount"), "1'234");
  // The cash group follows the width of the coin text, not its own: "999'999" has 7 characters, so
  // -120 - 105 = -225. The 5 characters of "1'234" would have given -195.
  EXPECT_FLOAT_EQ(engine.Find("cashObject")->rect().offset.x, -225);
  EXPECT_FLOAT_EQ(engine.Find("cashObject")->rect().offset.y, -25);
  info().coin = 1000000;
  Frames(1);
  EXPECT_EQ(TextOf("CoinAmount"), "1'000'000");
  // One more coin adds a digit and a separator, so 9 characters move the group a further 30 to the
  // left.
  EXPECT_FLOAT_EQ(engine.Find("cashObject")->rect().offset.x, -255);
}

TEST_F(Lobby, ClosePopUpsClosesOnlyTheFirstOpenPopupInItsOrder) {
  // Both popups are activated directly, so two are open at once and the order in which ClosePopUps
  // picks them can be seen.
  lobby().loginPopUp->SetActive(true);
  lobby().profilePopUp->SetActive(true);
  lobby().OnlyOneShop = true;
  lobby().ClosePopUps();
  EXPECT_FALSE(lobby().OnlyOneShop);
  EXPECT_EQ(lobby().loginPopUp->Get<Animator>()->GetInteger("State"), 2) << "the close plays at once";
  EXPECT_TRUE(lobby().loginPopUp->activeFlag()) << "and the popup stays 0.1 s";
  // Six frames are 0.12 s, just past the 0.1 s for which a closing popup stays active.
  Frames(6);
  EXPECT_FALSE(lobby().loginPopUp->activeFlag());
  EXPECT_TRUE(lobby().profilePopUp->activeFlag()) << "one close closes one popup";
  lobby().ClosePopUps();
  Frames(6);
  EXPECT_FALSE(lobby().profilePopUp->activeFlag());
  EXPECT_FLOAT_EQ(lobby().trophyContainer->rect().offset.y, -166.5f);
}

TEST_F(Lobby, ANamedPopupClosesOnItsOwn) {
  lobby().openSceneAndPopUP(MainMenuManager::scene::loggedIn, MainMenuManager::popUp::idle);
  lobby().handleProfileClicked();
  Frames(1);
  EXPECT_FALSE(Shown("PlayButtons")) << "the profile covers the lobby's objects";
  lobby().OpenNotEnoughtPanel(NotEnoughType::noCash);
  EXPECT_TRUE(Shown("NotEnoughCash"));
  lobby().closeConsretePopup(MainMenuManager::popUp::notEnough);
  EXPECT_FALSE(Shown("NotEnoughPanel")) << "the not-enough panel goes at once";
  lobby().closeConsretePopup(MainMenuManager::popUp::profile);
  // The covered objects return within the call itself, while the profile popup stays active until
  // its closing time has run out.
  EXPECT_TRUE(Shown("PlayButtons"));
  EXPECT_TRUE(Shown("ProfilePopUp"));
  Frames(6);
  EXPECT_FALSE(Shown("ProfilePopUp"));
  lobby().closeConsretePopup(MainMenuManager::popUp::shop);  // does nothing
  lobby().closeConsretePopup(MainMenuManager::popUp::idle);
}

TEST_F(Lobby, BadgesRefreshOnceASecond_TheRewardsBadgeOnceHiddenStaysHidden) {
  lobby().openSceneAndPopUP(MainMenuManager::scene::loggedIn, MainMenuManager::popUp::idle);
  SceneObject* awards = engine.Find("AwardsBadge");
  // The badge has to be visible at the start, or the later checks that it is hidden would prove
  // nothing.
  ASSERT_NE(awards, nullptr);
  info().myProfile.FreeSpin = true;
  // A first run: both gifts can be claimed; no coin videos left.
  engine.prefs().SetInt(std::string(DefaultValueForGame::prefs_currentLimit), 0);
  Frames(25);
  // With the fixture's own frame this is 26 frames, or 0.52 s. The next 40 bring it to 1.32 s,
  // past the first refresh.
  EXPECT_TRUE(Shown("AwardsBadge")) << "no refresh in the first second";
  EXPECT_FALSE(Shown("SpinBadge"));
  Frames(40);
  // The two claimable gifts make up the count; the coin videos, with their limit at 0, add
  // nothing.
  EXPECT_EQ(TextOf("activeAwards"), "2");
  EXPECT_TRUE(Shown("SpinBadge"));
  // Both gifts waiting: the count is 0 and the badge goes.
  FreeCashManager::instance(engine)->timeLeft() = 500;
  FreeCoinManagerNew::instance(engine)->timeLeft() = 500;
  // 60 frames are 1.2 s, so at least one refresh falls inside whatever the phase of the one-second
  // timer.
  Frames(60);
  EXPECT_FALSE(Shown("AwardsBadge"));
  EXPECT_EQ(TextOf("activeAwards"), "<hidden>");
  info().myProfile.FreeSpin = false;
  // A gift claimable again does not bring the hidden badge back.
  FreeCoinManagerNew::instance(engine)->timeLeft() = 0;
  Frames(60);
  // The spin badge follows its flag in both directions, unlike the rewards badge checked next.
  EXPECT_FALSE(Shown("SpinBadge"));
  EXPECT_FALSE(Shown("AwardsBadge"));
}

TEST_F(Lobby, CoinEffectPutsTheCanvasBeforeTheCameraForTwoSeconds) {
  lobby().ChangeCameraForCoinEffect();
  EXPECT_EQ(lobby().menuCanvas->renderMode, Canvas::RenderMode::ScreenSpaceCamera);
  // 99 frames are 1.98 s and two more make 2.02 s. The test steps over the exact 2 s mark, where
  // summed float steps could land on either side.
  Frames(99);
  EXPECT_EQ(lobby().menuCanvas->renderMode, Canvas::RenderMode::ScreenSpaceCamera);
  Frames(2);
  EXPECT_EQ(lobby().menuCanvas->renderMode, Canvas::RenderMode::ScreenSpaceOverlay);
}

TEST_F(Lobby, CommunityChatAndLinksOpenOnlyWebStoreAndMailAddresses) {
  ShellLinks& links = engine.Context<ShellLinks>();
  lobby().ShowDiscordPopup();
  EXPECT_TRUE(Shown("m_DiscordPannel"));
  EXPECT_FALSE(Shown("m_DownloadButton")) << "no promotion data: no download button";
  // The promotion data is created only now because the first opening had to run without it.
  SceneObject& loader = engine.CreateObject("Promotions");
  GetLinksFromWeb& promotions = loader.Add<GetLinksFromWeb>();
  Frames(1);
  promotions.vantreal.Downloadbutton = 1;
  // The download button is decided when the panel opens, so the panel is opened again after the
  // data changes.
  lobby().ShowDiscordPopup();
  EXPECT_TRUE(Shown("m_DownloadButton"));
  lobby().discordInviteLink = "https://chat.example.com/invite";
  lobby().DiscordButton();
  EXPECT_FALSE(Shown("m_DiscordPannel"));
  lobby().ShowDiscordPopup();
  promotions.vantreal.ANDLink = "javascript:alert(1)";
  lobby().GameLinkButton();
  // The panel closes even when the link itself is refused.
  EXPECT_FALSE(Shown("m_DiscordPannel"));
  lobby().supportMailAddress = "help@example.com";
  lobby().SendFeedBack();
  // The whole list is compared, so an extra address or another order fails too. The mail address
  // is set bare; SendFeedBack adds the "mailto:" prefix.
  EXPECT_EQ(links.openedLinks, (std::vector<std::string>{"https://chat.example.com/invite", "mailto:help@example.com"}))
      << "the script address from the promotion file is refused";
}

TEST_F(Lobby, OverlaysAndSmallPopups) {
  lobby().ShowLoadAd();
  EXPECT_TRUE(Shown("loadingVideoObj"));
  EXPECT_FALSE(Shown("videoNotAvailable"));
  lobby().ShowNotAvailable();
  EXPECT_FALSE(Shown("loadingVideoObj"));
  EXPECT_TRUE(Shown("videoNotAvailable"));
  lobby().CloseLoadAdPopUp();
  EXPECT_FALSE(Shown("LoadadObj"));

  // Set to true first, so that the false read below can only come from opening the coins popup.
  GameManager::instance(engine)->tutorialFinished = true;
  lobby().openSceneAndPopUP(MainMenuManager::scene::loggedIn, MainMenuManager::popUp::idle);
  lobby().ShowGetCoinsPopup();
  EXPECT_TRUE(Shown("getCoinsPopup"));
  EXPECT_FALSE(GameManager::instance(engine)->tutorialFinished);
  EXPECT_FALSE(Shown("getFreeRewardObj"));
  lobby().CloseGetCoinsPopUp();
  EXPECT_FALSE(Shown("getCoinsPopup"));

  lobby().reset_Friends(4);
  EXPECT_FLOAT_EQ(lobby().friendsContainer->rect().offset.y, -30);
  const LayoutRect& wheel = lobby().fortuneWheelButton->rect();
  EXPECT_EQ(wheel.anchorFrom, (Vec2{1, 0.5f})) << "the 16:9 screen puts the wheel at the right edge";
  // With the pivot on the right edge as well, the anchor places the wheel's edge and not its
  // middle.
  EXPECT_EQ(wheel.pivot, (Vec2{1, 0.5f}));
}

}  // namespace
}  // namespace pool
