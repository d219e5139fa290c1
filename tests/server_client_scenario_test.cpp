// The game's server client against a real game server on loopback: signed
// requests change balances on both sides, forged ones are refused and the
// request's failure handler runs, matches charge and pay by the stake tiers,
// and a purchase at a price other than the server's is refused.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>

#include "core/log.h"
#include "engine/net/digest.h"
#include "engine/net/http.h"
#include "engine/net/test_certificate.h"
#include "poolserver/catalogue.h"
#include "poolserver/database.h"
#include "poolserver/http_server.h"
#include "server/game_requests.h"
#include "server/global_info.h"
#include "server/net_base.h"
#include "server/shop_requests.h"
#include "server/user_requests.h"
#include "tests/loopback_game_server.h"

namespace pool {
namespace {

// Plays game devices against a loopback server and compares which handlers ran, the balance in the
// device's info and the one read back with server.Stored. Send puts a request into the device's
// Net, then pumps the client and Net until analysisDict is empty, so the replies have been handled
// by the next line. A guest login comes first, since it supplies the user id and balances that
// later checks start from. Devices that skip it borrow another's id and are there to be refused.
constexpr const char* kMasterKey = "SCENARIOKEY1";


/// One device: its hub over the real HTTP client, its game state, its launch GUID.
class Device {
 public:
  // Members are initialised in declaration order: client_ and log_ before net_, and ctx last, so
  // what net_ and ctx receive already exists.
  explicit Device(int port, std::string scheme = "http", std::string caFile = "")
      : net_(client_, Settings(port, scheme), net::NewGuid(), log_), ctx{info, log_, {}, {}, {}} {
    if (!caFile.empty()) client_.SetCaFile(caFile);
    log_.SetSink([this](LogLevel, const std::string& line) { lines.push_back(line); });
    // Read on each call rather than copied, so an id that a test overwrites later is the one Net
    // sees.
    net_.userId = [this] { return info.myProfile.user_id; };
  }
  static NetSettings Settings(int port, const std::string& scheme) {
    NetSettings s;
    s.scheme = scheme;
    s.host = "127.0.0.1";
    s.port = port;
    s.masterKey = kMasterKey;
    return s;
  }
  /// Sends and runs frames until every pending request has been handled.
  void Send(std::unique_ptr<NetDataAnalysisBase> request) {
    net_.SendMsg(std::move(request));
    Drain();
  }
  /// Sends without waiting.
  void Queue(std::unique_ptr<NetDataAnalysisBase> request) { net_.SendMsg(std::move(request)); }
  // Wait lets the client make progress, then RecvMsg handles what has arrived. The 10 s limit
  // turns a lost reply into a failure instead of a hang. The assertion returns from Drain only, so
  // the caller carries on.
  void Drain() {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!net_.analysisDict.empty() && std::chrono::steady_clock::now() < until) {
      client_.Wait(20);
      net_.RecvMsg();
    }
    ASSERT_TRUE(net_.analysisDict.empty()) << "no reply within 10 s";
  }
  /// A first guest login: the account script gives the id and a session
  /// cookie, which this device's client keeps; then the presence check and the
  /// login request bind this launch to the account.
  void GuestLogin() {
    // This post goes straight to client_, so Drain would not wait for it; hence the separate loop
    // below.
    net::HttpRequest script;
    script.url = net_.url() + "/checkloginsc.php?";
    script.method = net::HttpMethod::PostForm;
    script.fields = {{"type", "3"}, {"username", ""}, {"nickname", ""}, {"country", "-1"}};
    auto id = client_.Start(script);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!id->finished() && std::chrono::steady_clock::now() < until) client_.Wait(20);
    // Checked before parsing, since stoi throws on text with no leading number. A body of 42 gives
    // user id 42 and the name Guest42.
    ASSERT_TRUE(id->ok()) << id->ErrorText();
    int32_t userId = std::stoi(id->body);
    std::string username = "Guest" + id->body;
    // Starts at -1 so that a missing reply cannot pass for the expected status 0.
    int online = -1;
    Send(std::make_unique<UserManager::GetOnlineStatus>([&](UserManager::GetOnlineStatus& r) { online = r.status; },
                                                         username, net_.instanceID()));
    ASSERT_EQ(online, 0);
    info.myProfile.user_id = userId;
    bool loggedIn = false;
    Send(std::make_unique<UserManager::UserLogin>(ctx, [&](UserManager::UserLogin& r) {
      loggedIn = true;
      info.coin = r.coin;
      info.cash = r.cash;
    }, username, net_.instanceID(), "com.example.pool", "1.0"));
    ASSERT_TRUE(loggedIn);
  }
  int32_t userId() const { return info.myProfile.user_id; }
  // Searches everything logged since the device was made, so a match does not tell which request
  // wrote it.
  bool Logged(const std::string& text) const {
    for (const auto& l : lines) {
      if (l.find(text) != std::string::npos) return true;
    }
    return false;
  }

