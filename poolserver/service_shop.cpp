// Shop endpoints: purchases at the catalogue's prices, boosts, and equipping.

#include "poolserver/catalogue.h"
#include "poolserver/service.h"
#include "poolserver/service_util.h"

namespace pool::poolserver {

namespace {

// A column name cannot be bound as a SQL parameter, so BuyTable pastes this result into its
// statements. Both results are literals, which keeps query text out of the SQL.
const char* BalanceColumn(Currency c) { return c == Currency::Coin ? "coin" : "cash"; }

// Looks at the alphabet alone: an empty string passes, and neither the length nor the place of "="
// is tested.
bool IsBase64Text(const std::string& s) {
  for (char c : s) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '/' ||
              c == '=';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

// The arguments and the price are judged first; balance, earlier grants and ownership are read
// inside the transaction that also writes. The answer is the balance in the item's currency.
Reply GameService::BuyTable(const ApiQuery& q, int32_t user_id, const Caller&) {
  Args args(q, {"table", "price", "id", "type", "txn", "grant"});
  std::string table = args.Text("table", 32);
  int64_t price = args.Int64("price");
  int type = args.Int("type", 0, 1);
  auto catalogue = CatalogueByName(table);
  // Must come before the id is read: the catalogue's size bounds the id, and that bound lets Item
  // be dereferenced below without a test.
  if (!catalogue) throw BadRequest{"no catalogue " + table};
  int id = args.Int("id", 0, CatalogueSize(*catalogue) - 1);
  ShopItem item = *Item(*catalogue, id);
  auto grant = StoreGrantOf(args, "BuyTable " + table + " " + std::to_string(id) + " " + std::to_string(price));

  // The catalogue decides what an item costs; the price in the query only has
  // to agree with it. Price 0 is the grant of an item of a bought store offer,
  // allowed only for items that an active offer of the promotion file holds.
  if (type != static_cast<int>(item.currency)) return Forbidden(log_, "BuyTable: wrong currency for " + table);
  // Empty means that no accepted price was given. The refusal waits until after the grant check in
  // the transaction, because a repeated grant must still be answered when its offer has ended and
  // the price no longer passes.
  std::optional<int64_t> charge;
  // A tournament item cannot be had at its list price; only the offer branch can set a charge for
  // it.
  if (price == item.price && !item.tournament_only) {
    charge = item.price;
  } else if (price == 0 && OfferGrants(table, id)) {
    charge = 0;
  }

  std::string column = BalanceColumn(item.currency);
  return db_->Write([&](Transaction& tx) -> Reply {
    auto row = db_->QueryOne("SELECT " + column + " FROM users WHERE id = ?", {int64_t{user_id}});
    if (!row) return TextReply(404, "no such user");
    int64_t balance = row->Int(0);
    if (grant) {
      // Made before (the offer may have ended since): answered, not made again.
      GrantSeen seen = SeenGrant(*grant, user_id);
      if (seen == GrantSeen::Conflict) return GrantConflict(*grant, user_id);
      if (seen == GrantSeen::MadeBefore) return JsonReply({{"value", balance}});
    }
    if (!charge) return Forbidden(log_, "BuyTable: wrong price for " + table + " " + std::to_string(id));
    // Recorded before the ownership test, so a grant for an item already owned is also used up.
    if (grant) RecordGrant(*grant, user_id);
    if (Owns(user_id, table, id)) {  // bought before: no second charge
      // Without a grant nothing has been written on this path, so there is nothing to commit.
      if (grant) tx.Commit();
      return JsonReply({{"value", balance}});
    }
    if (balance < *charge) return Forbidden(log_, "BuyTable: too little " + column);
    balance -= *charge;
    // The new balance and the ownership row share one commit, so an item is not paid for without
    // being owned, nor owned without its payment.
    db_->Exec("UPDATE users SET " + column + " = ? WHERE id = ?", {balance, int64_t{user_id}});
    db_->Exec("INSERT INTO owned (user_id, catalogue, num) VALUES (?, ?, ?)", {int64_t{user_id}, table, int64_t{id}});
    tx.Commit();
    return JsonReply({{"value", balance}});
  });
}

// A value of 1 adds one unit of the boost, paid in cash or covered by an offer; -1 uses one up.
// Both answer with the cash balance.
Reply GameService::SetBoosts(const ApiQuery& q, int32_t user_id, const Caller&) {
  Args args(q, {"id", "value", "offer", "txn", "grant"});
  int kind = args.Int("id", 0, kBoostKinds - 1);
  int change = args.Int("value", -1, 1);
  if (change == 0) throw BadRequest{"a boost change of 0"};
  // A unit of a bought store offer is paid already: free, but only for a kind
  // that an active offer of that id holds.
  const bool offerGrant = args.Has("offer");
  const std::string offer = offerGrant ? args.Text("offer", 32) : std::string();
  auto grant = StoreGrantOf(args, "SetBoosts " + std::to_string(kind) + " " + std::to_string(change) + " " + offer);
  // An offer covers only an added unit. A request with an offer and value -1 gets false here and
  // is refused below, even if the offer holds the kind.
  const bool offerHolds = offerGrant && change == 1 && OfferGrantsBoost(offer, kind);
  return db_->Write([&](Transaction& tx) -> Reply {
    auto row = db_->QueryOne("SELECT cash FROM users WHERE id = ?", {int64_t{user_id}});
    if (!row) return TextReply(404, "no such user");
    int64_t cash = row->Int(0);
    if (grant) {
      GrantSeen seen = SeenGrant(*grant, user_id);
      if (seen == GrantSeen::Conflict) return GrantConflict(*grant, user_id);
      if (seen == GrantSeen::MadeBefore) return JsonReply({{"value", cash}});
    }
    if (offerGrant && !offerHolds)
      return Forbidden(log_, "SetBoosts: no active offer grants boost " + std::to_string(kind));
    auto have = db_->QueryOne("SELECT quantity FROM boosts WHERE user_id = ? AND kind = ?",
                              {int64_t{user_id}, int64_t{kind}});
    int64_t quantity = have ? have->Int(0) : 0;
    if (change > 0) {
      if (!offerGrant) {
        int64_t price = *BoostPrice(kind);
        if (cash < price) return Forbidden(log_, "SetBoosts: too little cash");
        cash -= price;
      }
    } else if (quantity <= 0) {
      return Forbidden(log_, "SetBoosts: no boost left to use");
    }
    if (grant) RecordGrant(*grant, user_id);
    quantity += change;
    db_->Exec("UPDATE users SET cash = ? WHERE id = ?", {cash, int64_t{user_id}});
    // The bound quantity is the new total, not the change: with 2 in store, a value of 1 writes 3
    // and a value of -1 writes 1.
    db_->Exec(
        "INSERT INTO boosts (user_id, kind, quantity) VALUES (?, ?, ?) "
        "ON CONFLICT (user_id, kind) DO UPDATE SET quantity = excluded.quantity",
        {int64_t{user_id}, int64_t{kind}, quantity});
    tx.Commit();
    return JsonReply({{"value", cash}});
  });
}

Reply GameService::SetCue(const ApiQuery& q, int32_t user_id, const Caller&) {
  Args args(q, {"cue"});
  int cue = args.Int("cue", -1, CatalogueSize(Catalogue::Cue) - 1);
  return db_->Write([&](Transaction& tx) -> Reply {
    if (!UserExists(user_id)) return TextReply(404, "no such user");
    if (cue != -1 && !Owns(user_id, "data_cue", cue)) return Forbidden(log_, "SetCue: cue not owned");
    db_->Exec("UPDATE users SET cue = ? WHERE id = ?", {int64_t{cue}, int64_t{user_id}});
    tx.Commit();
    return JsonReply(Json::object());
  });
}

// The field name only selects among literals, so the column pasted into the SQL below and the
// catalogue used for the ownership test belong together.
Reply GameService::SetTable(const ApiQuery& q, int32_t user_id, const Caller&) {
  Args args(q, {"field", "id"});
  std::string field = args.Text("field", 16);
  const char* column = nullptr;
  const char* catalogue = nullptr;
  Catalogue kind = Catalogue::Color;
  bool standard_allowed = true;
  if (field == "tColor") {
    // Colours have no -1 choice: the lowest id accepted is 0, and it must be owned like the
    // others.
    column = "t_color", catalogue = "tablecolor", kind = Catalogue::Color, standard_allowed = false;
  } else if (field == "tFrame") {
    column = "t_frame", catalogue = "tableframe", kind = Catalogue::Frame;
  } else if (field == "tPattern") {
    column = "t_pattern", catalogue = "tablepattern", kind = Catalogue::Pattern;
  } else {
    throw BadRequest{"no table field " + field};
  }
  int id = args.Int("id", standard_allowed ? -1 : 0, CatalogueSize(kind) - 1);
  return db_->Write([&](Transaction& tx) -> Reply {
    if (!UserExists(user_id)) return TextReply(404, "no such user");
    if (id != -1 && !Owns(user_id, catalogue, id)) return Forbidden(log_, "SetTable: item not owned");
    db_->Exec(std::string("UPDATE users SET ") + column + " = ? WHERE id = ?", {int64_t{id}, int64_t{user_id}});
    tx.Commit();
    return JsonReply({{"value", id}});
  });
}

Reply GameService::SetAvatar(const ApiQuery& q, int32_t user_id, const Caller&) {
  Args args(q, {"avatar", "chksum"});
  std::string avatar = args.Text("avatar", 64);
  std::string chksum = args.Text("chksum", 64);
  // The game may escape "+" itself before the value is escaped again.
  for (size_t at; (at = chksum.find("%2B")) != std::string::npos;) chksum.replace(at, 3, "+");
  // Runs after the unescaping because "%" is outside the alphabet: "ab%2Bc" has become "ab+c" by
  // now and passes.
  if (!IsBase64Text(chksum)) throw BadRequest{"chksum is not Base64"};

  // A built-in avatar must be owned; a picture avatar is the caller's own: one of
  // the letters c, f, g followed by "avatar_" and the caller's user id.
  auto number = ParseDecimal(avatar);
  std::string own_picture = "avatar_" + std::to_string(user_id);
  // For user 42, "favatar_42" passes and "favatar_43" does not. The size test comes first, so
  // substr(1) is not reached with an empty string.
  bool picture = avatar.size() == own_picture.size() + 1 && avatar.substr(1) == own_picture &&
                 (avatar[0] == 'c' || avatar[0] == 'f' || avatar[0] == 'g');
  // Comparing with the number written back accepts one spelling per avatar: "7" passes, "07" does
  // not.
  bool builtin = number && *number >= 0 && *number < CatalogueSize(Catalogue::Avatar) &&
                 avatar == std::to_string(*number);
  if (!picture && !builtin) throw BadRequest{"avatar is neither built-in nor the caller's picture"};

  return db_->Write([&](Transaction& tx) -> Reply {
    if (!UserExists(user_id)) return TextReply(404, "no such user");
    if (builtin && !Owns(user_id, "data_avatar", static_cast<int>(*number))) {
      return Forbidden(log_, "SetAvatar: avatar not owned");
    }
    db_->Exec("UPDATE users SET avatar = ?, avatar_chksum = ? WHERE id = ?", {avatar, chksum, int64_t{user_id}});
    tx.Commit();
    return JsonReply(Json::object());
  });
}

}  // namespace pool::poolserver
