/*
 * Builds the shop popup in code and then runs it. The Build functions create the panels, cards and
 * buttons and hand pointers to them to the controller and the tab components; the button handlers
 * lead back into those. The controller reaches the lobby, the store and the game server through
 * ShopPorts, and tests each port before calling it, so an unset port skips its step. BuyBoosts
 * changes GlobalInfo at once and leaves the undo to the request it sends. BuildShopScreen returns
 * with all panels hidden, so a TabClick has to follow before one shows.
 */
#include "shop/shop_scene.h"

#include "core/log.h"
#include "engine/engine.h"
#include "engine/ui/widgets.h"
#include "server/global_info.h"
#include "shop/avatar_tab.h"
#include "shop/cues_tab.h"
#include "shop/items/store_packs.h"
#include "shop/shop_button_item.h"
#include "shop/shop_ports.h"
#include "shop/shop_requests_local.h"
#include "shop/shop_widgets.h"
#include "shop/table_tab.h"

namespace pool {

using namespace shop_ui;

namespace {

// Kept in the engine's context instead of a global variable; the pointer is null while no shop
// exists.
struct Statics {
  ShopScene* instance = nullptr;
};

/// The Powers tab's counts, kept up to date every frame.
class BoostCounts : public Component {
 public:
  // Slot i shows boost type i. A slot is null, and skipped by OnFrame, until BuildPowers fills it.
  std::array<Text*, 4> counts{};

 protected:
  void OnFrame() override {
    const auto& boosts = engine().Context<GlobalInfo>().boosts;
    for (size_t i = 0; i < counts.size(); ++i) {
      if (counts[i]) counts[i]->text = "x" + std::to_string(boosts[i]);
    }
  }
};

// Indexed by boost type, in the order of ShopScene::kBoostPrices. A new type needs an entry in
// both, a slot in BoostCounts and a higher bound in the BuildPowers loop.
constexpr const char* kBoostNames[4] = {"Masse", "Power", "Long line", "Wall line"};
// Shared by the seven panels: they lie in the same place, since TabClick shows one at a time.
constexpr Vec2 kPanelSize{740, 380};
constexpr Vec2 kPanelAt{0, -10};

// Makes the Coins, Cash and Powers panels. TabClick looks up the ShopTabAnimate added here to play
// the opening, and BuildPowers relies on it being there.
SceneObject& TabPanel(Engine& e, const char* name, SceneObject& popup) {
  SceneObject& panel = Group(e, name, &popup, kPanelSize, kPanelAt);
  panel.Add<ShopTabAnimate>();
  panel.SetActive(false);
  return panel;
}

// Goes back through TabClick instead of switching panels itself, so the lobby's own back button
// returns as well. The handler holds shop by reference, so shop must outlive the button.
Button& BackToMenu(Engine& e, const std::string& name, SceneObject& panel, ShopScene& shop) {
  return MakeButton(e, name, &panel, {110, 34}, {-300, 170}, "< Shop", [&shop] { shop.TabClick("Tabs"); },
                    {0.26f, 0.4f, 0.7f, 1});
}

// Gives a button made by MakeButton three texts in place of one. Its own Label is hidden first,
// and that child must exist because the result of FindChild is used unchecked. The three texts
// fill the same spot at the button's full size, so they would overlap if shown together.
ShopButtonItem& ButtonItem(Engine& e, Button& b, float fontSize) {
  const Vec2 size = b.object().rect().sizeAdjust;
  b.object().FindChild("Label")->SetActive(false);
  ShopButtonItem& item = b.object().Add<ShopButtonItem>();
  item.orgSprite = {"", kBuy};
  item.grnSprite = {"", kUse};
  item.buyText = &Label(e, "Buy", &b.object(), size, {0, 0}, "Buy", fontSize, kDark);
  item.useText = &Label(e, "Use", &b.object(), size, {0, 0}, "Use", fontSize, kDark);
  item.inuseText = &Label(e, "InUse", &b.object(), size, {0, 0}, "In use", fontSize, kDark);
  return item;
}

/// The pack cards' price texts, as the store has them (they arrive once the
/// store is ready).
class PackPrices : public Component {
 public:
  std::vector<std::pair<std::string, Text*>> labels;

