/*
 * Shop requests that buy or equip items and change boosts. Each lists its parameters in allparams,
 * and Analysis reads the reply and, except in the two offer purchases, applies it to the shared
 * GlobalInfo before telling the shop tab, if there is one. Tabs are held weakly, so a request may
 * outlive its tab and still update the game state. When ReadJsonValue returns false, Analysis
 * leaves balances, profile and catalogues alone, yet still returns true.
 */
#include "server/shop_requests.h"

#include "core/log.h"
#include "server/global_info.h"

namespace pool::ShopNet {
namespace {

// Builds one "name=value" parameter: Item("id", 7) gives "id=7".
std::string Item(const char* name, int64_t value) { return std::string(name) + "=" + std::to_string(value); }

// An unknown catalogue or id is only logged, so callers go on with their remaining steps.
void SetMode(GlobalInfo& info, std::string_view catalogue, int32_t id, PURCHASE_MODE mode, Log& log) {
  if (TableItem* item = CatalogueItem(info, catalogue, id)) {
    item->purchase_mode = mode;
  } else {
    log.Warning("no item " + std::to_string(id) + " in catalogue " + std::string(catalogue));
  }
}

}  // namespace

// Returns a pointer to the list inside `info`, not a copy, and null for an unknown name. The names
// must match exactly; "tableframe" maps to tableseg_List.
std::vector<TableItem>* Catalogue(GlobalInfo& info, std::string_view name) {
  if (name == "tablecolor") return &info.tablecolor_List;
  if (name == "tableframe") return &info.tableseg_List;
  if (name == "tablepattern") return &info.tablepattern_List;
  if (name == "data_cue") return &info.cue_List;
  if (name == "data_avatar") return &info.avatar_List;
  return nullptr;
}

// The id is a position in the list, not a key to search for: a list of 5 items accepts 0 to 4. The
// pointer refers into the vector, so it must not be kept across a change of the list's size.
TableItem* CatalogueItem(GlobalInfo& info, std::string_view name, int32_t id) {
  auto* list = Catalogue(info, name);
  if (!list || id < 0 || static_cast<std::size_t>(id) >= list->size()) return nullptr;
  return &(*list)[static_cast<std::size_t>(id)];
}

// ---- BuyTable ----------------------------------------------------------------------------

BuyTable::BuyTable(RequestContext& ctx, std::string name, int32_t id)
    : ctx_(ctx), name_(std::move(name)), id_(id), priceType_(static_cast<int32_t>(PRICE_TYPE::COIN)) {
  sec = true;
  // The currency is fixed at construction, so the request and the handling of its reply use the
  // same one. It stays COIN when the item is not found.
  if (const TableItem* item = CatalogueItem(ctx.info, name_, id_)) priceType_ = static_cast<int32_t>(item->price_type);
}

// The three tab constructors delegate to the one above and fill one weak pointer each. The others
// stay empty, so locking them gives null.
BuyTable::BuyTable(RequestContext& ctx, std::weak_ptr<CuesTabView> tab, std::string name, int32_t id)
    : BuyTable(ctx, std::move(name), id) {
  cues_ = std::move(tab);
}
BuyTable::BuyTable(RequestContext& ctx, std::weak_ptr<AvatarTabView> tab, std::string name, int32_t id)
    : BuyTable(ctx, std::move(name), id) {
  avatars_ = std::move(tab);
}
BuyTable::BuyTable(RequestContext& ctx, std::weak_ptr<TableTabView> tab, std::string name, int32_t id)
    : BuyTable(ctx, std::move(name), id) {
  tables_ = std::move(tab);
}

// The price is looked up when the parameters are built, unlike the currency, and is 0 when the
// item is not in the catalogue.
std::vector<std::string> BuyTable::allparams() const {
  const TableItem* item = CatalogueItem(ctx_.info, name_, id_);
  return {"table=" + name_, Item("price", item ? item->price : 0), Item("id", id_), Item("type", priceType_)};
}

void BuyTable::BindJson(JsonFields& f) {
  NetDataAnalysisBase::BindJson(f);
  f("value", value);
}

// The reply's value replaces the balance and is not added to it: with COIN, a value of 450 leaves
// 450 coins. A missing value keeps the old balance, while the item is still marked as bought.
bool BuyTable::Analysis(NetIO& nio) {
  if (!nio.ReadJsonValue(*this)) return true;
  if (value.present) {
    if (priceType_ == static_cast<int32_t>(PRICE_TYPE::COIN)) {
      ctx_.info.coin = value.value;
    } else {
      ctx_.info.cash = value.value;
    }
  }
  ctx_.RefreshCurrencyBar();
  // The mode changes before the tab is told, so a tab that reads the catalogue finds the item
  // already bought.
  SetMode(ctx_.info, name_, id_, PURCHASE_MODE::BOUGHT, ctx_.log);
  // The catalogue name selects which tab to tell. With no live tab the purchase still stands and
  // only the display call is skipped.
  if (name_ == "tablecolor") {
    if (auto tab = tables_.lock()) tab->ColorBought();
  } else if (name_ == "tableframe") {
    if (auto tab = tables_.lock()) tab->ShowTableSegment(id_, true);
  } else if (name_ == "tablepattern") {
    if (auto tab = tables_.lock()) tab->PatternBought();
  } else if (name_ == "data_cue") {
    if (auto tab = cues_.lock()) tab->ShowCue(id_, true);
  } else if (name_ == "data_avatar") {
    if (auto tab = avatars_.lock()) tab->ShowAvatar(id_, true);
  }
  return true;
}

// ---- BuyTablForOffer ----------------------------------------------------------------------

BuyTablForOffer::BuyTablForOffer(RequestContext& ctx, std::string name, int32_t id)
    : name_(std::move(name)), id_(id), priceType_(static_cast<int32_t>(PRICE_TYPE::COIN)) {
  sec = true;
  if (const TableItem* item = CatalogueItem(ctx.info, name_, id_)) priceType_ = static_cast<int32_t>(item->price_type);
}

// The price is 0 whatever the catalogue says, while the item's own currency type is still sent.
std::vector<std::string> BuyTablForOffer::allparams() const {
  return {"table=" + name_, "price=0", Item("id", id_), Item("type", priceType_)};
}

void BuyTablForOffer::BindJson(JsonFields& f) {
  NetDataAnalysisBase::BindJson(f);
  f("value", value);
}

// The reply is only parsed into the fields. Coins, cash and the item's purchase mode are not
// touched here, unlike in BuyTable.
bool BuyTablForOffer::Analysis(NetIO& nio) {
  nio.ReadJsonValue(*this);
  return true;
}

// ---- Boosts ---------------------------------------------------------------------------------

std::vector<std::string> SetBoosts::allparams() const { return {Item("id", boostId_), Item("value", change_)}; }

void SetBoosts::BindJson(JsonFields& f) {
  NetDataAnalysisBase::BindJson(f);
  f("value", value);
}

// The value is the new cash total, not a difference. Coins are never involved, so no price type is
// consulted.
bool SetBoosts::Analysis(NetIO& nio) {
  if (!nio.ReadJsonValue(*this)) return true;
  if (value.present) ctx_.info.cash = value.value;
  ctx_.RefreshCurrencyBar();
  return true;
}

// The offer is added only when there is one: id 2 with change 1 and no offer sends just "id=2" and
// "value=1".
std::vector<std::string> BuyBoostForOffer::allparams() const {
  std::vector<std::string> items{Item("id", boostId_), Item("value", change_)};
  if (!offerId_.empty()) items.push_back("offer=" + offerId_);
  return items;
}

void BuyBoostForOffer::BindJson(JsonFields& f) {
  NetDataAnalysisBase::BindJson(f);
  f("value", value);
}

// Parses the reply without applying its value to cash or refreshing the currency bar.
bool BuyBoostForOffer::Analysis(NetIO& nio) {
  nio.ReadJsonValue(*this);
  return true;
}

// ---- Equipping -------------------------------------------------------------------------------

bool SetCue::Analysis(NetIO& nio) {
  if (!nio.ReadJsonValue(*this)) return true;
  ctx_.info.myProfile.cue_id = newId_;
  SetMode(ctx_.info, "data_cue", newId_, PURCHASE_MODE::USING, ctx_.log);
  auto tab = tab_.lock();
  if (tab) tab->ShowCue(newId_, true);
  // An old id of -1 means that no cue was in use. Otherwise the old cue goes back from USING to
  // BOUGHT, so that one cue is in use. The two ids must differ, because the old one is written
  // last.
  if (oldId_ != -1) {
    SetMode(ctx_.info, "data_cue", oldId_, PURCHASE_MODE::BOUGHT, ctx_.log);
    if (tab) tab->ShowCue(oldId_, true);
  }
  return true;
}

std::vector<std::string> SetTable::allparams() const { return {"field=" + field_, Item("id", newId_)}; }

void SetTable::BindJson(JsonFields& f) {
  NetDataAnalysisBase::BindJson(f);
  f("value", value);
}

bool SetTable::Analysis(NetIO& nio) {
  if (!nio.ReadJsonValue(*this)) return true;
  // The field name picks both the catalogue and the profile member, so the update below is written
  // once for all three kinds.
  const char* catalogue = nullptr;
  int32_t* profileField = nullptr;
  Profile::TableInfo& table = ctx_.info.myProfile.table;
  if (field_ == "tColor") {
    catalogue = "tablecolor";
    profileField = &table.color_id;
  } else if (field_ == "tFrame") {
    catalogue = "tableframe";
    profileField = &table.frame_id;
  } else if (field_ == "tPattern") {
    catalogue = "tablepattern";
    profileField = &table.pattern_id;
  } else {
    // An unknown field leaves here, before the two null pointers could be used.
    return true;
  }
  SetMode(ctx_.info, catalogue, newId_, PURCHASE_MODE::USING, ctx_.log);
  if (oldId_ != -1) SetMode(ctx_.info, catalogue, oldId_, PURCHASE_MODE::BOUGHT, ctx_.log);
  *profileField = newId_;
  // Catalogue and profile are already up to date at this point, so a closed tab costs only the
  // redraw.
  auto tab = tab_.lock();
  if (!tab) return true;
  // Colour and pattern need one call with the new id, but a frame is shown per segment, so the old
  // one is refreshed as well.
  if (field_ == "tColor") {
    tab->CheckTableColor(newId_);
  } else if (field_ == "tFrame") {
    tab->ShowTableSegment(newId_, true);
    if (oldId_ != -1) tab->ShowTableSegment(oldId_, true);
  } else {
    tab->CheckTablePattern(newId_);
  }
  return true;
}

SetAvatar::SetAvatar(RequestContext& ctx, std::weak_ptr<AvatarTabView> tab, std::string avatar, int32_t newId,
                     int32_t oldId, std::string checksum)
    : ctx_(ctx), tab_(std::move(tab)), avatar_(std::move(avatar)), checksum_(std::move(checksum)), newId_(newId),
      oldId_(oldId) {}

// This form takes no tab and no ids, so the tab pointer is empty and Analysis has no view to
// update.
SetAvatar::SetAvatar(RequestContext& ctx, std::string avatar, std::string checksum)
    : ctx_(ctx), avatar_(std::move(avatar)), checksum_(std::move(checksum)) {}

std::vector<std::string> SetAvatar::allparams() const { return {"avatar=" + avatar_, "chksum=" + checksum_}; }

bool SetAvatar::Analysis(NetIO& nio) {
  if (!nio.ReadJsonValue(*this)) return true;
  auto tab = tab_.lock();
  // Unlike in SetCue, the new id may be -1 too. Each half is skipped on its own, so with ids -1
  // and 3 only avatar 3 changes, back to BOUGHT.
  if (newId_ != -1) {
    SetMode(ctx_.info, "data_avatar", newId_, PURCHASE_MODE::USING, ctx_.log);
    if (tab) tab->ShowAvatar(newId_, true);
  }
  if (oldId_ != -1) {
    SetMode(ctx_.info, "data_avatar", oldId_, PURCHASE_MODE::BOUGHT, ctx_.log);
    if (tab) tab->ShowAvatar(oldId_, true);
  }
  return true;
}

}  // namespace pool::ShopNet
