#pragma once
// The lobby's offer banners: a small banner that rotates through the offers'
// small pictures, and an offer view with one page per offer (its big
// picture, its store price on a buy button, and for a timed offer the time
// left). A tap on the small banner opens the view on the offer it shows; a
// page's buy button starts the store purchase; a timed offer that runs out
// while its page is shown leaves the lists, and the banners are rebuilt.

#include <cstdint>
#include <string>
#include <vector>

#include "app/get_links_from_web.h"
#include "engine/component.h"
#include "engine/tween/tween.h"

namespace pool {

class Image;
class LocalizePrice;
class ScrollSnap;
class Text;

/// "{hours}:{minutes}:{seconds}", each at least two digits, days counted into
/// the hours (50 hours show as "50:00:00"); whole seconds.
std::string OfferTimeLeft(float seconds);

/// Removes the offer `productId` from the loader's four lists at its own
/// position; false when no offer has that id.
bool RemoveOffer(GetLinksFromWeb& loader, const std::string& productId);

/// Puts an offer's picture on an image, sized to fit `box` with its aspect
/// kept, and hands its pixels to the window (again, when a sweep of unused
/// pictures let them go meanwhile). A picture without pixels (a failed
/// download) leaves the image a plain panel of the box's size.
void ShowOfferPicture(Engine& engine, Image& image, const PromotionSprite& sprite, Vec2 box);

class PromoManagerScript : public Component {
 public:
  float timeToSwitch = 4.0f;
  Image* promoSmallImage = nullptr;
  /// The room the small picture fits into.
  Vec2 smallPictureBox{200, 90};
  /// The page template (a picture, a buy button, a PromoButtonClick).
  SceneObject* bigPromoPanel = nullptr;
  SceneObject* parent = nullptr;
  int32_t currentPurchaseIndex = 0;
  bool started = false;
  std::vector<PromotionSprite> imageSpite;
  /// The product id of each picture in rotation (page order).
  std::vector<std::string> imageOffers;
  int32_t index = 0;
  SceneObject* smallPromotUI = nullptr;
  SceneObject* bigPromoUI = nullptr;
  ScrollSnap* simpleScrollSnap = nullptr;

  void StartPromotion();
  void OpenBigPromoPage();
  void CloseBigBromo();
  void BuyProduct(const std::string& id);
  /// The pages built by the last StartPromotion, in page order.
  std::vector<SceneObject*> pages;

 protected:
  void OnCreate() override;
  void OnFrame() override;
  void OnRemove() override;

 private:
  Routine Rotate();
  void ShowSmall(size_t i);
  tween::TweenSet tweens_;
};

class PromoButtonClick : public Component {
 public:
  std::string productID;
  std::string price;
  int32_t index = 0;
  SceneObject* buyButtonRect = nullptr;
  SceneObject* timeRect = nullptr;
  std::string buttonPosition;
  std::string timeposition;
  bool useTime = false;
  LocalizePrice* localizePrice = nullptr;
  Text* timeLeftText = nullptr;
  ScrollSnap* simpleScrollSnap = nullptr;

  void Buy();
  void SetPosition();

 protected:
  void OnActivate() override;
  void OnFrame() override;
  void OnCopied(const CopyMap& map) override;

 private:
  bool expired_ = false;
};

/// Builds the small banner, the offer view and the page template in the lobby.
PromoManagerScript& BuildPromoBanners(Engine& engine, SceneObject& root);

}  // namespace pool
