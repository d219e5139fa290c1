/*
 * Drives the login completion against a fake transport: each test starts a login or applies a
 * reply directly, then compares the game state and the ordered list of hook calls in `calls`.
 * Requests go out through a real Net, and the helpers feed answers back by endpoint and run
 * RecvMsg, so a handler's follow-up request is already in `transport.sent` when the helper
 * returns. Time passes just through Step, in frames of 0.02 s. The last tests skip the network and
 * hand a built reply to ApplyLoginReply.
 */
#include "server/login.h"

#include <gtest/gtest.h>

#include "core/log.h"
#include "engine/net/digest.h"
#include "server/fake_http_transport.h"
#include "server/global_info.h"
#include "server/login_test_support.h"
#include "server/net_base.h"

namespace pool {
namespace {

// Serves as the instance id of Net as well as the launch GUID of Login, so both sides of the
// fixture use the same text.
constexpr const char* kGuid = "6f1c2a9e-0b7d-4c55-9a31-2d4e8f0b1c7a";

using testing::Loopback;

// Blank entries are enough, since the tests look at positions and purchase modes. The size sets
// the range of valid item numbers: 5 entries accept 0 to 4.
std::vector<TableItem> Catalogue(size_t n) { return std::vector<TableItem>(n); }

// The fixture is built anew for each test, so sent requests, recorded calls and the profile start
// empty; within one test they add up across logins.
class LoginTest : public ::testing::Test {
 protected:
  LoginTest() {
    log.SetSink([this](LogLevel, const std::string& l) { lines.push_back(l); });
    // Read at each send and not copied, so an address carries 0 before the online check has passed
    // and 17 afterwards.
    net.userId = [this] { return info.myProfile.user_id; };
    info.tablecolor_List = Catalogue(5);
    info.tableseg_List = Catalogue(5);
    info.tablepattern_List = Catalogue(5);
    info.cue_List = Catalogue(50);
    info.avatar_List = Catalogue(41);
    net.usernameLogin = "a@b.c";
    // Stands for what an account script would have written; CheckOnlineStatus expects it to be set
    // beforehand.
    login.user_id = 17;
  }
  // Each hook leaves a short text in `calls`, so one vector comparison checks which hooks ran, in
  // what order, and that no other recorded hook ran. onLogin and loadScene stay empty here and are
  // added by the test that needs them.
  Login::Hooks Hooks() {
    Login::Hooks h;
    h.popupMessage = [this](const std::string& t) { calls.push_back("popup " + t); };
    h.releaseLoginControls = [this] { calls.push_back("release"); };
    h.setLoggedIn = [this] { calls.push_back("loggedIn"); };
    h.freeCoinSetTime = [this] { calls.push_back("setTime"); };
    h.enterLobby = [this] { calls.push_back("lobby"); };
    h.setOfferWallUserId = [this](const std::string& id) { calls.push_back("offerWall " + id); };
    h.makeHeartbeat = [this] {
      return std::make_unique<UserManager::OnlineStatus>(ctx, 1, kGuid, std::nullopt);
    };
    // Knows a single file. With cachedName left empty, a lookup of a named picture finds nothing.
    h.loadAvatarFile = [this](const std::string& name) -> std::optional<std::vector<uint8_t>> {
      if (name != cachedName) return std::nullopt;
      return cachedPng;
    };
    h.deleteAvatarFile = [this](const std::string& name) { calls.push_back("delete " + name); };
    h.saveAvatarFile = [this](const std::string& name, const std::vector<uint8_t>&) { calls.push_back("save " + name); };
    h.uploadAvatar = [this](const std::string& name) { calls.push_back("upload " + name); };
    return h;
  }
  // Answers the last hub request whose address holds `endpoint`.
  void Answer(const std::string& endpoint, const std::string& json) {
    // The path prefix and the question mark pin the whole endpoint name, so a longer name that
    // contains this one does not match. A failed assertion leaves just this helper, and the
    // calling test goes on.
    int i = transport.Last("myapp/" + endpoint + "?");
    ASSERT_GE(i, 0) << endpoint;
    transport.Reply(static_cast<size_t>(i), json);
    net.RecvMsg();
  }
  // Runs whole frames: Login's timeout first, then the heartbeat timer, then the replies. Adding
  // 0.5 rounds to the nearest count, so 7.98 s gives 399 frames even if the division lands
  // slightly below 399.
  void Step(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / 0.02 + 0.5); ++i) {
      login.Update(0.02);
      net.Update(0.02);
      net.RecvMsg();
    }
  }
  // Counts requests sent since the test began, whether answered or not, so expected values grow
  // from beat to beat.
  int Count(const std::string& endpoint) const {
    int n = 0;
    for (const auto& s : transport.sent)
      if (s.request.url.find("myapp/" + endpoint + "?") != std::string::npos) ++n;
    return n;
  }

