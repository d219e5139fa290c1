/*
 * Builds a grid of avatar cards from the avatar list in GlobalInfo and turns clicks on them into
 * purchase and wear requests. ShowAvatar draws a card from the list's present data, so a change
 * has to reach the list before the card is rebuilt. OnBuy and OnUse send their requests through
 * ShopPorts together with a weak pointer to the tab's link, and the link leads a reply back to
 * ShowAvatar. Wearing also writes the profile before any reply.
 */
#include "shop/avatar_tab.h"

#include "core/log.h"
#include "engine/engine.h"
#include "engine/ui/widgets.h"
#include "server/global_info.h"
#include "server/shop_requests.h"
#include "shop/items/catalogue.h"
#include "shop/shop_button_item.h"
#include "shop/shop_cards.h"
#include "shop/shop_ports.h"
#include "shop/shop_requests_local.h"
#include "shop/shop_widgets.h"

namespace pool {

using namespace shop_ui;

// Holds a plain reference to the tab, so it must not outlive it. The tab keeps it in a shared_ptr
// and requests get a weak_ptr, which lets a request find out that the tab has gone.
class AvatarTabLink : public ShopNet::AvatarTabView {
 public:
  explicit AvatarTabLink(AvatarTab& tab) : tab_(tab) {}
  void ShowAvatar(int32_t id, bool update) override { tab_.ShowAvatar(id, update); }

