// Tournament brackets played by devices of one in-process room service with a
// scripted game server: eight people to the champion, one person with seven
// computer players, partners and not, the master going to the background, a
// forfeit, a no-show, a late start; and the seat, result and retry rules.

#include "social/bracket_room.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "social/bracket_test_support.h"

namespace pool {
namespace {

using bracket_test::Books;
using bracket_test::Device;

// The fixture drives every device from one hand-made clock: a step moves the time on by 0.02 s,
// lets each device run, then lets a referee start and settle the matches that the devices report.
// Tests only add devices, enter them and wait for a state, so a bracket of many minutes runs
// without real waiting. The devices share one room hub, one log and one set of server books, which
// the checks at the end compare with what each device believes.
class BracketTest : public ::testing::Test {
 protected:
  // The hub reads the time through the lambda at each call, so it follows the steps. The sink
  // keeps every log line, because several rules show themselves only by a logged refusal.
  BracketTest() : hub(room::RoomServiceLimits{}, &log, [this] { return now; }) {
    log.SetSink([this](LogLevel, const std::string& line) { lines.push_back(line); });
  }

  // The ten steps let 0.2 s pass for everybody, not just for the new device. The reference stays
  // valid when later devices are added, since the vector moves the pointers and not the devices.
  Device& Add(int32_t userId) {
    devices.push_back(std::make_unique<Device>(hub, log, books, now, userId, seeds()));
    Device& d = *devices.back();
    for (int i = 0; i < 10; ++i) Step();
    return d;
  }
  // The referee comes last, so it judges the state that the devices reached in this same step.
  void Step() {
    now += 0.02;
    for (auto& d : devices) d->Step();
    Referee();
  }
  void Run(double seconds) {
    for (double t = 0; t < seconds; t += 0.02) Step();
  }
  // The condition is tested before each step, so one that already holds costs no time, and once
  // more at the end for the last step. The limit is in engine seconds.
  bool RunUntil(const std::function<bool()>& done, double limit) {
    for (double t = 0; t < limit; t += 0.02) {
      if (done()) return true;
      Step();
    }
    return done();
  }

  // ---- the matches ----
  struct Match {
    // A copy taken when the match is first seen; the device's own slot and opponent may change
    // later, but the match is settled by these values.
    double startedAt = 0;
    int32_t pos = -1, opp = -1;
    bool real = false, lostAtStart = false;
  };
  /// Who wins a match of `d` against the computer (1 won); default: the person.
  std::function<int(const Device&)> vsComputer = [](const Device&) { return 1; };
  /// Whether the lower slot of a real pair wins.
  std::function<bool(int32_t lower)> lowerWins = [](int32_t lower) { return lower % 3 != 0; };
  static constexpr double kMatchTime = 60;
  static constexpr double kNoOpponent = 46;

  // The first loop records new matches and the second settles them, so two partners who start in
  // the same step already find each other. A device that is away is passed over in both: it
  // neither starts nor ends a match.
  void Referee() {
    for (auto& dp : devices) {
      Device& d = *dp;
      if (d.away) continue;
      // A match is counted once, as long as its entry is in the map; Finish removes the entry,
      // which lets the device's next match be recorded.
      if (d.inMatch && !matches.count(&d)) {
        matches[&d] = Match{now, d.t.pos, d.t.opponentPos, d.t.IsMatch, d.t.MeLost};
        ++matchesPlayed[&d];
      }
    }
    for (auto& dp : devices) {
      Device& d = *dp;
      auto it = matches.find(&d);
      if (it == matches.end() || d.away) continue;
      // Copied because Finish erases the entry that the iterator points to.
      const Match m = it->second;
      const double played = now - m.startedAt;
      // A late starter loses after one second, without waiting for the partner or the normal match
      // time.
      if (m.lostAtStart && played >= 1) {
        Finish(d, -1);
        continue;
      }
      if (!m.real) {
        if (played >= kMatchTime) Finish(d, vsComputer(d));
        continue;
      }
      // Two entries belong together when each names the other's slot as its opponent. The search
      // covers devices that are away too, so an abandoned entry can still be found here.
      Device* partner = nullptr;
      for (auto& [other, om] : matches)
        if (other != &d && om.pos == m.opp && om.opp == m.pos) partner = other;
      if (partner == nullptr) {
        if (played >= kNoOpponent) Finish(d, 1);  // nobody came: the waiting player wins
        continue;
      }
      // Without this both sides would settle the same pair.
      if (m.pos > m.opp) continue;  // the lower slot settles the pair
      // The lower slot's time decides, but a partner who has only just come in gets at least one
      // second, so both devices have begun before either is ended.
      if (played >= kMatchTime && now - matches[partner].startedAt >= 1) {
        const bool lowWins = matches[partner].lostAtStart ? true : lowerWins(m.pos);
        Finish(d, lowWins ? 1 : -1);
        Finish(*partner, lowWins ? -1 : 1);
      }
    }
  }
  // The entry goes before EndMatch is called, so nothing of the old match is left when the device
  // moves on. The value is 1 for a win and -1 for a loss.
  void Finish(Device& d, int win) {
    matches.erase(&d);
    d.EndMatch(win);
  }

