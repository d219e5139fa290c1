// The request classes: their addresses, and what their replies write into the
// game state and tell the screens.
#include <gtest/gtest.h>

#include "engine/net/digest.h"
#include "server/game_requests.h"
#include "server/global_info.h"
#include "server/net_test_support.h"
#include "server/session.h"
#include "server/shop_requests.h"
#include "server/tournament_manager_requests.h"
#include "server/user_requests.h"

namespace pool {
namespace {

using testing::kBase;

// An item's id is its index in the list, so tests change single entries by index afterwards. `n`
// must not be negative, since the cast would turn it into a huge size.
std::vector<TableItem> Catalogue(int n, int64_t price, PRICE_TYPE type) {
  std::vector<TableItem> items(static_cast<std::size_t>(n));
  for (auto& item : items) {
    item.price = price;
    item.price_type = type;
  }
  return items;
}

// A hub with its fake transport, plus a small game state with known balances: user 7, 1000 coins,
// 20 cash. The context's hooks only record their calls, so a test can check what a reply told the
// app. They capture `this`, so the fixture must stay where it was built.
struct RequestFixture : testing::HubFixture {
  RequestFixture() : ctx{info, log, [this] { ++currencyRefreshes; }, [this](std::vector<int32_t> s) { cupStatus = s; },
                         [this](bool up) { reachable.push_back(up); }} {
    // The hub gets a function rather than a number, so it sees the profile's id as it is at the
    // time of the call.
    net.userId = [this] { return info.myProfile.user_id; };
    info.myProfile.user_id = 7;
    info.coin = 1000;
    info.cash = 20;
    info.cue_List = Catalogue(50, 500, PRICE_TYPE::COIN);
    // This price does not fit in 32 bits, so the address test for cue 9 shows that it is written
    // out in full as 5000000000.
    info.cue_List[9].price = 5000000000;
    // One cash cue among the coin cues lets the balance tests buy from the same table in either
    // currency: cue 3 for coins, cue 10 for cash.
    info.cue_List[10].price_type = PRICE_TYPE::CASH;
    info.avatar_List = Catalogue(41, 100, PRICE_TYPE::CASH);
    info.tablecolor_List = Catalogue(15, 300, PRICE_TYPE::COIN);
    info.tableseg_List = Catalogue(21, 300, PRICE_TYPE::CASH);
    info.tablepattern_List = Catalogue(15, 300, PRICE_TYPE::COIN);
  }
  // Builds the address without sending anything, so requests with empty receivers can be checked
  // too. The user id is read from `info` on each call, so a test that changes the profile gets the
  // new id in the address.
  std::string Address(const NetDataAnalysisBase& r) {
    NetSettings s = testing::TestSettings();
    return BuildAddress(r, s, net::LaunchKey(s.masterKey, testing::kTestGuid), info.myProfile.user_id);
  }
  /// Sends the request and answers it with `body`.
  void Exchange(std::unique_ptr<NetDataAnalysisBase> request, const std::string& body) {
    // The count taken before sending proves that the hub started exactly this one transfer at
    // once. If it did not, the assertion leaves the helper before `Reply` could answer some other
    // request. The reply takes effect in `RecvMsg`, so callers can check the state as soon as this
    // returns.
    std::size_t before = transport.started.size();
    net.SendMsg(std::move(request));
    ASSERT_EQ(transport.started.size(), before + 1);
    transport.Reply(transport.started.back().request.url, body);
    net.RecvMsg();
  }
  // Sends the request and ends its transfer as failed. The last started transfer is taken to be
  // this request, so the hub must be free to start it at once.
  void FailNext(std::unique_ptr<NetDataAnalysisBase> request) {
    net.SendMsg(std::move(request));
    transport.Fail(transport.started.back().request.url);
    net.RecvMsg();
  }
  GlobalInfo info;
  RequestContext ctx;
  int currencyRefreshes = 0;
  // Starts with one odd entry, so a reply that empties the list can be told from one that never
  // reached the hook.
  std::vector<int32_t> cupStatus{9};
  std::vector<bool> reachable;
};

// Every class's endpoint, parameters in order and signing, as the server reads them.
TEST(RequestClasses, Addresses) {
  RequestFixture f;
  // The bet index is what the expected addresses below carry as `entrance=3`.
  f.info.bet_index = 3;
  const std::string b = kBase;
  // Gives the checksum parameter for a query. The signed text stops before `userId`, which the
  // expected addresses append after the checksum. The key is written out here while `Address`
  // derives its own through `LaunchKey`, so a match covers that derivation as well.
  auto sig = [](const char* query) {
    return std::string("&chksum=") + net::SignQuery("TESTKEY1", testing::kTestGuid, query);
  };
  using namespace UserManager;
  // The owned request makes a case move-only, which is why the cases sit in a plain array and are
  // read by reference.
  struct Case { std::unique_ptr<NetDataAnalysisBase> request; std::string want; };
  Case cases[] = {
      {std::make_unique<AddCash>(f.ctx, 1), b + "AddCash?value=1" + sig("value=1") + "&userId=7"},
      {std::make_unique<AddCoin>(f.ctx, 50, 0), b + "AddCoin?value=50&free=0" + sig("value=50&free=0") + "&userId=7"},
      {std::make_unique<AddCoin>(f.ctx, 50, 1), b + "AddCoin?value=50&free=1" + sig("value=50&free=1") + "&userId=7"},
      {std::make_unique<AddFriend>(12, 2), b + "AddFriend?id=12&state=2&userId=7"},
      {std::make_unique<GetAIInfo>(nullptr, 611), b + "GetAIInfo?aiid=611&userId=7"},
      {std::make_unique<GetCupDetails>(std::weak_ptr<ProfilePanel>{}, 7), b + "GetCupInfo?id=7&userId=7"},
      {std::make_unique<GetCupDetailsForMenu>(f.ctx, 7), b + "GetCupInfo?id=7&userId=7"},
      {std::make_unique<GetCupInfo>(std::weak_ptr<ProfileWindow>{}, 44), b + "GetCupInfo?id=44&userId=7"},
      {std::make_unique<GetFriendOnlineStatus>(std::weak_ptr<FriendsPanel>{}), b + "GetFriendOnlineStatus?userId=7"},
      {std::make_unique<GetOnlineStatus>(nullptr, "a@b.c", testing::kTestGuid),
       b + "checkstatus?username=a%40b.c&appguid=" + testing::kTestGuid + "&userId=7"},
      {std::make_unique<GetSpinInfo>(f.info.myProfile, 7, f.log), b + "GetSpin?id=7&userId=7"},
      {std::make_unique<GetUserInfo>(std::weak_ptr<ProfileWindow>{}, 55), b + "GetUserInfo?id=55&userId=7"},
      {std::make_unique<OnlineStatus>(f.ctx, 1, "g", std::nullopt), b + "OnlineStatus?status=1&appguid=g&&&userId=7"},
      {std::make_unique<OnlineStatus>(f.ctx, 2, "g", TournamentSeat{3, 90}),
       b + "OnlineStatus?status=2&appguid=g&tpos=3&tid=90&userId=7"},
      {std::make_unique<ProcessFBPurchase>(f.ctx, ProcessFBPurchase::ItemType::ItemCash, 100, "p1", "s.r"),
       b + "ProcessFBPurchase?item=2&value=100&paymentId=p1&signedRequest=s.r" +
           sig("item=2&value=100&paymentId=p1&signedRequest=s.r") + "&userId=7"},
      {std::make_unique<SearchFriend>(std::weak_ptr<FriendsPanel>{}, "Kira 9", f.log),
       b + "SearchFriend?searchTxt=Kira%209&userId=7"},
      {std::make_unique<UserLogin>(f.ctx, nullptr, "Guest12", "g", "com.pool", "1.0"),
       b + "checklogin?username=Guest12&appguid=g&bundleid=com.pool&bundlever=1.0&userId=7"},
      {std::make_unique<Game::GameStart>(f.ctx, std::weak_ptr<Game::MatchScreen>{}),
       b + "GameStart?entrance=3" + sig("entrance=3") + "&userId=7"},
      {std::make_unique<Game::GameEndAI>(f.ctx, 700, 1, 0, 1), b + "GameEndAI?aiID=700&isWin=1&isTournament=0&entrance=3&userId=7"},
      {std::make_unique<Game::TournamentStart>(f.ctx, std::weak_ptr<Game::BracketScreen>{}),
       b + "TournamentStart?entrance=3" + sig("entrance=3") + "&userId=7"},
      {std::make_unique<Game::TournamentStartAI>(612), b + "TournamentStartAI?aiid=612&userId=7"},
      {std::make_unique<Game::GetMaxTournamentId>(nullptr), b + "GetMaxTournamentId?userId=7"},
      {std::make_unique<Game::CheckTournamentGame>(90, 2, nullptr), b + "CheckTournamentGame?t_id=90&game=2&userId=7"},
      {std::make_unique<Game::GetTournamentBall>(90, nullptr), b + "GetTournamentBall?t_id=90&userId=7"},
      {std::make_unique<Game::SetTournamentBall>(90, 1, 2, 8), b + "SetTournamentBall?t_id=90&pos=1&i=2&num=8&userId=7"},
      {std::make_unique<Game::SetTournamentGame>(90, 1, 2), b + "SetTournamentGame?t_id=90&pos=1&game=2&userId=7"},
      {std::make_unique<Game::SetTournamentWinner>(90, 8, 1), b + "SetTournamentWinner?t_id=90&pos=8&pos0=1&userId=7"},
      {std::make_unique<Game::GetTournamentWinner>(90, 2, nullptr), b + "GetTournamentWinner?t_id=90&tournamentMatch=2&userId=7"},
      {std::make_unique<ShopNet::BuyTable>(f.ctx, std::weak_ptr<ShopNet::CuesTabView>{}, "data_cue", 9),
       b + "BuyTable?table=data_cue&price=5000000000&id=9&type=1" + sig("table=data_cue&price=5000000000&id=9&type=1") +
           "&userId=7"},
      {std::make_unique<ShopNet::BuyTablForOffer>(f.ctx, "tableframe", 4),
       b + "BuyTable?table=tableframe&price=0&id=4&type=0" + sig("table=tableframe&price=0&id=4&type=0") + "&userId=7"},
      {std::make_unique<ShopNet::SetBoosts>(f.ctx, 2, -1), b + "SetBoosts?id=2&value=-1&userId=7"},
      {std::make_unique<ShopNet::BuyBoostForOffer>(3, 1), b + "SetBoosts?id=3&value=1&userId=7"},
      {std::make_unique<ShopNet::BuyBoostForOffer>(1, 1, "oto_1"), b + "SetBoosts?id=1&value=1&offer=oto_1&userId=7"},
      {std::make_unique<ShopNet::SetCue>(f.ctx, std::weak_ptr<ShopNet::CuesTabView>{}, 4, -1), b + "SetCue?cue=4&userId=7"},
      {std::make_unique<ShopNet::SetTable>(f.ctx, std::weak_ptr<ShopNet::TableTabView>{}, "tFrame", 5, -1),
       b + "SetTable?field=tFrame&id=5&userId=7"},
      {std::make_unique<ShopNet::SetAvatar>(f.ctx, "cavatar_7", "q+Z/w="),
       b + "SetAvatar?avatar=cavatar_7&chksum=q%2BZ%2Fw%3D&userId=7"},
  };
  // Printing the endpoint tells which row failed, since the rows have no name of their own.
  for (const auto& c : cases) EXPECT_EQ(f.Address(*c.request), c.want) << c.request->endpoint();
}

TEST(RequestClasses, GameEndReportsTrophyAndEntranceAsTheRulesSay) {
  // `win` is 1 or -1 and is sent as `isWin` 1 or 0. Feats 2 and 3 are sent as trophy numbers 15
  // and 16, that is the feat plus 13, while feat 1 is sent as 0. A tournament win at stage 2 sends
  // entrance 0; the same win at stage 3, the final, sends the bet index.
  struct Case { const char* what; int32_t gameType; int32_t win; int32_t trophy; bool earned14; int32_t stage; const char* query; };
  const Case cases[] = {
      {"won with feat 2, trophy not yet earned", 0, 1, 2, false, 0, "isWin=1&isTournament=0&trophy_num=15&entrance=3"},
      {"feat 2 already earned", 0, 1, 2, true, 0, "isWin=1&isTournament=0&trophy_num=0&entrance=3"},
      {"feat 3", 0, 1, 3, false, 0, "isWin=1&isTournament=0&trophy_num=16&entrance=3"},
      {"feat 1 is never reported", 0, 1, 1, false, 0, "isWin=1&isTournament=0&trophy_num=0&entrance=3"},
      {"lost", 0, -1, 0, false, 0, "isWin=0&isTournament=0&trophy_num=0&entrance=3"},
      {"won tournament match before the final", 1, 1, 0, false, 2, "isWin=1&isTournament=1&trophy_num=0&entrance=0"},
      {"lost tournament match", 1, -1, 0, false, 2, "isWin=0&isTournament=1&trophy_num=0&entrance=3"},
      {"won final", 1, 1, 0, false, 3, "isWin=1&isTournament=1&trophy_num=0&entrance=3"},
  };
  for (const auto& c : cases) {
    RequestFixture f;
    // The state is filled in before `GameEnd` is built, so the case holds whether the request
    // reads it when constructed or when its address is made.
    f.info.bet_index = 3;
    f.info.game_type = c.gameType;
    // The trophy list counts from zero: trophy number 15 is entry 14. With that entry set, the
    // second case expects feat 2 to be sent as 0 instead of 15.
    f.info.trophyList[14] = c.earned14;
    Game::GameEnd end(f.ctx, {}, c.win, c.trophy, c.stage);
    EXPECT_EQ(f.Address(end), std::string(kBase) + "GameEnd?" + c.query + "&chksum=" +
                                  net::SignQuery("TESTKEY1", testing::kTestGuid, c.query) + "&userId=7")
        << c.what;
  }
  RequestFixture f;
  f.info.bet_index = 3;
  f.info.game_type = 4;  // the bracket screen counts as a tournament for a computer's result
  // Only the two neighbouring parameters are looked for. The entrance is 0 although `bet_index` is
  // 3, whereas the same request outside a tournament sends 3 in the address test.
  EXPECT_NE(f.Address(Game::GameEndAI(f.ctx, 700, 1, 1, 1)).find("isTournament=1&entrance=0"), std::string::npos);
}

TEST(RequestClasses, BalanceRepliesReplaceTheBalanceAndAMissingKeyLeavesIt) {
  using namespace UserManager;
  // `make` builds the request later, against the fixture of its own loop round, because a request
  // keeps hold of that fixture's context. `coin` and `cash` are the balances expected afterwards,
  // starting from 1000 and 20.
  struct Case {
    const char* what;
    std::function<std::unique_ptr<NetDataAnalysisBase>(RequestFixture&)> make;
    const char* body;
    int32_t coin, cash;
  };
  // Most replies carry the new balance, which replaces the old one: `{"coin": 1050}` gives 1050,
  // not 2050. A number sent as text, such as "21", is accepted too. A reply without its key has to
  // leave both balances at 1000 and 20.
  const Case cases[] = {
      {"AddCoin", [](RequestFixture& f) { return std::make_unique<AddCoin>(f.ctx, 50, 0); }, R"({"coin": 1050})", 1050, 20},
      {"AddCoin without coin", [](RequestFixture& f) { return std::make_unique<AddCoin>(f.ctx, 50, 0); }, "{}", 1000, 20},
      {"AddCash", [](RequestFixture& f) { return std::make_unique<AddCash>(f.ctx, 1); }, R"({"cash": "21"})", 1000, 21},
      {"AddCash without cash", [](RequestFixture& f) { return std::make_unique<AddCash>(f.ctx, 1); }, R"({"coin": 5})", 1000, 20},
      {"Facebook coins", [](RequestFixture& f) {
         // The reply has one `value` field whatever was bought, so the item type given to the
         // request decides which balance it replaces.
         return std::make_unique<ProcessFBPurchase>(f.ctx, ProcessFBPurchase::ItemType::ItemCoin, 1, "p", "s"); },
       R"({"value": 9000})", 9000, 20},
      {"Facebook cash", [](RequestFixture& f) {
         return std::make_unique<ProcessFBPurchase>(f.ctx, ProcessFBPurchase::ItemType::ItemCash, 1, "p", "s"); },
       R"({"value": 90})", 1000, 90},
      {"Facebook spin changes no balance", [](RequestFixture& f) {
         return std::make_unique<ProcessFBPurchase>(f.ctx, ProcessFBPurchase::ItemType::ItemSpin, 1, "p", "s"); },
       R"({"value": 90})", 1000, 20},
      {"buy a coin cue", [](RequestFixture& f) {
         // Here too the reply does not name the currency; it follows from the item's `price_type`.
         // Cue 3 costs coins, so 500 lands in `coin`, while cue 10 below costs cash, so its 4
         // lands in `cash`.
         return std::make_unique<ShopNet::BuyTable>(f.ctx, std::weak_ptr<ShopNet::CuesTabView>{}, "data_cue", 3); },
       R"({"value": 500})", 500, 20},
      {"buy a cash cue", [](RequestFixture& f) {
         return std::make_unique<ShopNet::BuyTable>(f.ctx, std::weak_ptr<ShopNet::CuesTabView>{}, "data_cue", 10); },
       R"({"value": 4})", 1000, 4},
      {"purchase without value", [](RequestFixture& f) {
         return std::make_unique<ShopNet::BuyTable>(f.ctx, std::weak_ptr<ShopNet::CuesTabView>{}, "data_cue", 3); },
       "{}", 1000, 20},
      {"offer item is not applied", [](RequestFixture& f) {
         // The reply does carry a value, but an offer purchase must not write it: applying it
         // would leave 1 coin.
         return std::make_unique<ShopNet::BuyTablForOffer>(f.ctx, "data_cue", 3); }, R"({"value": 1})", 1000, 20},
      {"boost used sets cash", [](RequestFixture& f) { return std::make_unique<ShopNet::SetBoosts>(f.ctx, 1, -1); },
       R"({"value": 18})", 1000, 18},
      {"boost without value", [](RequestFixture& f) { return std::make_unique<ShopNet::SetBoosts>(f.ctx, 1, 1); },
       "{}", 1000, 20},
      {"game start charges", [](RequestFixture& f) {
         // Unlike the other replies, `subCoin` is an amount to take off: 1000 - 250 = 750.
         return std::make_unique<Game::GameStart>(f.ctx, std::weak_ptr<Game::MatchScreen>{}); }, R"({"subCoin": 250})", 750, 20},
      {"game end pays", [](RequestFixture& f) {
         return std::make_unique<Game::GameEnd>(f.ctx, std::weak_ptr<Game::MatchScreen>{}, 1, 0, 0); },
       R"({"coin": 1500, "cash": 22})", 1500, 22},
      {"game end without balances", [](RequestFixture& f) {
         return std::make_unique<Game::GameEnd>(f.ctx, std::weak_ptr<Game::MatchScreen>{}, 1, 0, 0); }, R"({"point": 4})",
       1000, 20},
  };
  for (const auto& c : cases) {
    // A new fixture for each case keeps one reply's balance from becoming the next case's starting
    // point.
    RequestFixture f;
    f.Exchange(c.make(f), c.body);
    EXPECT_EQ(f.info.coin, c.coin) << c.what;
    EXPECT_EQ(f.info.cash, c.cash) << c.what;
  }
}

// Two equal grants have the same address, so a hub that merged equal requests would lose 50 coins.
// The second must wait until the first has been answered and handled, and then go out as a
// transfer of its own.
TEST(RequestClasses, IdenticalCoinGrantsAreBothCredited) {
  RequestFixture f;
  f.net.SendMsg(std::make_unique<UserManager::AddCoin>(f.ctx, 50, 0));
  f.net.SendMsg(std::make_unique<UserManager::AddCoin>(f.ctx, 50, 0));
  ASSERT_EQ(f.transport.started.size(), 1u);
  f.transport.Reply(f.transport.started[0].request.url, R"({"coin": 1050})");
  f.net.RecvMsg();
  ASSERT_EQ(f.transport.started.size(), 2u);
  // The addresses are the same on purpose: it shows that the second transfer is the repeated grant
  // and not some other request.
  EXPECT_EQ(f.transport.started[1].request.url, f.transport.started[0].request.url);
  f.transport.Reply(f.transport.started[1].request.url, R"({"coin": 1100})");
  f.net.RecvMsg();
  EXPECT_EQ(f.info.coin, 1100);
}

// Records the outcomes in order, so that one list shows both which call came and how often.
struct Panel : UserManager::FreeCoinPanel {
  void FreeAddSuccessfull() override { events.push_back("success"); }
  void FreeAddFailure() override { events.push_back("failure"); }
  std::vector<std::string> events;
};

TEST(RequestClasses, FreeCoinPanelHearsOutcomeOnlyWhileAlive) {
  RequestFixture f;
  auto panel = std::make_shared<Panel>();
  f.Exchange(std::make_unique<UserManager::AddCoin>(f.ctx, 50, 1, panel), R"({"coin": 1050})");
  f.FailNext(std::make_unique<UserManager::AddCoin>(f.ctx, 50, 1, panel));
  EXPECT_EQ(panel->events, (std::vector<std::string>{"success", "failure"}));
  // One success and one failure have run by now, so a count of 1 means the failed grant did not
  // redraw the currency bar.
  EXPECT_EQ(f.currencyRefreshes, 1);

  auto gone = std::make_shared<Panel>();
  f.net.SendMsg(std::make_unique<UserManager::AddCoin>(f.ctx, 60, 1, gone));
  // Drops the test's hold on the panel while the request is still in flight, as when the player
  // closes the panel before the answer comes. The reply must cope with the missing panel and still
  // set the balance.
  gone.reset();
  f.transport.Reply(f.transport.started.back().request.url, R"({"coin": 1110})");
  f.net.RecvMsg();
  EXPECT_EQ(f.info.coin, 1110) << "the balance is set even when the panel is gone";
}

// `endMisId` starts at -1, so a test can tell that `RecvGameEnd` was not called. Failed ends are
// counted apart from it.
struct Match : Game::MatchScreen {
  void RecvGameStart(int ok, Game::GameStart& r) override { starts.push_back({ok, r.subCoin}); }
  void RecvGameEnd(Game::GameEnd& r) override { endMisId = r.mis_id; }
  void RecvGameEndFailed(Game::GameEnd&) override { ++endFailures; }
  std::vector<std::pair<int, int32_t>> starts;
  int32_t endMisId = -1;
  int endFailures = 0;
};

TEST(RequestClasses, GameStartAndEndCallTheMatchScreen) {
  RequestFixture f;
  auto hud = std::make_shared<Match>();
  f.Exchange(std::make_unique<Game::GameStart>(f.ctx, hud), R"({"subCoin": 100})");
  f.FailNext(std::make_unique<Game::GameStart>(f.ctx, hud));
  // "x" cannot be read as a number, so the transfer succeeds but the reply does not parse. The
  // screen must still hear of it, or it would go on waiting for a start that never comes.
  f.Exchange(std::make_unique<Game::GameStart>(f.ctx, hud), R"({"subCoin": "x"})");
  EXPECT_EQ(hud->starts, (std::vector<std::pair<int, int32_t>>{{1, 100}, {0, 0}, {0, 0}}))
      << "an unreadable reply counts as a failed start, not as none";
  // Only the first start charged anything: 1000 - 100 = 900. The failed and the unreadable one
  // took nothing.
  EXPECT_EQ(f.info.coin, 900);

  // These differ from the level, rank and title in the reply, so the checks below can tell kept
  // values from overwritten ones.
  f.info.myProfile.level = 4;
  f.info.myProfile.rank = 2;
  f.info.rankName = "Learner";
  // `levelBonus` is the switch here: at 0 the level, rank, title and crown in the reply are
  // ignored, even though `rankBonus` is 1. Balances and points are taken over regardless.
  f.Exchange(std::make_unique<Game::GameEnd>(f.ctx, hud, 1, 0, 0),
             R"({"coin": 990, "cash": 25, "point": 70, "levelBonus": 0, "rankBonus": 1, "rank": 3,
                 "rankName": "Mature", "crown": 1, "level": 5, "maxPoint": 900, "mis_id": 15})");
  EXPECT_EQ(hud->endMisId, 15);
  EXPECT_EQ(f.info.coin, 990);
  EXPECT_EQ(f.info.cash, 25);
  EXPECT_EQ(f.info.myProfile.point, 70);
  EXPECT_EQ(f.info.myProfile.level, 4) << "no level rise: level, rank, title and crown stay";
  EXPECT_EQ(f.info.myProfile.rank, 2);
  EXPECT_EQ(f.info.rankName, "Learner");
  EXPECT_FALSE(f.info.crown);