  GlobalInfo info;
  std::vector<std::string> lines;

 private:
  Log log_;
  net::HttpClient client_;
  Net net_;

 public:
  RequestContext ctx;
};

// The counters are never reset, so a probe shared by two devices adds up their results.
class FailureProbe : public UserManager::FreeCoinPanel {
 public:
  void FreeAddSuccessfull() override { ++successes; }
  void FreeAddFailure() override { ++failures; }
  int successes = 0, failures = 0;
};

// The server is declared before the device, whose initialiser reads its port, and is destroyed
// after it. If SetUp fails fatally, the test body does not run.
class ServerClientScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GT(server.port, 0);
    device.GuestLogin();
  }
  LoopbackGameServer server{{.masterKey = kMasterKey}};
  Device device{server.port};
};

TEST_F(ServerClientScenario, SignedCoinGrant_RaisesTheBalanceInTheStoreAndTheGameState) {
  int32_t before = device.info.coin;
  ASSERT_EQ(server.Stored("coin", device.userId()), before);
  device.Send(std::make_unique<UserManager::AddCoin>(device.ctx, 50, 0));
  EXPECT_EQ(device.info.coin, before + 50);
  EXPECT_EQ(server.Stored("coin", device.userId()), before + 50);
}

TEST_F(ServerClientScenario, TwoIdenticalGrants_AreTwoCredits) {
  int32_t before = device.info.coin;
  // Both requests are pending before a reply is handled. Were the second taken for a repeat, the
  // balance would stop at before + 50.
  device.Queue(std::make_unique<UserManager::AddCoin>(device.ctx, 50, 0));
  device.Queue(std::make_unique<UserManager::AddCoin>(device.ctx, 50, 0));
  device.Drain();
  EXPECT_EQ(device.info.coin, before + 100);
  EXPECT_EQ(server.Stored("coin", device.userId()), before + 100);
}

TEST_F(ServerClientScenario, ForgedGrants_AreRefusedAndTheFailureHandlerRuns) {
  int32_t before = device.info.coin;
  // Another launch signs with a key of its own: the checksum does not match the session.
  Device forger(server.port);
  forger.info.myProfile.user_id = device.userId();
  auto panel = std::make_shared<FailureProbe>();
  forger.Send(std::make_unique<UserManager::AddCoin>(forger.ctx, 5000, 1, panel));
  EXPECT_EQ(panel->failures, 1) << "tampered checksum";
  EXPECT_TRUE(forger.Logged("server error: HTTP 403"));

  // A second account, logged in properly, signs for the first account's id.
  Device other(server.port);
  other.GuestLogin();
  // Overwritten after the login, which sets user_id itself; the session remains the other
  // account's.
  other.info.myProfile.user_id = device.userId();
  other.Send(std::make_unique<UserManager::AddCoin>(other.ctx, 5000, 1, panel));
  EXPECT_EQ(panel->failures, 2) << "another account's user id";
  EXPECT_TRUE(other.Logged("server error: HTTP 403"));
  EXPECT_EQ(panel->successes, 0);
  EXPECT_EQ(server.Stored("coin", device.userId()), before);
}

// started begins at -1, so a start that was never answered cannot look like a success.
struct MatchHud : Game::MatchScreen {
  void RecvGameStart(int ok, Game::GameStart& r) override { started = ok, charged = r.subCoin; }
  void RecvGameEnd(Game::GameEnd&) override { ended = true; }
  int started = -1;
  int32_t charged = 0;
  bool ended = false;
};