  // Declaration order matters: net takes transport and log, ctx takes info and log, and login
  // takes net and ctx, so each must come after what it refers to.
  Log log;
  std::vector<std::string> lines, calls;
  FakeHttpTransport transport;
  Net net{transport, Loopback(), kGuid, log};
  GlobalInfo info;
  RequestContext ctx{info, log, {}, {}, {}};
  std::string cachedName;
  std::vector<uint8_t> cachedPng;
  Login login{net, ctx, Hooks(), kGuid, "com.example.pool", "1.0"};
};

// The lists have the full lengths (4 boosts, 15 trophies), while some numbers are meant to be
// corrected: point 35000 and maxPoint 40000 exceed the limit of 31500, Country is -1, and both AI
// bounds are 0. The avatar is a built-in one, so no picture hook should run.
const char* kFullReply = R"({"id":17,"extid":4242,"NickName":"Ann","Country":-1,"rank":3,"level":30,
  "point":35000,"maxPoint":40000,"coin":1200,"cash":15,"avatar":"12","avatarChksum":"","cue":4,
  "tColor":2,"tPattern":-1,"tFrame":3,"playCnt":9,"winCnt":4,"tournamentWin":1,"tournamentCnt":2,"elapsed":5,
  "tableColor":[{"num":1},{"num":2}],"tableFrame":[{"num":3}],"tablePattern":[],"data_cue":[{"num":4}],
  "data_avatar":[{"num":12}],"boosts":[{"quantity":1},{"quantity":2},{"quantity":3},{"quantity":4}],
  "trophyList":[{"status":1},{"status":0},{"status":1},{"status":0},{"status":0},{"status":0},{"status":0},
    {"status":0},{"status":0},{"status":0},{"status":0},{"status":0},{"status":0},{"status":0},{"status":1}],
  "tournamentList":[{"status":1},{"status":10}],
  "friends":[{"user_id":5,"NickName":"Bob","avatar":"cavatar_5","avatar_type":"c"}],"aiminid":0,"aimaxid":0})";

// Follows one login from end to end, checking after each answer what has been sent and what has
// been stored.
TEST_F(LoginTest, OnlineCheckThenProfileThenLobby) {
  login.CheckOnlineStatus();
  ASSERT_EQ(transport.sent.size(), 1u);
  // The value is percent-encoded: '@' turns into %40 while the dot stays as it is.
  EXPECT_NE(transport.sent[0].request.url.find("checkstatus?username=a%40b.c&appguid="), std::string::npos)
      << transport.sent[0].request.url;
  Answer("checkstatus", R"({"status":0})");
  EXPECT_EQ(info.myProfile.user_id, 17);
  ASSERT_EQ(Count("checklogin"), 1);
  const std::string& url = transport.sent[1].request.url;
  // The trailing 17 comes from the profile at the moment of sending, which shows that the user id
  // was stored before checklogin went out.
  EXPECT_NE(url.find("bundleid=com.example.pool&bundlever=1.0&userId=17"), std::string::npos) << url;
  EXPECT_EQ(info.friends.size(), 1u) << "the blank prototype while the reply is out";

  Answer("checklogin", kFullReply);
  EXPECT_EQ(info.myProfile.Nickname, "Ann");
  EXPECT_EQ(info.coin, 1200);
  // Country -1 in the reply ends up as 237; a value such as 5 is kept, as AvatarKindsAndClamps
  // checks.
  EXPECT_EQ(info.country, 237);
  EXPECT_EQ(info.myProfile.point, 31500);
  EXPECT_EQ(info.myProfile.maxPoint, 31500);
  EXPECT_EQ(info.aiMinId, 971);
  EXPECT_EQ(info.aiMaxId, 999);
  ASSERT_EQ(info.friends.size(), 1u);
  // The friend's name loses its leading type letter: "cavatar_5" becomes "avatar_5".
  EXPECT_EQ(info.friends[0].avatar, "avatar_5");
  EXPECT_EQ(Count("GetSpin"), 1);
  // The full list also shows that a completed login does not call releaseLoginControls, which
  // belongs to the refused and failed roads.
  EXPECT_EQ(calls, (std::vector<std::string>{"loggedIn", "setTime", "lobby", "offerWall 17"}));
  EXPECT_TRUE(net.onlineStatusRunning());
  EXPECT_FALSE(login.waiting());
}