  // The same news with `levelBonus` 1: now level, maximum points, rank, title and crown are all
  // taken from the reply.
  f.Exchange(std::make_unique<Game::GameEnd>(f.ctx, hud, 1, 0, 0),
             R"({"coin": 995, "cash": 25, "point": 10, "levelBonus": 1, "rankBonus": 1, "rank": 3,
                 "rankName": "Mature", "crown": 1, "level": 5, "maxPoint": 900})");
  EXPECT_EQ(f.info.myProfile.level, 5);
  EXPECT_EQ(f.info.myProfile.maxPoint, 900);
  EXPECT_EQ(f.info.myProfile.rank, 3);
  EXPECT_EQ(f.info.rankName, "Mature");
  EXPECT_TRUE(f.info.crown);
}

TEST(RequestClasses, AFailedOrUnreadableGameEndTellsTheMatchScreenAndKeepsTheBalances) {
  RequestFixture f;
  auto hud = std::make_shared<Match>();
  // Differs from the fixture's 1000, so the last check shows that this very balance was kept.
  f.info.coin = 700;
  f.FailNext(std::make_unique<Game::GameEnd>(f.ctx, hud, 1, 0, 0));
  // This reply arrives but its coin value cannot be read, so it must count as a failure just like
  // the broken transfer before it, giving two failures in all.
  f.Exchange(std::make_unique<Game::GameEnd>(f.ctx, hud, 1, 0, 0), R"({"coin": "many"})");
  EXPECT_EQ(hud->endFailures, 2);
  EXPECT_EQ(hud->endMisId, -1) << "no reply chain ran";
  EXPECT_EQ(f.info.coin, 700);
}

