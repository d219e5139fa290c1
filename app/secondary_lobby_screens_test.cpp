/*
 * Runs the small lobby screens on a real Engine whose scenes only count their loads, so a test can
 * tell which scene a button led to and how often. A test makes a Device, puts the component under
 * test on an object of its own, and then either calls its handlers directly or steps frames to run
 * its hooks. Screens and tests share state through the engine's contexts, which are filled before
 * the call and read after it.
 */
#include "app/secondary_lobby_screens.h"

#include <gtest/gtest.h>

#include "app/game_manager.h"
#include "app/shell_links.h"
#include "engine/engine.h"
#include "engine/ui/widgets.h"
#include "server/global_info.h"
#include "server/net_settings.h"
#include "social/tournament.h"

namespace pool {
namespace {

// A device with the app object and counted scenes.
struct Device {
  Device() {
    engine.Context<NetSettings>().masterKey = "TESTKEY1";
    engine.log().SetSink([](LogLevel, const std::string&) {});
    for (const char* scene : {"MainLobby0", "Game0", "Play1vs10", "Shop0", "Login0", "Screen"})
      engine.RegisterScene(scene, [this, scene](Engine& e) {
        ++loads[scene];
        e.CreateObject(std::string("In") + scene);
      });
    SceneObject& app = engine.CreateObject("GameManager");
    app.Add<GameManager>();
    // Components made by Put therefore start with "Screen" as the active scene, which is the
    // return scene the shop test expects.
    engine.LoadScene("Screen");
    engine.Step(0.02f);
  }
  template <class T>
  T& Put() {
    return engine.CreateObject(typeid(T).name()).template Add<T>();
  }
  Engine engine;
  std::map<std::string, int> loads;
};

TEST(Back1vs1ToMainLobby, OnePressLoadsTheLobbyOnceOnTheEleventhFrame) {
  Device d;
  // Kept across scenes here, so that a second press can follow the first load.
  SceneObject& holder = d.engine.CreateObject("Back");
  d.engine.KeepAcrossScenes(holder);
  Back1vs1ToMainLobby& back = holder.Add<Back1vs1ToMainLobby>();
  back.BackToMainLobby();
  for (int frame = 1; frame <= 10; ++frame) {
    d.engine.Step(0.02f);
    ASSERT_EQ(d.loads["MainLobby0"], 0) << "frame " << frame;
  }
  d.engine.Step(0.02f);
  EXPECT_EQ(d.loads["MainLobby0"], 1) << "the eleventh frame";
  // Eleven frames take the count from 10 to -1, and at -1 it rests until the next press.
  EXPECT_EQ(back.waiting_time, -1);
  for (int i = 0; i < 100; ++i) d.engine.Step(0.02f);
  EXPECT_EQ(d.loads["MainLobby0"], 1) << "and never again";
  back.BackToMainLobby();
  EXPECT_EQ(back.waiting_time, 10);
  for (int i = 0; i < 11; ++i) d.engine.Step(0.02f);
  EXPECT_EQ(d.loads["MainLobby0"], 2) << "a further press leads to one more load";
}

TEST(OnGuestHide, HidesItsObjectsInPracticeOnly) {
  for (int type : {2, 0}) {
    // OnGuestHide acts on its first frame only, so each game type needs a new device.
    Device d;
    d.engine.Context<GlobalInfo>().game_type = type;
    SceneObject& chat = d.engine.CreateObject("Chat");
    d.Put<OnGuestHide>().objects = {&chat};
    d.engine.Step(0.02f);
    EXPECT_EQ(chat.activeFlag(), type != 2) << "game type " << type;
  }
}

TEST(CashUI, WritesBothBalancesInPlainDecimal) {
  Device d;
  GlobalInfo& info = d.engine.Context<GlobalInfo>();
  info.coin = 1234567;
  info.cash = 42;
  CashUI& labels = d.Put<CashUI>();
  labels.coin = &d.engine.CreateObject("Coin").Add<Text>();
  labels.cash = &d.engine.CreateObject("Cash").Add<Text>();
  d.engine.Step(0.02f);
  EXPECT_EQ(labels.coin->text, "1234567");
  EXPECT_EQ(labels.cash->text, "42");
  EXPECT_EQ(CashUI::instance(d.engine), &labels);
  info.coin = 7;
  // CashUI has no per-frame hook, so a changed balance reaches the labels only through this call.
  labels.UpdateValue();
  EXPECT_EQ(labels.coin->text, "7");
}

TEST(LobyUI, EachButtonLoadsItsScene) {
  Device d;
  bool left = false;
  d.engine.Context<ShellLinks>().leaveRoom = [&left] { left = true; };
  LobyUI& screen = d.Put<LobyUI>();
  d.engine.Step(0.02f);
  EXPECT_TRUE(left) << "it leaves any room when it starts";
  EXPECT_EQ(LobyUI::instance(d.engine), &screen);
  screen.OnShopButtonPressed();
  EXPECT_EQ(d.loads["Shop0"], 1);
  EXPECT_EQ(d.engine.Context<GlobalInfo>().ShopTabName, "Coins");
  EXPECT_EQ(d.engine.Context<ShellLinks>().shopReturnScene, "Screen");

  // The tournament button starts a new bracket before the tier picker.
  Device f;
  Tournament& t = f.engine.Context<Tournament>();
  // Leftovers of an earlier bracket: the checks below pass only if the button really resets them.
  t.winner.fill(3);
  t.TournamentMatch = 2;
  f.engine.RegisterScene("TournamentLobby0", [&f](Engine&) { ++f.loads["TournamentLobby0"]; });
  f.Put<LobyUI>().OnTournamentButtonPressed();
  // No frame is stepped after the press, so the load has to happen inside the handler.
  EXPECT_EQ(f.loads["TournamentLobby0"], 1);
  EXPECT_EQ(t.TournamentMatch, 0);
  EXPECT_EQ(t.winner[6], -1);

  Device e;
  e.Put<LobyUI>().OnPlay1vs1ButtonPressed();
  EXPECT_EQ(e.loads["Play1vs10"], 1) << "the loader's name rule adds the 0";
  EXPECT_EQ(e.engine.Context<GlobalInfo>().game_type, 0);
}

TEST(MainUI, PlayAsGuestStartsPracticeOnTheFirstTier) {
  Device d;
  GlobalInfo& info = d.engine.Context<GlobalInfo>();
  // The guest game takes its bet from this list: index 1 gives the tier with a bet of 50.
  LoadPlayGameBets(info.pBet_List);
  // Made-up profiles get their ids from this range, which is how the checks below recognise them.
  info.aiMinId = 900;
  info.aiMaxId = 1000;
  d.Put<MainUI>().OnPlay_Guest();
  EXPECT_EQ(d.loads["Game0"], 1);
  EXPECT_EQ(info.game_type, 2);
  EXPECT_EQ(info.bet_index, 1);
  EXPECT_EQ(info.curBet.bet_amount, 50);
  EXPECT_EQ(info.myProfile.cue_id, -1);
  EXPECT_GE(info.myProfile.user_id, 900) << "a made-up profile stands in for the player";
  EXPECT_GE(info.opponentProfile.user_id, 900);
}

}  // namespace
}  // namespace pool
