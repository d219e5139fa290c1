/*
 * Draws the shop's cue cards by category and runs the carousel that shows one cue as a 3D model.
 * Both read the cue list in GlobalInfo, and the carousel hands its purchases and equips to the
 * tab, so requests leave from one place. A reply comes back through one of two links to ShowCue,
 * which rebuilds the card and then sets the carousel to the cue last clicked there. Card positions
 * come from the category number lists, not from the cue's row.
 */
#include "shop/cues_tab.h"

#include <algorithm>

#include "core/log.h"
#include "engine/engine.h"
#include "engine/ui/widgets.h"
#include "server/global_info.h"
#include "server/shop_requests.h"
#include "shop/shop_button_item.h"
#include "shop/shop_cards.h"
#include "shop/shop_ports.h"
#include "shop/shop_scene.h"
#include "shop/shop_widgets.h"

namespace pool {

using namespace shop_ui;

/// The cue tab as the purchase and equip replies see it; the purchase's link
/// also reports the cue sold.
class CuesTabLink : public ShopNet::CuesTabView {
 public:
  // `buying` is fixed for the link's life, so the tab needs one link for each kind of request.
  CuesTabLink(CuesTab& tab, bool buying) : tab_(tab), buying_(buying) {}
  void ShowCue(int32_t id, bool update) override {
    // The card is rebuilt before the sale is reported, so a cueBought handler runs with the new
    // card in place.
    tab_.ShowCue(id, update);
    if (buying_) tab_.CueBought(id);
  }

