#pragma once
// The buy/use button of a shop card, and the pop-in of a tab's cards.

#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/ui/canvas.h"
#include "shop/items/table_item.h"

namespace pool {

class Button;
class Image;
class Text;

/// A button's picture: a sprite of the window's atlases (may be empty) tinted by `color`.
struct ButtonPicture {
  std::string sprite;
  Color color;
};

class ShopButtonItem : public Component {
 public:
  ButtonPicture orgSprite;  ///< the buy state
  ButtonPicture grnSprite;  ///< the use and in-use states
  Text *buyText = nullptr, *useText = nullptr, *inuseText = nullptr;

  /// Shapes the button for `mode` and binds `call`: SHOULDBUY buy (orange),
  /// BOUGHT use (green), both with `call` as the only action; TOURNAMENT hides
  /// the whole button; USING shows "in use" and takes every action away;
  /// FREE leaves it as it is.
  void SetButton(PURCHASE_MODE mode, std::function<void()> call);

  Image* buttonImage() const;
  Button* buttonInstance() const;

 private:
  void Labels(bool buy, bool use, bool inuse);
};

/// One card of a tab that pops in when the tab opens.
class ShopAnimateItem : public Component {
 public:
  Vec3 startScale{1, 1, 1};
  Button* buyButton = nullptr;
  /// To scale 0 (the start of the pop-in).
  void Init();
  /// After 0.1 s grows 40 % of the way to 1.02 x startScale each frame, then
  /// settles back to startScale.
  void AnimateOut();

 protected:
  void OnCreate() override;

 private:
  Routine Grow();
};

/// The cards of one panel, popped in one after another.
class ShopTabAnimate : public Component {
 public:
  std::vector<ShopAnimateItem*> items;
  /// Shrinks every card, then starts card n's pop-in 0.05 s after card n - 1's.
  void OpenTab();
  /// Locks every card's buy button for 1 s (after a boost purchase).
  void OnButtonClicked();

 private:
  Routine PopIn();
  Routine Unlock();
};

/// Two arrow buttons that move a rectangle by `scrollSize`.
class ShopScrollerGroup : public Component {
 public:
  bool isVertical = false;
  Button *firstButton = nullptr, *secondButton = nullptr;
  SceneObject* scrollObject = nullptr;
  float scrollSize = 40;
  void OnFirstButton();
  void OnSecondButton();

 protected:
  void OnFirstFrame() override;
};

}  // namespace pool
