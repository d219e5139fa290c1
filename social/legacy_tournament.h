#pragma once
// The older tournament screens: the tier picker (TournamentLobby) and the
// bracket's views (TournamentChartUI with its pair, slot and champion views).
// Only the older lobby screen's tournament button leads here and no scene of
// the game holds that screen, so these are reached from their tests; they
// share the tournament state with the live bracket. Their bracket logic, whose
// seating and match calls nothing binds, is not part of the game: the
// simulated computer pair and the result drawing are, and send through the
// ports the scene gives.

#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/routine.h"
#include "server/profile.h"

namespace pool {

class FadeGroup;
class Image;
class Text;

/// What the older screens need of the app; each may be empty.
struct LegacyTournamentPorts {
  /// A scene by its name as the scene-name rule reads it ("MainLobby", "TournamentChart").
  std::function<void(const std::string& scene)> loadScene;
  std::function<void()> click;
  std::function<void(const std::string& room, int players)> joinOrCreate;
  /// The room calls of the older bracket: "SetBalls"(slot, count, ball) and
  /// "SetWinner"(winner slot, winning slot), both to everyone and held.
  std::function<void(int32_t slot, int32_t count, int32_t ball)> sendBalls;
  std::function<void(int32_t slot, int32_t winning)> sendWinner;
  /// Game.SetTournamentWinner(slot, winning).
  std::function<void(int32_t slot, int32_t winning)> reportWinner;
};

/// The tier picker: tier 1 chosen at start, each tier's fee on its button.
class TournamentLobby : public Component {
 public:
  static constexpr int kTiers = 8;
  void ReturnToMainLobby();
  void PlayButton();

 protected:
  void OnFirstFrame() override;
};

/// One slot of the older bracket (slot `id`).
class TournamentUserUI : public Component {
 public:
  static constexpr float kSpinDegreesPerSecond = 700;
  static constexpr int kBalls = 7;
  Image* avatar = nullptr;
  FadeGroup* frame = nullptr;
  Text* nickName = nullptr;
  Text* level = nullptr;
  SceneObject* ballParent = nullptr;
  std::vector<SceneObject*> balls;
  /// The potted-ball picture copied seven times when the view starts ("Prefabs/ball").
  const SceneObject* ballTemplate = nullptr;
  /// The profile window templates ("Mobile/ProfileWindow", "Prefabs/ProfileWindow").
  const SceneObject* mobileProfileWindow = nullptr;
  const SceneObject* profileWindow = nullptr;
  bool mobileLayout = false;
  int32_t id = 0;
  int32_t user_id = 0;

  /// An empty slot: avatar "0", no name, level "x".
  void SetBlankInfo();
  void SetInfo(const Profile& profile);
  bool IsBlank() const;
  /// The potted-ball row shown or hidden.
  void ShowBalls(bool flag);
  /// The player's profile window (not for an empty slot): the local player
  /// as 0, a computer player as minus its slot.
  void OnClickAvatar();

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;
};

/// The balls of a computer pair played out ball by ball.
struct SimulatedBall {
  double at = 0;  ///< seconds after the start of the simulation
  int32_t slot = 0, count = 0, ball = 0;
};
struct SimulatedPair {
  std::vector<SimulatedBall> balls;
  double resultAt = 0;
  int32_t winning = 0;  ///< the slot drawn as the pair's winner
};
/// Plays pair `pair` out: each player's group in a random order (1..7 for the
/// first slot, 9..15 for the second), turns of 1 to 4 balls, one every 2.5 to
/// 4 s, alternating, until one has potted all seven; the winner is drawn at
/// random between the two slots. Turns that already elapsed since the stage
/// was paired (`elapsed` seconds: one ball per 3 s after the first 5 s) come
/// at once.
SimulatedPair SimulatePair(int32_t pair, double elapsed, std::mt19937& random);

/// One pair of the older bracket (pair `id`).
class TournamentPanelUI : public Component {
 public:
  int32_t id = 0;
  std::array<TournamentUserUI*, 2> user{};
  SceneObject* winnerText = nullptr;
  uint32_t seed = std::random_device{}();

  /// The decided pair: the winner's text, the loser's frame at half, no ball rows.
  void ShowResult(int32_t winning);
  /// Plays an undecided pair of two computer players out (their user ids negative).
  void RandomBalls();
  bool simulating() const { return simulating_; }

 private:
  Routine Simulate(SimulatedPair plan);
  bool simulating_ = false;
};

/// The older bracket's champion view.
class TournamentWinnerUI : public Component {
 public:
  Image* avatar = nullptr;
  Image* cue = nullptr;
  Text* name = nullptr;
  Text* level = nullptr;
  Text* coinValue = nullptr;

 protected:
  void OnFirstFrame() override;
};

/// The older bracket's screen.
class TournamentChartUI : public Component {
 public:
  static TournamentChartUI* instance(Engine& engine);
  SceneObject* winnerUI = nullptr;
  SceneObject* coinEffect = nullptr;
  SceneObject* fireWork = nullptr;
  SceneObject* coinDropEffect = nullptr;
  SceneObject* backtoMainBtn = nullptr;
  /// The cup panel's pictures ("Cup" / "Cup_Background").
  Image *prizeImage = nullptr, *cueImage = nullptr, *cupImage = nullptr;

  /// Starts the visit: no seat, no person to play, the bracket's chart mode.
  void Init();
  /// The final's effects, then the back button.
  void ShowFinal();
  void OnWinner();
  /// The back button: a player still in gives the pair to the partner first.
  void BacktoLobby();

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnRemove() override;

 private:
  Routine FinalEffects();
};

}  // namespace pool
