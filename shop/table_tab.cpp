/*
 * Runs the shop's tab for table frames, cloth colours and cloth patterns. OnActivate builds the
 * frame cards and fills the palettes from the lists in GlobalInfo, and the Check methods move the
 * selection, the preview and the price area. The buttons lead to Buy or Equip, which send a
 * request through ShopPorts; replies come back through TableTabLink to rebuild a card or turn a
 * buy button into a use button. A frame card's button carries its own index, while colours and
 * patterns act on the id last selected.
 */
#include "shop/table_tab.h"

#include "core/log.h"
#include "engine/engine.h"
#include "engine/ui/widgets.h"
#include "server/global_info.h"
#include "server/shop_requests.h"
#include "shop/items/catalogue.h"
#include "shop/shop_button_item.h"
#include "shop/shop_cards.h"
#include "shop/shop_ports.h"
#include "shop/shop_widgets.h"
#include "shop/table_model.h"

namespace pool {

using namespace shop_ui;

// Stands between the requests and the tab. Requests get it as a weak pointer, so a reply that
// comes after the tab has let go of its link finds nothing to call. The tab_ reference relies on
// that.
class TableTabLink : public ShopNet::TableTabView {
 public:
  explicit TableTabLink(TableTab& tab) : tab_(tab) {}
  void ShowTableSegment(int32_t id, bool update) override { tab_.ShowTableSegment(id, update); }
  void CheckTableColor(int32_t id) override { tab_.CheckTableColor(id); }
  void CheckTablePattern(int32_t id) override { tab_.CheckTablePattern(id); }
  void ColorBought() override { tab_.ColorBought(); }
  void PatternBought() override { tab_.PatternBought(); }

