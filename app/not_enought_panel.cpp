/*
 * Turns a shortage number into a picture and a question, and passes the player's answer on to the
 * lobby. SetPopUp leaves the kind in thisType, which OnYes reads later, so the panel is filled
 * before a yes can lead to the right page.
 */
#include "app/not_enought_panel.h"

#include "app/shell_links.h"
#include "engine/engine.h"
#include "engine/text/localize.h"

namespace pool {

void NotEnoughtPanel::SetPopUp(int type) {
  // Both pictures go off first, since the panel is reused and may still show the previous
  // shortage.
  if (CoinImage != nullptr) CoinImage->SetActive(false);
  if (CashImage != nullptr) CashImage->SetActive(false);
  thisType = static_cast<NotEnoughType>(type);
  const std::string* question = nullptr;
  SceneObject* picture = nullptr;
  switch (type) {
    case static_cast<int>(NotEnoughType::noCoinForGame): picture = CoinImage, question = &forGame; break;
    case static_cast<int>(NotEnoughType::noCoin): picture = CoinImage, question = &forCoin; break;
    case static_cast<int>(NotEnoughType::noCash): picture = CashImage, question = &forCash; break;
    default: return;
  }
  if (picture != nullptr) picture->SetActive(true);
  if (notEnoughtText != nullptr) notEnoughtText->SetTerm(*question, "CustomFont");
}

void NotEnoughtPanel::OnYes() {
  LobbyLink* lobby = engine().Context<ShellLinks>().lobby;
  if (lobby == nullptr) return;
  lobby->CloseNotEnoughPopup();
  lobby->openShopTab(thisType);
}

void NotEnoughtPanel::OnNo() {
  if (LobbyLink* lobby = engine().Context<ShellLinks>().lobby) lobby->CloseNotEnoughPopup();
}

}  // namespace pool
