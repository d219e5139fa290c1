/*
 * Turns the loader's offer lists into a view of pages and a small picture that changes on a timer.
 * BuildPromoBanners makes the widgets and a hidden page template; the manager's OnFrame then waits
 * for the loaded lists and calls StartPromotion, which copies the template once per shown offer
 * and starts Rotate. The lists run in parallel, so one position means the same offer in each of
 * them. The started flag is the rebuild switch: the list-changed callback and a page that runs out
 * just clear it, and the manager's next OnFrame does the work.
 */
#include "app/promo_manager_script.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "app/game_manager.h"
#include "app/purchaser.h"
#include "app/screen_parts.h"
#include "app/scroll_snap.h"
#include "core/log.h"
#include "engine/engine.h"
#include "engine/ui/pictures.h"
#include "engine/ui/widgets.h"

namespace pool {

std::string OfferTimeLeft(float seconds) {
  // Anything not above zero, NaN included, counts as 0. Fractions are dropped: 3725.9 becomes 3725
  // and prints as 01:02:05.
  const int64_t whole = seconds > 0 ? static_cast<int64_t>(std::floor(seconds)) : 0;
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(whole / 3600),
                static_cast<long long>(whole / 60 % 60), static_cast<long long>(whole % 60));
  return text;
}

bool RemoveOffer(GetLinksFromWeb& loader, const std::string& productId) {
  auto& links = loader._promotions.promotionLinks;
  // Stops at the first match, so a second offer with the same id would stay.
  auto found = std::find_if(links.begin(), links.end(),
                            [&](const PromotionLinks& p) { return p.inAppPurchaseId == productId; });
  if (found == links.end()) return false;
  const auto k = found - links.begin();
  links.erase(found);
  // Erasing the same position keeps later offers lined up across the lists. A list too short to
  // have an entry there is left alone: with k = 1, a list of one picture keeps it.
  auto drop = [k](auto& list) {
    if (k < static_cast<long>(list.size())) list.erase(list.begin() + k);
  };
  drop(loader.loadedTextureBig);
  drop(loader.loadedTextureSmall);
  drop(loader.timeLeftForOffer);
  return true;
}

void ShowOfferPicture(Engine& e, Image& image, const PromotionSprite& sprite, Vec2 box) {
  // Set before the early return, so that a plain panel has the full box size; a real picture
  // overrides it at the end.
  image.object().rect().sizeAdjust = box;
  UiPictures& pictures = e.Context<UiPictures>();
  // The order matters: Put runs just when the name is not held yet, and a failed Put falls back to
  // the plain panel.
  if (!sprite.pixels || sprite.spriteName.empty() ||
      (!pictures.Has(sprite.spriteName) && !pictures.Put(sprite.spriteName, *sprite.pixels))) {
    image.sprite.clear();
    image.color = {0.2f, 0.3f, 0.5f, 1};
    return;
  }
  image.sprite = sprite.spriteName;
  // Clears the blue that an earlier call without a picture may have left on this image.
  image.color = {1, 1, 1, 1};
  // The tighter side decides. A 400x100 picture in a 200x90 box gives min(0.5, 0.9) = 0.5, so it
  // shows at 200x50.
  const float scale = std::min(box.x / static_cast<float>(sprite.pixels->width),
                               box.y / static_cast<float>(sprite.pixels->height));
  image.object().rect().sizeAdjust = {sprite.pixels->width * scale, sprite.pixels->height * scale};
}

// ---- PromoManagerScript ----------------------------------------------------------------------

void PromoManagerScript::OnCreate() {
  // Clearing the flag puts the rebuild off to OnFrame instead of doing it inside the caller. The
  // callback holds this, which is why OnRemove has to reset it.
  engine().Context<OfferListChanged>().rebuild = [this] { started = false; };
}

void PromoManagerScript::OnRemove() { engine().Context<OfferListChanged>().rebuild = nullptr; }

