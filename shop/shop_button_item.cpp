/*
 * Switches a shop card's button between purchase modes, pops a tab's cards in one after another
 * and moves a rectangle by arrow clicks. Opening a tab runs PopIn, which shrinks the cards and
 * then calls AnimateOut on them in turn; each card's own Grow routine brings it back to the scale
 * recorded in OnCreate. The timed steps are coroutines, so the cards must outlive the waits.
 */
#include "shop/shop_button_item.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/ui/widgets.h"

namespace pool {

// ---- ShopButtonItem -------------------------------------------------------------------------

Image* ShopButtonItem::buttonImage() const { return object().Get<Image>(); }
Button* ShopButtonItem::buttonInstance() const { return object().Get<Button>(); }

void ShopButtonItem::Labels(bool buy, bool use, bool inuse) {
  if (buyText) buyText->object().SetActive(buy);
  if (useText) useText->object().SetActive(use);
  if (inuseText) inuseText->object().SetActive(inuse);
}

void ShopButtonItem::SetButton(PURCHASE_MODE mode, std::function<void()> call) {
  Image* image = buttonImage();
  Button* button = buttonInstance();
  auto paint = [image](const ButtonPicture& p) {
    if (!image) return;
    image->sprite = p.sprite;
    image->color = p.color;
  };
  // Old listeners go first, because a second SetButton would otherwise leave the earlier action
  // bound beside the new one. An empty `call` leaves the button without an action.
  auto bind = [button, &call] {
    if (!button) return;
    button->onClick.RemoveAllListeners();
    if (call) button->onClick.Listen(call);
  };
  switch (mode) {
    case PURCHASE_MODE::SHOULDBUY:
      paint(orgSprite);
      Labels(true, false, false);
      bind();
      break;
    case PURCHASE_MODE::BOUGHT:
      paint(grnSprite);
      Labels(false, true, false);
      bind();
      break;
    case PURCHASE_MODE::TOURNAMENT:
      // No branch here activates the object again, so a card reused for another mode must be shown
      // by its caller.
      object().SetActive(false);
      break;
    case PURCHASE_MODE::USING:
      paint(grnSprite);
      Labels(false, false, true);
      if (button) button->onClick.RemoveAllListeners();
      break;
    case PURCHASE_MODE::FREE:
      break;
  }
}

// ---- Pop-in ----------------------------------------------------------------------------------

namespace {

float Distance(Vec3 a, Vec3 b) {
  const Vec3 d = a - b;
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

}  // namespace

// Must run before Init zeroes the scale, or Grow's target would be zero.
void ShopAnimateItem::OnCreate() { startScale = object().transform().localScale; }

void ShopAnimateItem::Init() { object().transform().localScale = {0, 0, 0}; }

void ShopAnimateItem::AnimateOut() {
  object().transform().localScale = {0, 0, 0};
  StartRoutine(Grow());
}

Routine ShopAnimateItem::Grow() {
  co_await Wait(0.1f);
  Vec3& scale = object().transform().localScale;
  const Vec3 over = startScale * 1.02f;
  // Each frame leaves 60 % of the gap. From 0 with startScale 1 the distance is about 1.77 and
  // falls below 0.1 after six frames; the scale is then about 0.97, already within 0.1 of
  // startScale, so the second loop is skipped.
  while (Distance(scale, over) > 0.1f) {
    scale = scale + (over - scale) * 0.4f;
    co_await NextFrame();
  }
  while (Distance(scale, startScale) > 0.1f) {
    scale = scale + (startScale - scale) * 0.4f;
    co_await NextFrame();
  }
  // Both loops stop short of their target, so this sets the exact size.
  scale = startScale;
}

void ShopTabAnimate::OpenTab() {
  if (items.empty() || !object().isActive()) return;
  StartRoutine(PopIn());
}

Routine ShopTabAnimate::PopIn() {
  // Iterates over a copy, so changes to `items` during the waits cannot upset the loop.
  const std::vector<ShopAnimateItem*> cards = items;
  for (ShopAnimateItem* card : cards) card->Init();
  for (ShopAnimateItem* card : cards) {
    co_await Wait(0.05f);
    card->AnimateOut();
  }
}

void ShopTabAnimate::OnButtonClicked() {
  for (ShopAnimateItem* card : items) {
    if (card->buyButton) card->buyButton->interactable = false;
  }
  StartRoutine(Unlock());
}

Routine ShopTabAnimate::Unlock() {
  co_await Wait(1.0f);
  for (ShopAnimateItem* card : items) {
    if (card->buyButton) card->buyButton->interactable = true;
  }
}

// ---- Arrow scroller ----------------------------------------------------------------------------

void ShopScrollerGroup::OnFirstFrame() {
  if (firstButton) firstButton->onClick.Listen([this] { OnFirstButton(); });
  if (secondButton) secondButton->onClick.Listen([this] { OnSecondButton(); });
}

void ShopScrollerGroup::OnFirstButton() {
  if (!scrollObject) return;
  (isVertical ? scrollObject->rect().offset.y : scrollObject->rect().offset.x) += scrollSize;
}

void ShopScrollerGroup::OnSecondButton() {
  if (!scrollObject) return;
  (isVertical ? scrollObject->rect().offset.y : scrollObject->rect().offset.x) -= scrollSize;
}

}  // namespace pool
