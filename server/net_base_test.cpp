/*
 * Checks how requests become addresses and how the hub carries them from sending to a reply, a
 * failure or the next heartbeat. The address tests call `BuildAddress` directly with a fixed
 * launch GUID, so checksums can be compared as literals. The hub tests send `Probe` requests, end
 * their transfers by full address with `Reply` or `Fail`, and then call `RecvMsg`, the step that
 * runs the handlers. The hub takes ownership of each probe, so results are read from an event list
 * that belongs to the test.
 */
#include "server/net_base.h"

#include <gtest/gtest.h>

#include "engine/net/digest.h"
#include "server/net_test_support.h"

namespace pool {
namespace {

using testing::HubFixture;
using testing::kBase;

/// A request whose shape the test chooses; it records what happened to it.
class Probe : public NetDataAnalysisBase {
 public:
  // `signed_` ends up in the base's `sec`, which `BuildAddress` reads. `events` may be null for
  // probes that are only turned into addresses; otherwise the vector must outlive the probe, which
  // keeps the bare pointer.
  Probe(std::string name, std::vector<std::string> params, bool signed_, std::vector<std::string>* events,
        bool credits = false)
      : name_(std::move(name)), params_(std::move(params)), events_(events), credits_(credits) {
    sec = signed_;
  }
  std::string_view endpoint() const override { return name_; }
  std::vector<std::string> allparams() const override { return params_; }
  bool queuesDuplicates() const override { return credits_; }
  // Binds the base keys first, as derived records do, then `coin`. A reply without that key leaves
  // the 0 it started with, which is why the `{}` replies below are recorded as "ok 0".
  void BindJson(JsonFields& f) override {
    NetDataAnalysisBase::BindJson(f);
    f("coin", coin);
  }
  // Stops before recording anything when the filling fails, so a missing event tells a test that
  // the handler got no further. The event is written before `onReply` runs, which keeps it ahead
  // of whatever a follow-up request records.
  bool Analysis(NetIO& nio) override {
    if (!nio.ReadJsonValue(*this)) return true;
    if (events_) events_->push_back(name_ + " ok " + std::to_string(coin));
    if (onReply) onReply();
    return true;
  }
  void Failure() override {
    if (events_) events_->push_back(name_ + " failed");
  }
  int32_t coin = 0;
  std::function<void()> onReply;

