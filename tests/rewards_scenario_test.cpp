// The rewards against a real game server on loopback, driven through the
// lobby's controls: the free wheel spun, its prize credited and its flag
// cleared on the server through the signed flag post; a prize whose credit
// cannot reach the server gives the spin back; the coin gift claimed and its
// wait kept across a restart of the game; a won stake match queued notices
// show as rows in the lobby.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "app/account_services.h"
#include "app/default_value_for_game.h"
#include "app/game_boot.h"
#include "app/game_manager.h"
#include "engine/engine.h"
#include "engine/ui/widgets.h"
#include "server/global_info.h"
#include "shop/notification_panel.h"
#include "shop/prize_wheels.h"
#include "shop/reward_ports.h"
#include "shop/rewards/notices.h"
#include "shop/timed_gifts.h"
#include "tests/headless_scenario.h"

namespace pool {
namespace {

class RewardsScenario : public HeadlessScenario {
 protected:
  void SetUp() override {
    StartServer({.masterKey = "WHEELKEY12345", .folderPrefix = "pool_rewards_"});
    Boot();
    if (HasFatalFailure()) return;
    GuestWithMoney(1000, 5, ", spin1 = 1");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(RunUntil([&] { return info().myProfile.FreeSpin; })) << "the flag comes with the login";
    ASSERT_EQ(info().coin, 1000);
  }
  SceneObject* FreeTurnButton() {
    SceneObject* page = Object("FreeWheelPage");
    return page ? page->FindChild("TurnButton") : nullptr;
  }
};

TEST_F(RewardsScenario, TheFreeWheelIsSpunAndItsPrizeCreditedWhileTheFlagIsClearedOnTheServer) {
  Press("fortuneWheelButton");
  ASSERT_TRUE(Shown("SpinWheelScreen"));
  ASSERT_TRUE(Shown("FreeWheelPage"));
  FortuneWheelManager* wheel = Object("FreeWheelPage")->Get<FortuneWheelManager>();
  ASSERT_GE(wheel->wheel.Sectors.size(), 8u) << "the free wheel's sector file loaded";
  PressObject(FreeTurnButton());
  ASSERT_TRUE(wheel->wheel.isStarted());
  EXPECT_FALSE(Object("NextPage")->Get<Button>()->IsInteractable()) << "the screen's buttons wait for the wheel";
  engine().Advance(3.9f);
  EXPECT_TRUE(info().myProfile.FreeSpin) << "spent only when the wheel stops";
  engine().Advance(0.2f);
  ASSERT_FALSE(wheel->wheel.isStarted());
  EXPECT_FALSE(info().myProfile.FreeSpin);
  const FortuneWheelSector won = wheel->wheel.Sectors[static_cast<size_t>(wheel->wheel.getProprotyIndex())];
  ASSERT_TRUE(Settle());
  if (won.PaysCash()) {
    EXPECT_EQ(info().cash, 5 + won.RewardValue);
  } else {
    EXPECT_EQ(info().coin, 1000 + won.RewardValue);
  }
  EXPECT_EQ(info().coin, server_->Stored("coin", id_));
  EXPECT_EQ(info().cash, server_->Stored("cash", id_));
  EXPECT_EQ(server_->Stored("spin1", id_), 0) << "the signed flag post was taken";
  EXPECT_TRUE(Object("NextPage")->Get<Button>()->IsInteractable());
  // Three seconds on, the screen shows the gold or the platinum wheel.
  engine().Advance(3.6f);
  const int32_t page = SpinWheelManager::instance(engine())->index;
  EXPECT_TRUE(page == 1 || page == 2) << page;
}

TEST_F(RewardsScenario, APrizeThatCannotBeCreditedGivesTheSpinBack) {
  Press("fortuneWheelButton");
  PressObject(FreeTurnButton());
  server_->Stop();
  engine().Advance(4.1f);
  ASSERT_TRUE(RunUntil([&] { return info().myProfile.FreeSpin; })) << "the spin comes back when the credit fails";
  EXPECT_EQ(info().coin, 1000);
  SceneObject* dialog = engine().Find("Dialog");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->FindChild("Message")->Get<Text>()->text, "Connection is not available. Try again later.");
  // The wheel can be spun again.
  EXPECT_TRUE(Object("FreeWheelPage")->Get<FortuneWheelManager>()->isButtonInteractable);
}

TEST_F(RewardsScenario, TheCoinGiftIsClaimedAndItsWaitSurvivesARestart) {
  ASSERT_TRUE(Shown("FreeCoinButton"));
  Press("FreeCoinButton");
  ASSERT_TRUE(Settle());
  EXPECT_EQ(info().coin, 1050);
  EXPECT_EQ(server_->Stored("coin", id_), 1050);
  FreeCoinManagerNew* coin = FreeCoinManagerNew::instance(engine());
  ASSERT_NE(coin, nullptr);
  EXPECT_NEAR(coin->timeLeft(), 3600, 1);
  EXPECT_EQ(Object("FreeCoinTime")->Get<Text>()->text.rfind("Collect in:\n59m ", 0), 0u);
  // A second press while waiting sends nothing.
  Press("FreeCoinButton");
  ASSERT_TRUE(Settle());
  EXPECT_EQ(info().coin, 1050);

  // The game goes away and comes back: the wait goes on from where it was.
  engine().Pause(true);
  engine_.reset();
  Boot();
  coin = FreeCoinManagerNew::instance(engine());
  ASSERT_NE(coin, nullptr);
  EXPECT_GT(coin->timeLeft(), 3500);
  EXPECT_LE(coin->timeLeft(), 3600);
}

TEST_F(RewardsScenario, QueuedNoticesShowAsRowsWhenTheLobbyStartsAgain) {
  NotificationListener& notices = engine().Context<NotificationListener>();
  notices.AddTrophy(6, 500, engine().log());
  notices.AddLevelUp(21, 1000, false);
  notices.AddRankUp(12, 20, true, engine().log());
  GameManager::instance(engine())->LoadScene("MainLobby0");
  ASSERT_TRUE(RunUntil([&] { return Shown("Notice2"); }));
  EXPECT_EQ(Object("Notice0")->FindChild("NotificationText")->Get<Text>()->text, "LEVEL UP!");
  EXPECT_EQ(Object("Notice1")->FindChild("NotificationText")->Get<Text>()->text, "Your Rank is Pool Guru");
  EXPECT_EQ(Object("Notice2")->FindChild("NotificationText")->Get<Text>()->text, "Won 3 Games in a Row");
  EXPECT_FLOAT_EQ(Object("Notice2")->rect().offset.y, -260);
  NotificationPanel* panel = NotificationPanel::instance(engine());
  EXPECT_FLOAT_EQ(panel->container->rect().sizeAdjust.y, 320);
  Notification* row = Object("Notice1")->Get<Notification>();
  EXPECT_EQ(row->shareImageUrl.substr(row->shareImageUrl.size() - 25), "RankUpHtml/RankUp_12.html");
  PressObject(Object("Notice0")->FindChild("GetContainer")->FindChild("GetButton"));
  EXPECT_FALSE(Object("Notice0")->FindChild("GetContainer")->FindChild("GetButton")->Get<Button>()->IsInteractable());
  Press("CloseNotifications");
  EXPECT_TRUE(notices.LevelUps.empty()) << "closing the panel empties the queue";
}

}  // namespace
}  // namespace pool