void PromoManagerScript::OnFrame() {
  tweens_.Update(engine().clock().deltaTime());
  GetLinksFromWeb* loader = GetLinksFromWeb::instance(engine());
  GameManager* manager = GameManager::instance(engine());
  const bool cameFromGame = manager != nullptr && manager->isCameFromGame;
  // While the lists are loading or isCameFromGame is set, started stays false, so the start is
  // delayed rather than lost.
  if (loader != nullptr && loader->hasLoaded && !started && !cameFromGame) {
    started = true;
    StartPromotion();
  }
}

void PromoManagerScript::StartPromotion() {
  // The old Rotate and its tweens must end before the lists are emptied; otherwise two rotations
  // would move the same picture.
  StopAllRoutines();
  tweens_ = tween::TweenSet{};
  if (smallPromotUI) smallPromotUI->SetActive(false);
  imageSpite.clear();
  imageOffers.clear();
  for (SceneObject* page : pages) engine().Remove(*page);
  pages.clear();
  GetLinksFromWeb* loader = GetLinksFromWeb::instance(engine());
  if (loader == nullptr) return;
  // The pictures of offers that left the lists (bought, run out) go, their textures with them.
  engine().Context<UiPictures>().DropUnless([loader](const std::string& name) {
    // Matches the prefix at the start of the name, so pictures belonging to other screens are
    // kept.
    if (name.rfind(kOfferPicturePrefix, 0) != 0) return true;
    for (const auto* list : {&loader->loadedTextureBig, &loader->loadedTextureSmall})
      for (const PromotionSprite& s : *list)
        if (s.spriteName == name) return true;
    return false;
  });
  const auto& offers = loader->_promotions.promotionLinks;
  // Comes after the sweep, so an empty list still releases its pictures. Since started remains
  // set, nothing is retried until something clears it.
  if (!loader->hasLoaded || offers.empty() || bigPromoPanel == nullptr || parent == nullptr) {
    if (smallPromotUI) smallPromotUI->SetActive(false);
    return;
  }
  // Untimed offers pass at once. A timed one needs an entry with time left, so a missing entry
  // hides it.
  auto shown = [&](size_t i) {
    return offers[i].useTime != "1" || (i < loader->timeLeftForOffer.size() && loader->timeLeftForOffer[i] > 0);
  };
  for (size_t i = 0; i < offers.size(); ++i) {
    if (!shown(i)) continue;
    const PromotionLinks& offer = offers[i];
    if (SceneObject* picture = bigPromoPanel->FindChild("PromoPicture")) {
      // Stands in for a missing entry and leads ShowOfferPicture to its plain panel.
      static const PromotionSprite kNone;
      const PromotionSprite& big = i < loader->loadedTextureBig.size() ? loader->loadedTextureBig[i] : kNone;
      ShowOfferPicture(engine(), *picture->Get<Image>(), big, bigPromoPanel->rect().sizeAdjust);
    }
    // The values go onto the template because the page is made by copying it; they have to be in
    // place before CopyObject.
    PromoButtonClick& t = *bigPromoPanel->Get<PromoButtonClick>();
    t.productID = offer.inAppPurchaseId;
    t.price = offer.offerPrise;
    t.buttonPosition = offer.buttonPosition;
    t.timeposition = offer.timePostion;
    t.useTime = offer.useTime == "1";
    // This is the position in the loader's lists, not the page number. If offer 0 is hidden, offer
    // 1 becomes page 0 but keeps index 1, which finds its remaining time.
    t.index = static_cast<int32_t>(i);
    t.simpleScrollSnap = simpleScrollSnap;
    SceneObject& page = engine().CopyObject(*bigPromoPanel, parent);
    page.name = "PromoPage" + std::to_string(pages.size());
    // The listener must hold the copy's component, not the template's, or each button would buy
    // the offer filled in last.
    PromoButtonClick* click = page.Get<PromoButtonClick>();
    if (SceneObject* buy = page.FindChild("PromoBuy"))
      buy->Get<Button>()->onClick.Listen([click] { click->Buy(); });
    // pages.size() is still the number of earlier pages here: with a spacing of 800 the third page
    // lands at 1600.
    page.rect().offset = {simpleScrollSnap ? simpleScrollSnap->panelSpacing * static_cast<float>(pages.size()) : 0, 0};
    // Comes after the fields are filled, because PromoButtonClick::OnActivate passes the id and
    // price on to the label.
    page.SetActive(true);
    pages.push_back(&page);
  }
  // Uses the same test as the page loop and adds a blank for a missing picture, so entry n here
  // belongs to page n. OpenBigPromoPage relies on that.
  for (size_t i = 0; i < offers.size(); ++i) {
    if (!shown(i)) continue;
    if (i < loader->loadedTextureSmall.size()) imageSpite.push_back(loader->loadedTextureSmall[i]);
    else imageSpite.emplace_back();
    imageOffers.push_back(offers[i].inAppPurchaseId);
  }
  if (simpleScrollSnap) simpleScrollSnap->panelCount = std::max<int>(1, static_cast<int>(pages.size()));
  if (smallPromotUI) smallPromotUI->SetActive(true);
  index = 0;
  if (promoSmallImage != nullptr) {
    SceneObject& picture = promoSmallImage->object();
    // Stays hidden until Rotate first calls ShowSmall, timeToSwitch plus half a second later (4.5
    // seconds by default).
    picture.SetActive(false);
    const float from = picture.rect().offset.y;
    tweens_.To<float>(from, 15.0f, 0.5f, [&picture](float y) { picture.rect().offset.y = y; }, tween::TweenOptions{.ease = tween::Ease::InCubic});
  }
  // Has to follow the filling of imageSpite, since Rotate ends at once on an empty list.
  StartRoutine(Rotate());
}

