// The game server over real HTTP on loopback, driven the way the game drives it.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <filesystem>
#include <fstream>

#include "poolserver/database.h"
#include "poolserver/http_server.h"
#include "poolserver/test_client.h"

namespace pool::poolserver {
namespace {

using testing::Address;
using testing::Launch;
using testing::Params;
using testing::PostForm;
using Json = nlohmann::json;
namespace fs = std::filesystem;

// The key that the server is started with and that the tests sign with.
// TheLog_NeverShowsTheMasterKey repeats this text as a literal in its request, so a change here
// must be made there too, or that test would look for a text it no longer sends.
constexpr const char* kKey = "TESTKEY1";

// GoogleTest builds a new fixture object for each test, so a test starts from an empty data
// folder, a server on its own port and a clock set back to the same second. Requests go through
// `cli_` and real sockets, while Column and SetColumn open the server's database file directly:
// replies and stored rows are thus checked apart from each other.
class ServerTest : public ::testing::Test {
 protected:
  // The settings, the log sink and the clock must be ready before the server is built, because it
  // takes them in its constructor. An ASSERT that fails here makes GoogleTest skip the test body,
  // so a test never runs against a server that did not start.
  void SetUp() override {
    // The process id and the test's name together give the folder, so runs side by side do not
    // share one. The server accepts a single owner per folder, and a shared one would make the
    // second start fail.
    dir_ = fs::temp_directory_path() /
           ("poolserver_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was killed leaves its folder behind, and process ids come round again. Accounts
    // left in it would make a registration fail as a duplicate.
    fs::remove_all(dir_);
    settings_.host = "127.0.0.1";
    // Port 0 lets the system choose a free port. Start returns the one chosen, and the tests must
    // use `port_`, since `settings_.port` stays 0.
    settings_.port = 0;
    settings_.data_dir = dir_.string();
    settings_.master_key = kKey;
    // The time PBKDF2 takes grows in step with this count, and nearly every test registers one or
    // more accounts, so a low count keeps the logins short.
    settings_.pbkdf2_iterations = 1000;
    settings_.threads = 8;
    // Lines can come from the server's own threads while the test thread reads them, hence the
    // mutex. The sink keeps `this`, so the server has to be gone before the fixture's members are;
    // TearDown sees to that.
    log_.SetSink([this](LogLevel, const std::string& line) {
      std::lock_guard lock(log_mutex_);
      log_lines_.push_back(line);
    });
    // The server asks this function for the time instead of the system, so a test can pass a
    // timeout by adding to `now_` without waiting.
    server_ = std::make_unique<GameServer>(settings_, log_, [this] { return now_.load(); });
    port_ = server_->Start();
    ASSERT_GT(port_, 0);
    cli_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
  }

  // The client goes first, then the server, and the folder last: while the server lives it holds
  // the folder and its database open. After OneServerPerFolder_AndNoSharedPort `server_` is null
  // already, and resetting it again does nothing.
  void TearDown() override {
    cli_.reset();
    server_.reset();
    fs::remove_all(dir_);
  }

  // Registers the account and logs it in, so the returned launch can make signed calls at once. A
  // GoogleTest ASSERT cannot be used in a function that returns a value, so a failure is only
  // recorded here and the caller goes on with a user id that is not positive.
  Launch Register(const std::string& email) {
    Launch l = testing::RegisterAndLogin(*cli_, email);
    EXPECT_GT(l.user_id, 0) << email;
    return l;
  }

  // Makes a call with both proofs: a checksum made from the master key and the launch's guid, and
  // the launch's cookies. A test that wants one of them wrong builds the address itself.
  httplib::Result Signed(const Launch& l, const std::string& endpoint, const Params& params) {
    return cli_->Get(Address(endpoint, params, l.user_id, kKey, l.guid), l.Cookies());
  }
  // Leaves out the key and the guid, so the address carries no checksum, but still sends the
  // cookies: the calls made this way are still bound to a session.
  httplib::Result Unsigned(const Launch& l, const std::string& endpoint, const Params& params) {
    return cli_->Get(Address(endpoint, params, l.user_id), l.Cookies());
  }

  // On failure this returns a null Json rather than stopping the test. Looking up a key in it
  // gives null, so a later EXPECT_EQ fails with its own message, while a `get<int64_t>()` on it
  // throws, which GoogleTest also reports as a failure.
  Json SignedJson(const Launch& l, const std::string& endpoint, const Params& params) {
    auto res = Signed(l, endpoint, params);
    EXPECT_TRUE(res && res->status == 200) << endpoint << " " << (res ? res->status : -1);
    return res && res->status == 200 ? Json::parse(res->body) : Json();
  }

  /// A column of a user's row, read from the database file itself.
  int64_t Column(int user_id, const std::string& column) {
    // A second connection to the file the running server uses. It sees what has been committed, so
    // a balance that was right in the reply but not stored shows up here.
    Database db((dir_ / "pool.db").string());
    // SQL parameters can stand for values but not for column names, so the name is joined into the
    // text. The callers pass fixed names from the tests.
    auto row = db.QueryOne("SELECT " + column + " FROM users WHERE id = ?", {int64_t{user_id}});
    // A missing row gives -1, which differs from the 0 of a column that is there but empty of
    // points, coins or flags.
    return row ? row->Int(0) : -1;
  }

  void SetColumn(int user_id, const std::string& column, int64_t value) {
    // Writes past the server while it runs. The tests count on the next request reading the row
    // afresh: a tier 5 match, for one, can be paid from 6000 coins set this way right after
    // registration.
    Database db((dir_ / "pool.db").string());
    db.Exec("UPDATE users SET " + column + " = ? WHERE id = ?", {value, int64_t{user_id}});
  }

  void WritePromotion(const std::string& text) {
    fs::create_directories(dir_ / "json");
    // The unnamed stream is closed at the end of the statement, so the file is complete before the
    // next request. SetUp has started the server by then, so offers written here take effect
    // without a restart.
    std::ofstream(dir_ / "json" / "promotion_1.json") << text;
  }

  fs::path dir_;
  Settings settings_;
  Log log_;
  std::mutex log_mutex_;
  std::vector<std::string> log_lines_;
  // Atomic because server threads read it while the test thread moves it forward. The start value
  // also fixes the "Date" header: 1,800,000,000 leaves 28,800 seconds after whole days of 86,400,
  // which is the 08:00:00 that EveryReply_CarriesTheDateHeader expects.
  std::atomic<int64_t> now_{1'800'000'000};
  // Declared after the log, its lines and the clock, which it uses from its threads. Members are
  // destroyed in reverse order, so those outlive the server even when TearDown has not reset it.
  std::unique_ptr<GameServer> server_;
  int port_ = 0;
  std::unique_ptr<httplib::Client> cli_;
};

// A login has two steps: the account script checks the password and sets the session cookie, then
// FinishLogin claims that session for a launch and gets the profile. Register does both but
// returns no reply, so the road is walked a second time here to read the profile.
TEST_F(ServerTest, LoginRoad_YieldsAFullProfile) {
  Launch l = Register("ann@example.com");
  ASSERT_GT(l.user_id, 0);
  // The road again, in a new launch, to read the reply.
  Launch again = testing::ScriptLogin(*cli_, "ann@example.com");
  EXPECT_EQ(again.user_id, l.user_id);
  EXPECT_EQ(again.session.size(), 64u) << "the script sets a session cookie";
  EXPECT_NE(again.session, l.session) << "a fresh one for every login";
  auto [status, body] = testing::FinishLogin(*cli_, again);
  ASSERT_EQ(status, 200);
  Json j = Json::parse(body);
  EXPECT_EQ(j["id"], l.user_id);
  EXPECT_EQ(j["NickName"], "Nick");
  EXPECT_EQ(j["Country"], 5);
  // A new account has 1000 coins and 10 cash. The money tests below count from these two numbers,
  // so a change to the starting balance shifts their expected values as well.
  EXPECT_EQ(j["coin"], 1000);
  EXPECT_EQ(j["cash"], 10);
  EXPECT_EQ(j["level"], 1);
  EXPECT_GE(j["rank"].get<int>(), 0);
  EXPECT_LE(j["rank"].get<int>(), 14);
  EXPECT_EQ(j["boosts"].size(), 4u);
  EXPECT_EQ(j["trophyList"].size(), 16u);
  // Colour 1, frame -1 and cue -1 are the standard equipment, which Equipping_NeedsTheItem shows
  // can be set without owning anything. The single entry in the `tableColor` list is that same
  // colour 1.
  EXPECT_EQ(j["tColor"], 1);
  EXPECT_EQ(j["tFrame"], -1);
  EXPECT_EQ(j["cue"], -1);
  ASSERT_EQ(j["tableColor"].size(), 1u);
  EXPECT_EQ(j["tableColor"][0]["num"], 1);
  EXPECT_TRUE(j["friends"].is_array());
  EXPECT_GT(j["extid"].get<int64_t>(), 0);
}

// The guest's name is no proof of who is asking; the secret handed out with the new account is.
// GuestScript logs in again from the first launch and must reach the same user id, not make a
// second account.
TEST_F(ServerTest, GuestLogin_NewAccountThenTheSameOneWithItsDeviceSecret) {
  Launch g = testing::GuestLogin(*cli_);
  ASSERT_GT(g.user_id, 0);
  EXPECT_EQ(g.guest_secret.size(), 64u) << "a new guest account gets its device secret";
  Launch again = testing::GuestScript(*cli_, g);
  EXPECT_EQ(again.user_id, g.user_id);
  ASSERT_EQ(testing::FinishLogin(*cli_, again).first, 200);
  // A social login may not open an e-mail account by its name.
  Register("bob@example.com");
  auto social = PostForm(*cli_, "//checkloginsc.php?",
                         {{"type", "0"}, {"username", "bob@example.com"}, {"nickname", "x"}, {"country", "1"}});
  // A refusal by an account script is told by its text, so the test looks for "Error" in the body
  // and does not rely on the status.
  ASSERT_TRUE(social);
  EXPECT_NE(social->body.find("Error"), std::string::npos);
}

// FinishLogin must find a session that the account script opened for the same account. The three
// tries lack the session, then pair it with a wrong id, then with a wrong id and name that agree
// with each other, so checking name against id alone would let the last one through.
TEST_F(ServerTest, CheckLogin_RefusedWithoutAnAccountLoginOrForAnotherAccount) {
  Launch a = Register("a@example.com");
  Launch b = Register("b@example.com");
  // No account-script login came before: no session is bound.
  Launch replay{a.user_id, a.username, net::NewGuid(), "", ""};
  EXPECT_EQ(testing::FinishLogin(*cli_, replay).first, 403);
  // A's name with B's id, and B's id with A's fresh login.
  Launch mixed = testing::ScriptLogin(*cli_, "a@example.com");
  mixed.user_id = b.user_id;
  EXPECT_EQ(testing::FinishLogin(*cli_, mixed).first, 403);
  // Name and id now both belong to B and fit together; only the session cookie is still from A's
  // login.
  mixed.username = b.username;
  EXPECT_EQ(testing::FinishLogin(*cli_, mixed).first, 403);
}

// The reply and the stored row are compared separately for both currencies: 1000 + 50 = 1050
// coins, and 10 + 7 = 17 cash.
TEST_F(ServerTest, SignedAddCoin_RaisesTheStoredBalance) {
  Launch l = Register("coins@example.com");
  Json j = SignedJson(l, "AddCoin", {{"value", "50"}, {"free", "0"}});
  EXPECT_EQ(j["coin"], 1050);
  EXPECT_EQ(Column(l.user_id, "coin"), 1050);
  j = SignedJson(l, "AddCash", {{"value", "7"}});
  EXPECT_EQ(j["cash"], 17);
  EXPECT_EQ(Column(l.user_id, "cash"), 17);
}

// The checksum covers the query text and depends on the master key and the launch's guid. All the
// addresses are sent with A's cookies, so a 403 for an altered one comes in spite of a good
// session.
TEST_F(ServerTest, SignedCall_RefusedUnlessItsChecksumMatchesTheCallersSession) {
  Launch a = Register("sa@example.com");
  Launch b = Register("sb@example.com");
  // The checksum is made over this exact text, order of parameters included, so the addresses
  // below must contain the same characters. "chksum" and "userId" come after it and are not part
  // of what is signed.
  std::string msg = "value=50&free=0";
  std::string good = net::SignQuery(kKey, a.guid, msg);
  std::string tampered = good;
  // Swaps the first digit for another valid hexadecimal one. The checksum keeps its length and
  // alphabet, so it is refused for not matching, not for being malformed.
  tampered[0] = tampered[0] == 'a' ? 'b' : 'a';
  struct Case {
    const char* what;
    std::string address;
    int status;
  };
  const std::string base = testing::kApi + "AddCoin?";
  // Each refused address departs from the first one in a single point. The amount of 5000 with the
  // checksum made for 50 shows that the value is covered, and B's id with A's checksum shows that
  // one account's signature cannot credit another.
  const Case cases[] = {
      {"the right checksum", base + msg + "&chksum=" + good + "&userId=" + std::to_string(a.user_id), 200},
      {"a tampered checksum", base + msg + "&chksum=" + tampered + "&userId=" + std::to_string(a.user_id), 403},
      {"another account's user id", base + msg + "&chksum=" + good + "&userId=" + std::to_string(b.user_id), 403},
      {"a changed amount", base + "value=5000&free=0&chksum=" + good + "&userId=" + std::to_string(a.user_id), 403},
      {"signed with another launch",
       base + msg + "&chksum=" + net::SignQuery(kKey, net::NewGuid(), msg) + "&userId=" + std::to_string(a.user_id),
       403},
      {"signed with another master key",
       base + msg + "&chksum=" + net::SignQuery("OTHERKEY", a.guid, msg) + "&userId=" + std::to_string(a.user_id),
       403},
      {"no checksum at all", base + msg + "&userId=" + std::to_string(a.user_id), 403},
      {"an unknown user", base + msg + "&chksum=" + good + "&userId=999999", 403},
  };
  for (const Case& c : cases) {
    auto res = cli_->Get(c.address, a.Cookies());
    ASSERT_TRUE(res) << c.what;
    EXPECT_EQ(res->status, c.status) << c.what;
  }
  // One of the eight calls was right, so the balance rises once: 1000 + 50 = 1050. A refusal that
  // credited before it checked would show here even though its status was 403.
  EXPECT_EQ(Column(a.user_id, "coin"), 1050) << "only the right call credits";
  EXPECT_EQ(Column(b.user_id, "coin"), 1000);
}

// There are two groups: calls with well-formed addresses whose values are wrong, and raw addresses
// whose form is wrong. A 400 says the request itself is bad, where the tests above get 403 for a
// request that is not permitted.
TEST_F(ServerTest, MalformedOrUnknownParameters_Give400AndChangeNothing) {
  Launch l = Register("bad@example.com");
  struct Case {
    const char* what;
    std::string endpoint;
    Params params;
  };
  // These go out correctly signed and with the session, so the checksum cannot be what refuses
  // them. The tiers 0 and 19 lie just outside the valid range, as tier 1 and tier 18 are both used
  // elsewhere.
  const Case cases[] = {
      {"an unknown parameter", "AddCoin", {{"value", "5"}, {"free", "0"}, {"extra", "1"}}},
      {"a missing parameter", "AddCoin", {{"value", "5"}}},
      {"a word for a number", "AddCoin", {{"value", "five"}, {"free", "0"}}},
      {"a negative credit", "AddCoin", {{"value", "-5"}, {"free", "0"}}},
      {"a number out of range", "AddCoin", {{"value", "99999999999"}, {"free", "0"}}},
      {"a free flag of 2", "AddCoin", {{"value", "5"}, {"free", "2"}}},
      {"tier 0", "GameStart", {{"entrance", "0"}}},
      {"tier 19", "GameStart", {{"entrance", "19"}}},
      {"an unknown catalogue", "BuyTable", {{"table", "chairs"}, {"price", "1"}, {"id", "0"}, {"type", "1"}}},
      {"an item past the catalogue", "BuyTable", {{"table", "data_cue"}, {"price", "1"}, {"id", "50"}, {"type", "1"}}},
  };
  for (const Case& c : cases) {
    auto res = Signed(l, c.endpoint, c.params);
    ASSERT_TRUE(res) << c.what;
    EXPECT_EQ(res->status, 400) << c.what;
  }
  // These carry no cookies, so the form of the query has to be judged without a session. The last
  // one, with 5000 digits, still fits in the gate's limit of 16 KiB for the head and so reaches
  // the query check instead of getting 431.
  const std::string raw[] = {
      testing::kApi + "GetSpin?id=1",                            // no userId
      testing::kApi + "GetSpin?userId=1&id=1",                   // userId not last
      testing::kApi + "GetSpin?id=1&id=2&userId=1",              // a repeated name
      testing::kApi + "GetSpin?id=%G1&userId=1",                 // a broken escape
      testing::kApi + "GetSpin?id&userId=1",                     // no "="
      testing::kApi + "GetSpin?id=1&chksum=" + std::string(64, 'a') + "&userId=1",  // checksum on an unsigned call
      testing::kApi + "GetSpin?id=1&userId=" + std::string(5000, '1'),              // too long
  };
  for (const std::string& address : raw) {
    auto res = cli_->Get(address);
    // The message is cut to 80 characters because one of the addresses is over 5000 long.
    ASSERT_TRUE(res) << address.substr(0, 80);
    EXPECT_EQ(res->status, 400) << address.substr(0, 80);
  }
  EXPECT_EQ(Column(l.user_id, "coin"), 1000);
  // A well-formed query for an endpoint that does not exist gets 404, not the 400 of a bad
  // parameter.
  auto unknown = cli_->Get(testing::kApi + "NoSuchThing?userId=1");
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->status, 404);
}

// GameStart takes the tier's fee and GameEnd pays the winner, so `coins_after` is the balance
// after both. Tier 1 won: 1000 - 50 + 100 = 1050. Tier 5 won: 6000 - 5000 + 10000 = 11000. Tier 15
// pays twenty times the fee: 20,000,000 - 20,000,000 + 400,000,000.
TEST_F(ServerTest, GameStartAndGameEnd_ChargeAndPayByTier) {
  struct Case {
    const char* what;
    int tier;
    int64_t coins_before;
    bool win;
    int64_t sub_coin;
    int64_t coins_after;
  };
  const Case cases[] = {
      {"tier 1 won", 1, 1000, true, 50, 1050},
      {"tier 1 lost", 1, 1000, false, 50, 950},
      {"tier 5 won", 5, 6000, true, 5000, 11000},
      {"tier 15 won pays twenty times", 15, 20000000, true, 20000000, 400000000},
      {"tier 18 without the fee is refused", 18, 1000, true, 0, 1000},
  };
  // A number in the address gives each case a new account, so the counts of games and wins checked
  // below start from 0 and no unpaid match is carried over.
  int n = 0;
  for (const Case& c : cases) {
    Launch l = Register("tier" + std::to_string(n++) + "@example.com");
    SetColumn(l.user_id, "coin", c.coins_before);
    // With 1000 coins, tier 18 cannot be paid. The call still answers 200, but with `subCoin` 0,
    // and the GameEnd that follows then pays nothing, so the balance stays at 1000.
    Json start = SignedJson(l, "GameStart", {{"entrance", std::to_string(c.tier)}});
    EXPECT_EQ(start["subCoin"], c.sub_coin) << c.what;
    Json end = SignedJson(l, "GameEnd",
                          {{"isWin", c.win ? "1" : "0"}, {"isTournament", "0"}, {"trophy_num", "0"},
                           {"entrance", std::to_string(c.tier)}});
    // A level-up bonus may come on top; the reply's coins are the stored coins.
    EXPECT_EQ(end["coin"].get<int64_t>() - end["levelBonus"].get<int64_t>(), c.coins_after) << c.what;
    EXPECT_EQ(Column(l.user_id, "coin"), end["coin"].get<int64_t>()) << c.what;
    // The match counts as played in all five cases, also in the one whose fee could not be paid.
    EXPECT_EQ(Column(l.user_id, "play_cnt"), 1) << c.what;
    EXPECT_EQ(Column(l.user_id, "win_cnt"), c.win ? 1 : 0) << c.what;
  }
}

// The same result is reported three times with one charged start between the first and the second.
// Without a start the balance stays at 1000, the charged match brings it to 1500, and the repeat
// leaves it there: the start is used up by the result it pays.
TEST_F(ServerTest, GameEnd_PaysOnlyOncePerChargedMatch) {
  Launch l = Register("once@example.com");
  Params end = {{"isWin", "1"}, {"isTournament", "0"}, {"trophy_num", "0"}, {"entrance", "3"}};
  Json unpaid = SignedJson(l, "GameEnd", end);
  EXPECT_EQ(unpaid["coin"], 1000) << "a result without a start pays nothing";
  SignedJson(l, "GameStart", {{"entrance", "3"}});
  EXPECT_EQ(SignedJson(l, "GameEnd", end)["coin"], 1500);
  EXPECT_EQ(SignedJson(l, "GameEnd", end)["coin"], 1500) << "the same match is not paid twice";
}

// No GameStart is made here, so the match itself pays nothing and the coins move by the bonuses
// alone: the first trophy brings 1000 + 500 = 1500. Points do count for such games, which is what
// the level part relies on.
TEST_F(ServerTest, GameEnd_GrantsATrophyOnceAndLevelsUp) {
  Launch l = Register("trophy@example.com");
  Params end = {{"isWin", "1"}, {"isTournament", "0"}, {"trophy_num", "15"}, {"entrance", "1"}};
  Json first = SignedJson(l, "GameEnd", end);
  EXPECT_EQ(first["mis_id"], 15);
  EXPECT_EQ(first["coin_bonus"], 500);
  EXPECT_EQ(first["coin"], 1500);
  // The same trophy again gives neither a bonus nor its number in `mis_id`, though the game is
  // otherwise counted as before.
  Json second = SignedJson(l, "GameEnd", end);
  EXPECT_EQ(second["coin_bonus"], 0);
  EXPECT_EQ(second["mis_id"], 0);
  // Level 1 needs 100 points; four wins of 30 pass it.
  Json third = SignedJson(l, "GameEnd", end);
  EXPECT_EQ(third["levelBonus"], 0);
  Json fourth = SignedJson(l, "GameEnd", end);
  EXPECT_EQ(fourth["level"], 2);
  EXPECT_EQ(fourth["levelBonus"], 200);
  // Three wins make 90 points, short of 100. The fourth makes 120: 100 are spent on level 2 and 20
  // are carried over, while the next level asks for 200.
  EXPECT_EQ(fourth["point"], 20);
  EXPECT_EQ(fourth["maxPoint"], 200);
  EXPECT_EQ(Column(l.user_id, "level"), 2);
}

// The fee is taken once at the start and the prize is paid for the final. In tier 2 that gives
// 1000 - 500 = 500 coins while the tournament runs, and 500 + 2500 = 3000 after it, with the cup
// and some cash on top.
TEST_F(ServerTest, Tournament_ChargesTheTierAndPaysTheFinalWithACup) {
  Launch l = Register("cup@example.com");
  Json start = SignedJson(l, "TournamentStart", {{"entrance", "2"}});
  EXPECT_EQ(start["subCoin"], 500);
  EXPECT_EQ(Column(l.user_id, "t_cnt"), 1);
  // A won game before the final reports tier 0 and settles nothing.
  Json early = SignedJson(l, "GameEnd", {{"isWin", "1"}, {"isTournament", "1"}, {"trophy_num", "0"}, {"entrance", "0"}});
  EXPECT_EQ(early["cup_id"], 0);
  EXPECT_EQ(early["coin"], 500);
  Json final_ = SignedJson(l, "GameEnd", {{"isWin", "1"}, {"isTournament", "1"}, {"trophy_num", "0"}, {"entrance", "2"}});
  EXPECT_EQ(final_["cup_id"], 2);
  // The level bonus is subtracted because points from the wins could raise the level in the same
  // call, and the prize is to be checked without it.
  EXPECT_EQ(final_["coin"].get<int64_t>() - final_["levelBonus"].get<int64_t>(), 3000);
  EXPECT_GT(final_["cash_bonus"].get<int64_t>(), 0);
  auto cups = Unsigned(l, "GetCupInfo", {{"id", std::to_string(l.user_id)}});
  ASSERT_TRUE(cups);
  EXPECT_EQ(Json::parse(cups->body)["tournamentList"][0]["status"], 2);
}

// The client names a price, but the server compares it with its catalogue, and the currency with
// it: "type" 1 pays in coins and 0 in cash. `value` in the reply is the balance left in the
// currency paid.
TEST_F(ServerTest, BuyTable_AtTheCataloguePriceOnly) {
  Launch l = Register("shop@example.com");
  SetColumn(l.user_id, "coin", 5000);
  SetColumn(l.user_id, "cash", 100);
  struct Case {
    const char* what;
    Params params;
    int status;
    int64_t value;
  };
  // The cases share one account and their order matters. The cue takes 5000 - 950 = 4050 coins,
  // buying it again leaves 4050 because it is owned, and the colour takes 100 - 18 = 82 cash. The
  // refusals come after that: 7000 coins is more than the 4050 left.
  const Case cases[] = {
      {"a coin cue at its price", {{"table", "data_cue"}, {"price", "950"}, {"id", "0"}, {"type", "1"}}, 200, 4050},
      {"the same cue again is not charged", {{"table", "data_cue"}, {"price", "950"}, {"id", "0"}, {"type", "1"}}, 200, 4050},
      {"a cash colour at its price", {{"table", "tablecolor"}, {"price", "18"}, {"id", "2"}, {"type", "0"}}, 200, 82},
      {"a cheaper price", {{"table", "data_cue"}, {"price", "1"}, {"id", "6"}, {"type", "1"}}, 403, 0},
      {"a zero price outside any offer", {{"table", "data_cue"}, {"price", "0"}, {"id", "6"}, {"type", "1"}}, 403, 0},
      {"the wrong currency", {{"table", "data_cue"}, {"price", "3000"}, {"id", "6"}, {"type", "0"}}, 403, 0},
      {"a tournament cue", {{"table", "data_cue"}, {"price", "0"}, {"id", "2"}, {"type", "1"}}, 403, 0},
      {"more than the balance", {{"table", "data_cue"}, {"price", "7000"}, {"id", "5"}, {"type", "1"}}, 403, 0},
      {"a price past 32 bits", {{"table", "data_cue"}, {"price", "10000000000"}, {"id", "48"}, {"type", "1"}}, 403, 0},
  };
  for (const Case& c : cases) {
    auto res = Signed(l, "BuyTable", c.params);
    ASSERT_TRUE(res) << c.what;
    EXPECT_EQ(res->status, c.status) << c.what;
    // A refused purchase has no balance to read, so the 0 in those cases is a filler; the two
    // columns checked at the end show that the refusals cost nothing.
    if (c.status == 200) {
      EXPECT_EQ(Json::parse(res->body)["value"], c.value) << c.what;
    }
  }
  EXPECT_EQ(Column(l.user_id, "coin"), 4050);
  EXPECT_EQ(Column(l.user_id, "cash"), 82);
}

// A price of 0 is accepted when an offer with status "1" lists the item. Cue 6 is in such an offer
// and is granted with the coins still at 1000; cue 12 is in an offer with status "0" and is
// refused like an item outside the offers.
TEST_F(ServerTest, BuyTable_PriceZeroGrantsOnlyItemsOfAnActiveOffer) {
  WritePromotion(R"({"system":"android","promotionLinks":[
      {"inAppPurchaseId":"offer1","status":"1","cues":["6"],"avatar":["3"]},
      {"inAppPurchaseId":"offer2","status":"0","cues":["12"]}]})");
  Launch l = Register("offer@example.com");
  auto granted = Signed(l, "BuyTable", {{"table", "data_cue"}, {"price", "0"}, {"id", "6"}, {"type", "1"}});
  ASSERT_TRUE(granted);
  EXPECT_EQ(granted->status, 200);
  EXPECT_EQ(Json::parse(granted->body)["value"], 1000);
  auto closed = Signed(l, "BuyTable", {{"table", "data_cue"}, {"price", "0"}, {"id", "12"}, {"type", "1"}});
  ASSERT_TRUE(closed);
  EXPECT_EQ(closed->status, 403) << "an inactive offer grants nothing";
  // Equipping is the proof of ownership: SetCue answers 403 for a cue the account does not have,
  // so the 200 shows that the grant was stored and not merely answered.
  auto use = Unsigned(l, "SetCue", {{"cue", "6"}});
  ASSERT_TRUE(use);
  EXPECT_EQ(use->status, 200);
  EXPECT_EQ(Column(l.user_id, "cue"), 6);
}

// 403 means a valid item that the account does not own; 400 means a name that is not valid for
// this account at all. The standard cue, cloth and frame need no ownership, so a player can always
// go back to them.
TEST_F(ServerTest, Equipping_NeedsTheItem) {
  Launch l = Register("equip@example.com");
  struct Case {
    const char* what;
    std::string endpoint;
    Params params;
    int status;
  };
  // The other player's picture is the own id with a 1 put before it: for id 7 it is "cavatar_17".
  // That name still ends with the caller's id, so a check of the ending alone would accept it.
  const Case cases[] = {
      {"a cue not owned", "SetCue", {{"cue", "3"}}, 403},
      {"the standard cue", "SetCue", {{"cue", "-1"}}, 200},
      {"the standard cloth", "SetTable", {{"field", "tColor"}, {"id", "1"}}, 200},
      {"a cloth not owned", "SetTable", {{"field", "tColor"}, {"id", "4"}}, 403},
      {"no frame", "SetTable", {{"field", "tFrame"}, {"id", "-1"}}, 200},
      {"an unknown field", "SetTable", {{"field", "tLegs"}, {"id", "1"}}, 400},
      {"an avatar not owned", "SetAvatar", {{"avatar", "7"}, {"chksum", ""}}, 403},
      {"the own picture", "SetAvatar", {{"avatar", "cavatar_" + std::to_string(l.user_id)}, {"chksum", "ab+c/="}}, 200},
      {"another player's picture", "SetAvatar", {{"avatar", "cavatar_1" + std::to_string(l.user_id)}, {"chksum", ""}}, 400},
  };
  for (const Case& c : cases) {
    auto res = Unsigned(l, c.endpoint, c.params);
    ASSERT_TRUE(res) << c.what;
    EXPECT_EQ(res->status, c.status) << c.what;
  }
}

// The steps share one account, so cash and stock run on: 10 - 3 = 7, 7 - 2 = 5, uses cost nothing,
// 5 - 3 = 2. A new account holds two masse boosts; with the one bought that makes three uses, and
// the fourth is refused. The last purchase fails as 2 is less than 3.
TEST_F(ServerTest, SetBoosts_ChargesCashAndCountsUses) {
  Launch l = Register("boost@example.com");
  struct Case {
    const char* what;
    std::string kind, change;
    int status;
    int64_t cash;
  };
  const Case cases[] = {
      {"buy a masse boost for 3", "0", "1", 200, 7},
      {"buy a power boost for 2", "1", "1", 200, 5},
      {"use a masse boost", "0", "-1", 200, 5},
      {"use the first starting masse boost", "0", "-1", 200, 5},
      {"use the second starting masse boost", "0", "-1", 200, 5},
      {"none left to use", "0", "-1", 403, 0},
      {"buy a wall boost for 3", "3", "1", 200, 2},
      {"too little cash", "3", "1", 403, 0},
  };
  for (const Case& c : cases) {
    auto res = Unsigned(l, "SetBoosts", {{"id", c.kind}, {"value", c.change}});
    ASSERT_TRUE(res) << c.what;
    EXPECT_EQ(res->status, c.status) << c.what;
    if (c.status == 200) {
      EXPECT_EQ(Json::parse(res->body)["value"], c.cash) << c.what;
    }
  }
  EXPECT_EQ(Column(l.user_id, "cash"), 2);
}

// With an "offer" parameter the unit is granted for nothing, provided that the offer is in the
// file, is active and lists the boost's kind. The entry "bad" cannot be read as a boost and must
// not spoil the good one beside it.
TEST_F(ServerTest, SetBoosts_AnOffersUnitIsFreeOnlyForAKindTheActiveOfferHolds) {
  WritePromotion(R"({"system":"android","promotionLinks":[
      {"inAppPurchaseId":"oto_1","status":"1","boosts":["1-2","bad"]},
      {"inAppPurchaseId":"sco_1","status":"0","boosts":["0-1"]}]})");
  Launch l = Register("offerboost@example.com");
  // A power boost costs 2, so with 1 cash it cannot be bought. A success below can thus come from
  // the offer alone.
  SetColumn(l.user_id, "cash", 1);
  {
    Database db((dir_ / "pool.db").string());
    db.Exec("DELETE FROM boosts WHERE user_id = ?", {int64_t{l.user_id}});  // none to start from
  }
  // A new connection per call reads the present stock. A kind without a row counts as 0, which is
  // the case right after the rows were deleted.
  auto power = [&] {
    Database db((dir_ / "pool.db").string());
    auto row = db.QueryOne("SELECT quantity FROM boosts WHERE user_id = ? AND kind = 1", {int64_t{l.user_id}});
    return row ? row->Int(0) : 0;
  };
  const int64_t before = power();
  struct Case {
    const char* what;
    std::string kind, change, offer;
    int status;
  };
  // The active offer holds kind 1, so two units of it pass and kind 2 does not. A unit cannot be
  // taken away under an offer either: a change of -1 is refused although two units are in stock by
  // then.
  const Case cases[] = {
      {"a unit of the offer's power boosts, with too little cash to buy one", "1", "1", "oto_1", 200},
      {"a second unit", "1", "1", "oto_1", 200},
      {"a kind the offer does not hold", "2", "1", "oto_1", 403},
      {"an inactive offer", "0", "1", "sco_1", 403},
      {"an offer not in the file", "1", "1", "radiant_pack_1", 403},
      {"an offer's unit taken away", "1", "-1", "oto_1", 403},
  };
  for (const Case& c : cases) {
    auto res = Unsigned(l, "SetBoosts", {{"id", c.kind}, {"value", c.change}, {"offer", c.offer}});
    ASSERT_TRUE(res) << c.what;
    EXPECT_EQ(res->status, c.status) << c.what;
  }
  EXPECT_EQ(Column(l.user_id, "cash"), 1) << "nothing charged";
  // Six calls were made and two were granted, so the stock rises by exactly 2 and a refusal that
  // still added a unit would show.
  EXPECT_EQ(power(), before + 2);
}

