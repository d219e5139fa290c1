#pragma once
// The shop's Cues tab: 50 cue cards in four category panels, bought for coins
// or cash and equipped through the game server, and the 3D view's carousel
// that shows one cue at a time with the same actions. Nothing changes here
// before a reply: the replies rebuild the cards they touch.

#include <cstdint>
#include <map>
#include <span>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/ui/canvas.h"
#include "shop/items/catalogue.h"

namespace pool {

class Button;
class GlobalInfo;
class Image;
class PerspectiveCueShop;
class ShopButtonItem;
struct ShopPorts;
class Text;

/// One cue card.
class CueScript : public Component {
 public:
  Image *backgroundImage = nullptr, *cueImage = nullptr, *moneyImage = nullptr;
  Text *cueNameText = nullptr, *priceText = nullptr, *tournamentText = nullptr;
  Button* perspectiveCueButton = nullptr;
  SceneObject* ballEffectsPosition = nullptr;
  SceneObject* mBallEffect = nullptr;
  bool isEffect = false;
  ShopButtonItem* button = nullptr;
  /// Puts an attached effect preview in front of the card.
  void Inititalize();
};

class CuesTab : public Component {
 public:
  SceneObject* cardTemplate = nullptr;
  SceneObject *classicPannelParrent = nullptr, *premiumPannelParrent = nullptr, *tournamentPannelParrent = nullptr,
              *radientPannelParrent = nullptr;
  Color classicColor{0.2f, 0.35f, 0.3f, 1}, premiumColor{0.3f, 0.22f, 0.45f, 1},
      tournamentColor{0.45f, 0.32f, 0.12f, 1}, radientColor{0.12f, 0.3f, 0.5f, 1};
  Color colorToApply;
  /// The cue numbers of each panel, in card order.
  std::span<const int32_t> classicCueNumber = catalogue::CueNumbers(CueTypes::classic),
                           premiumCueNumber = catalogue::CueNumbers(CueTypes::premium),
                           tournamentCueNumber = catalogue::CueNumbers(CueTypes::tournament),
                           radientCueNumber = catalogue::CueNumbers(CueTypes::radient);
  std::map<int32_t, SceneObject*> classicCueDictionary, premiumCueDictionary, tournamentCueDictionary,
      radientCueDictionary;
  CueTypes cueType = CueTypes::classic;
  /// Effect preview templates; one belongs to every cue whose file name its name contains.
  std::vector<SceneObject*> particleEffects;
  /// The tab's pages (one per category panel), each with a vertical scroll view.
  std::vector<SceneObject*> cuePages;
  PerspectiveCueShop* pCueShop = nullptr;
  int32_t buyId = -1;

  /// Shows page `number` scrolled to its top.
  void ShwoCuePages(int32_t number);
  /// Rebuilds all 50 cards.
  void ShowPage();
  /// (Re)builds the card of cue `row`, replacing the one it had.
  void ShowCue(int32_t row, bool update);
  void OnBuy(int32_t id);
  void OnUse(int32_t id);
  void ShowIn3dView();
  /// Hides the "Highlight" of the tab's page buttons.
  void InActivePageButtons();

  /// The card now showing cue `row`, or null.
  SceneObject* CardOf(int32_t row) const;

  /// The view the requests refresh: it lives as long as this tab.
  std::shared_ptr<class CuesTabLink> link, buyLink;
  /// The server's purchase reply for cue `id` arrived: the shop reports it.
  void CueBought(int32_t id);

 protected:
  void OnCreate() override;
  void OnActivate() override;

 private:
  friend class PerspectiveCueShop;
  std::map<int32_t, SceneObject*>& Dictionary(CueTypes type);
  SceneObject* Parent(CueTypes type) const;
  ShopPorts& ports() const;
  GlobalInfo& info() const;
};

/// The carousel of the 3D view.
class PerspectiveCueShop : public Component {
 public:
  /// The 3D cue models, one per cue, found by a name holding its file name.
  std::vector<SceneObject*> cue;
  SceneObject* cueParent = nullptr;
  Text* cuePrise = nullptr;
  Image* costImage = nullptr;
  std::string coinSprite = "4200-Coins", cashSprite = "40-Cash";
  Text* tounamentText = nullptr;
  SceneObject* buyButton = nullptr;
  CuesTab* cuesTab = nullptr;
  int32_t index = 0;
  int32_t currentClickedIndex = 0;
  int32_t buyId = -1;

  void SetCurrentCueDetails(int32_t row);
  void NextCue();
  void PreviousCue();
  void OnBuy(int32_t id);
  void OnUse(int32_t id);
  /// Replaces the buy button's action for SHOULDBUY and BOUGHT.
  void SetButton(PURCHASE_MODE mode, std::function<void()> call);

 private:
  void UpdateCue();
};

}  // namespace pool