TEST_F(LoginTest, HeartbeatEveryEightSecondsOfEngineTime) {
  login.CheckOnlineStatus();
  Answer("checkstatus", R"({"status":0})");
  Answer("checklogin", kFullReply);
  // 399 frames of 0.02 s, one short of the period; the single frame that follows is the 400th and
  // must trigger the beat despite rounding in the sum.
  Step(7.98);
  EXPECT_EQ(Count("OnlineStatus"), 0) << "nothing during the first 8 s";
  Step(0.02);
  EXPECT_EQ(Count("OnlineStatus"), 1);
  for (int beat = 2; beat <= 3; ++beat) {
    Answer("OnlineStatus", "{}");  // a beat still out would hold the next one back as a duplicate
    Step(8.0);
    EXPECT_EQ(Count("OnlineStatus"), beat);
  }

  bool reachable = true;
  ctx.serverReachable = [&](bool r) { reachable = r; };
  // The third beat is still unanswered here, because the loop answers the previous beat before it
  // steps. That leaves a request to fail.
  transport.Fail(static_cast<size_t>(transport.Last("OnlineStatus")), "Couldn't connect");
  net.RecvMsg();
  EXPECT_FALSE(reachable) << "a failed beat marks the server unreachable";
}

// Status 1 ends the login at the first request. The controls are released before the popup shows,
// and the profile keeps user id 0 although login.user_id is 17, since the id is stored after the
// check has passed.
TEST_F(LoginTest, AccountOnlineElsewhereIsRefused) {
  login.CheckOnlineStatus();
  Answer("checkstatus", R"({"status":1})");
  EXPECT_EQ(Count("checklogin"), 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"release",
                                             "popup You already Signed in with this account! Please try another one."}));
  EXPECT_EQ(info.myProfile.user_id, 0);
}

// One Login object goes through three failing attempts in a row, so each must leave it ready for
// the next. All three end with the same two calls, made once.
TEST_F(LoginTest, NoAnswerGivesUpWithTheConnectionText) {
  struct Case { const char* what; bool failCheck; bool failProfile; };
  const Case cases[] = {{"check fails", true, false}, {"profile fails", false, true}, {"nothing answers", false, false}};
  for (const Case& c : cases) {
    calls.clear();
    login.CheckOnlineStatus();
    if (c.failCheck) {
      transport.Fail(static_cast<size_t>(transport.Last("checkstatus")), "Couldn't connect");
      net.RecvMsg();
    } else if (c.failProfile) {
      Answer("checkstatus", R"({"status":0})");
      transport.Fail(static_cast<size_t>(transport.Last("checklogin")), "Couldn't connect");
      net.RecvMsg();
    } else {
      // 20 s are 1000 frames without an answer to checkstatus. The request itself stays open in
      // Net, which the late reply below relies on.
      Step(Login::kReplyTimeoutSeconds);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"release", "popup Connection is not available. Try again later."}))
        << c.what;
    EXPECT_FALSE(login.waiting()) << c.what;
  }
  // A reply that comes after the login gave up changes nothing.
  calls.clear();
  Answer("checkstatus", R"({"status":0})");
  EXPECT_TRUE(calls.empty());
}