// A grant is known by its transaction id together with its number within that transaction. The
// first request under such a key makes the grant and records it; the same request again gets the
// same answer from the record, so a client that lost the reply can repeat it without harm.
TEST_F(ServerTest, StoreGrants_AGrantSentAgainIsAnsweredWithoutBeingMadeTwice) {
  WritePromotion(R"({"system":"android","promotionLinks":[
      {"inAppPurchaseId":"oto_1","status":"1","boosts":["1-2"],"tableFrame":["3"]}]})");
  Launch l = Register("grants@example.com");
  SetColumn(l.user_id, "coin", 100);
  SetColumn(l.user_id, "cash", 5);
  auto power = [&] {
    Database db((dir_ / "pool.db").string());
    auto row = db.QueryOne("SELECT quantity FROM boosts WHERE user_id = ? AND kind = 1", {int64_t{l.user_id}});
    return row ? row->Int(0) : 0;
  };
  const int64_t powerBefore = power();
  struct Grant {
    const char* what;
    const char* endpoint;
    bool is_signed;
    Params params;
    const char* key;
    Json answer;
  };
  // The starting 100 coins and 5 cash become 1100 and 55. The offer's frame and boosts are free,
  // so their `value` is the cash unchanged, 55. The two boost requests differ in the grant number
  // alone, and both must count, so the number has to be part of the key.
  const Grant grants[] = {
      {"coins", "AddCoin", true, {{"value", "1000"}, {"free", "0"}, {"txn", "LS.a1"}, {"grant", "0"}}, "coin", 1100},
      {"cash", "AddCash", true, {{"value", "50"}, {"txn", "LS.a1"}, {"grant", "1"}}, "cash", 55},
      {"an offer's frame", "BuyTable", true,
       {{"table", "tableframe"}, {"price", "0"}, {"id", "3"}, {"type", "0"}, {"txn", "LS.b2"}, {"grant", "0"}}, "value", 55},
      {"an offer's first boost", "SetBoosts", false,
       {{"id", "1"}, {"value", "1"}, {"offer", "oto_1"}, {"txn", "LS.b2"}, {"grant", "1"}}, "value", 55},
      {"its second boost, the same request but for its number", "SetBoosts", false,
       {{"id", "1"}, {"value", "1"}, {"offer", "oto_1"}, {"txn", "LS.b2"}, {"grant", "2"}}, "value", 55},
  };
  auto send = [&](const Grant& g) { return g.is_signed ? Signed(l, g.endpoint, g.params) : Unsigned(l, g.endpoint, g.params); };
  for (const Grant& g : grants) {
    auto res = send(g);
    ASSERT_TRUE(res && res->status == 200) << g.what;
    EXPECT_EQ(Json::parse(res->body)[g.key], g.answer) << g.what;
  }
  auto state = [&] {
    return std::vector<int64_t>{Column(l.user_id, "coin"), Column(l.user_id, "cash"), power()};
  };
  // The state after the first round is the yardstick for the rest: it is compared again after the
  // repeats and after the refused requests.
  const std::vector<int64_t> granted = {1100, 55, powerBefore + 2};
  EXPECT_EQ(state(), granted);

  // Every grant sent again (its reply was lost), even once its offer has ended:
  // the same answer, nothing made twice.
  WritePromotion(R"({"system":"android","promotionLinks":[]})");
  // The offers are gone from the file now. The repeats for the frame and the boosts still get 200,
  // so the record has to be looked up before the offer is checked.
  for (const Grant& g : grants) {
    auto res = send(g);
    ASSERT_TRUE(res && res->status == 200) << g.what << " again";
    EXPECT_EQ(Json::parse(res->body)[g.key], g.answer) << g.what << " again";
  }
  EXPECT_EQ(state(), granted);
  {
    Database db((dir_ / "pool.db").string());
    // Ten requests were sent and five rows exist, one for each grant. COUNT gives a row even for
    // an empty table, so the result can be read without a check.
    EXPECT_EQ(db.QueryOne("SELECT COUNT(*) FROM store_grants WHERE user_id = ?", {int64_t{l.user_id}})->Int(0), 5);
  }

  // A key that names another grant or another account, or a malformed key: refused, nothing changes.
  Launch other = Register("grants2@example.com");
  const int64_t otherCoins = Column(other.user_id, "coin");
  struct Refused {
    const char* what;
    const Launch* who;
    Params params;
    int status;
  };
  // The requests are rightly signed by whoever sends them, so the key is what is judged. A key in
  // use for another amount or another account is a conflict, 409. An incomplete or malformed key
  // is 400: the id and the number go together, and an id of 129 characters is too long.
  const Refused refused[] = {
      {"another amount under a used key", &l, {{"value", "9"}, {"free", "0"}, {"txn", "LS.a1"}, {"grant", "0"}}, 409},
      {"another account under a used key", &other, {{"value", "1000"}, {"free", "0"}, {"txn", "LS.a1"}, {"grant", "0"}}, 409},
      {"a transaction id without its grant number", &l, {{"value", "1"}, {"free", "0"}, {"txn", "LS.c3"}}, 400},
      {"a grant number without its transaction", &l, {{"value", "1"}, {"free", "0"}, {"grant", "0"}}, 400},
      {"a transaction id with a quote", &l, {{"value", "1"}, {"free", "0"}, {"txn", "LS'c3"}, {"grant", "0"}}, 400},
      {"a transaction id too long", &l, {{"value", "1"}, {"free", "0"}, {"txn", std::string(129, 'a')}, {"grant", "0"}}, 400},
      {"a negative grant number", &l, {{"value", "1"}, {"free", "0"}, {"txn", "LS.c3"}, {"grant", "-1"}}, 400},
  };
  for (const Refused& r : refused) {
    auto res = Signed(*r.who, "AddCoin", r.params);
    ASSERT_TRUE(res) << r.what;
    EXPECT_EQ(res->status, r.status) << r.what;
  }
  EXPECT_EQ(state(), granted);
  EXPECT_EQ(Column(other.user_id, "coin"), otherCoins);

  // A grant that is refused leaves no record: the same key may be made later.
  SetColumn(l.user_id, "cash", 0);
  EXPECT_EQ(Unsigned(l, "SetBoosts", {{"id", "2"}, {"value", "1"}, {"offer", "oto_1"}, {"txn", "LS.d4"}, {"grant", "0"}})
                ->status,
            403);
  EXPECT_EQ(Signed(l, "AddCash", {{"value", "1"}, {"txn", "LS.d4"}, {"grant", "0"}})->status, 200);
  EXPECT_EQ(Column(l.user_id, "cash"), 1);
}

