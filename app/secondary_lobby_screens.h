#pragma once
// Five small screens beside the lobby controller: the older lobby screen with
// its scene buttons (LobyUI), the older start screen (MainUI), the delayed
// return to the lobby (Back1vs1ToMainLobby), the older currency labels
// (CashUI), and OnGuestHide, which hides objects in practice games.

#include <cstdint>
#include <vector>

#include "engine/component.h"

namespace pool {

class Text;

class LobyUI : public Component {
 public:
  struct Statics {
    LobyUI* instance = nullptr;
  };
  static LobyUI* instance(Engine& engine);

  void OnPlay1vs1ButtonPressed();
  void OnTournamentButtonPressed();
  void OnWithFriendsButtonPressed();
  void OnShopButtonPressed();
  /// The older free-coin counter's grant: 50 coins, not free.
  void AddCoin();

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnRemove() override;
};

class MainUI : public Component {
 public:
  void OnLogInButtonPressed();
  /// Practice against the computer without a login.
  void OnPlay_Guest();
};

class Back1vs1ToMainLobby : public Component {
 public:
  bool is_buttonclicked = false;
  int32_t waiting_time = 0;
  /// Frames counted down before the lobby loads.
  static constexpr int32_t kWaitFrames = 10;

  /// Asks for the return; the lobby loads on the eleventh frame after.
  void BackToMainLobby();

 protected:
  void OnFrame() override;
};

class CashUI : public Component {
 public:
  struct Statics {
    CashUI* instance = nullptr;
  };
  static CashUI* instance(Engine& engine);

  Text *cash = nullptr, *coin = nullptr;
  /// Both labels in plain decimal from the balances.
  void UpdateValue();

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnRemove() override;
};

class OnGuestHide : public Component {
 public:
  std::vector<SceneObject*> objects;

 protected:
  void OnFirstFrame() override;
};

}  // namespace pool