  // Slot 14 is filled by the winner of the final. The first device that knows it answers, and 0
  // means that none does yet.
  int32_t ChampionId() const {
    for (auto& d : devices)
      if (d->t.userList[14]) return d->t.userList[14]->user_id;
    return 0;
  }
  // Devices back in the lobby are left out, because someone who gave up a pair does not wait for
  // the popup.
  bool AllChampionsShown() const {
    for (auto& d : devices)
      if (!d->inLobby && d->finalWins == 0) return false;
    return true;
  }
  // Every device still in the bracket is compared with the first one, so the first must not have
  // left for the lobby. The ASSERT stops this helper before an empty slot is dereferenced.
  void ExpectSameBracketEverywhere() {
    const Device& first = *devices.front();
    for (auto& d : devices) {
      if (d->inLobby) continue;
      EXPECT_EQ(d->t.winner, first.t.winner) << d->info.myProfile.user_id;
      for (int s = 0; s < Tournament::kSlots; ++s) {
        ASSERT_TRUE(d->t.userList[static_cast<size_t>(s)]) << "slot " << s << " on " << d->info.myProfile.user_id;
        EXPECT_EQ(d->t.userList[static_cast<size_t>(s)]->user_id, first.t.userList[static_cast<size_t>(s)]->user_id)
            << "slot " << s;
      }
    }
  }
  // The server files a result under the slot the winner moves into, the device under the block
  // that was played: block 0 (slots 0 and 1) is slot 8, and block 6, the final, is slot 14.
  void ExpectServerAgrees(const Device& d) {
    for (int b = 0; b < Tournament::kBlocks; ++b) {
      auto it = books.winners.find({d.t.t_id, b + 8});
      ASSERT_NE(it, books.winners.end()) << "block " << b << " is not on the server";
      EXPECT_EQ(it->second, d.t.winner[static_cast<size_t>(b)]) << "block " << b;
    }
  }
  // Counts over the lines of all devices since the test began, so the tests mostly ask for a
  // minimum.
  int CountLines(const std::string& part) const {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return l.find(part) != std::string::npos; }));
  }

  // The order of the members matters: the hub takes the log's address and reads the clock, and the
  // devices use the hub and the books. Destruction runs backwards, so devices go first and the log
  // with its lines outlives everything that may still write to it.
  double now = 0;
  Log log;
  std::vector<std::string> lines;
  room::LocalRoomHub hub;
  Books books;
  std::vector<std::unique_ptr<Device>> devices;
  std::map<Device*, Match> matches;
  std::map<Device*, int> matchesPlayed;
  // A fixed seed, so each device gets its own random sequence and every run of the test repeats
  // the same ones.
  std::mt19937 seeds{20261228};
};