// Spin flags are a state that is overwritten, not an amount that is added. Making the purchase's
// post again would bring a used spin back, so a repeat leaves the stored flags alone and answers
// with what they are now, not with what it sent.
TEST_F(ServerTest, StoreGrants_APurchasesSpinSentAgainAnswersTheStoredFlagsAndKeepsThem) {
  Launch l = Register("grantspin@example.com");
  const std::string id = std::to_string(l.user_id);
  // Sends four flags given as four characters: "0100" becomes spin1=0, spin2=1, spin3=0, spin4=0.
  // An empty `txn` makes the plain post of the wheel, with no grant key.
  auto post = [&](const std::string& flags, const std::string& txn) {
    testing::Params fields = {{"userId", id}};
    for (int i = 0; i < 4; ++i) fields.emplace_back("spin" + std::to_string(i + 1), std::string(1, flags[static_cast<size_t>(i)]));
    std::string text;
    // The checksum covers the flags joined in this order, as in "spin1=0&spin2=1&spin3=0&spin4=0".
    // The form fields must hold the same values. The user id, the transaction and the grant number
    // are outside the signed text.
    for (int i = 0; i < 4; ++i) text += (i ? "&spin" : "spin") + std::to_string(i + 1) + "=" + flags[static_cast<size_t>(i)];
    fields.emplace_back("chksum", net::SignQuery(kKey, l.guid, text));
    if (!txn.empty()) {
      fields.emplace_back("txn", txn);
      fields.emplace_back("grant", "0");
    }
    return PostForm(*cli_, "/Corvello/myapp/PutSpin", fields, l.Cookies());
  };
  auto first = post("0100", "LS.s1");
  ASSERT_TRUE(first && first->status == 200);
  EXPECT_EQ(first->body, "spin1=0&spin2=1&spin3=0&spin4=0");
  // The gold spin is used (a plain post, as the wheel makes it)...
  ASSERT_EQ(post("0000", "")->status, 200);
  // ...and the purchase's post comes again: the flags stay as stored, and the answer says so.
  auto again = post("0100", "LS.s1");
  // The body shows spin2=0 although 1 was posted, which tells the client that its spin has been
  // used already.
  ASSERT_TRUE(again && again->status == 200);
  EXPECT_EQ(again->body, "spin1=0&spin2=0&spin3=0&spin4=0");
  EXPECT_EQ(Column(l.user_id, "spin2"), 0);
  // The flags are signed correctly and the session is good, so the 400 comes from the missing
  // grant number alone.
  auto broken = PostForm(*cli_, "/Corvello/myapp/PutSpin",
                         {{"userId", id}, {"spin1", "0"}, {"spin2", "0"}, {"spin3", "0"}, {"spin4", "0"},
                          {"chksum", net::SignQuery(kKey, l.guid, "spin1=0&spin2=0&spin3=0&spin4=0")}, {"txn", "LS.s2"}},
                         l.Cookies());
  EXPECT_EQ(broken->status, 400) << "a transaction id without its grant number";
}