// One object plays all three shop tabs and writes to a single list, so the order of calls can be
// checked across tabs as well as within one.
struct Tabs : ShopNet::CuesTabView, ShopNet::TableTabView, ShopNet::AvatarTabView {
  void ShowCue(int32_t id, bool) override { shown.push_back("cue " + std::to_string(id)); }
  void ShowAvatar(int32_t id, bool) override { shown.push_back("avatar " + std::to_string(id)); }
  void ShowTableSegment(int32_t id, bool) override { shown.push_back("frame " + std::to_string(id)); }
  void CheckTableColor(int32_t id) override { shown.push_back("color " + std::to_string(id)); }
  void CheckTablePattern(int32_t id) override { shown.push_back("pattern " + std::to_string(id)); }
  void ColorBought() override { shown.push_back("color bought"); }
  void PatternBought() override { shown.push_back("pattern bought"); }
  std::vector<std::string> shown;
};

TEST(RequestClasses, EquippingMovesTheUsingMark) {
  RequestFixture f;
  auto tabs = std::make_shared<Tabs>();
  // The pointers are given their interface types here because `BuyTable` is built with a cues view
  // in some tests and a table view in others; a plain `Tabs` pointer converts to both.
  std::weak_ptr<ShopNet::CuesTabView> cues = tabs;
  std::weak_ptr<ShopNet::TableTabView> tables = tabs;
  std::weak_ptr<ShopNet::AvatarTabView> avatars = tabs;

  // The last argument is the item equipped until now, and -1 means there is none to release, so
  // only cue 4 is redrawn.
  f.Exchange(std::make_unique<ShopNet::SetCue>(f.ctx, cues, 4, -1), "{}");
  EXPECT_EQ(f.info.myProfile.cue_id, 4);
  EXPECT_EQ(f.info.cue_List[4].purchase_mode, PURCHASE_MODE::USING);
  // With a former cue given, two entries change: cue 6 becomes the one in use and cue 4 falls back
  // to bought. Both are redrawn, the new one first.
  f.Exchange(std::make_unique<ShopNet::SetCue>(f.ctx, cues, 6, 4), "{}");
  EXPECT_EQ(f.info.cue_List[6].purchase_mode, PURCHASE_MODE::USING);
  EXPECT_EQ(f.info.cue_List[4].purchase_mode, PURCHASE_MODE::BOUGHT);

  f.Exchange(std::make_unique<ShopNet::SetTable>(f.ctx, tables, "tFrame", 5, 2), R"({"value": 1})");
  EXPECT_EQ(f.info.myProfile.table.frame_id, 5);
  EXPECT_EQ(f.info.tableseg_List[5].purchase_mode, PURCHASE_MODE::USING);
  EXPECT_EQ(f.info.tableseg_List[2].purchase_mode, PURCHASE_MODE::BOUGHT);
  f.Exchange(std::make_unique<ShopNet::SetTable>(f.ctx, tables, "tColor", 3, -1), "{}");
  EXPECT_EQ(f.info.myProfile.table.color_id, 3);
  f.Exchange(std::make_unique<ShopNet::SetTable>(f.ctx, tables, "tPattern", 2, -1), "{}");
  EXPECT_EQ(f.info.myProfile.table.pattern_id, 2);
  // No part of the table goes by this field name. The request still completes, and the list at the
  // end shows that it redraws nothing.
  f.Exchange(std::make_unique<ShopNet::SetTable>(f.ctx, tables, "tOther", 1, -1), "{}");

  f.Exchange(std::make_unique<ShopNet::SetAvatar>(f.ctx, avatars, "12", 12, 3), "{}");
  EXPECT_EQ(f.info.avatar_List[12].purchase_mode, PURCHASE_MODE::USING);
  EXPECT_EQ(f.info.avatar_List[3].purchase_mode, PURCHASE_MODE::BOUGHT);
  // This form has no view and no ids, so it adds nothing to the list of redraws either.
  f.Exchange(std::make_unique<ShopNet::SetAvatar>(f.ctx, "favatar_7", ""), "{}");

  // Buying marks the item as bought but does not put it in use.
  f.Exchange(std::make_unique<ShopNet::BuyTable>(f.ctx, tables, "tablecolor", 7), R"({"value": 700})");
  EXPECT_EQ(f.info.tablecolor_List[7].purchase_mode, PURCHASE_MODE::BOUGHT);
  f.Exchange(std::make_unique<ShopNet::BuyTable>(f.ctx, tables, "tableframe", 8), R"({"value": 10})");
  EXPECT_EQ(f.info.cash, 10) << "frames are sold for cash";

  // The whole sequence in order. Requests that passed -1 leave one entry, those that named a
  // former item leave two, and the "tOther" and view-less avatar requests leave none.
  EXPECT_EQ(tabs->shown, (std::vector<std::string>{"cue 4", "cue 6", "cue 4", "frame 5", "frame 2", "color 3",
                                                   "pattern 2", "avatar 12", "avatar 3", "color bought", "frame 8"}));
}