void PromoManagerScript::ShowSmall(size_t i) {
  if (promoSmallImage == nullptr) return;
  promoSmallImage->object().SetActive(true);
  // An index past the end leaves the previous picture in place.
  if (i < imageSpite.size()) ShowOfferPicture(engine(), *promoSmallImage, imageSpite[i], smallPictureBox);
}

// One round waits, slides the picture to -300, swaps it and slides it back to 15. The slide back
// overlaps the next wait, so with the default 4 seconds the picture rests for about 3.5.
Routine PromoManagerScript::Rotate() {
  std::mt19937 pick(std::random_device{}());
  while (!imageSpite.empty() && promoSmallImage != nullptr) {
    co_await Wait(timeToSwitch);
    SceneObject* picture = &promoSmallImage->object();
    tweens_.To<float>(picture->rect().offset.y, -300.0f, 0.5f, [picture](float y) { picture->rect().offset.y = y; },
               tween::TweenOptions{.ease = tween::Ease::InCubic});
    // Matches the length of the slide, so the swap happens once the picture has reached -300.
    co_await Wait(0.5f);
    GetLinksFromWeb* loader = GetLinksFromWeb::instance(engine());
    const bool several = loader != nullptr && loader->_promotions.promotionLinks.size() > 1;
    // Both bounds are inclusive, hence the minus one; the loop condition keeps the list from being
    // empty. The draw may pick the same picture twice running.
    index = several ? static_cast<int32_t>(std::uniform_int_distribution<size_t>(0, imageSpite.size() - 1)(pick)) : 0;
    ShowSmall(static_cast<size_t>(index));
    tweens_.To<float>(picture->rect().offset.y, 15.0f, 0.5f, [picture](float y) { picture->rect().offset.y = y; },
               tween::TweenOptions{.ease = tween::Ease::InCubic});
  }
}

void PromoManagerScript::OpenBigPromoPage() {
  if (bigPromoUI) bigPromoUI->SetActive(true);
  // index counts pages, as set by Rotate. The rotation goes on behind the open view, but later
  // changes to index do not move it.
  if (simpleScrollSnap) simpleScrollSnap->JumpToScreen(index);
  if (smallPromotUI) smallPromotUI->SetActive(false);
}