// Logs in twice with the same cached file and changes just the checksum in the reply, so the
// difference in the outcome comes from the comparison alone.
TEST_F(LoginTest, UploadedPictureCacheIsDroppedWhenStale) {
  cachedName = "avatar_17";
  cachedPng = {1, 2, 3};
  std::string reply = kFullReply;
  // 13 is the length of the replaced text, quotes and colon included; the checksum field below
  // takes 17 in the same way.
  reply.replace(reply.find(R"("avatar":"12")"), 13, R"("avatar":"cavatar_17")");
  // The checksum is the Base64 form of the raw SHA-1 digest of the file's bytes, here the three
  // bytes of cachedPng. The explicit length 3 keeps the string from depending on a terminator.
  std::string same = net::Base64Encode(net::Sha1(std::string("\x01\x02\x03", 3)));
  for (const std::string& chksum : {std::string("stale"), same}) {
    calls.clear();
    std::string r = reply;
    r.replace(r.find(R"("avatarChksum":"")"), 17, "\"avatarChksum\":\"" + chksum + "\"");
    login.CheckOnlineStatus();
    Answer("checkstatus", R"({"status":0})");
    Answer("checklogin", r);
    EXPECT_EQ(info.myProfile.avatar_type, "c");
    EXPECT_EQ(info.myProfile.avatar, "avatar_17");
    bool deleted = std::find(calls.begin(), calls.end(), "delete avatar_17") != calls.end();
    EXPECT_EQ(deleted, chksum == "stale") << chksum;
  }
}

// For a Facebook profile the picture is stored under the name without its type letter, first
// locally and then on the server, both ahead of the other recorded hooks.
TEST_F(LoginTest, SocialPictureIsSavedAndUploaded) {
  info.myProfile.type = static_cast<int32_t>(Profile::ProfileType::Facebook);
  std::string reply = kFullReply;
  reply.replace(reply.find(R"("avatar":"12")"), 13, R"("avatar":"favatar_17")");
  login.CheckOnlineStatus();
  Answer("checkstatus", R"({"status":0})");
  Answer("checklogin", reply);
  EXPECT_EQ(calls[0], "save avatar_17");
  EXPECT_EQ(calls[1], "upload avatar_17");
}

TEST_F(LoginTest, OlderLoginScreenButtons) {
  struct Case { const char* email; const char* pass; const char* call; };
  // The e-mail is checked before the password, so with both empty the player is asked for the
  // e-mail. The login hook runs when both are filled.
  const Case cases[] = {
      {"", "", "popup Please input your email address"},
      {"", "pw", "popup Please input your email address"},
      {"a@b.c", "", "popup Please input your Password"},
      {"a@b.c", "pw", "login a@b.c"},
  };
  Login::Hooks h = Hooks();
  h.onLogin = [this](const std::string& e, const std::string&) { calls.push_back("login " + e); };
  h.loadScene = [this](const std::string& s) { calls.push_back("scene " + s); };
  Login older(net, ctx, h, kGuid, "b", "v");
  for (const Case& c : cases) {
    calls.clear();
    older.LoginWithGameAccount(c.email, c.pass);
    EXPECT_EQ(calls, std::vector<std::string>{c.call}) << c.email << "/" << c.pass;
  }
  calls.clear();
  older.OnCreateAccount();
  EXPECT_EQ(calls, std::vector<std::string>{"scene CreateAccount"});
}

// ---- The reply applied to the game state ------------------------------------------------

UserManager::UserLogin Reply(RequestContext& ctx) {
  UserManager::UserLogin r(ctx, nullptr, "a", kGuid, "b", "v");
  r.boosts = {{1}, {2}, {3}, {4}};
  r.trophyList.assign(15, UserManager::Trophy{});
  r.tournamentList.clear();
  return r;
}

TEST_F(LoginTest, AvatarKindsAndClamps) {
  struct Case { const char* avatar; const char* name; const char* type; bool wornBuiltIn; };
  // A leading letter before "avatar_" becomes the type and is cut from the name, while an
  // extension stays. Other texts keep their form and get type "i"; of these, "12" marks catalogue
  // entry 12 as used, and "-1" and the empty text mark nothing there.
  const Case cases[] = {
      {"12", "12", "i", true},
      {"cavatar_17.png", "avatar_17.png", "c", false},
      {"gavatar_3", "avatar_3", "g", false},
      {"-1", "-1", "i", false},
      {"", "", "i", false},
  };
  for (const Case& c : cases) {
    // A new state for each row; otherwise entry 12 would still be marked as used from the first
    // row.
    GlobalInfo fresh;
    fresh.avatar_List = Catalogue(41);
    UserManager::UserLogin r = Reply(ctx);
    r.avatar = c.avatar;
    ApplyLoginReply(r, fresh, log);
    EXPECT_EQ(fresh.myProfile.avatar, c.name) << c.avatar;
    EXPECT_EQ(fresh.myProfile.avatar_type, c.type) << c.avatar;
    EXPECT_EQ(fresh.avatar_List[12].purchase_mode == PURCHASE_MODE::USING, c.wornBuiltIn) << c.avatar;
  }
  UserManager::UserLogin r = Reply(ctx);
  // One above the limit and exactly on it: 31501 is cut to 31500, and 31500 passes unchanged.
  r.point = 31501;
  r.maxPoint = 31500;
  r.Country = 5;
  ApplyLoginReply(r, info, log);
  EXPECT_EQ(info.myProfile.point, 31500);
  EXPECT_EQ(info.myProfile.maxPoint, 31500);
  EXPECT_EQ(info.country, 5);
}