// A search that finds nobody hands over a null profile; it is stored as "(none)" so that it shows
// up in the list instead of being lost.
struct Friends : UserManager::FriendsPanel {
  void OnOnlineStatusReceive(const UserManager::GetFriendOnlineStatus& r) override { statuses = r.statusList.size(); }
  void OnSearchReceive(const Profile* found) override { names.push_back(found ? found->Nickname : "(none)"); }
  std::size_t statuses = 0;
  std::vector<std::string> names;
};

TEST(RequestClasses, ProfileAndFriendRepliesReachTheirReceivers) {
  RequestFixture f;
  auto friends = std::make_shared<Friends>();
  f.Exchange(std::make_unique<UserManager::SearchFriend>(friends, "Kira", f.log),
             R"({"searchRes": {"user_id": 12, "Nickname": "Kira", "table": {"color_id": 3}}})");
  // The reply has the key but a null value, which must reach the panel as "nobody found" and not
  // as a blank profile.
  f.Exchange(std::make_unique<UserManager::SearchFriend>(friends, "Nobody", f.log), R"({"searchRes": null})");
  EXPECT_EQ(friends->names, (std::vector<std::string>{"Kira", "(none)"}));
  f.Exchange(std::make_unique<UserManager::GetFriendOnlineStatus>(friends),
             R"({"statusList": [{"user_id": 1, "status": 2}, {"user_id": 4, "status": 0}]})");
  EXPECT_EQ(friends->statuses, 2u);

  int32_t aiNick = 0;
  f.Exchange(std::make_unique<UserManager::GetAIInfo>([&](UserManager::GetAIInfo& r) { aiNick = r.aiuser_id; }, 611),
             R"({"aiuser_id": 612, "NickName": "Bruno", "trophyList": [{"status": 1}]})");
  EXPECT_EQ(aiNick, 612) << "the reply's id overwrites the requested one";

  // The four numbers become flags, and only 1 counts as true: `spin4` is 2 and still leaves
  // `DimondSpin` false.
  f.Exchange(std::make_unique<UserManager::GetSpinInfo>(f.info.myProfile, 7, f.log),
             R"({"spin1": 1, "spin2": 0, "spin3": 1, "spin4": 2})");
  EXPECT_TRUE(f.info.myProfile.FreeSpin);
  EXPECT_FALSE(f.info.myProfile.GoldSpin);
  EXPECT_TRUE(f.info.myProfile.PlatinumSpin);
  EXPECT_FALSE(f.info.myProfile.DimondSpin);

  f.Exchange(std::make_unique<UserManager::GetCupDetailsForMenu>(f.ctx, 7), R"({"tournamentList": []})");
  // The list held one entry from the fixture, so being empty proves that the hook ran with an
  // empty list.
  EXPECT_TRUE(f.cupStatus.empty());
  // The statuses 2 and 5 are not passed on: the hook gets one zero for each tournament, so just
  // the length carries meaning.
  f.Exchange(std::make_unique<UserManager::GetCupDetailsForMenu>(f.ctx, 8), R"({"tournamentList": [{"status": 2}, {"status": 5}]})");
  EXPECT_EQ(f.cupStatus, (std::vector<int32_t>{0, 0}));
}

