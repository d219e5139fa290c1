#pragma once
// The shop's goods in a match: the cloth colour, cloth pattern and frame of
// the table, the cue of the player to move, and the ball trails and pocket
// bursts of effect cues. The look rule: for each part the local player's
// choice, unless it is the standard one, then the opponent's. The table is
// painted when the match starts and again whenever the opponent's look
// changes (an online opponent's profile arriving).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/view/scene.h"
#include "engine/view/table_look.h"
#include "server/profile.h"

namespace pool {

class CueController;
class Engine;

/// The window's look of cloth colour `color` (0..14; the standard is 1) and
/// of frame `frame` (-1 the standard wood, 0..20 the shop's frames).
TableLookView TableLookOf(const Profile::TableInfo& look);

class TableModel : public Component {
 public:
  /// One effect template: named exactly like its cue's file name.
  struct Effect {
    std::string name;
    gfx::Color color;
  };

  /// The pictures the table and the boost panel show, by name.
  std::string tableColorMat, tablePatternMat, tableFrameMat, cueMat, boostCue;
  /// Trail templates, one per effect cue, and the pocket templates index for index.
  std::vector<Effect> mCuePartileList, mPoketParticleList;

  /// Paints the three parts by the look rule.
  void ShowTextures();
  /// The same, when the opponent's look has arrived.
  void LoadOpponentBundles() { ShowTextures(); }
  /// Shows cue `cue_id` on the table's cue and the boost panel.
  void SetCueTexture(int32_t cue_id);
  /// Switches to `cue_id`'s effects (the opponent's side when `isOpponent`);
  /// the standard cue (-1) keeps the current ones, a cue without a template has none.
  void ChangeEffects(int32_t cue_id, bool isOpponent);
  /// Every ball's trail and every pocket's burst off.
  void DisableBallEffects();

  /// The effect now on balls and pockets (an index into the lists), or -1.
  int32_t activeEffect() const { return activeEffect_; }
  bool activeIsOpponent() const { return activeIsOpponent_; }

  static TableModel* instance(Engine& engine);

 protected:
  void OnCreate() override;
  void OnFrame() override;
  void OnRemove() override;

 private:
  Routine AttachLater(int32_t effect, bool isOpponent);
  /// A ball dropped at `at`: its pocket's trigger decides whether the burst shows.
  bool PocketBurst(CueController& cue, size_t ball, Vec3 at);
  Profile::TableInfo painted_;
  int32_t pendingEffect_ = -1, activeEffect_ = -1, watchedCue_ = -1;
  bool activeIsOpponent_ = false;
  std::array<std::unique_ptr<ParticleSystem>, 16> trails_;
  std::unique_ptr<ParticleSystem> pocketBursts_;
  std::array<bool, 16> seen_{};
  std::array<Vec3, 16> lastAt_{};
};

/// Adds the table look to the match scene being built.
void AddTableModel(Engine& engine);

}  // namespace pool