// With the default rule the lower slot loses when its number divides by 3. Slots 1, 2, 4 and 7 win
// the quarter-finals, 8 and 10 the semi-finals, and 13 beats 12 in the final. The champion is
// therefore the person in seat 4, by way of 10 and 13.
TEST_F(BracketTest, EightPeoplePlayToTheChampion) {
  for (int i = 0; i < 8; ++i) Add(101 + i);
  for (auto& d : devices) {
    d->EnterTournament();
    Run(0.1);
  }
  ASSERT_TRUE(RunUntil([&] { return AllChampionsShown(); }, 900));
  ExpectSameBracketEverywhere();
  const Device& first = *devices.front();
  ExpectServerAgrees(first);

  std::set<int32_t> seated;
  // Only slots 0 to 7 are seats; the higher ones repeat people who won.
  for (int s = 0; s < 8; ++s) seated.insert(first.t.userList[static_cast<size_t>(s)]->user_id);
  EXPECT_EQ(seated.size(), 8u) << "every person has a seat of their own";
  EXPECT_TRUE(books.startAI.empty()) << "no computer players were needed";
  EXPECT_EQ(books.idRequests, 1) << "one bracket id";

  const int32_t champion = ChampionId();
  int champions = 0;
  for (auto& d : devices) {
    EXPECT_EQ(books.fees[d->info.myProfile.user_id], 1) << "one TournamentStart per device";
    EXPECT_EQ(d->finalWins, 1) << "the champion popup once on every device";
    EXPECT_EQ(d->firstTournamentEvents, 1);
    EXPECT_EQ(d->t.TournamentMatch, 3) << "spectators too reach the final's stage";
    const bool won = d->info.myProfile.user_id == champion;
    champions += won;
    EXPECT_EQ(d->info.tournamentWin, won ? 1 : 0) << d->info.myProfile.user_id;
    EXPECT_EQ(d->info.cue_List[bracket_test::kTierCue].purchase_mode == PURCHASE_MODE::BOUGHT, won);
  }
  EXPECT_EQ(champions, 1);
  EXPECT_EQ(books.games.size(), 7u * 2) << "each of the seven matches started by its two players";
  EXPECT_EQ(first.rooms.front(), "TournamentV1_2_0");
  EXPECT_EQ(first.rooms.back(), "Tournament77");
}

TEST_F(BracketTest, OnePersonAndSevenComputerPlayers) {
  Device& me = Add(201);
  me.EnterTournament();
  // All eight seats must be held before the loop below, which dereferences each of them.
  ASSERT_TRUE(RunUntil([&] { return me.t.SeatsTaken() == 8; }, 60));
  EXPECT_EQ(me.t.pos, 0) << "the first device in the room is its master and takes seat 0";
  std::set<int32_t> ids;
  for (int s = 1; s < 8; ++s) {
    const auto& p = me.t.userList[static_cast<size_t>(s)];
    EXPECT_TRUE(p->ai);
    // The id range is half open: the lower bound may be drawn, the upper one may not.
    EXPECT_GE(p->user_id, bracket_test::kAiMin);
    EXPECT_LT(p->user_id, bracket_test::kAiMax);
    EXPECT_EQ(p->avatar.find("cavatar"), std::string::npos) << "the type letter is dropped: " << p->avatar;
    ids.insert(p->user_id);
  }
  EXPECT_EQ(ids.size(), 7u) << "no computer drawn twice";
  EXPECT_EQ(books.startAI.size(), 7u);
  for (auto& [id, n] : books.startAI) EXPECT_EQ(n, 1) << "one TournamentStartAI per computer seat";

  ASSERT_TRUE(RunUntil([&] { return me.finalWins == 1; }, 900));
  // Quarter-final, semi-final and final, all won because vsComputer returns 1 by default.
  EXPECT_EQ(matchesPlayed[&me], 3);
  EXPECT_EQ(ChampionId(), 201);
  EXPECT_EQ(me.info.tournamentWin, 1);
  ExpectServerAgrees(me);
  EXPECT_EQ(books.gameEndAI, 0) << "the final had a person in it";
}

TEST_F(BracketTest, TheMastersComputerSeatsCloseTheRoomAndLowerItsLimit) {
  Device& me = Add(211);
  me.EnterTournament();
  ASSERT_TRUE(RunUntil([&] { return me.t.SeatsTaken() == 3; }, 30));
  ASSERT_NE(me.client.room(), nullptr);
  // Three seats taken are one person and two computer players, so the limit is 8 - 2 = 6.
  EXPECT_EQ(me.client.room()->playerLimit, 6) << "one less for each computer seat";
  ASSERT_TRUE(RunUntil([&] { return me.t.SeatsTaken() == 8; }, 60));
  Run(0.1);
  // The count-down takes 150 steps, 3 s at 0.02 s each, so it can still be running here; either
  // state proves that the full bracket was paired.
  EXPECT_TRUE(me.chart->isMatched || me.inMatch);
}