TEST(RequestClasses, LoginReplyFillsTheFriendsListInPlace) {
  RequestFixture f;
  // Three old friends stand for a list left from before. Building the login request cuts it to
  // one, and the reply then sets it to the two it names.
  f.info.friends = std::vector<Profile>(3);
  // Filled by the callback and compared only with null, since the request may no longer exist once
  // `Exchange` has returned.
  UserManager::UserLogin* seen = nullptr;
  auto login = std::make_unique<UserManager::UserLogin>(f.ctx, [&](UserManager::UserLogin& r) { seen = &r; }, "a@b.c",
                                                        "g", "id", "1");
  EXPECT_EQ(f.info.friends.size(), 1u) << "one blank prototype while the login is pending";
  f.Exchange(std::move(login), R"({"NickName": "Me", "coin": 400,
      "friends": [{"user_id": 3, "Nickname": "Ann"}, {"user_id": 4, "avatar": "cavatar_4"}],
      "boosts": [{"quantity": 2}, {"quantity": 0}, {"quantity": 1}, {"quantity": 5}],
      "trophyList": [{"status": 1}], "data_cue": [{"num": 4}]})");
  ASSERT_NE(seen, nullptr);
  ASSERT_EQ(f.info.friends.size(), 2u);
  EXPECT_EQ(f.info.friends[0].Nickname, "Ann");
  EXPECT_EQ(f.info.friends[1].avatar, "cavatar_4");
}