TEST_F(ServerClientScenario, StakeMatch_ChargesTheFeeAndPaysThePrize) {
  struct Case { const char* what; int tier; int32_t win; };
  const Case cases[] = {{"won at tier 1", 1, 1}, {"lost at tier 1", 1, -1}};
  for (const auto& c : cases) {
    auto tier = poolserver::MatchTier(c.tier);
    ASSERT_TRUE(tier);
    // GameStart is given only the context and the screen, so the stake and game type must be in
    // info before it is built.
    device.info.bet_index = c.tier;
    device.info.game_type = static_cast<int32_t>(GameType::Player1Vs1);
    // Read anew for each case, as the match before it has already moved the balance.
    int32_t before = device.info.coin;
    auto hud = std::make_shared<MatchHud>();
    device.Send(std::make_unique<Game::GameStart>(device.ctx, hud));
    EXPECT_EQ(hud->started, 1) << c.what;
    EXPECT_EQ(hud->charged, tier->fee) << c.what;
    EXPECT_EQ(device.info.coin, before - tier->fee) << c.what;
    EXPECT_EQ(server.Stored("coin", device.userId()), before - tier->fee) << c.what;

    device.Send(std::make_unique<Game::GameEnd>(device.ctx, hud, c.win, 0, 0));
    EXPECT_TRUE(hud->ended) << c.what;
    // The prize is the whole payout; the fee is not returned on top. With made-up numbers, 1000
    // coins, a fee of 100 and a prize of 180 end at 1080 after a win and 900 after a loss.
    int64_t want = before - tier->fee + (c.win == 1 ? tier->prize : 0);
    EXPECT_EQ(device.info.coin, want) << c.what;
    EXPECT_EQ(server.Stored("coin", device.userId()), want) << c.what;
  }
}

TEST_F(ServerClientScenario, Purchase_AtTheCataloguePriceSucceedsAndAtAnotherIsRefused) {
  // A cue the player can afford in coins, as the client's catalogue lists it.
  int cue = -1;
  // Takes the first cue the balance covers. Free ones are passed over because buying them would
  // change no balance. If none fits, cue stays -1 and the assertion below stops the test before it
  // is used as an index.
  for (int n = 0; n < poolserver::CatalogueSize(poolserver::Catalogue::Cue); ++n) {
    auto item = poolserver::Item(poolserver::Catalogue::Cue, n);
    if (item && !item->tournament_only && item->currency == poolserver::Currency::Coin && item->price > 0 &&
        item->price <= device.info.coin) {
      cue = n;
      break;
    }
  }
  ASSERT_GE(cue, 0);
  auto item = *poolserver::Item(poolserver::Catalogue::Cue, cue);
  // Sized like the catalogue so that cue is a valid index. The reference is taken afterwards,
  // since resizing can move the elements.
  device.info.cue_List.resize(static_cast<std::size_t>(poolserver::CatalogueSize(poolserver::Catalogue::Cue)));
  TableItem& mine = device.info.cue_List[static_cast<std::size_t>(cue)];
  mine.price_type = PRICE_TYPE::COIN;
  std::weak_ptr<ShopNet::CuesTabView> noTab;

  int32_t before = device.info.coin;
  // One coin off, such as 499 for a cue priced 500, shows that even the smallest difference is
  // refused.
  mine.price = item.price - 1;  // a doctored catalogue
  device.Send(std::make_unique<ShopNet::BuyTable>(device.ctx, noTab, "data_cue", cue));
  EXPECT_EQ(mine.purchase_mode, PURCHASE_MODE::SHOULDBUY) << "refused: the item stays for sale";
  EXPECT_EQ(device.info.coin, before);
  EXPECT_EQ(server.Stored("coin", device.userId()), before);

  mine.price = item.price;
  device.Send(std::make_unique<ShopNet::BuyTable>(device.ctx, noTab, "data_cue", cue));
  EXPECT_EQ(mine.purchase_mode, PURCHASE_MODE::BOUGHT);
  EXPECT_EQ(device.info.coin, before - item.price);
  EXPECT_EQ(server.Stored("coin", device.userId()), before - item.price);
}

TEST(ServerClientTls, SignedRequestsTravelOverHttpsOnlyToATrustedServer) {
  LoopbackGameServer server{{.masterKey = kMasterKey, .tls = true}};
  ASSERT_GT(server.port, 0);
  Device device(server.port, "https", server.certFile);
  device.GuestLogin();
  int32_t before = device.info.coin;
  device.Send(std::make_unique<UserManager::AddCoin>(device.ctx, 50, 0));
  EXPECT_EQ(device.info.coin, before + 50);
  EXPECT_EQ(server.Stored("coin", device.userId()), before + 50);

  // Without the certificate among its trusted ones, the client refuses the server.
  Device untrusting(server.port, "https");
  // A guest login would fail on this connection too, so the id is set by hand.
  untrusting.info.myProfile.user_id = device.userId();
  auto panel = std::make_shared<FailureProbe>();
  untrusting.Send(std::make_unique<UserManager::AddCoin>(untrusting.ctx, 50, 1, panel));
  EXPECT_EQ(panel->failures, 1);
  // Only the start of the message is looked for: the connection fails before there is an HTTP
  // status to log.
  EXPECT_TRUE(untrusting.Logged("server error: "));
  EXPECT_EQ(server.Stored("coin", device.userId()), before + 50);
}

}  // namespace
}  // namespace pool