void PromoManagerScript::CloseBigBromo() {
  if (bigPromoUI) bigPromoUI->SetActive(false);
  if (smallPromotUI) smallPromotUI->SetActive(true);
}

void PromoManagerScript::BuyProduct(const std::string& id) {
  engine().log().Info("promotion: buy " + id);
  // Without a Purchaser the request is just logged.
  if (Purchaser* p = Purchaser::instance(engine())) p->BuyProductID(id);
}

// ---- PromoButtonClick ----------------------------------------------------------------------------

void PromoButtonClick::OnActivate() {
  if (localizePrice != nullptr) {
    // Both platforms get the same id. Refresh comes last so that it works with the new values.
    localizePrice->productIdandroid = productID;
    localizePrice->productIdIos = productID;
    localizePrice->price = price;
    localizePrice->Refresh();
  }
  if (timeRect != nullptr) timeRect->SetActive(useTime);
}

// Swaps pointers into the template for the copy's own objects. simpleScrollSnap is left out
// because the pager lies outside the page and is shared by the copies.
void PromoButtonClick::OnCopied(const CopyMap& map) {
  buyButtonRect = map.Of(buyButtonRect);
  timeRect = map.Of(timeRect);
  localizePrice = map.Of(localizePrice);
  timeLeftText = map.Of(timeLeftText);
}

// Records the offer's list position before the purchase starts, then closes the view without
// waiting for the outcome.
void PromoButtonClick::Buy() {
  PromoManagerScript* manager = engine().FindComponent<PromoManagerScript>();
  if (manager != nullptr) manager->currentPurchaseIndex = index;
  if (Purchaser* p = Purchaser::instance(engine())) p->BuyProductID(productID);
  engine().log().Info("Buy" + productID);
  if (manager != nullptr) manager->CloseBigBromo();
}

void PromoButtonClick::SetPosition() {
  // Anchors and pivot share one point, and the side inset is negated on the right to point
  // inwards: "r" for the buy button gives anchor (1, 0) and offset (-5, 5). Any other text leaves
  // the object where it is.
  auto place = [](SceneObject* o, const std::string& where, float side, float up) {
    if (o == nullptr) return;
    Vec2 anchor;
    Vec2 at;
    if (where == "l") anchor = {0, 0}, at = {side, up};
    else if (where == "c") anchor = {0.5f, 0}, at = {0, up};
    else if (where == "r") anchor = {1, 0}, at = {-side, up};
    else return;
    o->rect().anchorFrom = o->rect().anchorTo = o->rect().pivot = anchor;
    o->rect().offset = at;
  };
  place(buyButtonRect, buttonPosition, 5, 5);
  place(timeRect, timeposition, 15, 15);
}

void PromoButtonClick::OnFrame() {
  // expired_ lets the run-out steps below happen once, even if the page lives on for another frame
  // before the rebuild.
  if (!useTime || expired_) return;
  GetLinksFromWeb* loader = GetLinksFromWeb::instance(engine());
  if (loader == nullptr || index < 0 || static_cast<size_t>(index) >= loader->timeLeftForOffer.size()) return;
  const float left = loader->timeLeftForOffer[static_cast<size_t>(index)];
  if (left > 0) {
    if (timeLeftText != nullptr) timeLeftText->text = OfferTimeLeft(left);
    return;
  }
  expired_ = true;
  PromoManagerScript* manager = engine().FindComponent<PromoManagerScript>();
  // With fewer than two panels there is no other offer to turn to, so the banner and the view are
  // both hidden.
  if (simpleScrollSnap != nullptr && simpleScrollSnap->panelCount < 2 && manager != nullptr) {
    if (manager->smallPromotUI) manager->smallPromotUI->SetActive(false);
    if (manager->bigPromoUI) manager->bigPromoUI->SetActive(false);
  }
  // By product id: a page built earlier may no longer sit at its list position
  // when another offer ran out in the same frame.
  RemoveOffer(*loader, productID);
  engine().log().Info("promotion: " + productID + " ran out");
  // Just asks for a rebuild: calling StartPromotion here would remove this page while its own
  // OnFrame is running.
  if (manager != nullptr) manager->started = false;
}

