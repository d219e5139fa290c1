// The versus and game-end popup: the halves it fills by mode, the rematch
// offer by coins, the turn marking, the buttons of each mode after the match,
// the idle exit after 13 s, and the opponent's avatar name checked.

#include "match/popup_ui.h"

#include <gtest/gtest.h>

#include "match/top_bar.h"
#include "rules/player.h"
#include "server/avatar_name.h"
#include "server/global_info.h"

namespace pool {
namespace {

// A match in the given mode whose coins are exactly half the prize. Start has already run when the
// constructor ends, so a test that changes info afterwards affects only the later calls. The hooks
// count calls or record the screen left for, and they capture this, so the object must not be
// moved.
struct Popup {
  explicit Popup(GameType mode = GameType::Player1Vs1) {
    info.game_type = static_cast<int32_t>(mode);
    info.curBet = Bet(3, 500, 1000, "Call pocket on 8 ball", true, false, false);
    info.bet_index = 3;
    info.coin = 500;
    info.myProfile.Nickname = "Ann";
    info.myProfile.level = 6;
    info.myProfile.avatar = "5";
    info.opponentProfile.Nickname = "Bob";
    info.opponentProfile.level = 64;
    info.opponentProfile.avatar = "avatar_42";
    info.opponentProfile.rank = 12;
    info.opponentProfile.point = 30;
    info.opponentProfile.maxPoint = 60;
    scene.info = &info;
    scene.player = &player;
    scene.topBar = &bar;
    scene.log = &log;
    // The "c" suffix shows that an amount went through this hook and not through the plain number
    // formatting.
    scene.coinsConverter = [](float v) { return std::to_string(static_cast<int>(v)) + "c"; };
    scene.starOf = [](int level) { return level > 0 ? std::optional<int>(level / 10) : std::nullopt; };
    scene.goToChart = [this] { exits.push_back("chart"); };
    scene.goToMainMenu = [this] { exits.push_back("menu"); };
    scene.callFromAi = [this] { ++aiCalls; };
    scene.aiConnected = [this] { return aiConnected; };
    scene.closeAllPanels = [this] { ++panelsClosed; };
    scene.watchdogFinished = [this] { ++finished; };
    log.SetSink([this](LogLevel, const std::string& l) { logged.push_back(l); });
    // An empty list makes SetHideObjectsState return at once, so some entries are needed for its
    // effect to be seen.
    popup.hideableObjs = {true, true, true};
    popup.Start();
  }
  // Rounds to whole frames: 12.9 s is 645 steps and 0.1 s is 5.
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) popup.Update(0.02f);
  }
  Log log;
  std::vector<std::string> logged;
  GlobalInfo info;
  Player player;
  TopBarUI bar;
  PopupScene scene;
  PopupUI popup{scene};
  std::vector<std::string> exits;
  int aiCalls = 0, panelsClosed = 0, finished = 0;
  bool aiConnected = false;
};

// The amounts, city and own name are checked before SetPopup because Start alone supplies them.
// The chat button stays off until the first turn marking.
TEST(VersusPopup, FillsBothHalvesAndTheTopBarFromTheProfiles) {
  Popup p;
  EXPECT_EQ(p.popup.FigureAmount, "1000c");
  EXPECT_EQ(p.popup.BetAmount1, "500c");
  EXPECT_EQ(p.popup.cityPicture, "DynamicAtlases/Cities/City3");
  EXPECT_EQ(p.popup.name1, "Ann");
  EXPECT_FALSE(p.popup.ChatButton);
  p.popup.SetPopup();
  EXPECT_TRUE(p.popup.LineModule);
  EXPECT_EQ(p.popup.name2, "Bob");
  EXPECT_EQ(p.popup.level2, "64");
  EXPECT_FALSE(p.popup.avatar2.active);
  EXPECT_TRUE(p.popup.avatar2Custom.active) << "an uploaded picture";
  EXPECT_EQ(p.popup.avatar2Custom.avatar, "avatar_42");
  EXPECT_EQ(p.popup.crown2Sprite, "Crons_0") << "rank 12";
  EXPECT_EQ(p.bar.nickName2, "Bob");
  EXPECT_FLOAT_EQ(p.bar.levelBar2, 0.5f);
  EXPECT_EQ(p.bar.level2, "64");

  // Rank 11 is the last one without a crown. Changing the rank after Start is enough, as SetPopup
  // and EnableCrowns both read the profile when called.
  Popup r11;
  r11.info.opponentProfile.rank = 11;
  r11.popup.SetPopup();
  EXPECT_TRUE(r11.popup.crown2Sprite.empty());
  r11.popup.EnableCrowns(true);
  EXPECT_FALSE(r11.popup.crown2);
}

