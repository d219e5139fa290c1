/*
 * Hands the typed address to the lobby's reset handler, or an empty string without a field;
 * without account services it just logs a warning.
 */
#include "app/reset_password_ui.h"

#include "app/account_services.h"
#include "engine/engine.h"
#include "engine/ui/widgets.h"

namespace pool {

void ResetPasswordUI::OnResetBtn() {
  AccountServices* s = engine().Context<AccountHub>().services.get();
  if (s == nullptr) {
    engine().log().Warning("password reset: no game server");
    return;
  }
  s->roads().lobby.OnResetBtn(email != nullptr ? email->text() : "");
}

}  // namespace pool