TEST_F(BracketTest, TwoPeopleAsPartnersPlayEachOther) {
  Device& a = Add(301);
  Device& b = Add(302);
  a.EnterTournament();
  Run(0.1);
  // Entering 0.1 s after the first person gets ahead of the computer players, which is what leaves
  // seat 1 free.
  b.EnterTournament();
  ASSERT_TRUE(RunUntil([&] { return a.t.IsMatch || a.inMatch; }, 60));
  Run(0.1);
  EXPECT_EQ(a.t.pos, 0);
  EXPECT_EQ(b.t.pos, 1) << "the second arrival sits beside the first";
  EXPECT_TRUE(a.t.IsMatch);
  EXPECT_TRUE(b.t.IsMatch);
  EXPECT_EQ(a.player.player_type, PLAYER_TYPE::MASTER) << "the lower slot breaks";
  EXPECT_EQ(b.player.player_type, PLAYER_TYPE::SLAVE);
  // Both devices work out the match room's name for themselves and meet only if the names are
  // equal.
  EXPECT_EQ(a.t.GetMatchRoom(), b.t.GetMatchRoom());
  ASSERT_TRUE(RunUntil([&] { return AllChampionsShown(); }, 900));
  ExpectSameBracketEverywhere();
  ExpectServerAgrees(a);
}

TEST_F(BracketTest, TwoPeopleNotPartnersEachPlayTheComputerFirst) {
  Device& a = Add(311);
  a.EnterTournament();
  // The second seat taken is a computer player beside the first person, so whoever enters now
  // lands in another pair.
  ASSERT_TRUE(RunUntil([&] { return a.t.SeatsTaken() == 2; }, 30));
  Device& b = Add(312);
  b.EnterTournament();
  ASSERT_TRUE(RunUntil([&] { return a.inMatch && b.inMatch; }, 60));
  EXPECT_EQ(a.t.pos, 0);
  EXPECT_GE(b.t.pos, 2);
  EXPECT_FALSE(a.t.IsMatch);
  EXPECT_FALSE(b.t.IsMatch);
  EXPECT_EQ(a.player.player_type, PLAYER_TYPE::STANDALONE);
  EXPECT_EQ(a.ai.ai_level, AI_LEVEL::LOW_LEVEL);
  EXPECT_TRUE(a.ai.ai_human);
  ASSERT_TRUE(RunUntil([&] { return AllChampionsShown(); }, 900));
  ExpectSameBracketEverywhere();
  ExpectServerAgrees(a);
}

TEST_F(BracketTest, TwoJoinersWithinHalfASecondNeverShareASeat) {
  Device& m = Add(321);
  m.EnterTournament();
  Run(0.3);
  Device& x = Add(322);
  Device& y = Add(323);
  // No step runs between the two entries, so both ask the master for a seat at the same moment.
  x.EnterTournament();
  y.EnterTournament();
  ASSERT_TRUE(RunUntil([&] { return x.t.pos != -1 && y.t.pos != -1; }, 10));
  Run(0.1);
  EXPECT_NE(x.t.pos, y.t.pos);
  EXPECT_NE(x.t.pos, m.t.pos);
  // The master's own list has to hold all three, not just seat numbers that happen to differ.
  for (Device* d : {&m, &x, &y}) EXPECT_TRUE(m.t.IsSeated(d->info.myProfile.user_id));
}