// These scripts report a refusal in the text and answer 200 in these cases, so a test on the
// status would not tell success from failure. The expected piece is searched for anywhere in the
// reply.
TEST_F(ServerTest, AccountScripts_AnswerTheTextsTheGameReads) {
  Register("reg@example.com");
  // The client sends the password as a hash in upper-case hexadecimal. Registering with the plain
  // word is refused with "Error".
  std::string hash = net::Sha512HexUpper("secret");
  struct Case {
    const char* what;
    std::string path;
    Params form;
    std::string expect;  // the reply holds this
  };
  const Case cases[] = {
      {"a wrong password", "//checklogin.php?&requiredForMobile=3",
       {{"username", "reg@example.com"}, {"password", net::Sha512HexUpper("wrong")}}, "-2"},
      {"an unknown e-mail", "//checklogin.php?", {{"username", "nobody@example.com"}, {"password", hash}}, "-2"},
      {"a second account with the same e-mail", "//register.php?",
       {{"newAccountInfo", testing::NewAccountInfo("reg@example.com", hash, "Other")}, {"requireEmailActivation", "false"}},
       "1062: Duplicate entry for key 'email')"},
      {"a password sent in clear", "//register.php?",
       {{"newAccountInfo", testing::NewAccountInfo("new@example.com", "secret", "Other")}, {"requireEmailActivation", "false"}},
       "Error"},
      {"a reset for an unknown e-mail", "//requestpasswordreset.php?", {{"email", "who%40example.com"}},
       "could not find the specified email"},
      {"a reset for a known e-mail", "//requestpasswordreset.php?", {{"email", "reg%40example.com"}}, "success"},
  };
  for (const Case& c : cases) {
    auto res = PostForm(*cli_, c.path, c.form);
    ASSERT_TRUE(res) << c.what;
    EXPECT_EQ(res->status, 200) << c.what;
    EXPECT_NE(res->body.find(c.expect), std::string::npos) << c.what << ": " << res->body;
  }
  // The reset mail lies in the outbox, addressed to the account, and it is the only one.
  std::vector<fs::path> mails;
  for (const auto& entry : fs::directory_iterator(dir_ / "outbox")) mails.push_back(entry.path());
  // Two resets were asked for, one of them for an unknown address, and that one may not produce a
  // mail. The folder is read right after the replies, so a mail has to be written by the time its
  // request is answered.
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].extension(), ".eml");
  std::ifstream in(mails[0]);
  // Stream-buffer iterators copy the bytes as they are, where `>>` would skip white space and lose
  // the line ends checked below. The extra parentheses around the first argument keep the line
  // from being read as a function declaration.
  std::string mail((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The address was posted with its "@" as "%40", and here it must appear decoded.
  EXPECT_NE(mail.find("To: <reg@example.com>\r\n"), std::string::npos) << mail;
  EXPECT_NE(mail.find("Subject: Reset your Corvello Pool password\r\n"), std::string::npos) << mail;
  // An unknown registration field is refused, not stored.
  std::string info = testing::NewAccountInfo("x@example.com", hash, "X") + testing::kFieldSeparator + "isadmin" +
                     testing::kPartSeparator + "1";
  // The added field is one the registration does not know. It gets a plain 400, unlike the cases
  // above, whose refusals come as text with status 200.
  auto extra = PostForm(*cli_, "//register.php?", {{"newAccountInfo", info}, {"requireEmailActivation", "false"}});
  ASSERT_TRUE(extra);
  EXPECT_EQ(extra->status, 400);
}

// The game builds its form from this text, so the names and the separators matter. Each name is
// looked for with the separator after it, so a name that merely appears inside another word does
// not count.
TEST_F(ServerTest, RegistrationForm_ListsTheFieldsInTheDownloadText) {
  auto res = cli_->Get("//getregistrationform.php?&requiredForMobile=9");
  ASSERT_TRUE(res);
  ASSERT_EQ(res->status, 200);
  const std::string& t = res->body;
  for (const char* name : {"username", "email", "password", "NickName", "Country"}) {
    EXPECT_NE(t.find(std::string(name) + testing::kPartSeparator), std::string::npos) << name;
  }
  // The two separators in a row stand for an empty part between the name and its type. The check
  // fixes the order of the parts: name, empty, type, then two that are "true" for the e-mail.
  EXPECT_NE(t.find("email" + testing::kPartSeparator + testing::kPartSeparator + "varchar(255)" +
                   testing::kPartSeparator + "true" + testing::kPartSeparator + "true"),
            std::string::npos);
}

// An account is in use while its launch reports itself; once it has been silent longer than
// kPresenceTimeout it is free. A new login takes the account over, and from then on the old
// launch's guid no longer works, neither for a heartbeat nor for a signed call.
TEST_F(ServerTest, Presence_OneLiveLaunchPerAccount) {
  Launch first = Register("two@example.com");
  auto beat = [&](const Launch& l) {
    return Unsigned(l, "OnlineStatus", {{"status", "1"}, {"appguid", l.guid}});
  };
  ASSERT_EQ(beat(first)->status, 200);
  // While the first launch beats, a second launch sees the account in use.
  auto check = cli_->Get(Address("checkstatus", {{"username", first.username}, {"appguid", net::NewGuid()}}, 0));
  // The question is asked with user id 0 and no cookie, as before a login, and with a new guid,
  // which marks the asker as another launch than the one that beats.
  EXPECT_EQ(Json::parse(check->body)["status"], 1);
  // One second past the timeout is enough. The server has to compare times when it is asked, since
  // no real time passes here in which a background task could clear the account.
  now_ += kPresenceTimeout + 1;
  check = cli_->Get(Address("checkstatus", {{"username", first.username}, {"appguid", net::NewGuid()}}, 0));
  EXPECT_EQ(Json::parse(check->body)["status"], 0);
  // A second launch logs in; the first one's heartbeat and signed calls stop working.
  Launch second = testing::ScriptLogin(*cli_, first.username);
  ASSERT_EQ(testing::FinishLogin(*cli_, second).first, 200);
  EXPECT_EQ(beat(first)->status, 403);
  EXPECT_EQ(beat(second)->status, 200);
  // The old launch's own guid signs this call, and the checksum is right for it. It fails because
  // the account is now bound to the second launch.
  EXPECT_EQ(Signed(first, "AddCash", {{"value", "1"}})->status, 403);
  EXPECT_EQ(Signed(second, "AddCash", {{"value", "1"}})->status, 200);
}

// Both accounts have the nickname "Nick", and the search for "nick" matches without regard to
// case. With two matches the result must be the other account, so a search that included the
// caller could return the wrong one.
TEST_F(ServerTest, Friends_AddSearchAndPresence) {
  Launch a = Register("fa@example.com");
  Launch b = Register("fb@example.com");
  auto found = Unsigned(a, "SearchFriend", {{"searchTxt", "nick"}});
  Json res = Json::parse(found->body)["searchRes"];
  ASSERT_TRUE(res.is_object());
  EXPECT_EQ(res["user_id"], b.user_id) << "the search skips the caller";
  auto none = Unsigned(a, "SearchFriend", {{"searchTxt", "nobody"}});
  EXPECT_TRUE(Json::parse(none->body)["searchRes"].is_null());
  // State 1 makes the friendship and state 2, further down, ends it. The status list is read
  // through the friendship, so it holds one entry between the two and is empty afterwards.
  ASSERT_EQ(Unsigned(a, "AddFriend", {{"id", std::to_string(b.user_id)}, {"state", "1"}})->status, 200);
  Unsigned(b, "OnlineStatus", {{"status", "2"}, {"appguid", b.guid}});
  Json status = Json::parse(Unsigned(a, "GetFriendOnlineStatus", {})->body);
  ASSERT_EQ(status["statusList"].size(), 1u);
  EXPECT_EQ(status["statusList"][0]["user_id"], b.user_id);
  EXPECT_EQ(status["statusList"][0]["status"], 2);
  ASSERT_EQ(Unsigned(a, "AddFriend", {{"id", std::to_string(b.user_id)}, {"state", "2"}})->status, 200);
  EXPECT_TRUE(Json::parse(Unsigned(a, "GetFriendOnlineStatus", {})->body)["statusList"].empty());
}

// Posting flags needs a checksum over just those flags, made with the launch's guid and the master
// key. The read through GetSpin carries no checksum and gives the flags back as numbers.
TEST_F(ServerTest, SpinFlags_PostedAndRead) {
  Launch l = Register("spin@example.com");
  std::string id = std::to_string(l.user_id);
  const std::string sum = net::SignQuery(kKey, l.guid, "spin1=1&spin2=0&spin3=1&spin4=0");
  // Unsigned, or signed for other flags or with another key: refused, nothing stored.
  for (const std::string& wrong : {std::string(), net::SignQuery(kKey, l.guid, "spin1=1&spin2=1&spin3=1&spin4=1"),
                                   net::SignQuery("OTHERKEY", l.guid, "spin1=1&spin2=0&spin3=1&spin4=0")}) {
    testing::Params fields = {{"userId", id}, {"spin1", "1"}, {"spin2", "0"}, {"spin3", "1"}, {"spin4", "0"}};
    if (!wrong.empty()) fields.emplace_back("chksum", wrong);
    auto refused = PostForm(*cli_, "/Corvello/myapp/PutSpin", fields, l.Cookies());
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 403);
  }
  EXPECT_EQ(Column(l.user_id, "spin1"), 0);
  auto post = PostForm(*cli_, "/Corvello/myapp/PutSpin",
                       {{"userId", id}, {"spin1", "1"}, {"spin2", "0"}, {"spin3", "1"}, {"spin4", "0"}, {"chksum", sum}},
                       l.Cookies());
  ASSERT_TRUE(post);
  EXPECT_EQ(post->status, 200);
  Json spins = Json::parse(Unsigned(l, "GetSpin", {{"id", id}})->body);
  EXPECT_EQ(spins, Json::parse(R"({"spin1":1,"spin2":0,"spin3":1,"spin4":0})"));
  // A flag of 7 gets 400 although the post has no checksum, while the unsigned posts above with
  // good flags get 403. The values are therefore judged before the signature.
  auto bad = PostForm(*cli_, "/Corvello/myapp/PutSpin",
                      {{"userId", id}, {"spin1", "7"}, {"spin2", "0"}, {"spin3", "1"}, {"spin4", "0"}}, l.Cookies());
  EXPECT_EQ(bad->status, 400);
  EXPECT_EQ(Column(l.user_id, "spin1"), 1);
}

