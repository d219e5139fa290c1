/*
 * Shows the state of one Register form in the scene's widgets and passes presses and typed text
 * back to it. The first activation with account services makes and starts the form; until then the
 * handlers that use it return without effect. Each frame polls the form until it is ready, builds
 * the country rows once, then copies its flags and texts to the widgets. Handlers change the form
 * only, and the next frame shows the result.
 */
#include "app/register_view.h"

#include <algorithm>

#include "app/account_services.h"
#include "engine/engine.h"
#include "engine/ui/event_system.h"
#include "engine/ui/widgets.h"
#include "server/register_form.h"

namespace pool {

// Defined here, where Register is a complete type: the header only declares it, and unique_ptr
// needs the full type to delete it.
RegisterView::~RegisterView() = default;

void RegisterView::OnActivate() {
  // Reopening the popup keeps the existing form and its state.
  if (form_) return;
  AccountServices* services = engine().Context<AccountHub>().services.get();
  if (services == nullptr) {
    // form_ stays null here, so the next activation tries again.
    engine().log().Error("create account: no game server; the form cannot be sent");
    if (createBtn != nullptr) createBtn->interactable = false;
    return;
  }
  form_ = services->roads().MakeRegister();
  // The scene lets the player open the list whether or not a country was found.
  form_->CanShowCountryList = true;
  form_->Start();
}

void RegisterView::OnFrame() {
  if (!form_) return;
  Register& f = *form_;
  if (!f.ready()) f.sider();
  // Asked again after sider(), so the rows can appear in the very frame the form becomes ready.
  if (f.ready() && !rowsBuilt_) updateList();
  const UiEventSystem& ui = engine().Context<UiEventSystem>();
  // While an input field has the focus, the arrow keys leave the country choice alone.
  if (f.ready() && ui.FocusedField() == nullptr) {
    if (ui.KeyPressedThisFrame(UiEventSystem::KeyPress::Down)) OnArrowDown();
    if (ui.KeyPressedThisFrame(UiEventSystem::KeyPress::Up)) OnArrowUp();
  }
  if (createBtn != nullptr) {
    createBtn->interactable = f.createInteractable;
    if (createBtn->object().activeFlag() != f.createShown) createBtn->object().SetActive(f.createShown);
  }
  if (Country != nullptr) Country->text = f.ready() ? f.Country : "Loading...";
  if (countryTextPlaceHolder != nullptr) {
    const bool placeholder = f.ready() && f.Country.empty();
    if (countryTextPlaceHolder->activeFlag() != placeholder) countryTextPlaceHolder->SetActive(placeholder);
  }
  if (countryText != nullptr) countryText->text = f.countryTextPlaceHolderShown ? "Choose your country" : f.countryText;
  if (countryContainer != nullptr && countryContainer->activeFlag() != f.countryListShown) {
    countryContainer->SetActive(f.countryListShown);
    // Runs only on the change from hidden to shown, so it does not undo the player's scrolling
    // afterwards.
    if (f.countryListShown) ShowChosenRow();
  }
}

void RegisterView::updateList() {
  // Set before the null check, so a scene without the list parts is not tried again every frame.
  rowsBuilt_ = true;
  if (rectObject == nullptr || CountryBar == nullptr) return;
  const std::vector<std::string>& rows = form_->rows;
  LayoutRect& content = rectObject->rect();
  content.sizeAdjust.y = kRowHeight * static_cast<float>(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    SceneObject& row = engine().CopyObject(*CountryBar, rectObject);
    row.name = "Country_" + rows[i];
    // Rows stack downwards: row 3 lies at -120.
    row.rect().offset = {0, -kRowHeight * static_cast<float>(i)};
    tempPosForList = {0, row.rect().offset.y, 0};
    if (countryBarInfo* bar = row.Get<countryBarInfo>()) ShowCountry(*bar, static_cast<int32_t>(i));
  }
}

void RegisterView::ShowCountry(countryBarInfo& row, int32_t index) {
  // The index comes from rows but is used unchecked here, so country_list must be at least as long
  // and in the same order.
  if (row.countryName != nullptr) row.countryName->text = form_->country_list[static_cast<size_t>(index)];
  if (row.button != nullptr)
    row.button->onClick.Listen([this, index] {
      if (form_) form_->OnButton(index);
    });
}

// The list opens with the chosen country's row in view.
void RegisterView::ShowChosenRow() {
  if (rectObject == nullptr || !form_) return;
  // A negative id, no choice, counts as row 0. Two rows stay visible above the choice: id 7
  // scrolls to 200, ids 0 to 2 to 0.
  const int k = std::max(form_->country_id, 0);
  rectObject->rect().offset.y = kRowHeight * static_cast<float>(std::max(k - 2, 0));
}

void RegisterView::OnCreateBtn() {
  if (!form_) return;
  form_->email = email != nullptr ? email->text() : "";
  form_->pass = pass != nullptr ? pass->text() : "";
  form_->passConfirmation = passConfirmation != nullptr ? passConfirmation->text() : "";
  form_->nickName = nickName != nullptr ? nickName->text() : "";
  form_->OnCreateBtn();
}

void RegisterView::OnShowCountryList() {
  if (form_ && form_->ready()) form_->OnShowCountryList();
}

void RegisterView::OnCloseCountryList() {
  if (form_) form_->OnCloseCountryList();
}

void RegisterView::OnArrowUp() {
  if (form_ && form_->ready()) form_->OnKeyUp();
}

void RegisterView::OnArrowDown() {
  if (form_ && form_->ready()) form_->OnKeyDown();
}

}  // namespace pool