TEST_F(BracketTest, TheMasterGoingToTheBackgroundIsReplacedAndTheBracketGoesOn) {
  // Three people, the rest computers; once all three wait in the stage room,
  // its master goes to the background for 20 s.
  Device& a = Add(401);
  a.EnterTournament();
  ASSERT_TRUE(RunUntil([&] { return a.t.SeatsTaken() == 2; }, 30));
  Device& b = Add(402);
  b.EnterTournament();
  // Seats 0 to 3 are now gone, two of them to people in different pairs, so the third person
  // starts at seat 4 or later. All three then meet computers first, and by the default rule all
  // reach the semi-final stage.
  ASSERT_TRUE(RunUntil([&] { return a.t.SeatsTaken() == 4; }, 30));
  Device& c = Add(403);
  c.EnterTournament();
  std::vector<Device*> people{&a, &b, &c};
  // True in the short time between joining the stage room and the start of the next match. The
  // name test is a prefix match, which the entry room "TournamentV1_2_0" does not pass.
  auto inStageRoom = [&](Device* d) {
    return d->t.TournamentMatch == 1 && d->chart && d->chart->joined && d->client.room() &&
           d->client.room()->name.rfind("Tournament7", 0) == 0 && !d->inMatch;
  };
  ASSERT_TRUE(RunUntil([&] { return std::all_of(people.begin(), people.end(), inStageRoom); }, 200));
  Device* master = nullptr;
  for (Device* d : people)
    if (d->client.room()->IsMaster()) master = d;
  ASSERT_NE(master, nullptr);
  master->chart->PauseGame(true);
  master->away = true;
  auto otherMaster = [&] {
    for (Device* d : people)
      if (d != master && d->client.room() && d->client.room()->IsMaster()) return true;
    return false;
  };
  const double away = now;
  ASSERT_TRUE(RunUntil(otherMaster, 6)) << "taken over within 5 s";
  // The master watch runs every 5 s; the 0.2 s on top leaves ten steps for the change itself.
  EXPECT_LE(now - away, 5.2);
  // Fills the absence up to 20 s whatever the takeover took: after 5 s, another 15 s follow.
  Run(20 - (now - away));
  master->away = false;
  master->chart->PauseGame(false);
  Run(0.5);
  // By now the old master may have moved on to another room, where these checks would say nothing
  // about the takeover.
  if (master->client.room() != nullptr && master->client.room()->name.rfind("Tournament7", 0) == 0) {
    EXPECT_FALSE(master->client.room()->IsMaster()) << "the old master does not take the role back";
    const room::RoomValue* active = master->client.room()->Property("MasterActive");
    ASSERT_NE(active, nullptr);
    EXPECT_TRUE(std::get<bool>(*active)) << "the new master marked the room active";
  }
  ASSERT_TRUE(RunUntil([&] { return AllChampionsShown(); }, 900));
  ExpectSameBracketEverywhere();
  ExpectServerAgrees(a);
}

TEST_F(BracketTest, AForfeitGivesThePairToThePartner) {
  Device& a = Add(501);
  Device& b = Add(502);
  a.EnterTournament();
  Run(0.1);
  b.EnterTournament();
  // Both win their quarter-final... they are partners, so the lower slot wins it.
  lowerWins = [](int32_t) { return true; };
  ASSERT_TRUE(RunUntil([&] { return a.t.TournamentMatch == 1 && a.chart && a.chart->joined && !a.inMatch; }, 300));
  Run(1);
  // The winner waits for the other quarter-finals and leaves instead.
  a.chart->ExitFinal();
  EXPECT_TRUE(a.inLobby);
  const int32_t mine = a.t.pos;
  const int32_t partner = Tournament::Partner(mine);
  ASSERT_TRUE(RunUntil([&] { return b.finalWins == 1; }, 900));
  // The first person won from seat 0 and so holds slot 8. The partner slot is 9, the pair feeds
  // slot 12, and its block is 12 - 8 = 4. The result names a slot, so it can be stored whoever
  // comes to sit there.
  EXPECT_EQ(b.t.winner[static_cast<size_t>(Tournament::NextSlot(mine) - 8)], partner);
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ((books.winners[{b.t.t_id, Tournament::NextSlot(mine)}]), partner);
  ExpectServerAgrees(b);
}

TEST_F(BracketTest, ANoShowIsSettledByTheGameWatch) {
  // Two people not partners; one never comes back from its quarter-final, and
  // the server counts it as lost without a report.
  Device& a = Add(601);
  a.EnterTournament();
  ASSERT_TRUE(RunUntil([&] { return a.t.SeatsTaken() == 2; }, 30));
  Device& b = Add(602);
  b.EnterTournament();
  ASSERT_TRUE(RunUntil([&] { return b.inMatch; }, 60));
  const int32_t gone = b.t.pos;
  b.away = true;
  // The referee passes over devices that are away, so this entry would otherwise stay in the map
  // for the rest of the test.
  matches.erase(&b);
  // Keyed by bracket and pair, with the losing slot as the value: for slot 2 that is pair 1, and
  // slot 3 wins.
  books.lostWithoutReport[{b.t.t_id, gone / 2}] = gone;
  ASSERT_TRUE(RunUntil([&] { return a.finalWins == 1; }, 900));
  EXPECT_EQ(a.t.winner[static_cast<size_t>(gone / 2)], Tournament::Partner(gone));
  ExpectServerAgrees(a);
}

