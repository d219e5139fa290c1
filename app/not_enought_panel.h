#pragma once
// The not-enough-coins-or-cash question: yes opens the shop on the page of the
// shortage, no only closes. One panel: a second request replaces the first.

#include <string>

#include "app/not_enough_type.h"
#include "engine/component.h"

namespace pool {

class SceneObject;
class Localize;

class NotEnoughtPanel : public Component {
 public:
  NotEnoughType thisType = NotEnoughType::noCash;
  std::string forCash = "To make this purchase You need additional Cash. Do you want to buy Cash?";
  std::string forCoin = "To make this purchase You need additional Coins. Do you want to buy Coins?";
  std::string forGame = "To Play this Game You need additional Coins. Do you want to Buy Coins?";
  SceneObject* CoinImage = nullptr;
  SceneObject* CashImage = nullptr;
  /// The question: a text label with its localisation.
  Localize* notEnoughtText = nullptr;

  /// Fills the panel for a shortage (NotEnoughType as a number); a value
  /// outside 0..2 shows no picture and leaves the question as it was.
  void SetPopUp(int type);
  void OnYes();
  void OnNo();

  /// The shop page a shortage leads to: "Cash" for noCash, "Coins" otherwise.
  static std::string ShopPageFor(NotEnoughType type) { return type == NotEnoughType::noCash ? "Cash" : "Coins"; }
};

}  // namespace pool