// ---- The lobby's banners -------------------------------------------------------------------------

PromoManagerScript& BuildPromoBanners(Engine& e, SceneObject& root) {
  using namespace screen;
  // The script gets an object beside the banner and the view, so hiding either does not hide the
  // script's own object.
  SceneObject& holder = e.CreateObject("PromoManager", &root);
  PromoManagerScript& manager = holder.Add<PromoManagerScript>();

  SceneObject& small = e.CreateObject("SmallPromo", &root);
  small.rect().sizeAdjust = {220, 110};
  small.rect().offset = {-510, -150};
  manager.smallPromotUI = &small;
  // Height 15 is the resting place that the slides in StartPromotion and Rotate return to.
  Button& open = MakeButton(e, "SmallPromoPicture", &small, manager.smallPictureBox, {0, 15}, "",
                            [&manager] { manager.OpenBigPromoPage(); });
  manager.promoSmallImage = open.object().Get<Image>();
  small.SetActive(false);

  SceneObject& view = Panel(e, "BigPromo", &root, {900, 520}, {0, 0}, {0.05f, 0.08f, 0.12f, 0.97f});
  manager.bigPromoUI = &view;
  SceneObject& pager = e.CreateObject("PromoPager", &view);
  pager.rect().sizeAdjust = {800, 440};
  ScrollSnap& snap = pager.Add<ScrollSnap>();
  // Equals the pager's width, so neighbouring pages lie outside it; pages are 780 wide, which
  // leaves a gap of 20.
  snap.panelSpacing = 800;
  SceneObject& content = e.CreateObject("PromoPages", &pager);
  content.rect().sizeAdjust = {800, 440};
  snap.content = &content;
  manager.simpleScrollSnap = &snap;
  manager.parent = &content;
  MakeButton(e, "CloseBigPromo", &view, {160, 44}, {0, -236}, "Close", [&manager] { manager.CloseBigBromo(); });
  view.SetActive(false);

  // The page template stays hidden in the view; pages are its copies.
  SceneObject& page = e.CreateObject("PromoPageTemplate", &view);
  page.rect().sizeAdjust = {780, 420};
  page.Add<Image>().color = {0.2f, 0.3f, 0.5f, 1};
  PromoButtonClick& click = page.Add<PromoButtonClick>();
  // The offer's big picture fills the page under its button and label.
  SceneObject& picture = e.CreateObject("PromoPicture", &page);
  picture.rect().sizeAdjust = page.rect().sizeAdjust;
  picture.Add<Image>().color = {0.2f, 0.3f, 0.5f, 1};
  // Gets no action here: StartPromotion finds it by this name in each copy and connects it there.
  // PromoPicture is also looked up by name.
  Button& buy = MakeButton(e, "PromoBuy", &page, {220, 60}, {0, -150}, "");
  Text& priceLabel = Label(e, "PromoPrice", &buy.object(), {210, 50}, {0, 0}, "", 26);
  click.localizePrice = &priceLabel.object().Add<LocalizePrice>();
  click.localizePrice->localPriceText = &priceLabel;
  // A pointer set here to something inside the page also needs a line in OnCopied.
  click.buyButtonRect = &buy.object();
  click.timeLeftText = &Label(e, "PromoTimeLeft", &page, {200, 40}, {0, -90}, "", 26);
  click.timeRect = &click.timeLeftText->object();
  manager.bigPromoPanel = &page;
  page.SetActive(false);
  return manager;
}

}  // namespace pool
