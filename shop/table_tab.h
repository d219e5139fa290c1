#pragma once
// The shop's Tables tab: 21 frame cards, 15 cloth colours and 15 cloth
// patterns, a preview table of the selection, and the buy and use buttons.
// Ownership and the equipped look change only with the server's replies.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/component.h"

namespace pool {

class GlobalInfo;
class Image;
class ShopButtonItem;
struct ShopPorts;
class Text;

class TableTab : public Component {
 public:
  SceneObject* partParent = nullptr;
  /// Card i shows frame i.
  std::vector<SceneObject*> FrameObjects;
  /// The palettes "Palette0".."Palette14" of the colour and the pattern panel.
  std::array<SceneObject*, 15> colorPalettes{}, patternPalettes{};
  Text* coinText = nullptr;
  Image* coinImage = nullptr;
  ShopButtonItem* colorBuyBtn = nullptr;
  Text* patternPrice = nullptr;
  Image* patternCoinImg = nullptr;
  ShopButtonItem* patternBuyBtn = nullptr;
  Image *tableColor = nullptr, *tablePattern = nullptr, *tableFrame = nullptr;
  int32_t tablecolor_id = 0, tablepattern_index = 0, tableseg_index = -1;

  void ShowTableSegmentPage(int32_t page);
  void ShowTableSegment(int32_t index, bool update);
  void ShowTableColors();
  void ShowTablePatterns();
  void InitTableImages();
  void CheckTableSegment(int32_t index);
  void CheckTableColor(int32_t index);
  void CheckTablePattern(int32_t index);
  void BuyTableFrame(int32_t index);
  void UseTableFrame(int32_t index);
  void BuyTableColor();
  void UseTableColor();
  void OnBuyPattern();
  void OnUsePattern();
  /// Hides the "Highlight" of the tab's page buttons.
  void InActivePageButtons();

  std::shared_ptr<class TableTabLink> link;

 protected:
  void OnCreate() override;
  void OnActivate() override;

 private:
  friend class TableTabLink;
  void ColorBought();
  void PatternBought();
  void Buy(const char* catalogue, int32_t id);
  void Equip(const char* field, int32_t id, int32_t old);
  void Click();
  ShopPorts& ports() const;
  GlobalInfo& info() const;
};

}  // namespace pool