// Bob is still in the opponent profile here, so "Computer" also shows that practice does not read
// that profile.
TEST(VersusPopup, PracticeShowsPlayerAndComputerWithTheBuiltInAvatars) {
  Popup p(GameType::PlayAsGuest);
  p.popup.SetPopup();
  EXPECT_EQ(p.popup.name1, "Player");
  EXPECT_EQ(p.popup.name2, "Computer");
  EXPECT_EQ(p.popup.level1, "x");
  EXPECT_EQ(p.popup.level2, "x");
  EXPECT_EQ(p.popup.avatar1.avatar, "-1");
  EXPECT_EQ(p.popup.avatar2.avatar, "-2");
  EXPECT_FALSE(p.popup.moneyElements);
}

TEST(VersusPopup, AnAvatarNameTheGameDoesNotKnowNeverReachesAFileOrAnAddress) {
  // The names cover path parts, a number just past the last built-in one, leading zeros, a missing
  // number and trailing letters. Each must fall back to the first avatar in the built-in image,
  // with the custom image off.
  for (const char* bad : {"../../etc/passwd", "avatar_1/../x", "41", "007", "avatar_", "avatar_12a", ""}) {
    Popup p;
    p.info.opponentProfile.avatar = bad;
    p.popup.SetPopup();
    EXPECT_EQ(p.popup.avatar2.avatar, "0") << bad;
    EXPECT_TRUE(p.popup.avatar2.active) << bad;
    EXPECT_FALSE(p.popup.avatar2Custom.active) << bad;
  }
  // Accepted are both ends of the built-in range, 0 and 40, the two practice avatars, and the
  // uploaded form with digits only.
  for (const char* good : {"0", "40", "-1", "-2", "avatar_7", "avatar_123456"}) EXPECT_TRUE(IsSafeAvatarName(good)) << good;
  EXPECT_EQ(AvatarDownloadAddress("http://h/Corvello/", "avatar_7"), "http://h/Corvello/download.php?avatar=avatar_7.png");
  EXPECT_EQ(AvatarDownloadAddress("http://h/Corvello/", "a b"), "");
  // A space becomes %20 and an ampersand %26, so neither can end or split the query value.
  EXPECT_EQ(UrlEncode("a b&c"), "a%20b%26c");
}

// Half of 1000 is 500, so 500 and 499 coins sit on either side of the limit. The second popup then
// gets 5000 coins to show that the refusal outlasts the shortage.
TEST(VersusPopup, TheRematchIsOfferedWhenHalfThePrizeIsWithinTheCoins) {
  Popup exact;
  exact.info.coin = 500;  // half of 1000
  exact.popup.SetPopupWindowVisible(true);
  EXPECT_TRUE(exact.popup.PlayAgainButton);
  EXPECT_FALSE(exact.popup.notEnoughText);
  Popup poor;
  poor.info.coin = 499;
  poor.popup.SetPopupWindowVisible(true);
  EXPECT_FALSE(poor.popup.PlayAgainButton);
  EXPECT_TRUE(poor.popup.notEnoughText);
  EXPECT_FALSE(poor.popup.enoughCoinToRematch);
  poor.info.coin = 5000;
  poor.popup.SetPopupWindowVisible(true);
  EXPECT_FALSE(poor.popup.PlayAgainButton) << "once short, no rematch for the rest of the scene";
  Popup hidden;
  // The coins suffice here, so the button is off only because the window is hidden.
  hidden.popup.SetPopupWindowVisible(false);
  EXPECT_FALSE(hidden.popup.PlayAgainButton);
  EXPECT_FALSE(hidden.popup.PopupWindow);
}

// Each turn checks one popup frame and one top bar frame, and the second turn checks the other
// two, so all four are covered.
TEST(VersusPopup, TheFramesOfTheSideToMoveAreOpaque) {
  Popup p;
  p.player.player_type = PLAYER_TYPE::MASTER;
  p.popup.UpdateTopMask();
  EXPECT_FLOAT_EQ(p.popup.Avatar1Frame, 1);
  EXPECT_FLOAT_EQ(p.popup.Avatar2TobBarFrame, 0.5f);
  EXPECT_TRUE(p.popup.ChatButton);
  p.player.player_type = PLAYER_TYPE::SLAVE;
  p.popup.UpdateTopMask();
  EXPECT_FLOAT_EQ(p.popup.Avatar1TobBarFrame, 0.5f);
  EXPECT_FLOAT_EQ(p.popup.Avatar2Frame, 1);
}