 private:
  CuesTab& tab_;
  bool buying_;
};

namespace {

constexpr Vec2 kCardSize{112, 104};
constexpr int kColumns = 6;

Vec2 CardPlace(size_t position) {
  const auto column = static_cast<float>(position % kColumns), row = static_cast<float>(position / kColumns);
  return {-295 + column * 118, 150 - row * 110};
}

// Makes the button with its three texts stacked in the same spot, for ShopButtonItem to choose
// from by mode. The label that MakeButton adds is switched off so that it does not lie under them.
ShopButtonItem& CardButton(Engine& engine, SceneObject& parent, Vec2 size, Vec2 at) {
  Button& b = MakeButton(engine, "BuyButton", &parent, size, at, "");
  b.object().FindChild("Label")->SetActive(false);
  ShopButtonItem& item = b.object().Add<ShopButtonItem>();
  item.orgSprite = {"", kBuy};
  item.grnSprite = {"", kUse};
  item.buyText = &Label(engine, "Buy", &b.object(), size, {0, 0}, "Buy", 16, kDark);
  item.useText = &Label(engine, "Use", &b.object(), size, {0, 0}, "Use", 16, kDark);
  item.inuseText = &Label(engine, "InUse", &b.object(), size, {0, 0}, "In use", 16, kDark);
  return item;
}

const char* CurrencySprite(PRICE_TYPE type) { return type == PRICE_TYPE::CASH ? "40-Cash" : "4200-Coins"; }

}  // namespace

// Does nothing until both the flag and the effect pointer are set, so call it after filling them
// in.
void CueScript::Inititalize() {
  if (isEffect && mBallEffect) mBallEffect->transform().localPosition = {0, 0, -56};
}

// ---- CuesTab -----------------------------------------------------------------------------------

ShopPorts& CuesTab::ports() const { return engine().Context<ShopPorts>(); }
GlobalInfo& CuesTab::info() const { return engine().Context<GlobalInfo>(); }

// The tab owns both links and requests get weak pointers to them. Each link holds a reference to
// the tab, so neither may be kept alive beyond it.
void CuesTab::OnCreate() {
  link = std::make_shared<CuesTabLink>(*this, false);
  buyLink = std::make_shared<CuesTabLink>(*this, true);
}

// Passes the sold cue on to the cueBought port, if one is set. An id outside the list is dropped,
// as it is used as a subscript.
void CuesTab::CueBought(int32_t id) {
  const std::vector<TableItem>& cues = info().cue_List;
  if (id < 0 || static_cast<size_t>(id) >= cues.size()) return;
  if (const auto& bought = ports().cueBought) bought(cues[static_cast<size_t>(id)], id);
}

// Opens the first page, then rebuilds every card, those on hidden pages too, so the cards match
// the list each time the tab opens.
void CuesTab::OnActivate() {
  ShwoCuePages(0);
  ShowPage();
}

// Returns the map itself, not a copy, because ShowCue erases and inserts through it. Keep the
// cases in step with Parent: a card is filed under the same category as the panel it hangs from.
std::map<int32_t, SceneObject*>& CuesTab::Dictionary(CueTypes type) {
  switch (type) {
    case CueTypes::premium: return premiumCueDictionary;
    case CueTypes::tournament: return tournamentCueDictionary;
    case CueTypes::radient: return radientCueDictionary;
    case CueTypes::classic: break;
  }
  return classicCueDictionary;
}

SceneObject* CuesTab::Parent(CueTypes type) const {
  switch (type) {
    case CueTypes::premium: return premiumPannelParrent;
    case CueTypes::tournament: return tournamentPannelParrent;
    case CueTypes::radient: return radientPannelParrent;
    case CueTypes::classic: break;
  }
  return classicPannelParrent;
}

// Looks through the four maps in turn, since the caller gives no category; null means the cue has
// no card.
SceneObject* CuesTab::CardOf(int32_t row) const {
  for (const auto* map : {&classicCueDictionary, &premiumCueDictionary, &tournamentCueDictionary, &radientCueDictionary}) {
    auto it = map->find(row);
    if (it != map->end()) return it->second;
  }
  return nullptr;
}

// All pages are hidden before the number is checked, so a number out of range leaves none showing.
// A page that opens has its scroll view set back to the start.
void CuesTab::ShwoCuePages(int32_t number) {
  for (SceneObject* page : cuePages) page->SetActive(false);
  if (number < 0 || static_cast<size_t>(number) >= cuePages.size()) return;
  SceneObject* page = cuePages[static_cast<size_t>(number)];
  page->SetActive(true);
  if (ScrollView* scroll = page->FindBelow<ScrollView>(true)) scroll->SetNormalizedPosition({0, 1});
}

void CuesTab::ShowPage() {
  for (int32_t row = 0; row < catalogue::kCueCount; ++row) ShowCue(row, true);
}

// Finds the buttons by name, PageButton0 to PageButton11. A missing button or highlight is
// skipped, so fewer buttons do no harm.
void CuesTab::InActivePageButtons() {
  for (int i = 0; i < 12; ++i) {
    SceneObject* button = object().FindChild("PageButton" + std::to_string(i));
    if (SceneObject* highlight = button ? button->FindChild("Highlight") : nullptr) highlight->SetActive(false);
  }
}

// Builds the card for one cue from the list's present data. The steps depend on their order: the
// category chosen first decides the colour, the map, the parent panel and, near the end, the
// position. The row must lie within both the list and the catalogue count, because it is used as a
// subscript into each.
void CuesTab::ShowCue(int32_t row, bool update) {
  const std::vector<TableItem>& cues = info().cue_List;
  if (row < 0 || static_cast<size_t>(row) >= cues.size() || row >= catalogue::kCueCount) {
    engine().log().Warning("no cue card for cue " + std::to_string(row));
    return;
  }
  const TableItem& item = cues[static_cast<size_t>(row)];
  // 1. The panel whose numbers hold the cue, and its colour.
  for (auto [type, numbers] : {std::pair{CueTypes::classic, classicCueNumber}, std::pair{CueTypes::premium, premiumCueNumber},
                               std::pair{CueTypes::tournament, tournamentCueNumber},
                               std::pair{CueTypes::radient, radientCueNumber}}) {
    // The search does not stop at a match, so if two lists held the same number the later one
    // would decide.
    if (std::find(numbers.begin(), numbers.end(), row) != numbers.end()) cueType = type;
  }
  switch (cueType) {
    case CueTypes::classic: colorToApply = classicColor; break;
    case CueTypes::premium: colorToApply = premiumColor; break;
    case CueTypes::tournament: colorToApply = tournamentColor; break;
    case CueTypes::radient: colorToApply = radientColor; break;
  }
  // 2. A new card in the old one's place.
  std::map<int32_t, SceneObject*>& cards = Dictionary(cueType);
  // The object is removed while the map still holds its pointer; the entry is erased after that,
  // and the new card takes the same key below.
  if (auto old = cards.find(row); old != cards.end() && update) {
    engine().Remove(*old->second);
    cards.erase(old);
  }
  Engine& e = engine();
  SceneObject& card = Panel(e, "Cue" + std::to_string(row), Parent(cueType), kCardSize, {0, 0}, colorToApply);
  CueScript& script = card.Add<CueScript>();
  script.backgroundImage = card.Get<Image>();
  cards[row] = &card;
  if (cueType == CueTypes::classic) card.transform().localPosition.z = -41;
  if (cueType == CueTypes::radient) card.transform().localPosition.z = 0;
  // 3. The 3D view, on this cue.
  script.perspectiveCueButton = &MakeButton(e, "View3d", &card, {26, 26}, {42, 36}, "3D", {}, kGold);
  script.perspectiveCueButton->onClick.Listen([this] { ShowIn3dView(); });
  // A second listener on the same button, which points the carousel at this cue. pCueShop is
  // tested at the click, not now, so the carousel may be attached after the card is built.
  script.perspectiveCueButton->onClick.Listen([this, row] {
    if (pCueShop) pCueShop->SetCurrentCueDetails(row);
  });
  // 4. Picture, price, name.
  script.cueImage = Panel(e, "CueImage", &card, {96, 14}, {0, 20}, {0.85f, 0.7f, 0.45f, 1}).Get<Image>();
  script.cueImage->sprite = item.fileName;
  // The name comes from the catalogue, while picture, price and mode come from the list in
  // GlobalInfo.
  script.cueNameText = &Label(e, "Name", &card, {108, 20}, {0, 38}, std::string(catalogue::Cues()[static_cast<size_t>(row)].cueName), 12);
  script.priceText = &Label(e, "Price", &card, {60, 20}, {10, 0}, ShortPriceText(item.price), 14, kGold);
  script.moneyImage = Panel(e, "CostImage", &card, {16, 16}, {-30, 0}, kGold).Get<Image>();
  script.tournamentText = &Label(e, "TournamentText", &card, {108, 20}, {0, 0}, "Tournament prize", 12, kGold);
  script.button = &CardButton(e, card, {90, 26}, {0, -34});
  // 5. Effect previews on classic and radient cards.
  script.ballEffectsPosition = &Group(e, "EffectAnchor", &card, {10, 10}, {-42, 36});
  if (cueType == CueTypes::classic || cueType == CueTypes::radient) {
    for (SceneObject* effect : particleEffects) {
      // An effect belongs to a cue when its name contains the cue's file name, so renaming either
      // one breaks the link.
      if (effect->name.find(item.fileName) == std::string::npos) continue;
      script.mBallEffect = &e.CopyObject(*effect, script.ballEffectsPosition);
      script.isEffect = true;
      script.Inititalize();
    }
  }
  // 6. The currency icon.
  if (script.moneyImage) script.moneyImage->sprite = CurrencySprite(item.price_type);
  // 7. By mode.
  const CueCardLook look = CueCardFor(item);
  // Stays empty for modes other than these two, which gives the button nothing to call. The row is
  // captured by value because the button outlives this call.
  std::function<void()> action;
  if (look.button == PURCHASE_MODE::SHOULDBUY) action = [this, row] { OnBuy(row); };
  if (look.button == PURCHASE_MODE::BOUGHT) action = [this, row] { OnUse(row); };
  script.button->SetButton(look.button, action);
  script.priceText->object().SetActive(look.price);
  if (script.moneyImage) script.moneyImage->object().SetActive(look.price);
  script.tournamentText->object().SetActive(look.tournamentLabel);
  // 8. Its place among the category's cards.
  const auto numbers = cueType == CueTypes::classic    ? classicCueNumber
                       : cueType == CueTypes::premium  ? premiumCueNumber
                       : cueType == CueTypes::tournament ? tournamentCueNumber
                                                        : radientCueNumber;
  // The index in the category's list sets the place. A cue at index 3 goes to x = -295 + 354 = 59,
  // y = 150, whatever its row number is.
  for (size_t at = 0; at < numbers.size(); ++at) {
    if (numbers[at] == row) card.rect().offset = CardPlace(at);
  }
  // 9. The carousel follows the replies.
  if (pCueShop) pCueShop->SetCurrentCueDetails(pCueShop->currentClickedIndex);
  // 10.
  card.transform().localScale = {1, 1, 1};
}

// Checks the range, then the price against coins and cash, then the connection, and sends only if
// all three pass. The list is not changed here; the new state has to be in it before ShowCue can
// draw it.
void CuesTab::OnBuy(int32_t id) {
  ShopPorts& p = ports();
  if (p.click) p.click();
  buyId = id;
  GlobalInfo& g = info();
  if (id < 0 || static_cast<size_t>(id) >= g.cue_List.size()) return;
  if (!g.cue_List[static_cast<size_t>(id)].CanBeBuy(g.coin, g.cash, p.openNotEnough)) return;
  if (!p.send || !p.context || !p.context()) {
    engine().log().Warning("cue " + std::to_string(id) + " not bought: no game server");
    return;
  }
  // Sent with buyLink, not link, so that the reply also reaches CueBought.
  p.send(std::make_unique<ShopNet::BuyTable>(*p.context(), std::weak_ptr<ShopNet::CuesTabView>(buyLink), "data_cue", id));
}

// Unlike the avatar tab, this leaves the profile alone and sends its present cue_id along with the
// new id.
void CuesTab::OnUse(int32_t id) {
  ShopPorts& p = ports();
  if (p.click) p.click();
  if (!p.send || !p.context || !p.context()) return;
  p.send(std::make_unique<ShopNet::SetCue>(*p.context(), std::weak_ptr<ShopNet::CuesTabView>(link), id,
                                           info().myProfile.cue_id));
}

// The scene's panel and the port are each optional, and one works without the other.
void CuesTab::ShowIn3dView() {
  ShopPorts& p = ports();
  ShopScene* shop = ShopScene::instance(engine());
  if (shop && shop->uifor3dView) shop->uifor3dView->SetActive(true);
  if (p.show3dView) p.show3dView(true);
}

// ---- The carousel -------------------------------------------------------------------------------

void PerspectiveCueShop::SetCurrentCueDetails(int32_t row) {
  // Any number may be stored here, as UpdateCue puts it through WrapCueIndex before using it.
  index = row;
  UpdateCue();
}
void PerspectiveCueShop::NextCue() {
  // May step past the last cue; the wrap in UpdateCue deals with that, as it does when PreviousCue
  // goes below 0.
  ++index;
  UpdateCue();
}
void PerspectiveCueShop::PreviousCue() {
  --index;
  UpdateCue();
}

// Modes other than buy and use are ignored, and the button keeps what it had.
void PerspectiveCueShop::SetButton(PURCHASE_MODE mode, std::function<void()> call) {
  ShopButtonItem* item = buyButton ? buyButton->Get<ShopButtonItem>() : nullptr;
  if (item && (mode == PURCHASE_MODE::SHOULDBUY || mode == PURCHASE_MODE::BOUGHT)) item->SetButton(mode, std::move(call));
}

// Redraws the carousel for `index`: price and icon, then the button, then the model. Call it after
// each change of index, since nothing else here refreshes the display.
void PerspectiveCueShop::UpdateCue() {
  const std::vector<TableItem>& cues = engine().Context<GlobalInfo>().cue_List;
  index = WrapCueIndex(index, static_cast<int32_t>(cues.size()));
  // Has to come before the first subscript, since an empty list has no cue to show.
  if (cues.empty()) return;
  const TableItem& item = cues[static_cast<size_t>(index)];
  if (cuePrise) cuePrise->text = ShortPriceText(item.price);
  if (costImage) costImage->sprite = item.price_type == PRICE_TYPE::CASH ? cashSprite : coinSprite;
  if (item.purchase_mode != PURCHASE_MODE::FREE) {
    const CueCardLook look = CarouselFor(item);
    if (tounamentText) tounamentText->object().SetActive(look.tournamentLabel);
    if (cuePrise) cuePrise->object().SetActive(look.price);
    if (costImage) costImage->object().SetActive(look.price);
    if (buyButton) {
      // A tournament cue hides the button, so no action is set for it below.
      buyButton->SetActive(look.button != PURCHASE_MODE::TOURNAMENT);
      if (auto* button = buyButton->Get<ShopButtonItem>()) {
        // A copy for the handlers to capture. Reading `index` at the click could name another cue
        // once the carousel has moved on.
        const int32_t shown = index;
        std::function<void()> action;
        if (look.button == PURCHASE_MODE::SHOULDBUY) action = [this, shown] { OnBuy(shown); };
        if (look.button == PURCHASE_MODE::BOUGHT) action = [this, shown] { OnUse(shown); };
        if (look.button != PURCHASE_MODE::TOURNAMENT) button->SetButton(look.button, action);
      }
    }
  }
  // The model: the first whose name holds the cue's file name.
  if (cueParent) {
    // The loop runs over a copy of the child list, so removing children cannot upset the
    // iteration.
    for (SceneObject* child : std::vector<SceneObject*>(cueParent->children())) engine().Remove(*child);
    for (SceneObject* model : cue) {
      if (model->name.find(item.fileName) == std::string::npos) continue;
      engine().CopyObject(*model, cueParent);
      break;
    }
  }
}

void PerspectiveCueShop::OnBuy(int32_t id) {
  if (!cuesTab) return;
  // Recorded before the request goes out, because ShowCue uses it to bring the carousel back to
  // this cue when the reply arrives.
  currentClickedIndex = id;
  buyId = id;
  cuesTab->OnBuy(id);
}

void PerspectiveCueShop::OnUse(int32_t id) {
  // Recorded first for the same reason as in OnBuy, and here even when no tab is attached.
  currentClickedIndex = id;
  if (cuesTab) cuesTab->OnUse(id);
}

}  // namespace pool