 private:
  AvatarTab& tab_;
};

namespace {

struct Statics {
  AvatarTab* instance = nullptr;
};

constexpr Vec2 kCardSize{80, 96};

Vec2 CardPlace(int32_t row) {
  return {-320 + static_cast<float>(row % 8) * 88, 150 - static_cast<float>(row / 8) * 100};
}

}  // namespace

AvatarTab* AvatarTab::instance(Engine& engine) { return engine.Context<Statics>().instance; }
ShopPorts& AvatarTab::ports() const { return engine().Context<ShopPorts>(); }
GlobalInfo& AvatarTab::info() const { return engine().Context<GlobalInfo>(); }

void AvatarTab::OnCreate() {
  link = std::make_shared<AvatarTabLink>(*this);
  engine().Context<Statics>().instance = this;
}

// Clears the shared pointer only while it still names this tab, so removing an old tab leaves a
// newer one registered.
void AvatarTab::OnRemove() {
  Statics& s = engine().Context<Statics>();
  if (s.instance == this) s.instance = nullptr;
}

void AvatarTab::OnActivate() {
  scroll = 0;
  ShowPage(0);
}

void AvatarTab::ShowPage(int32_t page) {
  (void)page;  // one page holds every card
  for (int32_t row = 0; row < catalogue::kAvatarCards; ++row) ShowAvatar(row, true);
}

void AvatarTab::ShowAvatar(int32_t row, bool update) {
  const std::vector<TableItem>& list = info().avatar_List;
  if (row < 0 || row >= catalogue::kAvatarCards || static_cast<size_t>(row) >= list.size()) return;
  // Sized to the full card count before `slot` is bound, because a later resize could leave that
  // reference dangling.
  if (avatars.size() < static_cast<size_t>(catalogue::kAvatarCards)) avatars.resize(catalogue::kAvatarCards, nullptr);
  SceneObject*& slot = avatars[static_cast<size_t>(row)];
  if (slot != nullptr) {
    // Without `update` a card that is already there stays as it is.
    if (!update) return;
    engine().Remove(*slot);
    slot = nullptr;
  }
  const TableItem& item = list[static_cast<size_t>(row)];
  Engine& e = engine();
  SceneObject& card = Panel(e, "Avatar" + std::to_string(row), parentOfAvatars, kCardSize, CardPlace(row), kCard);
  slot = &card;
  Image& picture = *Panel(e, "Image", &card, {56, 56}, {0, 14}, kLight).Get<Image>();
  picture.sprite = item.fileName;
  SceneObject& back = Group(e, "Back", &card, kCardSize, {0, 0});
  FadeGroup& backGroup = back.Add<FadeGroup>();
  Button& buy = MakeButton(e, "BuyButton", &card, {74, 24}, {0, -34}, "");
  // The button's own label is hidden because the three texts below, for price, use and in use,
  // take its place.
  buy.object().FindChild("Label")->SetActive(false);
  FadeGroup& buyGroup = buy.object().Add<FadeGroup>();
  ShopButtonItem& button = buy.object().Add<ShopButtonItem>();
  button.orgSprite = {"", kBuy};
  button.grnSprite = {"", kUse};
  button.buyText = &Label(e, "Price", &buy.object(), {50, 24}, {8, 0}, AvatarPriceText(item), 14, kDark);
  button.useText = &Label(e, "Use", &buy.object(), {74, 24}, {0, 0}, "Use", 14, kDark);
  button.inuseText = &Label(e, "InUse", &buy.object(), {74, 24}, {0, 0}, "In use", 14, kDark);
  Image& cost = *Panel(e, "CostImage", &buy.object(), {14, 14}, {-26, 0}, kGold).Get<Image>();
  cost.sprite = item.price_type == PRICE_TYPE::CASH ? "40-Cash" : "4200-Coins";

  const ItemCardLook look = AvatarCardFor(item);
  if (!look.keepTemplate) {
    buyGroup.interactable = true;
    // Only the two modes below get an action; in another mode SetButton receives an empty
    // function.
    std::function<void()> action;
    if (look.button == PURCHASE_MODE::SHOULDBUY) action = [this, row] { OnBuy(row); };
    if (look.button == PURCHASE_MODE::BOUGHT) action = [this, row] { OnUse(row); };
    button.SetButton(look.button, action);
    cost.object().SetActive(look.costIcon);
    backGroup.alpha = look.backAlpha;
  }
  card.transform().localScale = {1, 1, 1};
}

void AvatarTab::OnBuy(int32_t id) {
  ShopPorts& p = ports();
  if (p.click) p.click();
  ShowAvatar(id, true);
  GlobalInfo& g = info();
  if (id < 0 || static_cast<size_t>(id) >= g.avatar_List.size()) return;
  if (!g.avatar_List[static_cast<size_t>(id)].CanBeBuy(g.coin, g.cash, p.openNotEnough)) return;
  // The context is tested for being set and for returning something, since the next statement
  // dereferences its result.
  if (!p.send || !p.context || !p.context()) return;
  p.send(std::make_unique<ShopNet::BuyTable>(*p.context(), std::weak_ptr<ShopNet::AvatarTabView>(link), "data_avatar",
                                             id));
}

void AvatarTab::OnUse(int32_t id) {
  ShopPorts& p = ports();
  if (p.click) p.click();
  GlobalInfo& g = info();
  if (id < 0 || static_cast<size_t>(id) >= g.avatar_List.size()) return;
  Profile& me = g.myProfile;
  // The worn avatar's number, name and type are copied before the profile is overwritten; the
  // request needs them to undo the change.
  const int32_t previous = WornAvatarNumber(me, static_cast<int32_t>(g.avatar_List.size()));
  const std::string previousAvatar = me.avatar, previousType = me.avatar_type;
  const std::string name = g.avatar_List[static_cast<size_t>(id)].fileName;
  // Leaving here keeps the profile untouched when nothing can be sent.
  if (!p.send || !p.context || !p.context()) return;
  // Shown at once; the request puts it back if the server does not take it.
  me.avatar = name;
  me.avatar_type = "i";
  p.send(std::make_unique<AvatarWear>(*p.context(), std::weak_ptr<ShopNet::AvatarTabView>(link), name, id, previous,
                                      previousAvatar, previousType, p.avatarChanged));
  if (p.avatarChanged) p.avatarChanged();
}

// The mode is set before ShowAvatar runs, because the new card takes its look from the list.
void AvatarTab::OnUseFree(int32_t id) {
  GlobalInfo& g = info();
  if (id < 0 || static_cast<size_t>(id) >= g.avatar_List.size()) return;
  g.avatar_List[static_cast<size_t>(id)].purchase_mode = PURCHASE_MODE::BOUGHT;
  ShowAvatar(id, true);
  if (ports().avatarChanged) ports().avatarChanged();
}

}  // namespace pool
