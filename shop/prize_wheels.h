#pragma once
// The lobby's prize-wheel screen: four pages (free, gold, platinum, diamond),
// each a FortuneWheelManager turning its FortuneWheel, and the screen's
// SpinWheelManager with the paging, the closing, the offer popup of an unowned
// paid wheel, the balances and the wins-left line. Built in code by
// BuildPrizeWheelScreen, every control named as a player and a test find it.
//
// A spin is spent when its wheel stops and the award is sent; if the credit
// does not arrive, the spin is given back and the flags posted again, so a
// failed transfer loses nothing.

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/ui/canvas.h"
#include "shop/rewards/prize_wheel.h"

namespace pool {

class Button;
class Engine;
class Image;
class Profile;
class SpinWheelManager;
class Text;

/// The profile's flag of a wheel.
bool& SpinFlag(Profile& profile, WheelType type);

class FortuneWheelManager : public Component {
 public:
  WheelType wheelType = WheelType::Free;
  FortuneWheel wheel;
  WheelLamps lamps;
  Button* TurnButton = nullptr;
  SceneObject *Circle = nullptr, *arrow = nullptr, *highlightAfterWin = nullptr, *spinValues = nullptr;
  /// The sectors' labels, in sector order, and the lamps' pictures.
  std::vector<Text*> labels;
  std::vector<Image*> lightImages;
  Color themeColor{0.96f, 0.6f, 0.15f, 1}, buttonPressedColor{0.5f, 0.5f, 0.5f, 1};
  bool isButtonInteractable = false;
  SpinWheelManager* screen = nullptr;
  /// The pick's own generator (default seed, as made with the page).
  std::mt19937 rnd;

  /// The turn buttons: free turns only with a spin; a paid one without a spin starts its purchase.
  void FreeSpinTurnWheel();
  void GoldSpinTurnWheel() { PaidSpinTurnWheel(); }
  void PlatinumSpinTurnWheel() { PaidSpinTurnWheel(); }
  void DiamondSpinTurnWheel() { PaidSpinTurnWheel(); }
  void TurnWheel();
  void GiveAwardByAngle();
  /// Clear that wheel's flag and post all four.
  void FreeNotAvailable() { NotAvailable(WheelType::Free); }
  void GoldNotAvailable() { NotAvailable(WheelType::Gold); }
  void PlatinumNotAvailable() { NotAvailable(WheelType::Platinum); }
  void DimondNotAvailable() { NotAvailable(WheelType::Dimond); }
  void LightEffectAllOnOff(bool on);
  void ShowLightEffect(bool on);

 protected:
  void OnActivate() override;
  void OnFrame() override;

 private:
  void PaidSpinTurnWheel();
  void NotAvailable(WheelType type);
  void ShowLamps();
  void PlaceLabels();
  Routine ShowAlternetEffect();
  Routine ShowAllOnOffEffect();
  Routine HideHighlight();
  bool keepOff = false, stopLightEffect = false, keepOn = false;
  int count_ = 0;
};

class SpinWheelManager : public Component {
 public:
  WheelType wheelType = WheelType::Free;
  std::array<SceneObject*, kWheelCount> fortuneWheelPage{};
  std::array<FortuneWheelManager*, kWheelCount> wheels{};
  std::vector<Button*> buttonsToEnable;
  int32_t index = 0;
  SceneObject *coinUI = nullptr, *cashUI = nullptr, *popUpAfterCloseFreeSpin = nullptr;
  Text *coinText = nullptr, *cashText = nullptr, *winReminingText = nullptr, *coinAmountText = nullptr,
       *onlyFor = nullptr;
  /// The wins-left line's frame.
  SceneObject* winFrame = nullptr;
  bool buttonClicked = false, nextPressed = false;
  float lastTime = -10;
  /// The shuffle's generator (the engine's integer random range).
  std::mt19937 random{std::random_device{}()};

  static SpinWheelManager* instance(Engine& engine);

  void SetIndex(int32_t no) { index = no; }
  void OpenSpinWheel();
  void NextPage();
  void PreviousPage();
  void UpdateData();
  void CloseSpinWheel();
  void ClosePopup();
  void PurchasePopUp();
  void BuySpin(const std::string& productId);
  void ChangeButtonState(bool state);
  void ShowCashText(bool state);
  void ShowCoinText(bool state);
  void UpdateWinLeftText();
  void ShowPopupAfterCloseSpinWheel();
  /// After a free spin: 3 s later, flips to the gold or the platinum page and runs the free-spin check.
  void StartAfterFreeSpin();

 protected:
  void OnCreate() override;
  void OnActivate() override;
  void OnFrame() override;
  void OnRemove() override;

 private:
  void ShowPage(int32_t page);
  Routine FlipLock();
  Routine AfterFreeSpinOpenRandomNo();
  Routine BuyLater(std::string productId);
};

/// The screen inside `popup` (an object of the lobby's canvas); it starts hidden.
SpinWheelManager& BuildPrizeWheelScreen(Engine& engine, SceneObject& popup, const std::string& wheelFolder);

}  // namespace pool
