#pragma once
// The create-account popup, without its drawing: it downloads the server's
// registration form, builds the country list, preselects the country the
// geo-IP lookup found, and sends e-mail, password, nickname and country once
// the entries pass their checks. The window draws `Register`'s state and feeds
// its presses in; a headless test does the same.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pool {

class Register {
 public:
  /// What the popup calls outside itself. Any may be empty.
  struct Hooks {
    std::function<void()> startFormDownload;                                  ///< Net.Register
    std::function<void(std::function<void(int32_t)>)> getCountry;            ///< CountryJson.GetCountry
    std::function<void(const std::string&)> popupMessage;                     ///< the app-wide OK dialog
    std::function<void()> clickSound;                                         ///< the button-click sound
    std::function<void(const std::string& email, const std::string& pass, const std::string& nickName,
                       const std::string& country)>
        onRegisterBtn;                                                        ///< Net.OnRegisterBtn
  };

  struct Vec3 {
    float x = 0, y = 0, z = 0;
    bool operator==(const Vec3&) const = default;
  };

  /// `countryNames` is the game state's list (238 names, "Unknown" last).
  Register(const std::vector<std::string>& countryNames, Hooks hooks);

  // ---- The screen's state (read by the view) ----------------------------------
  std::vector<std::string> country_list;  ///< this screen's copy of the country names
  std::string email, pass, passConfirmation, nickName;  ///< the four entries
  std::string Country;                    ///< the country label the checks read
  std::string countryText;                ///< the chosen country as shown
  bool countryTextPlaceHolderShown = true;  ///< the placeholder, until a country is chosen
  int32_t country_id = -1;                ///< index of the chosen country; -1 none
  bool CanShowCountryList = false;        ///< the list may be opened and closed
  bool isShowContry = true;               ///< the create button stays visible while the list is open
  bool createInteractable = true;         ///< the create button takes presses
  bool createShown = true;                ///< the create button's object is shown
  bool countryListShown = false;          ///< the list panel is shown
  std::vector<std::string> rows;          ///< the list's rows (every name but the last)
  float contentWidth = 0, contentHeight = 0;  ///< the list content's size
  Vec3 contentPosition;                   ///< the list content's local position

  // ---- Inputs ---------------------------------------------------------------------
  /// The popup became active for the first time: the create button goes off and the fill starts.
  void Start();
  /// The fill sequence, one engine frame a call: it moves one step; true once
  /// the screen is ready.
  bool sider();
  bool ready() const { return step_ == kReady; }

  void OnCreateBtn();
  void OnShowCountryList();
  void OnCloseCountryList();
  /// A row's click, and the geo-IP callback: -1 means no country was found.
  void OnButton(int32_t id);
  void OnKeyDown();
  void OnKeyUp();

 private:
  static constexpr int kReady = 4;
  void UpdateList();
  void LoadFilteredCountries();
  void SetSelectedCountry(const std::string& name);

  const std::vector<std::string>& countryNames_;
  Hooks hooks_;
  int step_ = -1;
};

}  // namespace pool
