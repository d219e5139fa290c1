// The rewards' screens headless, with the lobby and the game server replaced
// by recording ports: the wheels' paging, closing and offer popup, the turn
// and its award, a failed credit giving the spin back, the free spin's counts,
// the timed gifts' countdowns and claims, and the notices' rows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "server/global_info.h"
#include "server/request_context.h"
#include "server/user_requests.h"
#include "shop/free_spin_handler.h"
#include "shop/notification_panel.h"
#include "shop/prize_wheels.h"
#include "shop/reward_ports.h"
#include "shop/timed_gifts.h"

namespace pool {
namespace {

constexpr int64_t kSecond = 1000000;

// The shared set-up: a headless engine with both screens built, and ports that record what the
// rewards ask of the lobby and the server. Requests land in sent, spin flag uploads in uploads,
// and purchases, messages and lobby calls as short texts in events, in the order they come.
struct Rewards {
  Rewards() {
    GlobalInfo& g = info();
    context = std::make_unique<RequestContext>(RequestContext{g, engine.log(), {}, {}, {}});
    // The ports are filled in before the screens are built, so a screen can use them from its
    // first frame.
    RewardPorts& p = engine.Context<RewardPorts>();
    // Ownership of the request moves into sent, which keeps it alive so that a test can read its
    // parameters and call Failure on it later.
    p.send = [this](std::unique_ptr<NetDataAnalysisBase> r) { sent.push_back(std::move(r)); };
    p.context = [this] { return context.get(); };
    // Writes the four flags as digits in the order free, gold, platinum, diamond, so "1000" means
    // that just the free spin is held.
    p.SetSpin = [this] {
      const Profile& me = info().myProfile;
      uploads.push_back(std::string(me.FreeSpin ? "1" : "0") + (me.GoldSpin ? "1" : "0") +
                        (me.PlatinumSpin ? "1" : "0") + (me.DimondSpin ? "1" : "0"));
    };
    p.buyProduct = [this](const std::string& id) { events.push_back("buy " + id); };
    p.localizedPrice = [](const std::string& id) { return id == "golden_spin" ? std::string("$0.99") : std::string(); };
    p.message = [this](const std::string& m) { events.push_back("message " + m); };
    p.loggedIn = [this] { return loggedIn; };
    p.openWheel = [this](int32_t page) {
      events.push_back("open wheel");
      // The page is chosen through index before the screen opens. screen is looked up when the
      // port is called, so it may still be null while this lambda is made.
      screen->index = page;
      screen->OpenSpinWheel();
    };
    p.freeSpinCheck = [this] { events.push_back("free spin check"); };
    p.levelUp = [this](int32_t level) { events.push_back("level up " + std::to_string(level)); };
    // A test moves the clock by changing now; engine frames do not touch it.
    p.nowUnixMicros = [this] { return now; };
    SceneObject& root = engine.CreateObject("Root");
    root.Add<Canvas>();
    SceneObject& popup = engine.CreateObject("SpinWheelScreen", &root);
    screen = &BuildPrizeWheelScreen(engine, popup, "assets/wheels");
    // A fixed seed makes the draws repeatable from run to run, though the tests read the picked
    // sector back and do not count on a certain one.
    screen->random.seed(11);
    SceneObject& notices = engine.CreateObject("NotificationPopUp", &root);
    engine.CreateObject("NoNotices", &notices);
    panel = &BuildNotificationPanel(engine, notices);
    engine.Step(0.02f);
  }
  GlobalInfo& info() { return engine.Context<GlobalInfo>(); }
  // Fifty frames make one second.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(0.02f);
  }
  // Finds an active button by name and fires its click. The wheel pages have a TurnButton each, so
  // that one is looked up within a page through in. The interactable state is not consulted here;
  // tests that care about it ask the button. A failed ASSERT leaves this helper but not the
  // calling test.
  void Press(const std::string& name, SceneObject* in = nullptr) {
    SceneObject* o = in ? in->FindChild(name) : engine.Find(name);
    ASSERT_NE(o, nullptr) << name;
    ASSERT_TRUE(o->isActive()) << name;
    o->Get<Button>()->onClick.Invoke();
  }
  FortuneWheelManager* Wheel(WheelType t) { return screen->wheels[static_cast<size_t>(t)]; }
  SceneObject* Page(WheelType t) { return screen->fortuneWheelPage[static_cast<size_t>(t)]; }
  bool Shown(SceneObject* o) { return o != nullptr && o->isActive(); }