// A picture's name becomes part of a file path, so a name is refused with 400 unless it has the
// expected form. The good upload comes first and is read back byte for byte, so the refusals below
// are not due to an upload that fails in general.
TEST_F(ServerTest, Avatars_NamesCheckedBeforeTheyTouchAPath) {
  Launch l = Register("pic@example.com");
  // The upload goes under the caller's own id; a picture named for someone else is refused, as
  // StateChangingCalls_NeedTheSessionCookieOfTheAccountTheyName shows.
  const std::string name = "avatar_" + std::to_string(l.user_id);
  const std::string png = testing::PngPicture(128, 128);
  httplib::MultipartFormDataItems items = {
      {"frameCount", "120", "", ""},
      {"fileUpload", png, name, "image/png"},
  };
  auto up = cli_->Post("/Corvello/upload.php", l.Cookies(), items);
  ASSERT_TRUE(up);
  EXPECT_EQ(up->status, 200);
  auto down = cli_->Get("/Corvello/download.php?avatar=" + name + ".png");
  ASSERT_TRUE(down);
  EXPECT_EQ(down->status, 200);
  EXPECT_EQ(down->body, png);
  EXPECT_EQ(down->get_header_value("Content-Type"), "image/png");
  // The header tells a browser to keep to the declared type and not to guess another one from the
  // content.
  EXPECT_EQ(down->get_header_value("X-Content-Type-Options"), "nosniff");
  // The names include an escaped slash, which becomes a path separator once the query is decoded,
  // and an escaped zero byte, at which a C function would end the name. Others have two dots, no
  // name before the ending, or no ending.
  for (const char* bad_name : {"..%2Fpool.db", "%2Fetc%2Fpasswd", "a.b.png", ".png", "avatar_12", "a%00b.png"}) {
    auto res = cli_->Get(std::string("/Corvello/download.php?avatar=") + bad_name);
    ASSERT_TRUE(res) << bad_name;
    EXPECT_EQ(res->status, 400) << bad_name;
  }
  for (const char* bad_name : {"../evil", "a/b", "", "x y"}) {
    httplib::MultipartFormDataItems bad = {{"fileUpload", png, bad_name, "image/png"}};
    auto res = cli_->Post("/Corvello/upload.php", l.Cookies(), bad);
    ASSERT_TRUE(res) << bad_name;
    EXPECT_EQ(res->status, 400) << bad_name;
  }
  // From a folder one level below the data folder, "../evil" would have led to this file, so its
  // absence shows that nothing was written before the refusal.
  EXPECT_FALSE(fs::exists(dir_ / "evil.png"));
  // The name is well formed but no such picture exists: 404, where a bad name gives 400.
  EXPECT_EQ(cli_->Get("/Corvello/download.php?avatar=avatar_99.png")->status, 404);
}

