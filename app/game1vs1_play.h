#pragma once
// The lobby's match start: the fee check of the chosen tier, the computer's
// level and profile for the fallback opponent, and the 45-frame darkening
// into the match scene; for a tournament tier the bracket state and its scene.

#include <array>
#include <cstdint>
#include <memory>
#include <random>

#include "app/stake_tables.h"
#include "engine/component.h"
#include "engine/scene_load.h"
#include "engine/ui/canvas.h"

namespace pool {

class Image;
namespace UserManager {
class GetAIInfo;
}

class Game1vs1Play : public Component {
 public:
  std::array<int64_t, StakeTables::kOneVsOneTiers> coinAmonts = StakeTables::coinAmonts;
  std::array<int64_t, StakeTables::kTournamentTiers> coinAmontsTour = StakeTables::coinAmontsTurnament;
  /// Shown when the room service is not connected at the play press.
  SceneObject* noGameServerPopUp = nullptr;
  /// Covers the lobby while the bracket scene loads.
  SceneObject* tournamentLoading = nullptr;
  /// The full-screen picture that darkens into the match.
  Image* blackBackground = nullptr;
  Color lerpColor{0, 0, 0, 1};
  /// Share of the remaining colour distance covered each frame.
  float blackspeed = 0.1f;
  /// The running load of the match scene.
  std::shared_ptr<SceneLoad> load;

  /// Rendered frames of the darkening before the match scene loads.
  static constexpr int kTransitionFrames = 45;

  /// The play press of the open panel: checks and starts the match of the chosen tier.
  void StartGamePlay();
  /// The computer's server profile: it becomes the opponent's profile.
  void GetAIInfoCB(const UserManager::GetAIInfo& reply);
  /// The no-room-service popup: stay in the lobby, or log out to the login view.
  void OnStay();
  void OnGoToLoginScreen();
  /// Starts the darkening and, after kTransitionFrames, the match scene's load.
  void StartCityAnimation();

  /// The avatar of a reply: a value holding "avatar" gives its first
  /// character as the type and the rest as the name; any other is a built-in
  /// avatar ("i").
  struct Avatar {
    std::string type, name;
  };
  static Avatar SplitAvatar(const std::string& value);
  /// Writes a computer's server profile into the opponent's profile and
  /// sets the computer's level again for tiers up to 9.
  static void ApplyAIInfo(Engine& engine, const UserManager::GetAIInfo& reply);

 private:
  /// The analytics of a started match: the level by its tier, and the first
  /// tutorial's start when it has not been played outside practice.
  void SendLevelStarted(int32_t tier);
  Routine Fade();
  Routine LoadAfterFrames();
  std::mt19937 random_{std::random_device{}()};
};

}  // namespace pool