// GameEndPopup runs without SetPopupWindowVisible, so the expected buttons come from the mode's
// own rules and not from the coin check. A tournament always offers the chart, and adds the main
// menu only after a loss.
TEST(GameEndPopup, EachModeShowsItsButtonsAndTheAidsAreOff) {
  struct Case {
    const char* what;
    GameType mode;
    int win;
    bool playAgain, backToMain, backToChart, quitGuest;
  };
  for (const Case& c : {Case{"a won tournament match", GameType::Tournament, 1, false, false, true, false},
                        Case{"a lost tournament match", GameType::Tournament, -1, false, true, true, false},
                        Case{"practice", GameType::PlayAsGuest, -1, true, false, false, true}}) {
    Popup p(c.mode);
    p.player.win = c.win;
    // The aids are switched on and the boosts set to 0 first; otherwise the checks below could
    // pass on default values.
    p.player.masse = p.player.is_longline = true;
    p.player.shotpower_type = SHOTPOWER_TYPE::BIG;
    p.info.practiceBoosts = {0, 0, 0, 0};
    p.popup.GameEndPopup();
    EXPECT_EQ(p.popup.PlayAgainButton, c.playAgain) << c.what;
    EXPECT_EQ(p.popup.BackToMainButton, c.backToMain) << c.what;
    EXPECT_EQ(p.popup.BackToChart, c.backToChart) << c.what;
    EXPECT_EQ(p.popup.quitGuestBtn, c.quitGuest) << c.what;
    EXPECT_FALSE(p.popup.GAMESTARTED);
    EXPECT_FALSE(p.popup.City_Background);
    EXPECT_FALSE(p.player.masse);
    EXPECT_EQ(p.player.shotpower_type, SHOTPOWER_TYPE::LITTLE);
    EXPECT_EQ(p.info.practiceBoosts, (std::array<int32_t, 4>{1, 1, 1, 1}));
    EXPECT_EQ(p.panelsClosed, 1);
    EXPECT_EQ(p.finished, 1);
    // In a tournament the first entry would be on in the 16:9 layout, so its being off shows that
    // the end of the game overrides the mode.
    EXPECT_EQ(p.popup.hideableObjs, (std::vector<bool>{false, false, false}));
  }
  Popup won;
  won.player.win = 1;
  won.popup.GameEndPopup();
  EXPECT_TRUE(won.popup.WinnerText1);
  EXPECT_FALSE(won.popup.WinnerText2) << "the loser's winner text goes";
}

// The hook runs only in a one-on-one match with aiConnected true and a player that is not a net
// one. The second popup turns aiConnected off, which alone is enough to prevent the call.
TEST(GameEndPopup, TheComputerFallbackOffersItsOwnRematch) {
  Popup p;
  p.aiConnected = true;
  p.popup.GameEndPopup();
  EXPECT_EQ(p.aiCalls, 1);
  Popup online;
  online.aiConnected = false;
  online.player.player_type = PLAYER_TYPE::SLAVE;
  online.popup.GameEndPopup();
  EXPECT_EQ(online.aiCalls, 0);
}

TEST(GameEndPopup, LeavesAfterThirteenIdleSecondsForTheModesOwnScreen) {
  Popup p;
  p.popup.GameEndPopup();
  p.Run(12.9f);
  EXPECT_TRUE(p.exits.empty());
  // These 5 steps complete the 650 that make 13 s, so the exit is due on the last one despite
  // float rounding.
  p.Run(0.1f);
  EXPECT_EQ(p.exits, (std::vector<std::string>{"menu"}));
  // After leaving, the countdown is negative and Update returns early, so 20 more seconds add no
  // second exit.
  p.Run(20);
  EXPECT_EQ(p.exits.size(), 1u) << "once";

  Popup t(GameType::Tournament);
  t.popup.GameEndPopup();
  t.Run(5);
  // Stops the countdown after 5 s without leaving; the 20 s that follow would otherwise have
  // passed the limit.
  t.popup.SetIdleExitCoroutineState(false, false);  // a rematch request stops it
  t.Run(20);
  EXPECT_TRUE(t.exits.empty());
  // A forced exit works even though nothing is counting, and a tournament leaves for the chart
  // instead of the menu.
  t.popup.SetIdleExitCoroutineState(false, true);
  EXPECT_EQ(t.exits, (std::vector<std::string>{"chart"}));
}

}  // namespace
}  // namespace pool
