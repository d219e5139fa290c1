#pragma once
// Requests that buy and equip catalogue items and change boost counts
// (namespace ShopNet). Catalogue items are named by their catalogue and id and
// looked up in the game state when the reply comes, so a catalogue rebuilt in
// the meantime is never touched through a stale reference.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "server/net_base.h"
#include "server/request_context.h"
#include "shop/items/table_item.h"

namespace pool::ShopNet {

// ---- Shop tabs that show the outcome ---------------------------------------------------

class CuesTabView {
 public:
  virtual ~CuesTabView() = default;
  virtual void ShowCue(int32_t id, bool update) = 0;
};
class AvatarTabView {
 public:
  virtual ~AvatarTabView() = default;
  virtual void ShowAvatar(int32_t id, bool update) = 0;
};
class TableTabView {
 public:
  virtual ~TableTabView() = default;
  virtual void ShowTableSegment(int32_t id, bool update) = 0;
  virtual void CheckTableColor(int32_t id) = 0;
  virtual void CheckTablePattern(int32_t id) = 0;
  /// The colour was bought: hide its price icon, turn its buy button into a use button.
  virtual void ColorBought() = 0;
  /// The pattern was bought: the same for the pattern button.
  virtual void PatternBought() = 0;
};

/// The catalogue of `name` ("tablecolor", "tableframe", "tablepattern",
/// "data_cue", "data_avatar"); null for any other name.
std::vector<TableItem>* Catalogue(GlobalInfo& info, std::string_view name);
/// The item at `id` of that catalogue, or null when there is none.
TableItem* CatalogueItem(GlobalInfo& info, std::string_view name, int32_t id);

// ---- Purchases ---------------------------------------------------------------------------

/// Buys a catalogue item; the reply is the new balance of the currency paid. Signed.
class BuyTable : public NetDataAnalysisBase {
 public:
  BuyTable(RequestContext& ctx, std::weak_ptr<CuesTabView> tab, std::string name, int32_t id);
  BuyTable(RequestContext& ctx, std::weak_ptr<AvatarTabView> tab, std::string name, int32_t id);
  BuyTable(RequestContext& ctx, std::weak_ptr<TableTabView> tab, std::string name, int32_t id);
  std::string_view endpoint() const override { return "BuyTable"; }
  /// The price is the item's at the moment of sending.
  std::vector<std::string> allparams() const override;
  void BindJson(JsonFields& f) override;
  bool Analysis(NetIO& nio) override;

  Reported<int32_t> value;

 private:
  BuyTable(RequestContext& ctx, std::string name, int32_t id);
  RequestContext& ctx_;
  std::string name_;
  int32_t id_;
  int32_t priceType_;
  std::weak_ptr<CuesTabView> cues_;
  std::weak_ptr<AvatarTabView> avatars_;
  std::weak_ptr<TableTabView> tables_;
};

/// An item granted by a bought offer: price 0; the reply is not applied. Signed.
class BuyTablForOffer : public NetDataAnalysisBase {
 public:
  BuyTablForOffer(RequestContext& ctx, std::string name, int32_t id);
  std::string_view endpoint() const override { return "BuyTable"; }
  std::vector<std::string> allparams() const override;
  void BindJson(JsonFields& f) override;
  bool Analysis(NetIO& nio) override;

  int32_t value = 0;

 private:
  std::string name_;
  int32_t id_;
  int32_t priceType_;
};

// ---- Boosts -----------------------------------------------------------------------------

/// Changes a boost count by `change` (+1 bought, -1 used); the reply is the new cash balance.
class SetBoosts : public NetDataAnalysisBase {
 public:
  SetBoosts(RequestContext& ctx, int32_t boostId, int32_t change) : ctx_(ctx), boostId_(boostId), change_(change) {}
  std::string_view endpoint() const override { return "SetBoosts"; }
  std::vector<std::string> allparams() const override;
  bool queuesDuplicates() const override { return true; }
  void BindJson(JsonFields& f) override;
  bool Analysis(NetIO& nio) override;

  Reported<int32_t> value;

 private:
  RequestContext& ctx_;
  int32_t boostId_, change_;
};

/// One boost unit granted by a bought offer; the reply is not applied. With
/// `offerId` the server grants it free as a unit of that offer ("offer=").
class BuyBoostForOffer : public NetDataAnalysisBase {
 public:
  BuyBoostForOffer(int32_t boostId, int32_t change, std::string offerId = {})
      : boostId_(boostId), change_(change), offerId_(std::move(offerId)) {}
  std::string_view endpoint() const override { return "SetBoosts"; }
  std::vector<std::string> allparams() const override;
  bool queuesDuplicates() const override { return true; }
  void BindJson(JsonFields& f) override;
  bool Analysis(NetIO& nio) override;

  int32_t value = 0;

 private:
  int32_t boostId_, change_;
  std::string offerId_;
};

// ---- Equipping --------------------------------------------------------------------------

/// Equips a cue (old id -1: the standard cue was in use).
class SetCue : public NetDataAnalysisBase {
 public:
  SetCue(RequestContext& ctx, std::weak_ptr<CuesTabView> tab, int32_t newId, int32_t oldId)
      : ctx_(ctx), tab_(std::move(tab)), newId_(newId), oldId_(oldId) {}
  std::string_view endpoint() const override { return "SetCue"; }
  std::vector<std::string> allparams() const override { return {"cue=" + std::to_string(newId_)}; }
  bool Analysis(NetIO& nio) override;

 private:
  RequestContext& ctx_;
  std::weak_ptr<CuesTabView> tab_;
  int32_t newId_, oldId_;
};

/// Equips a table look: `field` is "tColor", "tFrame" or "tPattern".
class SetTable : public NetDataAnalysisBase {
 public:
  SetTable(RequestContext& ctx, std::weak_ptr<TableTabView> tab, std::string field, int32_t newId, int32_t oldId)
      : ctx_(ctx), tab_(std::move(tab)), field_(std::move(field)), newId_(newId), oldId_(oldId) {}
  std::string_view endpoint() const override { return "SetTable"; }
  std::vector<std::string> allparams() const override;
  void BindJson(JsonFields& f) override;
  bool Analysis(NetIO& nio) override;

  int32_t value = 0;

 private:
  RequestContext& ctx_;
  std::weak_ptr<TableTabView> tab_;
  std::string field_;
  int32_t newId_, oldId_;
};

/// Equips an avatar. The sender stores the avatar text in the profile first;
/// `checksum` is the raw Base64 text (the hub's encoding writes "+" as "%2B").
class SetAvatar : public NetDataAnalysisBase {
 public:
  SetAvatar(RequestContext& ctx, std::weak_ptr<AvatarTabView> tab, std::string avatar, int32_t newId, int32_t oldId,
            std::string checksum = {});
  /// Without a tab: both ids -1, no catalogue item changes.
  SetAvatar(RequestContext& ctx, std::string avatar, std::string checksum);
  std::string_view endpoint() const override { return "SetAvatar"; }
  std::vector<std::string> allparams() const override;
  bool Analysis(NetIO& nio) override;

 private:
  RequestContext& ctx_;
  std::weak_ptr<AvatarTabView> tab_;
  std::string avatar_, checksum_;
  int32_t newId_ = -1, oldId_ = -1;
};

}  // namespace pool::ShopNet