// The upload is judged by its bytes, since the declared type is "image/png" in each case and the
// name is the caller's own. Signature, completeness, trailing bytes, pixel data and size are each
// broken in turn.
TEST_F(ServerTest, Avatars_OnlyAPngThatDecodesWithinTheLimitsIsStored) {
  Launch l = Register("pics@example.com");
  const std::string name = "avatar_" + std::to_string(l.user_id);
  const std::string png = testing::PngPicture(128, 128);
  std::string undecodable = png;
  // Past the signature and the header chunk, into the pixel data.
  for (size_t i = 40; i < undecodable.size() - 20; ++i) undecodable[i] = static_cast<char>(undecodable[i] ^ 0x5A);
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"an HTML page", "<html><script>alert(1)</script></html>"},
      {"a PNG signature and nothing else", std::string("\x89PNG\r\n\x1a\n", 8) + "picture"},
      {"a PNG cut short", png.substr(0, png.size() / 2)},
      {"a PNG with a page after its end", png + "<html><script>alert(1)</script></html>"},
      {"pixels that do not decode", undecodable},
      {"a picture wider than the limit", testing::PngPicture(600, 4)},
      {"nothing", ""},
  };
  for (const Case& c : cases) {
    httplib::MultipartFormDataItems items = {{"frameCount", "1", "", ""}, {"fileUpload", c.bytes, name, "image/png"}};
    auto res = cli_->Post("/Corvello/upload.php", l.Cookies(), items);
    ASSERT_TRUE(res) << c.what;
    EXPECT_EQ(res->status, 400) << c.what;
    // The status alone would not show a file written first and refused afterwards, so the folder
    // is checked after every case.
    EXPECT_FALSE(fs::exists(dir_ / "avatars" / (name + ".png"))) << c.what;
  }
  // A file put there before pictures were checked is not served as a picture.
  std::ofstream(dir_ / "avatars" / "avatar_8.png") << "<html>old upload</html>";
  auto old = cli_->Get("/Corvello/download.php?avatar=avatar_8.png");
  ASSERT_TRUE(old);
  // The picture is checked again when it is served, and one that fails counts as not there.
  EXPECT_EQ(old->status, 404);
}

// Text is checked where it comes in, and repaired where it goes out. The first half sends bytes
// that are not UTF-8 through three ways in and gets 400; the second puts such a byte into the
// database directly and expects replies that are still valid JSON.
TEST_F(ServerTest, Text_ThatIsNotUtf8IsRefusedAndStoredBytesNeverBreakAReply) {
  std::string hash = net::Sha512HexUpper("secret");
  // The byte 0xFF does not occur anywhere in valid UTF-8, so the name cannot be taken for text in
  // another script.
  auto reg = PostForm(*cli_, "//register.php?",
                      {{"newAccountInfo", testing::NewAccountInfo("ff@example.com", hash, "Ann\xFF")},
                       {"requireEmailActivation", "false"}});
  ASSERT_TRUE(reg);
  EXPECT_EQ(reg->status, 400);
  auto social = PostForm(*cli_, "//checkloginsc.php?",
                         {{"type", "1"}, {"username", "fb-1"}, {"nickname", "\xFF\xFE"}, {"country", "1"}});
  ASSERT_TRUE(social);
  EXPECT_EQ(social->status, 400);
  Launch a = Register("utf8a@example.com");
  EXPECT_EQ(Unsigned(a, "SearchFriend", {{"searchTxt", "Ann\xFF"}})->status, 400);

  // A nickname stored before text was checked still gives whole replies.
  Launch b = Register("utf8b@example.com");
  {
    Database db((dir_ / "pool.db").string());
    // The server would refuse this nickname, so it is written straight to the file. Written out as
    // it stands, it would make nlohmann::json throw in its default mode, and the reply that lists
    // this player would be lost.
    db.Exec("UPDATE users SET nickname = ? WHERE id = ?", {std::string("B\xFF"), int64_t{b.user_id}});
  }
  ASSERT_EQ(Unsigned(a, "AddFriend", {{"id", std::to_string(b.user_id)}, {"state", "1"}})->status, 200);
  auto info = Unsigned(a, "GetUserInfo", {{"id", std::to_string(b.user_id)}});
  ASSERT_TRUE(info);
  ASSERT_EQ(info->status, 200);
  // The bad byte comes back as the three bytes EF BF BD, the replacement character U+FFFD, and the
  // "B" before it is kept.
  EXPECT_EQ(Json::parse(info->body)["NickName"], "B\xEF\xBF\xBD");
  Launch again = testing::ScriptLogin(*cli_, a.username);
  auto [status, body] = testing::FinishLogin(*cli_, again);
  ASSERT_EQ(status, 200) << "the login that lists the friend";
  EXPECT_EQ(Json::parse(body)["friends"][0]["Nickname"], "B\xEF\xBF\xBD");
}

// The folder is claimed in the constructor, which throws DbError, while the port is claimed in
// Start, which returns -1. That is why the first part expects an exception and the second a return
// value.
TEST_F(ServerTest, OneServerPerFolder_AndNoSharedPort) {
  try {
    GameServer second(settings_, log_);
    // Reached when the constructor did not throw. Without this line the test would pass silently
    // if two servers could share a folder.
    ADD_FAILURE() << "a second server started on the same folder";
  } catch (const DbError& e) {
    EXPECT_NE(e.message.find(dir_.string()), std::string::npos) << e.message;
  }
  // Another folder, the same port: the port is not shared.
  Settings other = settings_;
  other.data_dir = (dir_ / "other").string();
  other.port = port_;
  GameServer elsewhere(other, log_);
  // This server has a folder of its own, so nothing but the port can stop it.
  EXPECT_EQ(elsewhere.Start(), -1);
  // The first server still answers, and its folder is free once it is gone.
  EXPECT_EQ(cli_->Get("/json/")->status, 200);
  // Releases the folder while the test goes on. `after` can then be built on the same settings,
  // and as a local it is destroyed before TearDown removes the folder.
  server_.reset();
  GameServer after(settings_, log_);
  EXPECT_GT(after.Start(), 0);
}

// A login leaves a short time between the account script and the second step, in which the session
// is open but not yet claimed. A poller that knows the player's name and id tries to claim it in
// that time; what it lacks is the player's session cookie.
TEST_F(ServerTest, CheckLogin_ARaceForAnotherPlayersLoginNeverTakesTheirSession) {
  Launch player = Register("player@example.com");
  Launch intruder = Register("intruder@example.com");
  std::atomic<bool> stop{false};
  // `tries` counts the attempts so that the test can wait for a fair number of them; with none
  // made, zero sessions taken would prove nothing.
  std::atomic<int> taken{0}, tries{0};
  // Polls "checklogin" with the player's name and id, with its own session
  // cookie and with none, while the player logs in again and again.
  const int id = player.user_id;
  const std::string name = player.username;
  // The id and the name are copied into the thread because the loop below assigns to `player`
  // while it runs, and reading them by reference would be a data race. The flags and counters are
  // shared by reference and are atomic.
  std::thread poller([&, id, name] {
    // The thread has its own client and connection, so its requests run at the same time as the
    // player's instead of waiting for them.
    httplib::Client c("127.0.0.1", port_);
    while (!stop) {
      for (const std::string& cookie : {intruder.session, std::string()}) {
        Launch forged{id, name, net::NewGuid(), cookie, ""};
        if (testing::FinishLogin(c, forged).first == 200) ++taken;
        ++tries;
      }
    }
  });
  for (int i = 0; i < 10; ++i) {
    Launch again = testing::ScriptLogin(*cli_, player.username);
    // This must stay an EXPECT: an ASSERT would leave the function before the join below, and
    // destroying a thread that can still be joined ends the whole process.
    EXPECT_EQ(testing::FinishLogin(*cli_, again).first, 200) << "the player's own login, round " << i;
    player = again;
  }
  while (tries < 40) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  stop = true;
  poller.join();
  EXPECT_EQ(taken, 0) << "of " << tries << " tries";
  // A forged login that was let through would have bound the account to the poller's guid. The
  // player's last launch can still sign and still beat, so its binding is untouched.
  EXPECT_EQ(Signed(player, "AddCash", {{"value", "1"}})->status, 200) << "the player's session is whole";
  EXPECT_EQ(Unsigned(player, "OnlineStatus", {{"status", "1"}, {"appguid", player.guid}})->status, 200);
}

// The test has two rounds over the same calls. First another account names the player, and
// everything must be refused without a trace; then the player makes the calls and gets the listed
// status. The second round shows that the calls were good and that only the cookie was wrong.
TEST_F(ServerTest, StateChangingCalls_NeedTheSessionCookieOfTheAccountTheyName) {
  Launch player = Register("owner@example.com");
  Launch intruder = Register("other@example.com");
  // The player has to afford the second round: the match, the tournament and a cue for 950 coins.
  SetColumn(player.user_id, "coin", 5000);
  const std::string them = std::to_string(intruder.user_id);
  // Asking for the number also opens the tournament, so the bracket calls below name one that
  // exists. `dump()` turns the JSON number into the text the address needs.
  const std::string t_id = Json::parse(Unsigned(intruder, "GetMaxTournamentId", {})->body)["t_id"].dump();
  struct Case {
    const char* endpoint;
    bool is_signed;
    Params params;
    int own_status;  ///< what the player's own call gets
  };
  // The order counts when the player makes the calls: GameStart comes before GameEnd, and cue 0 is
  // bought before SetCue equips it. ProcessFBPurchase is refused even for the player's own
  // session.
  const Case cases[] = {
      {"AddCash", true, {{"value", "5"}}, 200},
      {"AddCoin", true, {{"value", "5"}, {"free", "0"}}, 200},
      {"GameStart", true, {{"entrance", "1"}}, 200},
      {"GameEnd", true, {{"isWin", "1"}, {"isTournament", "0"}, {"trophy_num", "3"}, {"entrance", "1"}}, 200},
      {"TournamentStart", true, {{"entrance", "1"}}, 200},
      {"BuyTable", true, {{"table", "data_cue"}, {"price", "950"}, {"id", "0"}, {"type", "1"}}, 200},
      {"ProcessFBPurchase", true, {{"item", "1"}, {"value", "1"}, {"paymentId", "p"}, {"signedRequest", "s"}}, 403},
      {"SetBoosts", false, {{"id", "0"}, {"value", "1"}}, 200},
      {"AddFriend", false, {{"id", them}, {"state", "1"}}, 200},
      {"SetCue", false, {{"cue", "0"}}, 200},
      {"SetTable", false, {{"field", "tFrame"}, {"id", "-1"}}, 200},
      {"SetAvatar", false, {{"avatar", "cavatar_" + std::to_string(player.user_id)}, {"chksum", "x"}}, 200},
      {"OnlineStatus", false, {{"status", "2"}, {"appguid", player.guid}}, 200},
      {"GetFriendOnlineStatus", false, {}, 200},
      {"GameEndAI", false, {{"aiID", "975"}, {"isWin", "1"}, {"isTournament", "0"}, {"entrance", "1"}}, 200},
      {"TournamentStartAI", false, {{"aiid", "975"}}, 200},
      {"GetMaxTournamentId", false, {}, 200},
      {"SetTournamentGame", false, {{"t_id", t_id}, {"pos", "0"}, {"game", "0"}}, 200},
      {"SetTournamentWinner", false, {{"t_id", t_id}, {"pos", "8"}, {"pos0", "1"}}, 200},
      {"SetTournamentBall", false, {{"t_id", t_id}, {"pos", "1"}, {"i", "2"}, {"num", "9"}}, 200},
  };
  // Joins the player's values and the row counts of the tables into one text, so a single
  // comparison covers them. The tables without the user's id are counted whole; `?1 > 0` is true
  // for a real id and is there so that each query takes the same parameter.
  auto state = [&] {
    Database db((dir_ / "pool.db").string());
    std::string all;
    for (const char* sql : {
             "SELECT coin, cash, cue, t_frame, avatar, avatar_chksum, play_cnt, t_cnt, spin1 FROM users WHERE id = ?1",
             "SELECT count(*) FROM friends WHERE user_id = ?1", "SELECT sum(quantity) FROM boosts WHERE user_id = ?1",
             "SELECT count(*) FROM owned WHERE user_id = ?1", "SELECT count(*) FROM trophies WHERE user_id = ?1",
             "SELECT count(*) FROM tournaments WHERE ?1 > 0", "SELECT count(*) FROM tournament_games WHERE ?1 > 0",
             "SELECT count(*) FROM tournament_winners WHERE ?1 > 0", "SELECT count(*) FROM tournament_balls WHERE ?1 > 0",
             "SELECT count(*) FROM ai_players WHERE ?1 > 0"}) {
      auto row = db.QueryOne(sql, {int64_t{player.user_id}});
      for (size_t c = 0; row && c < row->size(); ++c) all += row->Text(c) + ",";
      all += ";";
    }
    return all;
  };
  const std::string before = state();
  // The intruder names the player: with its own cookie, with none, and signed
  // right with the player's own launch key (as if the key had leaked).
  for (const Case& c : cases) {
    // The signed calls carry a checksum that is right for the player's own launch, so the missing
    // or foreign cookie is the one thing left to refuse them for.
    std::string address = Address(c.endpoint, c.params, player.user_id, c.is_signed ? kKey : "", player.guid);
    for (const httplib::Headers& cookies : {intruder.Cookies(), httplib::Headers{}}) {
      auto res = cli_->Get(address, cookies);
      ASSERT_TRUE(res) << c.endpoint;
      EXPECT_EQ(res->status, 403) << c.endpoint;
    }
  }
  std::string id = std::to_string(player.user_id);
  auto spin = PostForm(*cli_, "/Corvello/myapp/PutSpin",
                       {{"userId", id}, {"spin1", "1"}, {"spin2", "1"}, {"spin3", "1"}, {"spin4", "1"}}, intruder.Cookies());
  EXPECT_EQ(spin->status, 403) << "PutSpin";
  // A real picture with the name of the player's own, which is accepted at the end of the test.
  // The two refusals before that are therefore about the session and not about the file.
  httplib::MultipartFormDataItems picture = {{"frameCount", "1", "", ""},
                                             {"fileUpload", testing::PngPicture(16, 16), "avatar_" + id, "image/png"}};
  EXPECT_EQ(cli_->Post("/Corvello/upload.php", intruder.Cookies(), picture)->status, 403) << "another's picture";
  EXPECT_EQ(cli_->Post("/Corvello/upload.php", picture)->status, 403) << "a picture without a session";
  EXPECT_FALSE(fs::exists(dir_ / "avatars" / ("avatar_" + id + ".png")));
  EXPECT_EQ(state(), before) << "nothing of the player's changed";

  // The same calls as the player makes them.
  for (const Case& c : cases) {
    auto res = c.is_signed ? Signed(player, c.endpoint, c.params) : Unsigned(player, c.endpoint, c.params);
    ASSERT_TRUE(res) << c.endpoint;
    EXPECT_EQ(res->status, c.own_status) << c.endpoint;
  }
  EXPECT_EQ(cli_->Post("/Corvello/upload.php", player.Cookies(), picture)->status, 200);
  // The counterpart of the equality above: the text does change when calls succeed, so its staying
  // the same in the first round means something.
  EXPECT_NE(state(), before);
}

