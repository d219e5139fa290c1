// The match's start and end with the game server: the fee once, the result
// once, the reply chain's notices in their order, and a result screen however
// the result's request ends.
#include "match/match_server.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/preferences.h"
#include "match/match_table.h"
#include "rules/player.h"
#include "server/game_type.h"
#include "server/global_info.h"
#include "server/net_test_support.h"

namespace pool {
namespace {

// Puts a MatchServer on a faked transport, with hooks that count their calls or store notices as
// text. The hooks capture this, so a fixture must stay where it was built. By default the match is
// a random one against the computer, so it charges a fee and also sends GameEndAI.
struct ServerFixture : testing::HubFixture {
  explicit ServerFixture(GameType mode = GameType::Player1Vs1, bool computer = true)
      : prefs(log), ctx{info, log, {}, {}, {}} {
    info.game_type = static_cast<int32_t>(mode);
    info.bet_index = 3;
    info.coin = 1000;
    info.myProfile.user_id = 7;
    info.opponentProfile.user_id = 705;
    MatchServerScene s;
    s.info = &info;
    s.player = &player;
    s.prefs = &prefs;
    s.log = &log;
    // The queue as the lobby reads it: level-ups, rank-ups, trophies, cups.
    s.notices.trophy = [this](int32_t id, int32_t bonus) { trophies.push_back(Say("trophy", id, bonus)); };
    s.notices.cup = [this](int32_t id, int32_t bonus) { cups.push_back(Say("cup", id, bonus)); };
    s.notices.levelUp = [this](int32_t level, int32_t bonus, bool cash) {
      levelUps.push_back(Say("level", level, bonus, cash));
    };
    s.notices.rankUp = [this](int32_t rank, int32_t bonus, bool cash) {
      rankUps.push_back(Say("rank", rank, bonus, cash));
    };    s.server = GameServerLink{[this]() -> Net* { return &net; }, [this]() -> RequestContext* { return &ctx; }};
    s.computerOpponent = computer;
    s.setCanStart = [this] { ++canStart; };
    s.showStartFailed = [this] { ++startFailed; };
    s.onGameEnd = [this] { ++resultScreens; };
    server = std::make_shared<MatchServer>(std::move(s));
  }
  /// Answers the oldest running request to `endpoint`.
  void Answer(const std::string& endpoint, const std::string& body) {
    // The leading slash and the question mark make the name match whole: GameEnd does not pick up
    // a GameEndAI request. Finished transfers are passed over, so a second call answers the next
    // one.
    for (const auto& st : transport.started)
      if (!st.transfer->finished() && st.request.url.find("/" + endpoint + "?") != std::string::npos) {
        transport.Reply(st.request.url, body);
        net.RecvMsg();
        return;
      }
    // FAIL leaves only this helper; the test body goes on, and its later checks run without the
    // reply.
    FAIL() << "no running " << endpoint;
  }
  void FailRunning(const std::string& endpoint) {
    // The same search as in Answer, but the transfer breaks off: GameStart then ends in
    // RecvGameStart with no fee taken, GameEnd in RecvGameEndFailed.
    for (const auto& st : transport.started)
      if (!st.transfer->finished() && st.request.url.find("/" + endpoint + "?") != std::string::npos) {
        transport.Fail(st.request.url);
        net.RecvMsg();
        return;
      }
    FAIL() << "no running " << endpoint;
  }
  int Sent(const std::string& endpoint) const {
    int n = 0;
    for (const auto& st : transport.started) n += st.request.url.find("/" + endpoint + "?") != std::string::npos;
    return n;
  }
  void Start() {
    // Leaves the match in Started with 850 of the 1000 coins, and GameStart as the first entry in
    // transport.started.
    server->GameStart();
    Answer("GameStart", R"({"subCoin": 150})");
  }
  static std::string Say(const char* what, int32_t id, int32_t bonus, bool cash = false) {
    return std::string(what) + " " + std::to_string(id) + " +" + std::to_string(bonus) + (cash ? " cash" : "");
  }
  /// Every notice in the lobby's order.
  std::vector<std::string> Notices() const {
    // The server queues in the order trophy, cup, level, rank. This joins the lists by kind
    // instead, so tests compare content and not the order of arrival between kinds.
    std::vector<std::string> all = levelUps;
    for (const auto* list : {&rankUps, &trophies, &cups}) all.insert(all.end(), list->begin(), list->end());
    return all;
  }
  GlobalInfo info;
  Player player;
  Preferences prefs;
  std::vector<std::string> levelUps, rankUps, trophies, cups;
  RequestContext ctx;
  std::shared_ptr<MatchServer> server;
  int canStart = 0, startFailed = 0, resultScreens = 0;
};

TEST(MatchServer, TheEntryFeeIsTakenOnceAndAnAcceptedReplyLetsTheStartGoOn) {
  ServerFixture f;
  f.server->GameStart();
  f.server->GameStart();  // the search and a second path asking again
  EXPECT_EQ(f.Sent("GameStart"), 1);
  EXPECT_EQ(f.canStart, 0) << "the start waits for the reply";
  f.Answer("GameStart", R"({"subCoin": 150})");
  EXPECT_EQ(f.canStart, 1);
  EXPECT_EQ(f.info.coin, 850);
  EXPECT_TRUE(f.server->started());
  f.server->GameStart();
  EXPECT_EQ(f.Sent("GameStart"), 1) << "a started match is not charged again";
}

TEST(MatchServer, ARefusedFailedOrFreeStartLeavesTheMatchUnstarted) {
  struct Case { const char* what; const char* body; };  // null body: the transfer fails
  // None of these is an accepted reply with a positive subCoin, which is what RecvGameStart needs
  // to start the match.
  const Case cases[] = {{"transport failure", nullptr}, {"nothing charged", R"({"subCoin": 0})"},
                        {"unreadable reply", R"({"subCoin": "x"})"}};
  for (const Case& c : cases) {
    ServerFixture f;
    f.server->GameStart();
    if (c.body) f.Answer("GameStart", c.body);
    else f.FailRunning("GameStart");
    EXPECT_EQ(f.canStart, 0) << c.what;
    EXPECT_FALSE(f.server->started()) << c.what;
    EXPECT_EQ(f.info.coin, 1000) << c.what;
    EXPECT_EQ(f.startFailed, 1) << c.what;
    // Leaving such a match reports nothing: it never started.
    f.server->GameEnd1(-1);
    EXPECT_EQ(f.Sent("GameEnd"), 0) << c.what;
    // GameEnd1 finds the state back in Idle with a fee owed, so it goes straight to the result
    // screen, with no reply to wait for.
    EXPECT_EQ(f.resultScreens, 1) << c.what;
  }
  ServerFixture practice(GameType::PlayAsGuest);
  practice.server->GameStart();
  EXPECT_EQ(practice.Sent("GameStart"), 0) << "practice is free";
  // A free match goes to Started inside GameStart, so the hook has run without any answer.
  EXPECT_EQ(practice.canStart, 1);
}

TEST(MatchServer, AWinIsCountedReportedAndItsNoticesQueuedBeforeTheResultScreen) {
  ServerFixture f;
  f.Start();
  f.player.trophy = Trohpy_Type::Pocket2Balls;
  f.server->GameEnd1(1);
  EXPECT_EQ(f.player.win, 1);
  EXPECT_EQ(f.info.playCnt, 1);
  EXPECT_EQ(f.info.winCnt, 1);
  EXPECT_EQ(f.prefs.GetInt("WinCountForSpin"), 1);
  ASSERT_EQ(f.Sent("GameEnd"), 1);
  // Index 0 is the GameStart sent by Start, 1 is GameEnd and 2 is GameEndAI. The 16 is the trophy
  // set above as a number, the 3 the fixture's bet_index.
  EXPECT_NE(f.transport.started[1].request.url.find("GameEnd?isWin=1&isTournament=0&trophy_num=16&entrance=3"),
            std::string::npos);
  ASSERT_EQ(f.Sent("GameEndAI"), 1) << "against the computer its result goes too";
  // The local win of 1 becomes 0 for the computer, whose id 705 is the opponent's.
  EXPECT_NE(f.transport.started[2].request.url.find("GameEndAI?aiID=705&isWin=0"), std::string::npos);
  EXPECT_EQ(f.resultScreens, 0) << "the result screen follows the reply";

  f.Answer("GameEnd", R"({"coin": 1250, "cash": 30, "point": 10, "coin_bonus": 500, "mis_id": 16,
      "cup_id": 2, "cash_bonus": 40, "levelBonus": 600, "level": 6, "maxPoint": 900,
      "rankBonus": 15, "rankBonusType": 1, "rank": 3, "rankName": "Mature"})");
  EXPECT_EQ(f.info.coin, 1250);
  EXPECT_EQ(f.info.cash, 30);
  EXPECT_TRUE(f.info.trophyList[15]);
  EXPECT_EQ(f.resultScreens, 1);
  // rankBonusType 1 gives the cash mark on the rank notice; ShowLevelUp passes false, so a level
  // notice has none.
  EXPECT_EQ(f.Notices(),
            (std::vector<std::string>{"level 6 +600", "rank 3 +15 cash", "trophy 16 +500", "cup 2 +40"}));
}

TEST(MatchServer, TheRankUpNoticeCarriesTheRepliesRankEvenWhenTheProfileKeptItsOldOne) {
  ServerFixture f;
  f.Start();
  f.info.myProfile.rank = 2;
  f.server->GameEnd1(1);
  // A rank bonus without a level bonus: the profile keeps rank 2, the notice tells of rank 4.
  f.Answer("GameEnd", R"({"coin": 1000, "levelBonus": 0, "rankBonus": 20, "rankBonusType": 0, "rank": 4})");
  EXPECT_EQ(f.info.myProfile.rank, 2);
  EXPECT_EQ(f.Notices(), std::vector<std::string>{"rank 4 +20"});
}

TEST(MatchServer, RepliesThatEarnNothingQueueNothing) {
  struct Case { const char* what; const char* body; };
  // The first case fails on coin_bonus, the second passes that check but 40 lies beyond the 16
  // entries, and the third leaves out each bonus field.
  const Case cases[] = {
      {"a trophy id without its bonus", R"({"coin_bonus": 0, "mis_id": 15})"},
      {"a trophy id outside 1..16", R"({"coin_bonus": 500, "mis_id": 40})"},
      {"no bonus at all", R"({"coin": 900})"},
  };
  for (const Case& c : cases) {
    ServerFixture f;
    f.Start();
    f.server->GameEnd1(-1);
    f.Answer("GameEnd", c.body);
    EXPECT_TRUE(f.Notices().empty()) << c.what;
    EXPECT_EQ(f.info.trophyList, (std::array<bool, 16>{})) << c.what;
    EXPECT_EQ(f.resultScreens, 1) << c.what;
    EXPECT_EQ(f.info.winCnt, 0) << c.what;
    EXPECT_EQ(f.prefs.GetInt("WinCountForSpin"), 0) << c.what << ": a loss adds no win";
  }
}

TEST(MatchServer, AFailedOrUnansweredResultStillEndsTheMatchWithTheResultScreen) {
  {
    ServerFixture f;
    f.Start();
    f.server->GameEnd1(1);
    // The GameEndAI request is still running at this point; the result screen does not wait for
    // it.
    f.FailRunning("GameEnd");
    EXPECT_EQ(f.resultScreens, 1);
    EXPECT_TRUE(f.Notices().empty());
  }
  {
    ServerFixture f;
    f.Start();
    f.server->GameEnd1(1);
    // 499 steps of 0.02 make 9.98 s, just under the limit. The next step of 0.04 brings 10.02, far
    // enough past 10 that rounding in the sum cannot change the outcome.
    for (int i = 0; i < 499; ++i) f.server->Update(0.02);
    EXPECT_EQ(f.resultScreens, 0);
    f.server->Update(0.04);
    EXPECT_EQ(f.resultScreens, 1) << "after 10 s without an answer the result screen shows";
    // The late answer still brings its notices, and no second result screen.
    f.Answer("GameEnd", R"({"levelBonus": 300, "level": 3})");
    // OnGameEnd returns early since the timeout already showed the screen, while the notice calls
    // before it run as usual.
    EXPECT_EQ(f.resultScreens, 1);
    EXPECT_EQ(f.Notices(), std::vector<std::string>{"level 3 +300"});
  }
}

TEST(MatchServer, AReplyAfterTheSceneIsGoneStillReachesTheGameStateAndTheNotices) {
  ServerFixture f;
  f.Start();
  f.server->GameEnd1(1);
  // The fixture's shared_ptr plays the part of MatchServerInstances::current: Detach drops the
  // scene's hooks, but the object lives on for the request's weak pointer.
  f.server->Detach();
  f.Answer("GameEnd", R"({"coin": 1400, "coin_bonus": 500, "mis_id": 15})");
  EXPECT_EQ(f.info.coin, 1400);
  EXPECT_EQ(f.Notices(), std::vector<std::string>{"trophy 15 +500"});
  EXPECT_EQ(f.resultScreens, 0) << "the gone scene's result screen is not called";
}

TEST(MatchServer, AMatchAgainstAPersonReportsNoComputerResult) {
  ServerFixture f(GameType::FriendMatch, /*computer=*/false);
  // STANDALONE would by itself be enough to send GameEndAI, even without a computer opponent, so
  // the type is set to another value.
  f.player.player_type = PLAYER_TYPE::MASTER;
  f.Start();
  f.server->GameEnd1(-1);
  EXPECT_EQ(f.Sent("GameEnd"), 1);
  EXPECT_EQ(f.Sent("GameEndAI"), 0);
  EXPECT_EQ(f.info.playCnt, 1);
  EXPECT_EQ(f.info.winCnt, 0);
}

TEST(MatchServer, ATournamentMatchIsReportedWithoutAFeeOfItsOwn) {
  ServerFixture f(GameType::Tournament, /*computer=*/false);
  f.player.player_type = PLAYER_TYPE::MASTER;
  // ChargesFee is false for a tournament, so this goes to Started at once and calls setCanStart
  // with no request.
  f.server->GameStart();
  EXPECT_EQ(f.Sent("GameStart"), 0) << "the bracket took the entry";
  EXPECT_EQ(f.canStart, 1);
  f.server->GameEnd1(1);
  EXPECT_EQ(f.Sent("GameEnd"), 1);
}

}  // namespace
}  // namespace pool