 private:
  std::string name_;
  std::vector<std::string> params_;
  std::vector<std::string>* events_;
  bool credits_;
};

// Derives the launch key from the test master key and the fixed GUID. Both are the same on every
// call, so the checksum depends only on the request's own text.
std::string Address(const NetDataAnalysisBase& r, int32_t userId) {
  NetSettings s = testing::TestSettings();
  return BuildAddress(r, s, net::LaunchKey(s.masterKey, testing::kTestGuid), userId);
}

// Compares whole addresses, so order and separators count too. An item adds its "&" even when it
// is empty, unless the text so far is empty: after "status=1&appguid=g" two empty items add "&&"
// and the user id brings a third "&". Two empty items alone leave no text at all, so that address
// is not signed although the probe asks for it.
TEST(RequestAddress, IsBuiltAsTheServerReadsIt) {
  const std::string base = kBase;
  struct Case { const char* what; Probe probe; int32_t user; std::string want; };
  const Case cases[] = {
      {"signed", Probe("AddCoin", {"value=50", "free=0"}, true, nullptr), 7,
       base + "AddCoin?value=50&free=0&chksum=b7af039006718e0d4bf5b459006c6165141ce9015407f561f952351b0af03f0c&userId=7"},
      {"unsigned", Probe("AddFriend", {"id=12", "state=1"}, false, nullptr), 7,
       base + "AddFriend?id=12&state=1&userId=7"},
      {"no parameters, never signed", Probe("GetMaxTournamentId", {}, true, nullptr), 7,
       base + "GetMaxTournamentId?userId=7"},
      {"only empty items", Probe("X", {"", ""}, true, nullptr), 7, base + "X?userId=7"},
      {"empty third and fourth items", Probe("OnlineStatus", {"status=1", "appguid=g", "", ""}, false, nullptr), 7,
       base + "OnlineStatus?status=1&appguid=g&&&userId=7"},
      {"empty first item adds no &", Probe("X", {"", "a=1"}, false, nullptr), 7, base + "X?a=1&userId=7"},
      {"before login the id is 0", Probe("checkstatus", {"username=a"}, false, nullptr), 0,
       base + "checkstatus?username=a&userId=0"},
      {"negative numbers keep their sign", Probe("SetBoosts", {"id=1", "value=-1"}, false, nullptr), 7,
       base + "SetBoosts?id=1&value=-1&userId=7"},
      {"a value cannot add parameters", Probe("SearchFriend", {"searchTxt=a&userId=1"}, false, nullptr), 7,
       base + "SearchFriend?searchTxt=a%26userId%3D1&userId=7"},
  };
  for (const auto& c : cases) EXPECT_EQ(Address(c.probe, c.user), c.want) << c.what;
}

// The checksum literal belongs to the text after encoding, "a%40b%20c", so signing before encoding
// would break it. A blank becomes "%20", not "+".
TEST(RequestAddress, EncodesAtAndBlankAndSignsTheEncodedText) {
  Probe p("checkstatus", {"username=a@b c"}, true, nullptr);
  EXPECT_EQ(Address(p, 3), std::string(kBase) +
                               "checkstatus?username=a%40b%20c"
                               "&chksum=19031d1d1aa8fe06de754fc325a4acc29c5c2c10a26235f4ba6db13b77f9d61b&userId=3");
  // Text that already looks encoded gets no special treatment: the "%" of "%2B" is itself encoded,
  // giving "%252B". Encoding goes byte by byte, so "é" turns into its two UTF-8 bytes, C3 and A9.
  struct Case { const char* value; const char* encoded; };
  const Case cases[] = {
      {"AZaz09-_.~", "AZaz09-_.~"}, {"a+b", "a%2Bb"}, {"%2B", "%252B"}, {"é", "%C3%A9"}, {"a/b?c#d", "a%2Fb%3Fc%23d"},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodeQueryValue(c.value), c.encoded) << c.value;
}

// Request, settings and user are the same on both sides; only the GUID differs. The addresses can
// therefore differ only in the checksum, which shows that the launch key takes part in it.
TEST(RequestAddress, ChangesWithTheLaunch) {
  Probe p("AddCoin", {"value=50", "free=0"}, true, nullptr);
  NetSettings s = testing::TestSettings();
  EXPECT_NE(BuildAddress(p, s, net::LaunchKey(s.masterKey, testing::kTestGuid), 7),
            BuildAddress(p, s, net::LaunchKey(s.masterKey, net::NewGuid()), 7));
}

TEST(Hub, SendsOneTransferAndDispatchesItsReply) {
  HubFixture hub;
  std::vector<std::string> events;
  int loading = 0;
  // Counts overlay calls as a balance, one up for on and one down for off. It must stand at 1
  // while the transfer is pending and be back at 0 once the reply is handled.
  hub.net.showLoading = [&](bool on) { loading += on ? 1 : -1; };
  hub.net.SendMsg(std::make_unique<Probe>("GetSpin", std::vector<std::string>{"id=7"}, false, &events));
  const std::string url = std::string(kBase) + "GetSpin?id=7&userId=7";
  ASSERT_EQ(hub.transport.urls(), std::vector<std::string>{url});
  EXPECT_EQ(loading, 1);
  hub.net.RecvMsg();
  EXPECT_TRUE(events.empty()) << "nothing before the transfer ends";
  hub.transport.Reply(url, R"({"coin": 12})");
  hub.net.RecvMsg();
  EXPECT_EQ(events, std::vector<std::string>{"GetSpin ok 12"});
  EXPECT_TRUE(hub.net.analysisDict.empty());
  EXPECT_TRUE(hub.net.protocolList.empty());
  EXPECT_EQ(loading, 0);
}

// Covers both ways to fail: a transfer that never got an answer, and one that did but with status
// 403, whose body must not reach `Analysis`. B is recorded before A because the newest transfer is
// polled first.
TEST(Hub, TransportErrorAndErrorStatusRunFailure) {
  HubFixture hub;
  std::vector<std::string> events;
  hub.net.SendMsg(std::make_unique<Probe>("A", std::vector<std::string>{"x=1"}, false, &events));
  hub.net.SendMsg(std::make_unique<Probe>("B", std::vector<std::string>{"x=1"}, false, &events));
  hub.transport.Fail(std::string(kBase) + "A?x=1&userId=7");
  hub.transport.Reply(std::string(kBase) + "B?x=1&userId=7", "forbidden", 403);
  hub.net.RecvMsg();
  EXPECT_EQ(events, (std::vector<std::string>{"B failed", "A failed"}));
  EXPECT_TRUE(hub.Logged("server error: Couldn't connect to server"));
  EXPECT_TRUE(hub.Logged("server error: HTTP 403"));
}

// Both probes have the same name, items and user under one launch, so even their checksums match
// and the hub sees one address twice.
TEST(Hub, IdenticalRequestWhilePendingIsDroppedSilently) {
  HubFixture hub;
  std::vector<std::string> events;
  for (int i = 0; i < 2; ++i) {
    hub.net.SendMsg(std::make_unique<Probe>("BuyTable", std::vector<std::string>{"table=data_cue", "id=3"}, true, &events));
  }
  ASSERT_EQ(hub.transport.started.size(), 1u);
  hub.transport.Reply(hub.transport.started[0].request.url, R"({"coin": 1})");
  hub.net.RecvMsg();
  // A second poll would bring out a duplicate that had been queued instead of dropped.
  hub.net.RecvMsg();
  EXPECT_EQ(events, std::vector<std::string>{"BuyTable ok 1"});
  EXPECT_TRUE(hub.lines.empty()) << "no log line for a dropped duplicate";
}

TEST(Hub, IdenticalCreditIsQueuedAndSentAfterTheFirst) {
  HubFixture hub;
  std::vector<std::string> events;
  // The copies build the same address, checksum included. Only `queuesDuplicates`, set by the last
  // argument, makes the hub keep the later ones.
  auto credit = [&] {
    return std::make_unique<Probe>("AddCoin", std::vector<std::string>{"value=50", "free=0"}, true, &events, true);
  };
  hub.net.SendMsg(credit());
  hub.net.SendMsg(credit());
  hub.net.SendMsg(credit());
  ASSERT_EQ(hub.transport.started.size(), 1u) << "one at a time";
  const std::string url = hub.transport.started[0].request.url;
  hub.transport.Reply(url, R"({"coin": 50})");
  hub.net.RecvMsg();
  ASSERT_EQ(hub.transport.started.size(), 2u) << "the second goes out once the first is answered";
  // Fails the middle credit on purpose: the queue has to move on after a failure just as after a
  // reply, or the third credit would never be sent.
  hub.transport.Fail(url);
  hub.net.RecvMsg();
  ASSERT_EQ(hub.transport.started.size(), 3u) << "a failed credit does not hold back the next";
  hub.transport.Reply(url, R"({"coin": 100})");
  hub.net.RecvMsg();
  EXPECT_EQ(events, (std::vector<std::string>{"AddCoin ok 50", "AddCoin failed", "AddCoin ok 100"}));
  EXPECT_TRUE(hub.net.analysisDict.empty());
}

TEST(Hub, TransfersFinishedInOneFrameAreHandledNewestFirst) {
  HubFixture hub;
  std::vector<std::string> events;
  for (const char* name : {"First", "Second", "Third"}) {
    hub.net.SendMsg(std::make_unique<Probe>(name, std::vector<std::string>{"a=1"}, false, &events));
  }
  // Ends all three transfers before the single poll, oldest first. The reversed order of the
  // events then comes from the polling and not from the order of the replies.
  for (const auto& url : hub.transport.urls()) hub.transport.Reply(url, "{}");
  hub.net.RecvMsg();
  EXPECT_EQ(events, (std::vector<std::string>{"Third ok 0", "Second ok 0", "First ok 0"}));
}

// Sends and answers a second request while `RecvMsg` is still running. Handling it in that same
// call would let a chain of handlers run on within one frame.
TEST(Hub, RequestSentFromAHandlerIsFirstPolledNextFrame) {
  HubFixture hub;
  std::vector<std::string> events;
  auto first = std::make_unique<Probe>("First", std::vector<std::string>{"a=1"}, false, &events);
  first->onReply = [&] {
    hub.net.SendMsg(std::make_unique<Probe>("Follow", std::vector<std::string>{"a=1"}, false, &events));
    // Already answered: it must still wait for the next frame.
    hub.transport.Reply(std::string(kBase) + "Follow?a=1&userId=7", "{}");
  };
  hub.net.SendMsg(std::move(first));
  hub.transport.Reply(std::string(kBase) + "First?a=1&userId=7", "{}");
  hub.net.RecvMsg();
  EXPECT_EQ(events, std::vector<std::string>{"First ok 0"});
  hub.net.RecvMsg();
  EXPECT_EQ(events, (std::vector<std::string>{"First ok 0", "Follow ok 0"}));
}

// The follow-up has exactly the address of the request being answered. If that one were still in
// `analysisDict` when its handler runs, the new request would be taken for a pending duplicate and
// dropped.
TEST(Hub, HandlerMaySendTheSameRequestAgainAtOnce) {
  HubFixture hub;
  std::vector<std::string> events;
  auto first = std::make_unique<Probe>("Poll", std::vector<std::string>{"a=1"}, false, &events);
  first->onReply = [&] {
    hub.net.SendMsg(std::make_unique<Probe>("Poll", std::vector<std::string>{"a=1"}, false, &events));
  };
  hub.net.SendMsg(std::move(first));
  hub.transport.Reply(hub.transport.started[0].request.url, "{}");
  hub.net.RecvMsg();
  EXPECT_EQ(hub.transport.started.size(), 2u) << "the entry left the table before the handler ran";
}

// "Bad" is sent last and so is polled first. "Good" can only be recorded if the poll carries on
// after a reply that is not JSON.
TEST(Hub, ReplyThatFailsToFillIsLoggedAndOthersAreStillHandled) {
  HubFixture hub;
  std::vector<std::string> events;
  hub.net.SendMsg(std::make_unique<Probe>("Good", std::vector<std::string>{"a=1"}, false, &events));
  hub.net.SendMsg(std::make_unique<Probe>("Bad", std::vector<std::string>{"a=1"}, false, &events));
  hub.transport.Reply(std::string(kBase) + "Good?a=1&userId=7", R"({"coin": 3})");
  hub.transport.Reply(std::string(kBase) + "Bad?a=1&userId=7", "<html>oops</html>");
  hub.net.RecvMsg();
  EXPECT_EQ(events, std::vector<std::string>{"Good ok 3"}) << "the bad reply's handler stops at the filling";
  EXPECT_TRUE(hub.net.protocolList.empty()) << "both transfers are gone at once";
  EXPECT_TRUE(hub.net.analysisDict.empty());
  EXPECT_TRUE(hub.Logged("reply not filled"));
}

TEST(Hub, RefusedTransferEndsInFailureNextPoll) {
  // A plain http address to a remote host never leaves the device.
  Log log;
  // Discards the log lines, which this test does not look at.
  log.SetSink([](LogLevel, const std::string&) {});
  // Uses the real client in place of the scripted transport, so the refusal has to reach `Failure`
  // along the same path as other transport errors.
  net::HttpClient client;
  NetSettings s = testing::TestSettings();
  s.scheme = "http";
  Net hub(client, s, testing::kTestGuid, log);
  std::vector<std::string> events;
  hub.SendMsg(std::make_unique<Probe>("A", std::vector<std::string>{"a=1"}, false, &events));
  hub.RecvMsg();
  EXPECT_EQ(events, std::vector<std::string>{"A failed"});
}

// Requires the line itself to be written, so that the test cannot pass by losing it; only the key
// text must be missing.
TEST(Hub, MasterKeyNeverReachesTheLog) {
  HubFixture hub;
  hub.log.Error("key is TESTKEY1");
  ASSERT_EQ(hub.lines.size(), 1u);
  EXPECT_EQ(hub.lines[0].find("TESTKEY1"), std::string::npos);
}

TEST(Heartbeat, ReportsEveryEightSecondsOnlyWhileRunning) {
  HubFixture hub;
  int made = 0;
  hub.net.StartOnlineStatus([&] {
    ++made;
    // The running number makes each address different. No report is answered here, so a second one
    // with the same address would be dropped as a duplicate of the first.
    return std::make_unique<Probe>("OnlineStatus", std::vector<std::string>{"n=" + std::to_string(made)}, false, nullptr);
  });
  // 399 frames of 0.02 s make 7.98 s, just short of the period; the next frame reaches 8 s.
  for (int frame = 0; frame < 399; ++frame) hub.net.Update(0.02);
  EXPECT_EQ(made, 0) << "nothing in the first 8 s";
  hub.net.Update(0.02);
  EXPECT_EQ(made, 1);
  for (int frame = 0; frame < 400; ++frame) hub.net.Update(0.02);
  EXPECT_EQ(made, 2);
  hub.net.StopOnlineStatus();
  // 1000 frames are 20 s, time for two more reports if the heartbeat had not stopped.
  for (int frame = 0; frame < 1000; ++frame) hub.net.Update(0.02);
  EXPECT_EQ(made, 2);
  EXPECT_EQ(hub.transport.started.size(), 2u);
}

}  // namespace
}  // namespace pool