// A guest's name can be known to others, so the login needs the secret kept on the device. The
// second guest supplies a secret that is real but belongs to another account, which a check for
// mere existence would accept.
TEST_F(ServerTest, GuestLogin_ByNameAloneOrWithAnotherSecretIsRefused) {
  Launch guest = testing::GuestLogin(*cli_);
  Launch other = testing::GuestLogin(*cli_);
  ASSERT_GT(guest.user_id, 0);
  struct Case {
    const char* what;
    std::string secret;
  };
  const Case cases[] = {
      {"no secret", ""},
      {"a made-up secret", std::string(64, 'a')},
      {"another guest's secret", other.guest_secret},
      {"a secret that is not one", "x"},
  };
  for (const Case& c : cases) {
    auto res = PostForm(*cli_, "//checkloginsc.php?",
                        {{"type", "3"}, {"username", guest.username}, {"nickname", guest.username}, {"country", "-1"}},
                        testing::CookieHeaders("", c.secret));
    ASSERT_TRUE(res) << c.what;
    // `rfind` with position 0 looks at the start of the text only, so 0 means that the reply
    // begins with "Error: ". The cookie is checked as well, since a session handed out beside the
    // error would still be a login.
    EXPECT_EQ(res->body.rfind("Error: ", 0), 0u) << c.what << ": " << res->body;
    EXPECT_TRUE(testing::SetCookie(*res, "session").empty()) << c.what;
  }
  // After four refusals the right secret still works, so failed tries do not lock the account.
  EXPECT_EQ(testing::GuestScript(*cli_, guest).user_id, guest.user_id) << "the device that made it";
  // A guest account kept from before device secrets has none to show.
  {
    Database db((dir_ / "pool.db").string());
    db.Exec("UPDATE users SET device_secret = NULL WHERE id = ?", {int64_t{guest.user_id}});
  }
  // The launch still sends its old secret, but the account has none stored to compare it with.
  // That is refused, giving user id 0, and is not treated as an account open to anyone.
  EXPECT_EQ(testing::GuestScript(*cli_, guest).user_id, 0);
}

// The gate judges the head of a request as it arrives. A bad one is answered and the connection
// closed, without waiting for the body it announces or for the deadline.
TEST_F(ServerTest, Gate_RefusesABadRequestAtOnceWithoutReadingIt) {
  std::string small_headers;
  // Each header takes 8 bytes with its line end, so 2100 of them make 16,800, over the limit of
  // 16,384 for the whole head, while no single line is long.
  for (int i = 0; i < 2100; ++i) small_headers += "X-A: b\r\n";
  const std::string form = "POST /checklogin.php HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n";
  struct Case {
    const char* what;
    std::string request;
    int status;
  };
  // Several cases announce a body that is not sent. An answer to them can come from the head
  // alone. The two lengths of 5 and 6 are refused for disagreeing, since it would be unclear where
  // the next request begins.
  const Case cases[] = {
      {"one header past the head's limit", "GET /json/ HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(20000, 'a') + "\r\n\r\n",
       431},
      {"many small headers past it", "GET /json/ HTTP/1.1\r\nHost: x\r\n" + small_headers + "\r\n", 431},
      {"a form body past its limit", form + "Content-Length: 99999999999\r\n\r\n", 413},
      {"a picture past its limit", "POST /Corvello/upload.php HTTP/1.1\r\nHost: x\r\nContent-Length: 700000\r\n\r\n", 413},
      {"a length that is not a number", form + "Content-Length: 12abc\r\n\r\n", 400},
      {"two lengths that differ", form + "Content-Length: 5\r\nContent-Length: 6\r\n\r\nabcdef", 400},
      {"a chunked body", form + "Transfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n", 411},
      {"a request line that is not one", "HELLO\r\n\r\n", 400},
  };
  for (const Case& c : cases) {
    // A plain socket, because an HTTP client would not send requests this malformed.
    testing::RawConnection raw(port_);
    ASSERT_TRUE(raw.ok()) << c.what;
    auto start = std::chrono::steady_clock::now();
    raw.Send(c.request);
    std::string reply = raw.Read(std::chrono::seconds(3), "\r\n\r\n");
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(testing::StatusOf(reply), c.status) << c.what << ": " << reply.substr(0, 60);
    // The default deadline for a request is 10 seconds, so an answer within one second cannot be
    // the timeout.
    EXPECT_LT(took, std::chrono::milliseconds(1000)) << c.what << ": answered at once";
    // These replies are written by the gate and not by the HTTP library, so the header has to be
    // added there separately.
    EXPECT_NE(reply.find("\r\nDate: "), std::string::npos) << c.what;
    EXPECT_TRUE(raw.ClosedByServer(std::chrono::seconds(3))) << c.what;
  }
  // A normal request on the fixture's own client shows that the refusals harmed nobody else.
  EXPECT_EQ(cli_->Get("/json/")->status, 200) << "the server goes on";
}

// One connection carries three requests: two sent in a single write, then one that asks for leave
// to send its body. Bytes of the second request arrive with the first and have to be kept and
// served without more input from the client.
TEST_F(ServerTest, Gate_KeepsConnectionsAliveAnswersPipelinedRequestsAndContinues) {
  testing::RawConnection raw(port_);
  const std::string get = "GET /json/ HTTP/1.1\r\nHost: x\r\n\r\n";
  raw.Send("\r\n" + get + get);  // a blank line before a request is allowed
  // The marker is the end of the first body followed directly by the start of the next reply, so
  // it appears once both replies have begun to arrive. The second read collects what is left of
  // the last one.
  std::string both = raw.Read(std::chrono::seconds(3), "\"metro_code\":0}HTTP");
  both += raw.Read(std::chrono::milliseconds(500));
  size_t first = both.find("HTTP/1.1 200");
  ASSERT_NE(first, std::string::npos) << both;
  EXPECT_NE(both.find("HTTP/1.1 200", first + 1), std::string::npos) << "two replies: " << both;

  // A client that waits for leave to send its body gets it at once.
  raw.Send("POST /getregistrationform.php HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\n"
           "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 3\r\n\r\n");
  // The client sends no body until it has this answer, so a server that waited for the whole
  // request first would wait until the deadline.
  EXPECT_EQ(testing::StatusOf(raw.Read(std::chrono::seconds(2), "\r\n\r\n")), 100);
  raw.Send("a=1");
  std::string reply = raw.Read(std::chrono::seconds(3), "varchar");
  EXPECT_EQ(testing::StatusOf(reply), 200) << reply.substr(0, 80);
  // The gate has given leave already. The library sees the same "Expect" header when it serves the
  // request, and a second "100 Continue" would stand in front of the real reply.
  EXPECT_EQ(reply.find("100 Continue"), std::string::npos) << "answered once";
}

