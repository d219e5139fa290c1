#include "server/register_form.h"

#include "server/account_text.h"

namespace pool {

Register::Register(const std::vector<std::string>& countryNames, Hooks hooks)
    : countryNames_(countryNames), hooks_(std::move(hooks)) {}

void Register::Start() {
  if (step_ >= 0) return;  // the fill runs once per popup
  createInteractable = false;
  step_ = 0;
}

// The fill runs a step a frame: wait a frame; start the form download and copy
// the names; build the rows; preselect the country and free the create button.
// The names are copied in one frame rather than one a frame: the button still
// stays off until the download has started and the list is ready.
bool Register::sider() {
  switch (step_) {
    case 0:
      step_ = 1;
      break;
    case 1:
      country_id = -1;
      if (hooks_.startFormDownload) hooks_.startFormDownload();
      country_list = countryNames_;
      step_ = 2;
      break;
    case 2:
      UpdateList();
      step_ = 3;
      break;
    case 3:
      LoadFilteredCountries();
      createInteractable = true;
      step_ = kReady;
      break;
    default:
      break;
  }
  return ready();
}

void Register::UpdateList() {
  const float n = static_cast<float>(country_list.size());
  contentWidth = 512;
  contentHeight = 40 * n;
  rows.clear();
  // "Unknown", the last name, gets no row.
  for (size_t i = 0; i + 1 < country_list.size(); ++i) rows.push_back(country_list[i]);
  contentPosition = {0, -2.5f * n, 0};
}

void Register::LoadFilteredCountries() {
  if (hooks_.getCountry) hooks_.getCountry([this](int32_t id) { OnButton(id); });
  const std::string label = account_text::ToLower(Country);
  for (size_t k = 0; k < countryNames_.size(); ++k) {
    if (account_text::ToLower(countryNames_[k]).rfind(label, 0) == 0) {
      const float n = static_cast<float>(country_list.size());
      contentPosition = {0, 5.0f * static_cast<float>(k) - 2.435f * n, 0};
      return;
    }
  }
}

void Register::SetSelectedCountry(const std::string& name) {
  countryTextPlaceHolderShown = false;
  countryText = name;
}

void Register::OnButton(int32_t id) {
  if (id == -1) {
    CanShowCountryList = true;
    return;
  }
  if (id < 0 || static_cast<size_t>(id) >= country_list.size()) return;
  Country = country_list[static_cast<size_t>(id)];
  country_id = id;
  SetSelectedCountry(Country);
  OnCloseCountryList();
}

void Register::OnShowCountryList() {
  if (!CanShowCountryList) return;
  countryListShown = true;
  createShown = isShowContry;
}

void Register::OnCloseCountryList() {
  if (!CanShowCountryList) return;
  countryListShown = false;
  createShown = true;
}

void Register::OnKeyDown() {
  const int32_t n = static_cast<int32_t>(country_list.size());
  if (n == 0) return;
  country_id = country_id + 1 >= n ? 0 : country_id + 1;
  Country = country_list[static_cast<size_t>(country_id)];
}

void Register::OnKeyUp() {
  const int32_t n = static_cast<int32_t>(country_list.size());
  if (n == 0) return;
  country_id = country_id - 1 < 0 ? n - 1 : country_id - 1;
  Country = country_list[static_cast<size_t>(country_id)];
}

void Register::OnCreateBtn() {
  if (!createInteractable) return;
  auto refuse = [this](const char* text) {
    if (hooks_.popupMessage) hooks_.popupMessage(text);
  };
  if (email.empty()) return refuse("Please input your email address");
  if (pass.empty()) return refuse("Please input your Password");
  if (passConfirmation != pass) return refuse("Please make sure your passwords match");
  if (nickName.empty()) return refuse("Please input your Nickname");
  if (Country.empty()) return refuse("Please select your Country");
  if (hooks_.clickSound) hooks_.clickSound();
  const std::string country = country_id < 0 ? std::string() : std::to_string(country_id);
  if (hooks_.onRegisterBtn) hooks_.onRegisterBtn(email, pass, nickName, country);
}

}  // namespace pool