 private:
  TableTab& tab_;
};

namespace {

const TableItem* At(const std::vector<TableItem>& list, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
  return &list[static_cast<size_t>(index)];
}

// Any price type other than COIN shows the cash picture.
const char* CurrencySprite(PRICE_TYPE type) { return type == PRICE_TYPE::COIN ? "4200-Coins" : "40-Cash"; }

// Until the palette pictures ship, a palette shows its cloth's own colour.
Color ClothColor(int32_t index) {
  // Takes the colour from the match table's own list, so a palette and the table in play agree. An
  // index without a cloth gives the default one.
  const auto c = TableLookOf({index, -1, -1}).cloth;
  return Color::Bytes(c[0], c[1], c[2]);
}

// An empty palette slot or a missing child is passed over, so a layout may lack either.
void Mark(SceneObject* palette, const char* child, bool on) {
  if (SceneObject* o = palette ? palette->FindChild(child) : nullptr) o->SetActive(on);
}

}  // namespace

ShopPorts& TableTab::ports() const { return engine().Context<ShopPorts>(); }
GlobalInfo& TableTab::info() const { return engine().Context<GlobalInfo>(); }

// Buy and Equip hand this link to their requests, so it is made before the tab can be used.
void TableTab::OnCreate() { link = std::make_shared<TableTabLink>(*this); }

// The order counts. The index is reset first so that no card is built as selected. InitTableImages
// comes last because selecting pattern 0 puts that pattern into the preview, which should open
// blank; colour 0 stays in the preview.
void TableTab::OnActivate() {
  tableseg_index = -1;
  ShowTableSegmentPage(0);
  ShowTableColors();
  ShowTablePatterns();
  InitTableImages();
}

void TableTab::Click() {
  if (ports().click) ports().click();
}

void TableTab::InActivePageButtons() {
  SceneObject* buttons = object().FindChild("AvatarPageButtons");
  for (int i = 0; i < 3 && buttons; ++i) {
    SceneObject* button = buttons->FindChild("PageButton" + std::to_string(i));
    if (SceneObject* highlight = button ? button->FindChild("Highlight") : nullptr) highlight->SetActive(false);
  }
}

// ---- Frames -----------------------------------------------------------------------------------

void TableTab::ShowTableSegmentPage(int32_t page) {
  (void)page;  // every card sits on page 0
  for (int32_t index = 0; index < static_cast<int32_t>(info().tableseg_List.size()); ++index) ShowTableSegment(index, true);
}

// Builds one frame card from its list entry and puts it in the slot of the old one. The link calls
// it for a single card, so it must not count on the whole page being rebuilt.
void TableTab::ShowTableSegment(int32_t index, bool update) {
  (void)update;  // a card built again always takes the old one's place
  const TableItem* item = At(info().tableseg_List, index);
  if (!item || !partParent) return;
  // Resized before slot is bound, since growing the vector afterwards would leave that reference
  // dangling.
  if (FrameObjects.size() < info().tableseg_List.size()) FrameObjects.resize(info().tableseg_List.size(), nullptr);
  SceneObject*& slot = FrameObjects[static_cast<size_t>(index)];
  if (slot) engine().Remove(*slot);
  Engine& e = engine();
  // A row of small cards: 21 in three lines of seven.
  const Vec2 at{-300 + static_cast<float>(index % 7) * 62, 40 - static_cast<float>(index / 7) * 62};
  SceneObject& card = Panel(e, "Frame" + std::to_string(index), partParent, {58, 58}, at, kCard);
  slot = &card;
  Button& picture = card.Add<Button>();
  card.Get<Image>()->sprite = item->iconName + "s";
  // A tap on the card itself only previews the frame; buying and using belong to the smaller
  // button on it.
  picture.onClick.Listen([this, index] { CheckTableSegment(index); });
  Group(e, "Back", &card, {58, 58}, {0, 0}).Add<FadeGroup>();
  SceneObject& check = Panel(e, "CheckImage", &card, {14, 14}, {22, 22}, kUse);
  check.SetActive(index == tableseg_index);
  Button& buy = MakeButton(e, "BuyButton", &card, {56, 20}, {0, -20}, "");
  // MakeButton's own label is hidden because the price, "Use" and "In use" texts below take its
  // place.
  buy.object().FindChild("Label")->SetActive(false);
  ShopButtonItem& button = buy.object().Add<ShopButtonItem>();
  button.orgSprite = {"", kBuy};
  button.grnSprite = {"", kUse};
  button.buyText = &Label(e, "Price", &buy.object(), {40, 20}, {6, 0}, TablePriceText(*item), 12, kDark);
  button.useText = &Label(e, "Use", &buy.object(), {56, 20}, {0, 0}, "Use", 12, kDark);
  button.inuseText = &Label(e, "InUse", &buy.object(), {56, 20}, {0, 0}, "In use", 12, kDark);
  Image& cost = *Panel(e, "CostImage", &buy.object(), {10, 10}, {-20, 0}, kGold).Get<Image>();
  cost.sprite = CurrencySprite(item->price_type);

  const ItemCardLook look = FrameCardFor(*item);
  // With keepTemplate the card stays as built above and its button gets no action.
  if (!look.keepTemplate) {
    // Only SHOULDBUY and BOUGHT fill this in. In any other mode, such as USING, SetButton is given
    // an empty action.
    std::function<void()> action;
    if (look.button == PURCHASE_MODE::SHOULDBUY) action = [this, index] { BuyTableFrame(index); };
    if (look.button == PURCHASE_MODE::BOUGHT) action = [this, index] { UseTableFrame(index); };
    button.SetButton(look.button, action);
    cost.object().SetActive(look.costIcon);
    card.FindChild("Back")->Get<FadeGroup>()->alpha = look.backAlpha;
    // The frame in use is ticked too, even when tableseg_index names another card or none. The
    // next CheckTableSegment moves the tick to the card selected.
    if (item->purchase_mode == PURCHASE_MODE::USING) check.SetActive(true);
  }
  card.transform().localScale = {1, 1, 1};
}

// Leaves at most one card ticked. An index without a card, such as -1, unticks them all, and
// without a list entry the preview keeps its picture.
void TableTab::CheckTableSegment(int32_t index) {
  tableseg_index = index;
  for (size_t i = 0; i < FrameObjects.size(); ++i) {
    if (SceneObject* check = FrameObjects[i] ? FrameObjects[i]->FindChild("CheckImage") : nullptr)
      check->SetActive(static_cast<int32_t>(i) == tableseg_index);
  }
  const TableItem* item = At(info().tableseg_List, index);
  if (tableFrame && item) tableFrame->sprite = "frame" + item->fileName;
}

// ---- Palettes -------------------------------------------------------------------------------

void TableTab::ShowTableColors() {
  const std::vector<TableItem>& list = info().tablecolor_List;
  for (size_t i = 0; i < colorPalettes.size(); ++i) {
    SceneObject* palette = colorPalettes[i];
    if (!palette) continue;
    SceneObject* image = palette->FindChild("Image");
    SceneObject* disable = palette->FindChild("Disable");
    // There may be more palettes than items; one past the end of the list has its pictures hidden
    // and is otherwise left alone.
    const bool inCatalogue = i < list.size();
    if (image) image->SetActive(inCatalogue);
    if (disable) disable->SetActive(inCatalogue);
    if (!inCatalogue) continue;
    if (image && image->Get<Image>()) {
      image->Get<Image>()->sprite = list[i].iconName;
      image->Get<Image>()->color = ClothColor(static_cast<int32_t>(i));
    }
    if (SceneObject* enable = palette->FindChild("Enable")) {
      if (enable->Get<Image>()) enable->Get<Image>()->sprite = list[i].iconName;
      // Switched off for each palette here; CheckTableColor(0) below then shows the one selected.
      enable->SetActive(false);
    }
    if (FadeGroup* group = palette->Get<FadeGroup>()) group->alpha = 1;
  }
  // Selecting the first colour brings tablecolor_id, the preview and the price area in line. With
  // an empty list it changes nothing.
  CheckTableColor(0);
}

// Follows the same steps as ShowTableColors, but sets no tint on the pictures, since a pattern has
// no cloth colour of its own.
void TableTab::ShowTablePatterns() {
  const std::vector<TableItem>& list = info().tablepattern_List;
  for (size_t i = 0; i < patternPalettes.size(); ++i) {
    SceneObject* palette = patternPalettes[i];
    if (!palette) continue;
    SceneObject* image = palette->FindChild("Image");
    SceneObject* disable = palette->FindChild("Disable");
    const bool inCatalogue = i < list.size();
    if (image) image->SetActive(inCatalogue);
    if (disable) disable->SetActive(inCatalogue);
    if (!inCatalogue) continue;
    if (image && image->Get<Image>()) image->Get<Image>()->sprite = list[i].iconName;
    if (SceneObject* enable = palette->FindChild("Enable")) {
      if (enable->Get<Image>()) enable->Get<Image>()->sprite = list[i].iconName;
      enable->SetActive(false);
    }
    if (FadeGroup* group = palette->Get<FadeGroup>()) group->alpha = 1;
  }
  CheckTablePattern(0);
}

void TableTab::InitTableImages() {
  if (tablePattern) tablePattern->sprite = "Images/blank";
  if (tableFrame) tableFrame->sprite = "frame00";
}

// An id outside the list returns before anything changes, so tablecolor_id keeps naming the
// earlier choice and the buttons still act on it.
void TableTab::CheckTableColor(int32_t index) {
  const TableItem* item = At(info().tablecolor_List, index);
  if (!item) return;
  tablecolor_id = index;
  if (coinImage) coinImage->sprite = CurrencySprite(item->price_type);
  if (coinText) coinText->text = TablePriceText(*item);
  if (tableColor) {
    tableColor->sprite = "color" + item->fileName;
    tableColor->color = ClothColor(index);
  }
  const ItemCardLook look = PriceAreaFor(*item);
  if (coinImage) coinImage->object().SetActive(look.costIcon);
  if (colorBuyBtn) {
    std::function<void()> action;
    // Both actions capture only the tab and read tablecolor_id when pressed, unlike the frame
    // cards, which capture their index.
    if (look.button == PURCHASE_MODE::SHOULDBUY) action = [this] { BuyTableColor(); };
    if (look.button == PURCHASE_MODE::BOUGHT) action = [this] { UseTableColor(); };
    // Called in every mode, with an empty action for a colour in use, so the button does not stay
    // in the mode of the colour selected before.
    colorBuyBtn->SetButton(look.button, action);
  }
  Click();
  for (size_t i = 0; i < colorPalettes.size(); ++i) {
    Mark(colorPalettes[i], "CheckImage", static_cast<int32_t>(i) == index);
    Mark(colorPalettes[i], "Enable", static_cast<int32_t>(i) == index);
  }
}

void TableTab::CheckTablePattern(int32_t index) {
  const TableItem* item = At(info().tablepattern_List, index);
  if (!item) return;
  tablepattern_index = index;
  if (patternCoinImg) patternCoinImg->sprite = CurrencySprite(item->price_type);
  if (patternPrice) patternPrice->text = TablePriceText(*item);
  const ItemCardLook look = PriceAreaFor(*item);
  if (patternCoinImg) patternCoinImg->object().SetActive(look.costIcon);
  if (patternBuyBtn) {
    std::function<void()> action;
    if (look.button == PURCHASE_MODE::SHOULDBUY) action = [this] { OnBuyPattern(); };
    if (look.button == PURCHASE_MODE::BOUGHT) action = [this] { OnUsePattern(); };
    patternBuyBtn->SetButton(look.button, action);
  }
  // Only the tick moves here. The Enable picture, which a selected colour shows, stays off for
  // patterns.
  for (size_t i = 0; i < patternPalettes.size(); ++i) Mark(patternPalettes[i], "CheckImage", static_cast<int32_t>(i) == index);
  if (tablePattern) tablePattern->sprite = item->fileName;
  Click();
}

// ---- Buying and equipping -------------------------------------------------------------------

void TableTab::Buy(const char* catalogue, int32_t id) {
  Click();
  ShopPorts& p = ports();
  GlobalInfo& g = info();
  const TableItem* item = ShopNet::CatalogueItem(g, catalogue, id);
  if (!item) return;
  if (!item->CanBeBuy(g.coin, g.cash, p.openNotEnough)) return;
  if (!p.send || !p.context || !p.context()) return;
  p.send(std::make_unique<ShopNet::BuyTable>(*p.context(), std::weak_ptr<ShopNet::TableTabView>(link), catalogue, id));
}

// Sends the new id together with the old one from the profile. The profile itself is not changed
// here, and without a sender or context the call does nothing.
void TableTab::Equip(const char* field, int32_t id, int32_t old) {
  ShopPorts& p = ports();
  if (!p.send || !p.context || !p.context()) return;
  p.send(std::make_unique<ShopNet::SetTable>(*p.context(), std::weak_ptr<ShopNet::TableTabView>(link), field, id, old));
}

// The index is stored first, so that the tick is on this card when ShowTableSegment builds it
// again.
void TableTab::BuyTableFrame(int32_t index) {
  tableseg_index = index;
  Buy("tableframe", index);
}
void TableTab::BuyTableColor() { Buy("tablecolor", tablecolor_id); }
void TableTab::OnBuyPattern() { Buy("tablepattern", tablepattern_index); }

// The profile's frame_id goes along as the old value. Tick and preview then move to this card
// whether or not a request could be sent.
void TableTab::UseTableFrame(int32_t index) {
  Click();
  tableseg_index = index;
  Equip("tFrame", index, info().myProfile.table.frame_id);
  CheckTableSegment(index);
}
// Selecting the colour has already moved its mark and the preview, so only the request is left to
// do.
void TableTab::UseTableColor() {
  Click();
  Equip("tColor", tablecolor_id, info().myProfile.table.color_id);
}
void TableTab::OnUsePattern() {
  Click();
  Equip("tPattern", tablepattern_index, info().myProfile.table.pattern_id);
}

// Turns the price area from buying to using without a new selection: the currency icon goes, and
// the button now equips whatever tablecolor_id names when it is pressed.
void TableTab::ColorBought() {
  if (coinImage) coinImage->object().SetActive(false);
  if (colorBuyBtn) colorBuyBtn->SetButton(PURCHASE_MODE::BOUGHT, [this] { UseTableColor(); });
}

// Does for the pattern's price area what ColorBought does for the colour's, with
// tablepattern_index as the id to equip.
void TableTab::PatternBought() {
  if (patternCoinImg) patternCoinImg->object().SetActive(false);
  if (patternBuyBtn) patternBuyBtn->SetButton(PURCHASE_MODE::BOUGHT, [this] { OnUsePattern(); });
}

}  // namespace pool