// One answered and one failed heartbeat, in that order, must report true and then false; the body
// of the answer does not matter.
TEST(RequestClasses, HeartbeatTellsWhetherTheServerAnswers) {
  RequestFixture f;
  f.Exchange(std::make_unique<UserManager::OnlineStatus>(f.ctx, 1, "g", std::nullopt), "{}");
  f.FailNext(std::make_unique<UserManager::OnlineStatus>(f.ctx, 1, "g", std::nullopt));
  EXPECT_EQ(f.reachable, (std::vector<bool>{true, false}));
}

TEST(RequestClasses, BracketRepliesReachTheirCallbacks) {
  RequestFixture f;
  int32_t tid = 0;
  std::vector<std::string> balls;
  std::size_t winners = 0;
  std::pair<int32_t, int32_t> check{};
  f.Exchange(std::make_unique<Game::GetMaxTournamentId>([&](int32_t t) { tid = t; }), R"({"t_id": 91})");
  // The callback runs once per ball, in the order of the reply, with position, `i` and number. The
  // entry's own `id` is left out, so the first ball reads "2,1,9".
  f.Exchange(std::make_unique<Game::GetTournamentBall>(91, [&](int32_t p, int32_t i, int32_t n) {
               balls.push_back(std::to_string(p) + "," + std::to_string(i) + "," + std::to_string(n)); }),
             R"({"ballStatus": [{"id": 1, "pos": 2, "i": 1, "num": 9}, {"id": 2, "pos": 3, "i": 2, "num": 4}]})");
  f.Exchange(std::make_unique<Game::GetTournamentWinner>(91, 1, [&](const std::vector<Game::WinnerList>& w) { winners = w.size(); }),
             R"({"winnerList": [{"pos": 8, "pos0": 1}]})");
  // The reply holds only the position; the game number 2 in the result is the one the request was
  // made with.
  f.Exchange(std::make_unique<Game::CheckTournamentGame>(91, 2, [&](int32_t g, int32_t p) { check = {g, p}; }), R"({"pos": -1})");
  EXPECT_EQ(tid, 91);
  EXPECT_EQ(balls, (std::vector<std::string>{"2,1,9", "3,2,4"}));
  EXPECT_EQ(winners, 1u);
  EXPECT_EQ(check, (std::pair<int32_t, int32_t>{2, -1}));
}

