#include "app/debug_script.h"

#include <string>

#include "app/default_value_for_game.h"
#include "app/get_links_from_web.h"
#include "app/shell_links.h"
#include "engine/engine.h"
#include "server/global_info.h"

namespace pool {

void DebugScript::OnKeyDown(int keyCode) {
  if constexpr (!DebugAids::kEnabled) {
    (void)keyCode;
    return;
  } else {
    if (keyCode != 'c') return;
    Preferences& prefs = engine().prefs();
    const std::string key(DefaultValueForGame::prefs_winCountForSpin);
    const int32_t count = prefs.GetInt(key) + 1;
    prefs.SetInt(key, count);
    prefs.Save();
    ShellLinks& links = engine().Context<ShellLinks>();
    if (links.checkWheelSpinAfterLogin)
      links.checkWheelSpinAfterLogin(engine().Context<GlobalInfo>().myProfile.level, count);
  }
}

void DeliverDebugKey(Engine& engine, int keyCode) {
  if constexpr (!DebugAids::kEnabled) return;
  for (DebugScript* script : engine.FindComponents<DebugScript>()) script->OnKeyDown(keyCode);
  if (GetLinksFromWeb* loader = GetLinksFromWeb::instance(engine)) loader->OnKeyDown(keyCode);
}

}  // namespace pool