TEST_F(LoginTest, OwnedAndUsedItemsCupsBoostsTrophies) {
  UserManager::UserLogin r = Reply(ctx);
  // Color 2 is both owned and in use and must end as USING, so the used mark has to win over the
  // owned one.
  r.tableColor = {{0}, {2}};
  r.tColor = 2;
  r.tFrame = -1;
  r.tableFrame = {{1}};
  r.data_cue = {{7}};
  // Cue 9 is missing from the owned list and is still marked as used.
  r.cue = 9;
  r.trophyList[0].status = 1;
  r.trophyList[14].status = 1;
  // Cup numbers count from 1, so 3 and 10 set positions 2 and 9 of the ten flags.
  r.tournamentList = {{3}, {10}};
  // The reply has 15 trophies for positions 0 to 14; setting position 15 beforehand shows that
  // applying them does not clear what lies beyond.
  info.trophyList[15] = true;
  ApplyLoginReply(r, info, log);
  EXPECT_EQ(info.tablecolor_List[0].purchase_mode, PURCHASE_MODE::BOUGHT);
  EXPECT_EQ(info.tablecolor_List[2].purchase_mode, PURCHASE_MODE::USING);
  EXPECT_EQ(info.tableseg_List[1].purchase_mode, PURCHASE_MODE::BOUGHT);
  EXPECT_EQ(info.cue_List[7].purchase_mode, PURCHASE_MODE::BOUGHT);
  EXPECT_EQ(info.cue_List[9].purchase_mode, PURCHASE_MODE::USING);
  EXPECT_EQ(info.boosts, (std::array<int32_t, 4>{1, 2, 3, 4}));
  EXPECT_TRUE(info.trophyList[0]);
  EXPECT_TRUE(info.trophyList[14]);
  EXPECT_TRUE(info.trophyList[15]) << "entry 15 is left as it was";
  ASSERT_EQ(info.tournamentList.size(), 10u);
  EXPECT_EQ(info.tournamentList, (std::vector<bool>{false, false, true, false, false, false, false, false, false, true}));
}

// Entries that fit are applied even when their neighbours do not: one boost replaces the first 9
// and leaves the other three.
TEST_F(LoginTest, ShortListsAndOutOfRangeNumbersAreSkipped) {
  UserManager::UserLogin r = Reply(ctx);
  r.boosts = {{7}};
  r.trophyList = {{1}};
  // Counted from 1, the valid numbers are 1 to 10, so 0, 11 and -4 are dropped and 2 sets position
  // 1.
  r.tournamentList = {{0}, {11}, {-4}, {2}};
  r.tableColor = {{99}, {-1}};
  r.tColor = 42;
  r.data_avatar = {{500}};
  // 77 lies outside the 41 avatars, as 500 does, and the numbers 99, -1 and 42 lie outside the
  // five table colors.
  r.avatar = "77";
  r.rank = 40;
  info.rankName = "kept";
  info.boosts = {9, 9, 9, 9};
  ApplyLoginReply(r, info, log);
  EXPECT_EQ(info.boosts, (std::array<int32_t, 4>{7, 9, 9, 9}));
  EXPECT_TRUE(info.trophyList[0]);
  EXPECT_EQ(info.tournamentList, (std::vector<bool>{false, true, false, false, false, false, false, false, false, false}));
  EXPECT_EQ(info.rankName, "kept");
  for (const auto& item : info.tablecolor_List) EXPECT_EQ(item.purchase_mode, PURCHASE_MODE::SHOULDBUY);
  EXPECT_FALSE(lines.empty());
}

}  // namespace
}  // namespace pool