TEST_F(BracketTest, ALateStartCountsAsLost) {
  // Four people, partners two by two. One winner of the quarter-finals stays on
  // the result popup for a minute: the semi-final started 30 s before its own
  // start, and it loses.
  lowerWins = [](int32_t) { return true; };
  std::vector<Device*> people;
  for (int i = 0; i < 4; ++i) {
    people.push_back(&Add(701 + i));
    people.back()->EnterTournament();
    // Four entries 0.1 s apart take seats 0 to 3 before any computer player comes.
    Run(0.1);
  }
  ASSERT_TRUE(RunUntil([&] { return people[0]->t.SeatsTaken() == 8; }, 60));
  // Seats 0 and 2 win their quarter-finals and meet in semi-final slot 8/9.
  Device* slow = nullptr;
  for (Device* d : people)
    if (d->t.pos == 2) slow = d;
  ASSERT_NE(slow, nullptr);
  ASSERT_TRUE(RunUntil([&] { return slow->t.TournamentMatch == 1; }, 200));
  slow->away = true;
  Run(1);
  ASSERT_TRUE(RunUntil([&] {
    for (Device* d : people)
      if (d != slow && d->t.pos == 8 && d->inMatch) return true;
    return false;
  }, 300));
  // Longer than the 30 s a late start is allowed, yet short enough that the slow player's 3 s
  // count-down ends before the opponent wins at 46 s for want of a partner.
  Run(40);
  slow->away = false;
  ASSERT_TRUE(RunUntil([&] { return slow->inMatch; }, 60));
  EXPECT_TRUE(slow->t.gameTimeReceived);
  EXPECT_TRUE(slow->t.MeLost) << "more than 30 s after the first start of the stage";
  ASSERT_TRUE(RunUntil([&] { return AllChampionsShown(); }, 900));
  EXPECT_TRUE(slow->t.IsLose);
  ExpectSameBracketEverywhere();
}

TEST_F(BracketTest, FailedIdAndComputerRequestsAreRetriedAndTheRoomReopened) {
  books.failIds = 2;
  books.failAiInfo = 2;
  Device& me = Add(801);
  me.EnterTournament();
  ASSERT_TRUE(RunUntil([&] { return me.client.room() != nullptr; }, 5));
  // One of the two planned failures has been used up. The next try waits for the 2 s back-off, so
  // the 0.3 s below shows the room between the two requests.
  ASSERT_TRUE(RunUntil([&] { return books.aiInfoRequests == 1 && books.failAiInfo == 1; }, 10));
  Run(0.3);
  EXPECT_TRUE(me.client.room()->open) << "the room is open again after the failed profile";
  EXPECT_EQ(me.client.room()->playerLimit, 8);
  ASSERT_TRUE(RunUntil([&] { return me.inMatch; }, 120));
  // Two failures and then the answer that counts.
  EXPECT_EQ(books.idRequests, 3) << "asked again after each failure";
  EXPECT_NE(me.t.t_id, -1);
  EXPECT_GE(CountLines("no bracket id"), 2);
  EXPECT_GE(CountLines("did not load"), 2);
}

TEST_F(BracketTest, NoPairingBeforeTheBracketIdIsKnown) {
  // More failures than the test can use up, so the id stays unknown until the count is cleared.
  books.failIds = 1000;
  Device& me = Add(811);
  me.EnterTournament();
  ASSERT_TRUE(RunUntil([&] { return me.t.SeatsTaken() == 8; }, 60));
  // Longer than the 3 s count-down, so a pairing made too early would have shown itself.
  Run(5);
  EXPECT_FALSE(me.inMatch);
  EXPECT_FALSE(me.chart->isMatched);
  books.failIds = 0;
  // The back-off is capped at 30 s, so the next request falls well within this limit.
  ASSERT_TRUE(RunUntil([&] { return me.inMatch; }, 60));
  EXPECT_NE(me.t.t_id, -1);
}