TEST(Session, AfterLogoutTheUserIdIsZeroAndTheHeartbeatStops) {
  RequestFixture f;
  // The hub is given a function that makes heartbeats, not one finished request, so it can send
  // more than one. Starting it here gives `EndSession` something to stop.
  f.net.StartOnlineStatus([&] { return std::make_unique<UserManager::OnlineStatus>(f.ctx, 1, "g", std::nullopt); });
  EndSession(f.net, f.info);
  EXPECT_EQ(f.info.myProfile.user_id, 0);
  EXPECT_FALSE(f.net.onlineStatusRunning());
  // Addresses built after logout still carry the parameter, now with 0 in place of the old user's
  // 7.
  EXPECT_EQ(f.Address(UserManager::GetOnlineStatus(nullptr, "x", "g")),
            std::string(kBase) + "checkstatus?username=x&appguid=g&userId=0");
}

}  // namespace
}  // namespace pool

namespace pool {
namespace {

// These requests go to another path than the ones above, so the expected root is written out here
// instead of using `kBase`.
TEST(TournamentManagerRequests, UseTheOlderBracketApi) {
  RequestFixture f;
  const std::string t = "https://game.test/Corvello/index.php/tournamentapp/";
  std::vector<std::string> players;
  std::vector<int32_t> joined;
  auto status = std::make_unique<TournamentManager::GetTournamentStatus>(5, 7, [&](TournamentManager::GetTournamentStatus& r) {
    for (const auto& g : r.t_games) players.push_back(g.player1.ToString() + " / " + g.player2.ToString());
  });
  // `userId` stands there twice: once as the request's own parameter and once as the one appended
  // to every address here.
  EXPECT_EQ(f.Address(*status), t + "GetTrStatus?tournamentId=5&userId=7&userId=7");
  // The second player has no level or rank in the reply, and the text expected below shows them as
  // 0. The AI flags 0 and 1 come out as False and True.
  f.Exchange(std::move(status), R"({"state": 1, "t_info": {"tr_state": 2},
      "t_games": [{"player1_id": 3, "player1_AI": 0, "player1_nickname": "Ann", "player1_level": 4,
                   "player1_rank": 2, "player1_avatar": "12", "player2_id": 611, "player2_AI": 1,
                   "player2_nickname": "Bruno", "player2_avatar": "3"}]})");
  EXPECT_EQ(players, std::vector<std::string>{"ID: 3, IsAI: False, Nickname: Ann, Level: 4, Rank: 2, Avatar: 12 / "
                                              "ID: 611, IsAI: True, Nickname: Bruno, Level: 0, Rank: 0, Avatar: 3"});

  // Sending hands the request over to the hub, so a fresh one is made for each of the three uses.
  auto join = [&] { return std::make_unique<TournamentManager::JoinTournament>(2, 7, [&](int32_t id) { joined.push_back(id); }); };
  EXPECT_EQ(f.Address(*join()), t + "JoinTournament?betAmount=2&userId=7&userId=7");
  f.Exchange(join(), R"({"tournament_id": 44})");
  // A failed join still calls back, with -1 in place of a tournament id, so the caller is not left
  // waiting.
  f.FailNext(join());
  EXPECT_EQ(joined, (std::vector<int32_t>{44, -1}));
}

}  // namespace
}  // namespace pool