 protected:
  void OnFrame() override {
    const auto& price = engine().Context<ShopPorts>().price;
    // Without a price port the text is blank.
    for (auto& [id, text] : labels) text->text = price ? price(id) : "";
  }
};

// Lays the cards out in rows of three: i = 4 is column 1, row 1, so x = -250 + 250 = 0 and y = 60
// - 150 = -90. Names and store ids count from 1 but the handler passes the index from 0: CashPack1
// shows the price of cash_1 and its button calls BuyCash(0).
void BuildPacks(Engine& e, ShopScene& shop, SceneObject& panel, bool cash, std::vector<Text*>& prices) {
  const char* what = cash ? "Cash" : "Coins";
  const auto& amounts = cash ? kStoreCashPacks : kStoreCoinPacks;
  PackPrices& shown = panel.Add<PackPrices>();
  for (size_t i = 0; i < amounts.size(); ++i) {
    const int index = static_cast<int>(i);
    const Vec2 at{-250 + static_cast<float>(i % 3) * 250, 60 - static_cast<float>(i / 3) * 150};
    SceneObject& card = Panel(e, std::string(what) + "Pack" + std::to_string(i + 1), &panel, {200, 130}, at, kCard);
    Label(e, "Amount", &card, {190, 40}, {0, 35}, std::to_string(amounts[i]) + " " + what, 22, kGold).bold = true;
    // The same text goes into two lists: the controller's prices, and the labels that PackPrices
    // refreshes.
    prices.push_back(&Label(e, "Price", &card, {190, 30}, {0, -5}, "", 18));
    shown.labels.emplace_back(std::string(cash ? "cash_" : "coins_") + std::to_string(i + 1), prices.back());
    MakeButton(e, std::string("Buy") + what + std::to_string(i + 1), &card, {120, 34}, {0, -45}, "Buy",
               [&shop, index, cash] { cash ? shop.BuyCash(index) : shop.BuyCoin(index); });
  }
}

// Needs a panel from TabPanel, since its ShopTabAnimate is dereferenced without a check. The boost
// type is the index for the count slots, instPositions and colors, so the loop has to push the
// positions in order of id.
void BuildPowers(Engine& e, ShopScene& shop, SceneObject& panel) {
  BoostCounts& counts = panel.Add<BoostCounts>();
  ShopTabAnimate& animate = *panel.Get<ShopTabAnimate>();
  for (int32_t id = 0; id < 4; ++id) {
    // x runs -270, -90, 90, 270, which centres the four cards.
    const Vec2 at{-270 + static_cast<float>(id) * 180, -10};
    SceneObject& card = Panel(e, "Boost" + std::to_string(id), &panel, {160, 220}, at, kCard);
    Label(e, "Name", &card, {150, 30}, {0, 80}, kBoostNames[id], 20).bold = true;
    counts.counts[static_cast<size_t>(id)] = &Label(e, "BoostCount" + std::to_string(id), &card, {150, 40}, {0, 30}, "x0", 28, kGold);
    Label(e, "Price", &card, {150, 30}, {0, -20}, std::to_string(ShopScene::kBoostPrices[static_cast<size_t>(id)]) + " cash", 18);
    Button& buy = MakeButton(e, "BuyBoost" + std::to_string(id), &card, {120, 40}, {0, -75}, "Buy",
                             [&shop, id] { shop.BuyBoosts(id); });
    // Registers the card and its button with the panel's ShopTabAnimate, whose OnButtonClicked is
    // called by BuyBoosts to lock them.
    ShopAnimateItem& item = card.Add<ShopAnimateItem>();
    item.buyButton = &buy;
    animate.items.push_back(&item);
    shop.instPositions.push_back(&Group(e, "PlusOneAt" + std::to_string(id), &card, {60, 40}, {50, 60}));
  }
  shop.colors = {Color::Bytes(255, 120, 80), Color::Bytes(255, 220, 60), Color::Bytes(90, 200, 255), Color::Bytes(140, 255, 140)};
  shop.backButton = &BackToMenu(e, "PowersBack", panel, shop);
}

// Builds the four pages and the 3D overlay. A page, its button and its place in cuePages share one
// index, the number ShwoCuePages takes: 3 is Radient. No cue cards are made here; the tab only
// receives the content objects that hold them.
void BuildCues(Engine& e, ShopScene& shop, SceneObject& panel, SceneObject& overlay) {
  CuesTab& tab = panel.Add<CuesTab>();
  const char* pages[4] = {"Classic", "Premium", "Tournament", "Radient"};
  SceneObject** parents[4] = {&tab.classicPannelParrent, &tab.premiumPannelParrent, &tab.tournamentPannelParrent,
                              &tab.radientPannelParrent};
  for (int i = 0; i < 4; ++i) {
    SceneObject& page = Group(e, std::string(pages[i]) + "Page", &panel, {740, 340}, {0, -20});
    ScrollView& scroll = page.Add<ScrollView>();
    scroll.horizontal = false;
    SceneObject& content = Group(e, std::string(pages[i]) + "Cues", &page, {740, 340}, {0, 0});
    scroll.content = &content;
    *parents[i] = &content;
    tab.cuePages.push_back(&page);
    MakeButton(e, "PageButton" + std::to_string(i), &panel, {120, 30}, {-150 + static_cast<float>(i) * 130, 172},
               pages[i], [&tab, i] { tab.ShwoCuePages(i); }, kGold);
  }
  BackToMenu(e, "CuesBack", panel, shop);

  // The 3D view: one cue at a time, beside the popup, which it hides.
  PerspectiveCueShop& carousel = overlay.Add<PerspectiveCueShop>();
  // The tab and the carousel point at each other, so both have to live equally long.
  carousel.cuesTab = &tab;
  tab.pCueShop = &carousel;
  carousel.cueParent = &Group(e, "CueParent", &overlay, {600, 60}, {0, 60});
  // Pushed in catalogue order, so a position in carousel.cue is also the row's position in
  // catalogue::Cues(). Skipping or sorting rows here would shift the two apart.
  for (const CueRow& row : catalogue::Cues()) {
    SceneObject& model = e.CreateTemplate("CueModel" + std::string(row.fileName));
    model.rect().sizeAdjust = {560, 24};
    model.Add<Image>().color = {0.85f, 0.7f, 0.45f, 1};
    carousel.cue.push_back(&model);
  }
  Label(e, "CueModelName", &overlay, {600, 30}, {0, 110}, "", 24);
  carousel.cuePrise = &Label(e, "CuePrise", &overlay, {200, 40}, {20, -20}, "", 26, kGold);
  carousel.costImage = Panel(e, "CarouselCost", &overlay, {24, 24}, {-90, -20}, kGold).Get<Image>();
  carousel.tounamentText = &Label(e, "CarouselTournament", &overlay, {300, 40}, {0, -20}, "Tournament prize", 24, kGold);
  Button& buy = MakeButton(e, "CarouselBuy", &overlay, {180, 50}, {0, -90}, "");
  ButtonItem(e, buy, 22);
  carousel.buyButton = &buy.object();
  MakeButton(e, "PreviousCue", &overlay, {80, 60}, {-380, 60}, "<", [&carousel] { carousel.PreviousCue(); }, kGold);
  MakeButton(e, "NextCue", &overlay, {80, 60}, {380, 60}, ">", [&carousel] { carousel.NextCue(); }, kGold);
  MakeButton(e, "Close3dView", &overlay, {160, 50}, {0, -170}, "Close", [&shop] { shop.CloseIn3dView(); },
             {0.26f, 0.4f, 0.7f, 1});
}

void BuildAvatars(Engine& e, ShopScene& shop, SceneObject& panel) {
  AvatarTab& tab = panel.Add<AvatarTab>();
  tab.parentOfAvatars = &Group(e, "AvatarCards", &panel, {740, 340}, {0, -20});
  BackToMenu(e, "AvatarsBack", panel, shop);
}

SceneObject& Palette(Engine& e, const std::string& name, SceneObject& content, Vec2 at) {
  SceneObject& palette = Group(e, name, &content, {40, 40}, at);
  palette.Add<FadeGroup>();
  Panel(e, "Image", &palette, {36, 36}, {0, 0}, kLight);
  Panel(e, "Enable", &palette, {40, 40}, {0, 0}, kGold).SetActive(false);
  Panel(e, "CheckImage", &palette, {12, 12}, {14, 14}, kUse).SetActive(false);
  Panel(e, "Disable", &palette, {36, 4}, {0, -18}, kDark);
  return palette;
}

// One loop builds both rows: k = 0 is the colours, k = 1 the patterns, and k decides which of the
// tab's fields a control is stored in. The handlers hold tab by reference, so it must outlive the
// buttons.
void BuildTables(Engine& e, ShopScene& shop, SceneObject& panel, TableTab& tab) {
  SceneObject& parent = Group(e, "Parent", &panel, kPanelSize, {0, 0});
  tab.partParent = &Group(e, "FrameRow", &parent, {440, 200}, {0, 60});
  const char* kinds[2] = {"ColorPanel", "PatternPanel"};
  for (int k = 0; k < 2; ++k) {
    SceneObject& group = Group(e, kinds[k], &parent, {740, 50}, {0, k == 0 ? -70.0f : -130.0f});
    SceneObject& view = Group(e, "Scroll View", &group, {660, 50}, {-40, 0});
    SceneObject& viewport = Group(e, "Viewport", &view, {660, 50}, {0, 0});
    SceneObject& content = Group(e, "Content", &viewport, {660, 50}, {0, 0});
    // Fifteen palettes, each 40 wide and 44 apart: the first sits at -308, the last at -308 + 14 *
    // 44 = 308, so the row is centred.
    for (int i = 0; i < 15; ++i) {
      SceneObject& palette = Palette(e, "Palette" + std::to_string(i), content, {-308 + static_cast<float>(i) * 44, 0});
      Button& pick = palette.Add<Button>();
      if (k == 0) {
        tab.colorPalettes[static_cast<size_t>(i)] = &palette;
        pick.onClick.Listen([&tab, i] { tab.CheckTableColor(i); });
      } else {
        tab.patternPalettes[static_cast<size_t>(i)] = &palette;
        pick.onClick.Listen([&tab, i] { tab.CheckTablePattern(i); });
      }
    }
    Text& price = Label(e, k == 0 ? "ColorPrice" : "PatternPrice", &group, {60, 30}, {310, 10}, "", 16, kGold);
    Image& cost = *Panel(e, k == 0 ? "ColorCost" : "PatternCost", &group, {14, 14}, {285, 10}, kGold).Get<Image>();
    Button& buy = MakeButton(e, k == 0 ? "ColorBuy" : "PatternBuy", &group, {80, 22}, {320, -14}, "");
    ShopButtonItem& item = ButtonItem(e, buy, 14);
    if (k == 0) {
      tab.coinText = &price, tab.coinImage = &cost, tab.colorBuyBtn = &item;
    } else {
      tab.patternPrice = &price, tab.patternCoinImg = &cost, tab.patternBuyBtn = &item;
    }
  }
  // The preview table: frame, cloth and pattern.
  SceneObject& preview = Group(e, "Preview", &parent, {200, 120}, {290, 90});
  // The cloth is 24 smaller than the frame both ways, which leaves a rim of 12 on each side.
  tab.tableFrame = Panel(e, "PreviewFrame", &preview, {200, 120}, {0, 0}, {0.45f, 0.25f, 0.12f, 1}).Get<Image>();
  tab.tableColor = Panel(e, "PreviewColor", &preview, {176, 96}, {0, 0}, kLight).Get<Image>();
  tab.tablePattern = Panel(e, "PreviewPattern", &preview, {80, 50}, {0, 0}, {1, 1, 1, 0.5f}).Get<Image>();
  BackToMenu(e, "TablesBack", panel, shop);
}

}  // namespace

// Null before a shop is created and after it is removed, so callers must check the result.
ShopScene* ShopScene::instance(Engine& engine) { return engine.Context<Statics>().instance; }
ShopPorts& ShopScene::ports() const { return engine().Context<ShopPorts>(); }

void ShopScene::OnCreate() {
  silent = true;
  engine().Context<Statics>().instance = this;
}

// A shop that a newer one has replaced leaves the pointer alone, or it would unregister its
// successor.
void ShopScene::OnRemove() {
  Statics& s = engine().Context<Statics>();
  if (s.instance == this) s.instance = nullptr;
}

// Hides all panels before showing one, so two are never left on together. On Coins and Cash just
// one back button shows: the lobby's if onlyOneShop says true, else the panel's own. Tabs shows
// the lobby's; Powers, Tables, Avatars and Cues hide it, as their own button leads to the tab
// menu.
void ShopScene::TabClick(const std::string& tabname) {
  ShopPorts& p = ports();
  for (SceneObject* panel : {CoinsPanel, CashPanel, PowersPanel, CuesPanel, AvatarsPanel, TablesPanel, TabsPanel}) {
    if (panel) panel->SetActive(false);
  }
  if (!silent && p.click) p.click();
  // Used up by the first switch, even when there is no click port.
  silent = false;
  auto lobbyBack = [&p](bool on) {
    if (p.showLobbyBackButton) p.showLobbyBackButton(on);
  };
  const bool onlyOne = p.onlyOneShop && p.onlyOneShop();
  SceneObject* shown = nullptr;
  if (tabname == "Cash" || tabname == "Coins") {
    shown = tabname == "Cash" ? CashPanel : CoinsPanel;
    SceneObject* ownBack = tabname == "Cash" ? cashBackButton : coinBackButton;
    if (shown) shown->SetActive(true);
    lobbyBack(onlyOne);
    if (ownBack) ownBack->SetActive(!onlyOne);
  } else if (tabname == "Powers" || tabname == "Tables" || tabname == "Avatars") {
    shown = tabname == "Powers" ? PowersPanel : tabname == "Tables" ? TablesPanel : AvatarsPanel;
    if (shown) shown->SetActive(true);
    lobbyBack(false);
  } else if (tabname == "Tabs") {
    shown = TabsPanel;
    if (shown) shown->SetActive(true);
    lobbyBack(true);
  } else if (tabname == "Cues") {
    if (p.menuCanvasCameraSpace) p.menuCanvasCameraSpace(true);
    shown = CuesPanel;
    if (shown) shown->SetActive(true);
    lobbyBack(false);
  } else {
    engine().log().Warning("shop: no tab " + tabname);
    shown = CoinsPanel;  // hidden: its pop-in does nothing
  }
  if (shown) {
    // BuildShopScreen adds no ShopTabAnimate to the Cues, Avatars and Tables panels, so the lookup
    // can come back null.
    if (ShopTabAnimate* animate = shown->Get<ShopTabAnimate>()) animate->OpenTab();
    // An unknown name leaves CoinsPanel hidden, so this check keeps it from being reported as an
    // opened tab.
    if (shown->isActive() && p.tabOpened) p.tabOpened();
  }
}

// All checks come before any change, so an early return leaves the count as it was. Cash equal to
// the price is enough: 3 cash buys type 0 at 3, while 2 opens the not-enough panel. Cash itself is
// not lowered here.
void ShopScene::BuyBoosts(int32_t id) {
  ShopPorts& p = ports();
  if (p.click) p.click();
  if (id < 0 || static_cast<size_t>(id) >= kBoostPrices.size()) return;
  GlobalInfo& info = engine().Context<GlobalInfo>();
  if (info.cash < kBoostPrices[static_cast<size_t>(id)]) {
    if (p.openNotEnough) p.openNotEnough(PRICE_TYPE::CASH);
    return;
  }
  RequestContext* context = p.context ? p.context() : nullptr;
  if (!p.send || !context) {
    engine().log().Warning("shop: boost " + std::to_string(id) + " not bought: no game server");
    return;
  }
  // Counted at once; the request lowers the count again if the server refuses it.
  ++info.boosts[static_cast<size_t>(id)];
  // A boost without a position is still bought but shows no plus-one; one without a colour uses
  // kGold.
  if (static_cast<size_t>(id) < instPositions.size()) {
    Text& plusOne = Label(engine(), "PlusOne", instPositions[static_cast<size_t>(id)], {60, 40}, {0, 0}, "+1", 28,
                          static_cast<size_t>(id) < colors.size() ? colors[static_cast<size_t>(id)] : kGold);
    plusOne.bold = true;
    StartRoutine(DropPlusOne(&plusOne.object()));
  }
  // Sent after the count was raised, so even a Failure that came during send would find the raised
  // count to lower.
  p.send(std::make_unique<BoostPurchase>(*context, id));
  // Locks the cards and the back button for 1 s.
  for (ShopTabAnimate* animate : object().FindAllBelow<ShopTabAnimate>()) {
    animate->OnButtonClicked();
    break;
  }
  StartRoutine(LockBack());
}

// Changes no balance itself: the pack index goes to the port, and without that port a press does
// no more than click.
void ShopScene::BuyCoin(int id) {
  ShopPorts& p = ports();
  if (p.click) p.click();
  if (p.buyCoins) p.buyCoins(id);
}

void ShopScene::BuyCash(int id) {
  ShopPorts& p = ports();
  if (p.click) p.click();
  if (p.buyCash) p.buyCash(id);
}

// Each purchase makes a new label, so without this they would pile up at the boost's position.
Routine ShopScene::DropPlusOne(SceneObject* plusOne) {
  co_await Wait(1.0f);
  engine().Remove(*plusOne);
}

// The pointer is tested again after the wait, as it may have changed in that second.
Routine ShopScene::LockBack() {
  if (backButton) backButton->interactable = false;
  co_await Wait(1.0f);
  if (backButton) backButton->interactable = true;
}

// Hides the overlay but leaves the tab panels as they are, and puts the menu canvas in the same
// mode as TabClick does for Cues.
void ShopScene::CloseIn3dView() {
  ShopPorts& p = ports();
  if (p.show3dView) p.show3dView(false);
  if (uifor3dView) uifor3dView->SetActive(false);
  if (p.menuCanvasCameraSpace) p.menuCanvasCameraSpace(true);
}

// The controller is added first because the handlers built below capture it.
ShopScene& BuildShopScreen(Engine& e, SceneObject& popup) {
  ShopScene& shop = popup.Add<ShopScene>();
  // The tab menu.
  shop.TabsPanel = &Group(e, "TabsPanel", &popup, kPanelSize, kPanelAt);
  shop.TabsPanel->Add<ShopTabAnimate>();
  const char* tabs[6] = {"Coins", "Cash", "Powers", "Cues", "Avatars", "Tables"};
  for (int i = 0; i < 6; ++i) {
    // Two rows of three: i = 4, Avatars, lands at x = -230 + 230 = 0 and y = 60 - 140 = -80.
    const Vec2 at{-230 + static_cast<float>(i % 3) * 230, 60 - static_cast<float>(i / 3) * 140};
    Button& b = MakeButton(e, std::string("Tab") + tabs[i], shop.TabsPanel, {200, 110}, at, tabs[i],
                           [&shop, name = std::string(tabs[i])] { shop.TabClick(name); }, kGold);
    ShopAnimateItem& item = b.object().Add<ShopAnimateItem>();
    shop.TabsPanel->Get<ShopTabAnimate>()->items.push_back(&item);
  }
  shop.TabsPanel->SetActive(false);

  shop.CoinsPanel = &TabPanel(e, "CoinsPanel", popup);
  BuildPacks(e, shop, *shop.CoinsPanel, false, shop.CoinPrices);
  shop.coinBackButton = &BackToMenu(e, "coinBackButton", *shop.CoinsPanel, shop).object();
  shop.CashPanel = &TabPanel(e, "CashPanel", popup);
  BuildPacks(e, shop, *shop.CashPanel, true, shop.CashPrices);
  shop.cashBackButton = &BackToMenu(e, "cashBackButton", *shop.CashPanel, shop).object();

  shop.PowersPanel = &TabPanel(e, "PowersPanel", popup);
  BuildPowers(e, shop, *shop.PowersPanel);

  // The 3D view goes beside the popup, since a child would vanish when the popup is hidden; a
  // popup without a parent has to hold it itself. It must exist before BuildCues, which fills it.
  SceneObject* top = popup.parent() != nullptr ? popup.parent() : &popup;
  shop.uifor3dView = &Panel(e, "CueView3d", top, {900, 420}, {0, 0}, {0.02f, 0.05f, 0.05f, 0.97f});
  shop.CuesPanel = &Group(e, "CuesPanel", &popup, kPanelSize, kPanelAt);
  shop.CuesPanel->SetActive(false);
  BuildCues(e, shop, *shop.CuesPanel, *shop.uifor3dView);
  shop.uifor3dView->SetActive(false);

  shop.AvatarsPanel = &Group(e, "AvatarsPanel", &popup, kPanelSize, kPanelAt);
  shop.AvatarsPanel->SetActive(false);
  BuildAvatars(e, shop, *shop.AvatarsPanel);

  shop.TablesPanel = &Group(e, "TablesPanel", &popup, kPanelSize, kPanelAt);
  shop.TablesPanel->SetActive(false);
  BuildTables(e, shop, *shop.TablesPanel, shop.TablesPanel->Add<TableTab>());
  return shop;
}

}  // namespace pool