TEST_F(BracketTest, AComputerIdRangeWithNoFreeIdStopsTheFillingWithoutLooping) {
  Device& me = Add(821);
  me.info.aiMinId = 600;
  // The upper bound is not drawn, which leaves 600, 601 and 602. With the person that makes 4
  // seats and 3 profile requests, each for a different id.
  me.info.aiMaxId = 603;  // three computer players for seven seats
  me.EnterTournament();
  Run(40);
  EXPECT_EQ(me.t.SeatsTaken(), 4);
  EXPECT_EQ(books.aiInfoRequests, 3);
  EXPECT_GE(CountLines("no computer player id is free"), 1);
  for (auto& [id, n] : books.aiInfoAsked) EXPECT_EQ(n, 1) << id;
}

// ---- the calls of the room, one device fed by hand ----

class BracketCallsTest : public BracketTest {
 protected:
  // Builds a bracket by hand in which this device won the quarter-final from seat 1 and waits in
  // slot 8 of the semi-final. The other three quarter-finals are open, so no pairing can happen
  // until a test supplies their results. The chart opens last, because it starts from this state.
  void SetUp() override {
    me = &Add(901);
    me->t.LoadTournament();
    me->t.TournamentMatch = 1;
    me->t.t_id = 5;
    me->t.pos = 8;
    me->t.winPos = 1;
    me->t.opponentPos = 0;
    for (int s = 0; s < 8; ++s) {
      auto p = std::make_shared<Profile>();
      p->user_id = s == 1 ? 901 : 950 + s;
      p->ai = s != 1 && s != 3;  // slot 3 is another person
      me->t.userList[static_cast<size_t>(s)] = p;
    }
    me->t.ApplyResult(8, 1);
    me->OpenChart();
    ASSERT_TRUE(RunUntil([&] { return me->chart->joined; }, 5));
  }
  // Goes straight to OnCall, past the room, so a test can pass arguments that no device would
  // send.
  room::RemoteCall Call(const std::string& name, std::vector<room::RoomValue> args) {
    room::RemoteCall c;
    c.viewId = BracketRoom::kViewId;
    c.name = name;
    c.args = std::move(args);
    return c;
  }
  Device* me = nullptr;
};

TEST_F(BracketCallsTest, ResultsOutsideTheBracketAreDropped) {
  const auto before = me->t.winner;
  // Slot s from 8 to 14 can be won only by 2 * (s - 8) or the slot after it: 8 by 0 or 1, 9 by 2
  // or 3, 12 by 8 or 9. Slots 15, 7 and -3 are not places a winner can move into at all.
  const std::pair<int32_t, int32_t> bad[] = {{8, 2}, {15, 1}, {7, 6}, {12, 10}, {-3, 0}, {9, 9}};
  for (auto [slot, winning] : bad) me->chart->OnCall(Call("SetWinner", {room::RoomValue{slot}, room::RoomValue{winning}}));
  me->chart->OnCall(Call("SetWinner", {room::RoomValue{std::string("9")}, room::RoomValue{2}}));
  me->chart->OnCall(Call("SetWinner", {room::RoomValue{8}, room::RoomValue{0}}));  // contradicts 8 <- 1
  EXPECT_EQ(me->t.winner, before);
  EXPECT_GE(CountLines("does not fit the bracket"), 6);
  EXPECT_GE(CountLines("wrong shape"), 1);
}

TEST_F(BracketCallsTest, AStageAdvancesOnceWhateverRepeats) {
  for (int rep = 0; rep < 3; ++rep)
    for (int b = 1; b < 4; ++b)
      me->chart->OnCall(Call("SetWinner", {room::RoomValue{b + 8}, room::RoomValue{2 * b}}));
  // One second passes the 0.5 s delay of the stage advance but stays inside the 3 s count-down, so
  // the pairing is seen before the match begins.
  Run(1);
  EXPECT_TRUE(me->chart->isMatched) << "paired for the semi-final";
  EXPECT_EQ(me->t.TournamentMatch, 1);
  EXPECT_EQ(me->t.opponentPos, 9);
  // A repeat after the pairing must not count as the end of another stage.
  me->chart->OnCall(Call("SetWinner", {room::RoomValue{11}, room::RoomValue{6}}));
  Run(1);
  EXPECT_EQ(me->t.TournamentMatch, 1);
}

