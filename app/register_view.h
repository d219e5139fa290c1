#pragma once
// The create-account popup in the window: its four inputs, the country box
// with its placeholder, the scrolling country list (one row a country, with
// the arrow keys and the two arrow buttons stepping through it) and the
// create button. The popup's logic is the device's Register; this shows its
// state and feeds it the presses.

#include <memory>

#include "core/math.h"
#include "engine/component.h"
#include "engine/ui/canvas.h"

namespace pool {

class Button;
class Image;
class InputField;
class Register;
class ScrollView;
class Text;

/// One row of the country list: its name and its button.
class countryBarInfo : public Component {
 public:
  Text* countryName = nullptr;
  Button* button = nullptr;

 protected:
  void OnCopied(const CopyMap& map) override {
    countryName = map.Of(countryName);
    button = map.Of(button);
  }
};

class RegisterView : public Component {
 public:
  /// The row template (an inert object holding a countryBarInfo).
  const SceneObject* CountryBar = nullptr;
  Button* createBtn = nullptr;
  InputField *email = nullptr, *pass = nullptr, *passConfirmation = nullptr, *nickName = nullptr;
  /// The country label the checks read, and the placeholder shown until a country is chosen.
  Text* Country = nullptr;
  SceneObject* countryTextPlaceHolder = nullptr;
  /// The chosen country as the list's header shows it.
  Text* countryText = nullptr;
  /// The list panel and the list content that holds the rows.
  SceneObject* countryContainer = nullptr;
  SceneObject* rectObject = nullptr;
  ScrollView* countryScroll = nullptr;
  /// Set in the scene; nothing reads them.
  Image* CountryMask = nullptr;
  Color CountryMaskActivateColor;
  /// Where the last row was placed.
  Vec3 tempPosForList;

  /// Height of a row, in canvas units.
  static constexpr float kRowHeight = 40;

  void OnCreateBtn();
  void OnShowCountryList();
  void OnCloseCountryList();
  /// The arrow buttons: as the Up and Down keys.
  void OnArrowUp();
  void OnArrowDown();

  /// The popup's logic; null until the popup first opens.
  Register* form() const { return form_.get(); }
  ~RegisterView() override;

 protected:
  void OnActivate() override;
  void OnFrame() override;

 private:
  /// Makes the rows, one a name but the last ("Unknown").
  void updateList();
  /// A row's label and its click: `index` in the screen's country list.
  void ShowCountry(countryBarInfo& row, int32_t index);
  void ShowChosenRow();
  std::unique_ptr<Register> form_;
  bool rowsBuilt_ = false;
};

}  // namespace pool