// Two more servers are started with other limits: one with short times and one with few
// connections. Each has its own folder, as a folder takes one server, and both use the fixture's
// log and clock.
TEST_F(ServerTest, Gate_ARequestMustArriveInTimeAndConnectionsAreBounded) {
  Settings gated = settings_;
  gated.data_dir = (dir_ / "gated").string();
  GateLimits limits;
  // 400 ms makes the test short. The gate measures with a steady clock and not with `now_`, so
  // these times have to pass for real.
  limits.request_deadline = std::chrono::milliseconds(400);
  limits.idle_timeout = std::chrono::milliseconds(400);
  GameServer server(gated, log_, [this] { return now_.load(); }, limits);
  const int port = server.Start();
  ASSERT_GT(port, 0);

  struct Case {
    const char* what;
    std::string sent;
    int status;  ///< 0: closed without a reply
  };
  // A request that has begun and does not finish gets 408. A connection that sent nothing has no
  // request to answer, so it is closed without a word, which StatusOf shows as 0.
  const Case cases[] = {
      {"a head that never ends", "GET /json/ HTTP/1.1\r\nHost", 408},
      {"a body shorter than its length",
       "POST /checklogin.php HTTP/1.1\r\nHost: x\r\nContent-Length: 10\r\n\r\nabc", 408},
      {"nothing at all", "", 0},
  };
  for (const Case& c : cases) {
    testing::RawConnection raw(port);
    raw.Send(c.sent);
    auto start = std::chrono::steady_clock::now();
    std::string reply = raw.Read(std::chrono::seconds(3));
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(testing::StatusOf(reply), c.status) << c.what;
    // The measuring starts after the bytes were sent, a little later than the server's own count,
    // so the lower bound is 300 and not 400. It shows that the server did wait, and the upper
    // bound that it did not wait much longer.
    EXPECT_GE(took, std::chrono::milliseconds(300)) << c.what;
    EXPECT_LT(took, std::chrono::milliseconds(1500)) << c.what;
  }

  // Four slow clients hold the connections of a server that allows four
  // (with the usual deadlines); a fifth is turned away at once.
  Settings bounded = settings_;
  bounded.data_dir = (dir_ / "bounded").string();
  GateLimits four;
  four.max_connections = 4;
  GameServer small(bounded, log_, [this] { return now_.load(); }, four);
  const int small_port = small.Start();
  ASSERT_GT(small_port, 0);
  std::vector<std::unique_ptr<testing::RawConnection>> held;
  for (int i = 0; i < 4; ++i) {
    held.push_back(std::make_unique<testing::RawConnection>(small_port));
    // A request line without the end of the head keeps the connection in the state of still
    // arriving, and the default deadline of 10 seconds leaves time for the rest of the test.
    held.back()->Send("GET /json/ HTTP/1.1\r\n");
  }
  const auto all_held = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // A connect succeeds before the server has counted the socket, so the test waits for the count
  // to reach 4, for at most 5 seconds. Without that, the fifth could be counted among the first
  // four.
  while (small.open_connections() < 4 && std::chrono::steady_clock::now() < all_held) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(small.open_connections(), 4u);
  testing::RawConnection fifth(small_port);
  // The fifth client sends nothing; the refusal comes on connecting.
  EXPECT_EQ(testing::StatusOf(fifth.Read(std::chrono::seconds(2))), 503);
  held.clear();
  const auto all_gone = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Closing on this side is noticed by the server a little later. A new client that came before
  // that would still meet a full server and get 503.
  while (small.open_connections() > 0 && std::chrono::steady_clock::now() < all_gone) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  httplib::Client again("127.0.0.1", small_port);
  auto res = again.Get("/json/");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
}

// Needs no server, so it is a plain TEST. The input is a list of header values: pairs are split at
// ";", spaces around name and value are dropped, and guest secrets from several headers are
// gathered in order, as a device may have more than one.
TEST(ParseCookies, TakesTheServersOwnWellFormedCookies) {
  const std::string a(64, 'a'), b(64, 'b'), c(64, 'c');
  Caller caller = ParseCookies({"theme=dark; session=" + a + "; guest_secret=" + b, " guest_secret = " + c + " "});
  EXPECT_EQ(caller.session, a);
  EXPECT_EQ(caller.guest_secrets, (std::vector<std::string>{b, c}));
  // Each of these breaks one rule: 63 characters, upper-case digits, a name in another case, no
  // "=", 65 characters, and separators with nothing between them. The session stays empty instead
  // of holding a part of the value.
  for (const std::string& header : {"session=" + a.substr(1), "session=" + std::string(64, 'A'), "Session=" + a,
                                    std::string("session"), "session=" + a + "x", std::string(";;;")}) {
    EXPECT_TRUE(ParseCookies({header}).session.empty()) << header;
  }
}

// The paths go through different ways of answering: a file, a missing file, a built reply, an
// unknown path, a bad parameter and a refused call. The count of 1 catches a header added in two
// places, which the check of its value would miss.
TEST_F(ServerTest, EveryReply_CarriesTheDateHeader) {
  fs::create_directories(dir_ / "json");
  std::ofstream(dir_ / "json" / "promotion_2.json") << R"({"Downloadbutton":0,"ANDLink":"","IOSLink":""})";
  const std::string paths[] = {
      "/json/promotion_2.json", "/json/promotion_1.json", "/json/", "/nothing/here",
      testing::kApi + "GetSpin?id=x&userId=1", testing::kApi + "AddCoin?value=1&free=0&userId=1",
  };
  for (const std::string& path : paths) {
    auto res = cli_->Get(path);
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->get_header_value("Date"), "Fri, 15 Jan 2027 08:00:00 GMT") << path << " " << res->status;
    EXPECT_EQ(res->get_header_value_count("Date"), 1u) << path;
  }
  EXPECT_EQ(cli_->Get("/json/promotion_2.json")->body, R"({"Downloadbutton":0,"ANDLink":"","IOSLink":""})");
  EXPECT_EQ(cli_->Get("/json/promotion_1.json")->status, 404);
  Json geo = Json::parse(cli_->Get("/json/")->body);
  EXPECT_EQ(geo["country_name"], "");
}

// A bundle can be fetched as it is, and the manifest lists name, size and hash of the files that
// end in ".bundle". The text file in the same folder is neither listed nor served.
TEST_F(ServerTest, AssetBundles_ServesTheFolderAndItsManifestAndNothingBeside) {
  fs::create_directories(dir_ / "Asset" / "Android");
  // Written in binary mode so that the three bytes are stored unchanged; size and hash below
  // depend on them.
  std::ofstream(dir_ / "Asset" / "Android" / "table.bundle", std::ios::binary) << "abc";
  std::ofstream(dir_ / "Asset" / "Android" / "notes.txt") << "not a bundle";
  std::ofstream(dir_ / "pool.secret") << "outside";
  auto file = cli_->Get("/Asset/Android/table.bundle");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->status, 200);
  EXPECT_EQ(file->body, "abc");
  Json manifest = Json::parse(cli_->Get("/Asset/Android/manifest.json")->body);
  ASSERT_EQ(manifest["bundles"].size(), 1u);
  EXPECT_EQ(manifest["bundles"][0]["name"], "table");
  EXPECT_EQ(manifest["bundles"][0]["size"], 3);
  // The well-known SHA-256 of "abc", so the hash is checked against a value from outside and not
  // against the server's own function.
  EXPECT_EQ(manifest["bundles"][0]["sha256"], "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  for (const char* bad : {"/Asset/Android/notes.txt", "/Asset/Android/..%2Fpool.secret", "/Asset/Android/.bundle",
                          "/Asset/Android/missing.bundle"})
    EXPECT_EQ(cli_->Get(bad)->status, 404) << bad;
}

// The key is sent as the amount of a call, which makes the server handle a request with the key in
// its address. The lines caught by the sink in SetUp are then searched for it.
TEST_F(ServerTest, TheLog_NeverShowsTheMasterKey) {
  Launch l = Register("log@example.com");
  Signed(l, "AddCoin", {{"value", "TESTKEY1"}, {"free", "0"}});
  // The server is still running and could add a line during the loop, so the lock is held until
  // the test ends.
  std::lock_guard lock(log_mutex_);
  // With no lines at all the loop below would pass without having looked at anything.
  ASSERT_FALSE(log_lines_.empty());
  for (const std::string& line : log_lines_) EXPECT_EQ(line.find(kKey), std::string::npos) << line;
}

// Follows one bracket through its calls. A winner moves into a slot fed by two others: slot 8
// takes 0 or 1, and slot 12 takes 8 but not 1. The last part uses the seat named in the heartbeat
// to tell who has dropped out.
TEST_F(ServerTest, Tournament_BracketBookkeeping) {
  Launch l = Register("bracket@example.com");
  Json id = Json::parse(Unsigned(l, "GetMaxTournamentId", {})->body);
  int t = id["t_id"];
  EXPECT_GT(t, 0);
  // Each call opens a new tournament, so the number goes up by one. The calls below use the first
  // number.
  EXPECT_EQ(Json::parse(Unsigned(l, "GetMaxTournamentId", {})->body)["t_id"], t + 1);
  std::string ts = std::to_string(t);
  EXPECT_EQ(Unsigned(l, "SetTournamentGame", {{"t_id", ts}, {"pos", "0"}, {"game", "0"}})->status, 200);
  EXPECT_EQ(Unsigned(l, "SetTournamentWinner", {{"t_id", ts}, {"pos", "8"}, {"pos0", "1"}})->status, 200);
  EXPECT_EQ(Unsigned(l, "SetTournamentWinner", {{"t_id", ts}, {"pos", "12"}, {"pos0", "8"}})->status, 200);
  // A winner from outside the slot's pair is refused; a second result does not replace the first.
  EXPECT_EQ(Unsigned(l, "SetTournamentWinner", {{"t_id", ts}, {"pos", "12"}, {"pos0", "1"}})->status, 400);
  // A repeat of a decided slot answers 200, so a client that sends late sees no error, but the
  // first result stays: the list read below still has 1 in slot 8, not 0.
  EXPECT_EQ(Unsigned(l, "SetTournamentWinner", {{"t_id", ts}, {"pos", "8"}, {"pos0", "0"}})->status, 200);
  EXPECT_EQ(Unsigned(l, "SetTournamentBall", {{"t_id", ts}, {"pos", "1"}, {"i", "2"}, {"num", "9"}})->status, 200);
  Json winners = Json::parse(Unsigned(l, "GetTournamentWinner", {{"t_id", ts}, {"tournamentMatch", "1"}})->body);
  // Match 1 returns slot 8 alone, although slot 12 has been filled too.
  EXPECT_EQ(winners["winnerList"], Json::parse(R"([{"pos":8,"pos0":1}])"));
  Json balls = Json::parse(Unsigned(l, "GetTournamentBall", {{"t_id", ts}})->body);
  ASSERT_EQ(balls["ballStatus"].size(), 1u);
  EXPECT_EQ(balls["ballStatus"][0]["num"], 9);
  // The seat's player reports itself, then falls silent: it is out.
  Unsigned(l, "OnlineStatus", {{"status", "2"}, {"appguid", l.guid}, {"tpos", "0"}, {"tid", ts}});
  // -1 means that no seat of this game has dropped out; seat 0 is itself a valid answer, as the
  // check after the timeout shows.
  EXPECT_EQ(Json::parse(Unsigned(l, "CheckTournamentGame", {{"t_id", ts}, {"game", "0"}})->body)["pos"], -1);
  now_ += kPresenceTimeout + 1;
  EXPECT_EQ(Json::parse(Unsigned(l, "CheckTournamentGame", {{"t_id", ts}, {"game", "0"}})->body)["pos"], 0);
  // The parameters are the same as in the accepted call above, but the tournament does not exist:
  // 404 and not 400.
  EXPECT_EQ(Unsigned(l, "SetTournamentBall", {{"t_id", "999"}, {"pos", "1"}, {"i", "2"}, {"num", "9"}})->status, 404);
}

// A computer player has no registration; its profile must come out the same whenever it is asked
// for, or an opponent would change between two screens. The two replies are compared whole, before
// a game is recorded.
TEST_F(ServerTest, ComputerPlayers_AreTheSameEveryTime) {
  Launch l = Register("ai@example.com");
  Json first = Json::parse(Unsigned(l, "GetAIInfo", {{"aiid", "975"}})->body);
  Json second = Json::parse(Unsigned(l, "GetAIInfo", {{"aiid", "975"}})->body);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first["aiuser_id"], 975);
  EXPECT_GE(first["level"].get<int>(), 26);
  EXPECT_LE(first["level"].get<int>(), 33);
  EXPECT_EQ(first["trophyList"].size(), 16u);
  // A recorded game does change the profile: one more played and one more won, on top of the
  // numbers first given, and not a new profile.
  Unsigned(l, "GameEndAI", {{"aiID", "975"}, {"isWin", "1"}, {"isTournament", "0"}, {"entrance", "1"}});
  Json after = Json::parse(Unsigned(l, "GetAIInfo", {{"aiid", "975"}})->body);
  EXPECT_EQ(after["playCnt"].get<int>(), first["playCnt"].get<int>() + 1);
  EXPECT_EQ(after["winCnt"].get<int>(), first["winCnt"].get<int>() + 1);
}

}  // namespace
}  // namespace pool::poolserver