// The second argument is the stage. A start left over from stage 0 would give this stage too early
// a time to measure lateness from.
TEST_F(BracketCallsTest, AHeldStartOfAnEarlierStageIsIgnored) {
  me->chart->OnCall(Call("StartGame", {room::RoomValue{int64_t{123}}, room::RoomValue{0}}));
  EXPECT_FALSE(me->t.gameTimeReceived);
  me->chart->OnCall(Call("StartGame", {room::RoomValue{int64_t{456}}, room::RoomValue{1}}));
  me->chart->OnCall(Call("StartGame", {room::RoomValue{int64_t{789}}, room::RoomValue{1}}));
  EXPECT_TRUE(me->t.gameTimeReceived);
  EXPECT_EQ(me->t.gameTime, 456) << "the first start of this stage counts";
}

TEST_F(BracketCallsTest, SeatsAbove7AndSeatsOfOthersAreRefused) {
  // A well-formed table value, so the calls below have the right shape and are refused for their
  // seat alone.
  room::CustomValue look{Profile::TableInfo::kTypeCode, {}};
  Profile::TableInfo::Serialize(look.bytes, Profile::TableInfo());
  me->t.TournamentMatch = 0;
  // Slots 8 and 14 exist in the user list but belong to winners, so the limit is the number of
  // seats and not the size of the list.
  for (int32_t seat : {8, 14, -1}) {
    me->chart->OnCall(Call("CreateUser", {room::RoomValue{seat}, room::RoomValue{std::string("X")}, room::RoomValue{1},
                                          room::RoomValue{std::string("1")}, room::RoomValue{77}, room::RoomValue{-1},
                                          room::RoomValue{look}, room::RoomValue{false}}));
  }
  EXPECT_FALSE(me->t.userList[8]->user_id == 77);
  EXPECT_GE(CountLines("outside 0..7"), 3);
  me->chart->OnCall(Call("CreateUser", {room::RoomValue{3}, room::RoomValue{std::string("X")}, room::RoomValue{1},
                                        room::RoomValue{std::string("1")}, room::RoomValue{77}, room::RoomValue{-1},
                                        room::RoomValue{look}, room::RoomValue{false}}));
  EXPECT_EQ(me->t.userList[3]->user_id, 953) << "a held seat is not overwritten by another player";
}

TEST_F(BracketCallsTest, TheServersAnswersAreRangeChecked) {
  // A stage's stored results and a game check naming slots outside the pair.
  ASSERT_TRUE(me->client.room() && me->client.room()->IsMaster());
  books.winners[{5, 9}] = 5;   // slot 9 is fed by 2 and 3
  books.winners[{5, 10}] = 4;  // fits
  // Ending the visit and leaving the room makes OpenChart join afresh, and the stored results are
  // then asked for again.
  me->chart.reset();
  me->manager.LeftRoom();
  Run(0.2);
  me->OpenChart();
  ASSERT_TRUE(RunUntil([&] { return me->chart->joined; }, 5));
  Run(1);
  // The block is the slot less 8: the refused result for slot 9 leaves block 1 open, while slot 10
  // settles block 2.
  EXPECT_EQ(me->t.winner[1], -1);
  EXPECT_EQ(me->t.winner[2], 4);
  EXPECT_GE(CountLines("stored result outside"), 1);
}

TEST_F(BracketCallsTest, TheGameWatchTakesOnlyASlotOfThePairFromTheServer) {
  // Pair 1 (slots 2 and 3) has a person; the server first names a slot of another pair.
  books.lostWithoutReport[{5, 1}] = 6;
  // One second longer than the 15 s game watch, so a check falls within the run.
  Run(16);
  EXPECT_EQ(me->t.winner[1], -1);
  EXPECT_GE(CountLines("the answer was dropped"), 1);
  // -2: the pair's first person (slot 3) is counted out; its partner wins.
  books.lostWithoutReport[{5, 1}] = -2;
  Run(16);
  // Slot 3 is the only person in the pair, so it is out and the computer player in slot 2 wins;
  // the result is also stored under slot 9.
  EXPECT_EQ(me->t.winner[1], 2);
  EXPECT_EQ((books.winners[{5, 9}]), 2);
}

}  // namespace
}  // namespace pool