  Engine engine;
  std::unique_ptr<RequestContext> context;
  std::vector<std::unique_ptr<NetDataAnalysisBase>> sent;
  std::vector<std::string> uploads, events;
  bool loggedIn = true;
  int64_t now = 1798416000LL * kSecond;
  SpinWheelManager* screen = nullptr;
  NotificationPanel* panel = nullptr;
};

TEST(PrizeWheels, PagesFlipRoundAndASecondFlipWithinHalfASecondIsIgnored) {
  Rewards r;
  r.screen->OpenSpinWheel();
  r.Frames(1);
  ASSERT_TRUE(r.Shown(r.Page(WheelType::Free)));
  r.Press("PreviousPage");
  EXPECT_EQ(r.screen->wheelType, WheelType::Dimond);
  EXPECT_TRUE(r.Shown(r.Page(WheelType::Dimond)));
  EXPECT_FALSE(r.Shown(r.Page(WheelType::Free)));
  // 0.2 s after the flip; the 20 frames further down bring it to 0.6 s, past the half second.
  r.Frames(10);
  r.Press("NextPage");  // within 0.5 s: ignored
  EXPECT_EQ(r.screen->wheelType, WheelType::Dimond);
  r.Frames(20);
  r.Press("NextPage");
  EXPECT_EQ(r.screen->wheelType, WheelType::Free);
  EXPECT_TRUE(r.Shown(r.Page(WheelType::Free)));
}

TEST(PrizeWheels, ClosingOpensTheOfferOnlyOnAnUnownedPaidWheel) {
  Rewards r;
  r.screen->OpenSpinWheel();
  r.Frames(1);
  r.Press("NextPage");
  r.Frames(30);
  ASSERT_EQ(r.screen->wheelType, WheelType::Gold);
  r.Press("CloseSpinWheel");
  ASSERT_TRUE(r.Shown(r.screen->popUpAfterCloseFreeSpin));
  EXPECT_TRUE(r.Shown(&r.screen->object())) << "the screen stays behind the offer";
  EXPECT_EQ(r.screen->coinAmountText->text, "1 000 000");
  // The price line is the English sentence round the price the fixture gives for golden_spin,
  // while the amount above comes from the wheel's offer text.
  EXPECT_EQ(r.screen->onlyFor->text, "for only $0.99");
  r.Press("OfferBuy");
  // 0.98 s is too early for the purchase; 1.02 s after the press it has been made.
  r.Frames(49);
  EXPECT_TRUE(r.events.empty());
  r.Frames(2);
  ASSERT_EQ(r.events.size(), 1u);
  EXPECT_EQ(r.events[0], "buy golden_spin") << "a second after the press";

  // Owned: closing closes.
  r.info().myProfile.GoldSpin = true;
  // The same page and the same button, but with the spin owned there is nothing to offer and the
  // screen goes.
  r.Press("CloseSpinWheel");
  EXPECT_FALSE(r.Shown(&r.screen->object()));
  // The free page closes at once too.
  r.screen->index = 0;
  r.screen->OpenSpinWheel();
  r.Frames(1);
  r.Press("CloseSpinWheel");
  EXPECT_FALSE(r.Shown(&r.screen->object()));
}

TEST(PrizeWheels, TurnButtonsWithoutASpinDoNothingOrStartThePurchase) {
  Rewards r;
  r.screen->OpenSpinWheel();
  r.Frames(1);
  // The free wheel has no product to sell, so the press leaves no event at all.
  r.Press("TurnButton", r.Page(WheelType::Free));
  EXPECT_FALSE(r.Wheel(WheelType::Free)->wheel.isStarted());
  EXPECT_TRUE(r.events.empty());
  r.Press("NextPage");
  // 0.6 s between the two flips, or the second would be ignored and the page would stay on Gold.
  r.Frames(30);
  r.Press("NextPage");
  r.Frames(30);
  r.Press("TurnButton", r.Page(WheelType::Platinum));
  ASSERT_EQ(r.events.size(), 1u);
  EXPECT_EQ(r.events[0], "buy platinum_spin");
}

TEST(PrizeWheels, ASpinPaysItsSectorSpendsTheFlagAndAFailedCreditGivesItBack) {
  Rewards r;
  r.info().myProfile.FreeSpin = true;
  r.screen->OpenSpinWheel();
  r.Frames(1);
  FortuneWheelManager* w = r.Wheel(WheelType::Free);
  // The labels follow the shuffled sectors.
  for (size_t i = 0; i < w->wheel.Sectors.size(); ++i) EXPECT_EQ(w->labels[i]->text, w->wheel.Sectors[i].Label());
  r.Press("TurnButton", r.Page(WheelType::Free));
  ASSERT_TRUE(w->wheel.isStarted());
  EXPECT_FALSE(r.engine.Find("CloseSpinWheel")->Get<Button>()->IsInteractable());
  // 200 frames of 0.02 s come to 4 s but not past it; the wheel stops on the frame after.
  r.Frames(200);
  EXPECT_TRUE(r.sent.empty()) << "nothing is sent before the wheel stops";
  EXPECT_TRUE(r.info().myProfile.FreeSpin);
  r.Frames(1);
  ASSERT_FALSE(w->wheel.isStarted());
  ASSERT_EQ(r.sent.size(), 1u);
  // The prize is read from the picked index, so the checks below hold whichever sector the seed
  // leads to.
  const FortuneWheelSector& won = w->wheel.Sectors[static_cast<size_t>(w->wheel.getProprotyIndex())];
  const std::string params = r.sent[0]->allparams()[0];
  EXPECT_EQ(params, "value=" + std::to_string(won.RewardValue));
  EXPECT_EQ(std::string(r.sent[0]->endpoint()), won.PaysCash() ? "AddCash" : "AddCoin");
  EXPECT_TRUE(r.sent[0]->sec) << "a signed request";
  // The flag is spent when the credit is sent, not when the wheel starts, and the change is
  // uploaded at once.
  EXPECT_FALSE(r.info().myProfile.FreeSpin);
  EXPECT_EQ(r.uploads, (std::vector<std::string>{"0000"}));
  EXPECT_TRUE(r.engine.Find("CloseSpinWheel")->Get<Button>()->IsInteractable());
  EXPECT_TRUE(r.Shown(won.PaysCash() ? r.screen->cashUI : r.screen->coinUI));

  // Plays the server's failed reply: the spin is set again, the flags are uploaded a second time
  // and the player gets a message.
  r.sent[0]->Failure();
  EXPECT_TRUE(r.info().myProfile.FreeSpin);
  EXPECT_EQ(r.uploads, (std::vector<std::string>{"0000", "1000"}));
  ASSERT_FALSE(r.events.empty());
  EXPECT_EQ(r.events.back(), "message Connection is not available. Try again later.");

  // Three seconds after the award the screen flips to gold or platinum and checks the free spin.
  r.Frames(200);
  EXPECT_TRUE(r.screen->wheelType == WheelType::Gold || r.screen->wheelType == WheelType::Platinum);
  EXPECT_EQ(r.events.back(), "free spin check");
}

TEST(PrizeWheels, ABadSectorFileLeavesItsWheelEmptyAndTheGameGoesOn) {
  // The fixture builds from assets/wheels, so this test makes its own engine and points the screen
  // at a directory that does not exist.
  Engine engine;
  SceneObject& root = engine.CreateObject("Root");
  root.Add<Canvas>();
  SceneObject& popup = engine.CreateObject("SpinWheelScreen", &root);
  SpinWheelManager& s = BuildPrizeWheelScreen(engine, popup, "/nonexistent/wheels");
  // The spin is held, so it is the empty wheel that refuses the turn, and the spin must stay
  // unspent.
  engine.Context<GlobalInfo>().myProfile.FreeSpin = true;
  s.OpenSpinWheel();
  engine.Step(0.02f);
  s.wheels[0]->TurnWheel();
  EXPECT_FALSE(s.wheels[0]->wheel.isStarted());
  EXPECT_TRUE(engine.Context<GlobalInfo>().myProfile.FreeSpin);
}

TEST(FreeSpin, CountedWinsGrantTheSpinAndTheLobbyResetsACountThatPassedTheNeed) {
  Rewards r;
  r.info().myProfile.level = 10;
  // Level 10 needs 5 wins, so four leave one, and the fifth sets the flag and uploads it.
  for (int i = 0; i < 4; ++i) CountWinForFreeSpin(r.engine);
  EXPECT_FALSE(r.info().myProfile.FreeSpin);
  EXPECT_EQ(r.engine.prefs().GetInt("WinLeft"), 1);
  CountWinForFreeSpin(r.engine);
  EXPECT_TRUE(r.info().myProfile.FreeSpin);
  EXPECT_EQ(r.uploads, (std::vector<std::string>{"1000"}));

  // Level 20 with a count of 8 (it skipped 7): the lobby check still passes and resets.
  r.info().myProfile.level = 20;
  r.engine.prefs().SetInt("WinCountForSpin", 8);
  SceneObject& lobby = r.engine.CreateObject("Lobby");
  PopUpHandler& h = lobby.Add<PopUpHandler>();
  r.Frames(1);
  // The default of -1 tells a stored 0 from a key that is not there.
  EXPECT_EQ(r.engine.prefs().GetInt("WinCountForSpin", -1), 0);
  EXPECT_EQ(h.winCount, 0);
  EXPECT_EQ(r.events.back(), "open wheel");
  r.Frames(1);
  EXPECT_EQ(r.screen->wheelType, WheelType::Free);
  EXPECT_TRUE(r.Shown(&r.screen->object()));
  // The next counted win starts the count afresh.
  CountWinForFreeSpin(r.engine);
  // Level 20 needs 7, so one win from a count of 0 leaves 6; from the old count of 8 it would have
  // gone below 0.
  EXPECT_EQ(r.engine.prefs().GetInt("WinLeft"), 6);

  // Not logged in: the lobby check does nothing.
  r.loggedIn = false;
  r.engine.prefs().SetInt("WinCountForSpin", 9);
  h.GetData();
  EXPECT_EQ(r.engine.prefs().GetInt("WinCountForSpin"), 9);
  // After login at level 16 with 3 wins: 4 left.
  h.CheckWheelSpinAfterLogin(16, 3);
  EXPECT_EQ(r.engine.prefs().GetInt("WinLeft"), 4);
}

TEST(FreeSpin, TheWinsLeftLineShowsOnlyWithoutTheSpin) {
  Rewards r;
  r.engine.prefs().SetInt("WinLeft", 3);
  r.screen->OpenSpinWheel();
  r.Frames(1);
  EXPECT_EQ(r.screen->winReminingText->text, "Win 3 more games for a free spin");
  EXPECT_TRUE(r.Shown(&r.screen->winReminingText->object()));
  // No reopening is needed: the line follows the flag on the next frame.
  r.info().myProfile.FreeSpin = true;
  r.Frames(1);
  EXPECT_FALSE(r.Shown(&r.screen->winReminingText->object()));
}

TEST(TimedGifts, CountdownsSurviveARestartAndClaimsSendTheirCredit) {
  Rewards r;
  SceneObject& app = r.engine.CreateObject("GameManager");
  auto* coin = &app.Add<FreeCoinManagerNew>();
  app.Add<FreeCashManager>();
  EXPECT_TRUE(coin->countdown.Claimable()) << "a first run can claim at once";
  coin->timeLeft() = 3000;
  // Pausing is what stores the countdowns: timeleft1 is the coin gift's key and timeleft the cash
  // gift's, which was never started and stays at 0.
  r.engine.Pause(true);
  EXPECT_EQ(r.engine.prefs().GetFloat("timeleft1"), 3000);
  EXPECT_EQ(r.engine.prefs().GetFloat("timeleft"), 0);
  r.engine.Remove(app);
  r.Frames(1);
  r.now += 1200 * kSecond;
  SceneObject& again = r.engine.CreateObject("GameManager");
  coin = &again.Add<FreeCoinManagerNew>();
  again.Add<FreeCashManager>();
  // No frame has run since the component was added, so the restore happens while it is being
  // added: 3000 - 1200 = 1800.
  EXPECT_FLOAT_EQ(coin->timeLeft(), 1800);

  // Claims: the coin gift sends 50 coins and waits an hour; a failed credit makes it claimable again.
  SceneObject& view = r.engine.CreateObject("View", r.engine.Find("Root"));
  BuildTimedGiftButtons(r.engine, view, view);
  r.Frames(1);
  // One frame took 0.02 s off 1800, and 1799.98 s is cut down to 29m 59s.
  EXPECT_EQ(r.engine.Find("FreeCoinTime")->Get<Text>()->text, "Collect in:\n29m 59s");
  coin->timeLeft() = 0;
  r.Frames(1);
  r.Press("FreeCoinButton");
  ASSERT_EQ(r.sent.size(), 1u);
  EXPECT_EQ(std::string(r.sent[0]->endpoint()), "AddCoin");
  EXPECT_EQ(r.sent[0]->allparams(), (std::vector<std::string>{"value=50", "free=0"}));
  // The full wait starts with the press, before the server has answered, which is why a failure
  // has to undo it.
  EXPECT_FLOAT_EQ(coin->timeLeft(), 3600);
  EXPECT_TRUE(r.Shown(r.engine.Find("CoinReward")));
  r.sent[0]->Failure();
  EXPECT_TRUE(coin->countdown.Claimable());
  EXPECT_EQ(r.events.back(), "message Connection is not available. Try again later.");

  // The cash gift: claimable, it wants the video; its reward sends 1 cash and waits a day.
  r.Press("FreeCashButton");
  EXPECT_EQ(r.sent.size(), 1u) << "no video service, nothing sent";
  // Stands for the video having been watched: the call that gives the reward is made directly.
  r.engine.FindComponent<TimerGift>()->ChangeTimerCashSprite();
  ASSERT_EQ(r.sent.size(), 2u);
  EXPECT_EQ(std::string(r.sent[1]->endpoint()), "AddCash");
  EXPECT_EQ(r.sent[1]->allparams(), (std::vector<std::string>{"value=1"}));
  EXPECT_FLOAT_EQ(FreeCashManager::instance(r.engine)->timeLeft(), 86400);
  // Pressed while waiting: the waiting popup with the come-back sentence. (A
  // full day reads "0s", the whole day dropped, until a frame takes it below.)
  r.Frames(2);
  r.Press("FreeCashButton");
  EXPECT_TRUE(r.Shown(r.engine.Find("CashWaitingPopup")));
  // rfind from position 0 tests for a prefix, so the seconds that follow are left out of the
  // check.
  EXPECT_EQ(r.engine.Find("CashWaitingPopup")->FindChild("Text")->Get<Text>()->text.rfind("Come back in 23h 59m", 0), 0u);
}

TEST(Notices, RowsPlaceAndFillInQueueOrderAndGuestsCannotShare) {
  Rewards r;
  NotificationListener& q = r.engine.Context<NotificationListener>();
  q.AddTrophy(6, 500, r.engine.log());
  q.AddLevelUp(21, 1000, false);
  q.AddRankUp(12, 20, true, r.engine.log());
  q.Check();
  // The panel works from its own list, so the listener's has to be handed over after each Check
  // and before ShowArchievments.
  r.panel->Archievments = q.ArList;
  r.panel->ShowArchievments(true);
  r.Frames(1);
  ASSERT_EQ(r.panel->Notifications.size(), 3u);
  EXPECT_EQ(r.events, std::vector<std::string>{"level up 21"}) << "one event per level-up notice, none for the others";
  // Rows are 100 units apart: -60 for the first, -260 for the third. The container's 320 is room
  // for three such rows and 20 more.
  EXPECT_FLOAT_EQ(r.panel->Notifications[0]->object().rect().offset.y, -60);
  EXPECT_FLOAT_EQ(r.panel->Notifications[2]->object().rect().offset.y, -260);
  EXPECT_FLOAT_EQ(r.panel->container->rect().sizeAdjust.y, 320);
  EXPECT_EQ(r.panel->Notifications[1]->crownIndex, 1);
  EXPECT_EQ(r.panel->Notifications[1]->RewardAmount->text, "+20");
  EXPECT_EQ(r.panel->Notifications[1]->RewardType->text, "Cash");
  EXPECT_EQ(r.panel->Notifications[0]->shareImageUrl, "LevelUpHtml/Level-Up21.html");
  EXPECT_FALSE(r.Shown(r.panel->scrollButtons[0]));
  // Type 3 marks the profile as a guest here, and sharing then ends in a message.
  r.info().myProfile.type = 3;
  r.panel->Notifications[2]->HandleShareFBButtonClicked();
  EXPECT_EQ(r.events.back(), "message This function is available for registered users only!");
  r.panel->Notifications[2]->HandleGetButtonClicked();
  EXPECT_FALSE(r.panel->Notifications[2]->GetButton->IsInteractable());
  EXPECT_TRUE(r.sent.empty()) << "a claim sends nothing";
  // Five notices show the scroll buttons.
  q.AddCup(1, 5, r.engine.log());
  q.AddLevelUp(22, 10, false);
  q.Check();
  r.panel->Archievments = q.ArList;
  r.panel->ShowArchievments(true);
  r.Frames(1);
  // Five and not eight: showing the list again replaces the old rows.
  EXPECT_EQ(r.panel->Notifications.size(), 5u);
  EXPECT_TRUE(r.Shown(r.panel->scrollButtons[0]));
}

TEST(Notices, EachRowShowsItsPicturesTrophiesUnlockOnPlayGamesAndATrophyWithoutAPictureMakesNoRow) {
  Rewards r;
  std::vector<std::pair<std::string, double>> reported;
  bool signedIn = true;
  RewardPorts& p = r.engine.Context<RewardPorts>();
  // The port reads signedIn by reference, so the test can sign the player out later.
  p.playGamesSignedIn = [&signedIn] { return signedIn; };
  p.reportAchievement = [&reported](const std::string& id, double progress) { reported.push_back({id, progress}); };
  // Ids count from 1, so trophy 6 uses the entry at index 5.
  for (int i = 1; i <= 16; ++i) r.panel->googleAchievments.push_back("achievement" + std::to_string(i));
  EXPECT_EQ(r.panel->cups.back(), r.panel->poolCup) << "the pool cup follows the cups";
  NotificationListener& q = r.engine.Context<NotificationListener>();
  q.AddTrophy(6, 500, r.engine.log());
  q.AddCup(2, 5, r.engine.log());
  q.AddLevelUp(21, 1000, true);
  q.AddRankUp(14, 20, true, r.engine.log());
  q.Check();
  r.panel->Archievments = q.ArList;
  r.panel->ShowArchievments(true);
  r.Frames(1);
  ASSERT_EQ(r.panel->Notifications.size(), 4u);
  const std::vector<Notification*>& rows = r.panel->Notifications;
  struct Row {
    const char* what;
    std::string icon, reward;
    float rewardScale;
  };
  const Row expected[] = {
      {"the level-up, paid in cash, its cash picture drawn larger", "notice_level_up", "reward_cash", 1.4f},
      {"the rank-up", "notice_rank_up", "reward_cash", 1.0f},
      {"the trophy", "trophy_6", "reward_coins", 1.0f},
      {"the cup", "cup_2", "reward_cash", 1.0f},
  };
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(expected[i].what);
    EXPECT_EQ(rows[i]->notificationIcon->sprite, expected[i].icon);
    EXPECT_EQ(rows[i]->rewardPicture->sprite, expected[i].reward);
    EXPECT_FLOAT_EQ(rows[i]->rewardPicture->object().transform().localScale.x, expected[i].rewardScale);
  }
  EXPECT_EQ(rows[1]->Crown->FindChild("CrownPicture")->Get<Image>()->sprite, r.panel->Crowns[3])
      << "rank 14 wears the fourth crown";
  EXPECT_EQ(reported, (std::vector<std::pair<std::string, double>>{{"achievement6", 100}}))
      << "the trophy is unlocked on Play Games";

  // Claimed: the row's button locks and the share state stays as it was a second later.
  rows[2]->HandleGetButtonClicked();
  // 1.2 s, so a change timed for a second after the claim would have shown.
  r.Frames(60);
  EXPECT_TRUE(rows[2]->RewardClaimed);
  EXPECT_TRUE(r.Shown(rows[2]->GetContainer));
  EXPECT_FALSE(r.Shown(rows[2]->ShareContainer));

  // Not signed in to Play Games: no report; a trophy without a picture: no row.
  signedIn = false;
  // Five pictures remain, so trophy 6 has none, while its notice is still in the list.
  r.panel->trophys.resize(5);
  r.panel->ShowArchievments(true);
  r.Frames(1);
  EXPECT_EQ(r.panel->Notifications.size(), 3u);
  for (Notification* n : r.panel->Notifications) EXPECT_NE(n->notificationIcon->sprite, "trophy_6");
  EXPECT_EQ(reported.size(), 1u);
}

}  // namespace
}  // namespace pool
