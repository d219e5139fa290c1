#pragma once
// The masse preview: a masse shot curves, so instead of the straight guide the
// strike is applied to a copy of the table and the real simulation is stepped
// until the cue ball's first contact; its path, a circle at the contact and the
// object ball's departure are returned as the points of four lines. Plain
// logic; the cue controller hands the points to its line renderers.

#include <vector>

#include "physics/frame.h"
#include "physics/physics_context.h"
#include "physics/vec3.h"

namespace pool {

/// Boost and guide state the preview reads.
struct MasseState {
  bool masseBoost = true;     ///< Player.masse: nothing is drawn without it
  bool wallLine = false;      ///< Player.show_wallline
  bool longline = false;      ///< Player.is_longline
  bool guideLinesOn = true;   ///< GlobalInfo.showGuideLines
};

/// Points of the cue controller's four line renderers.
struct MasseLines {
  std::vector<Vec3> line1;   ///< the cue ball's path up to the last segment
  std::vector<Vec3> line2;   ///< the object ball's departure
  std::vector<Vec3> line3;   ///< the last segment of the cue ball's path
  std::vector<Vec3> circle;  ///< the contact circle
  bool line2Enabled = true;
  bool slow = false;         ///< the drag-rotator's slow step (a ball is hit)
};

class MassePreview {
 public:
  /// Lift of every drawn point above the simulated position.
  static constexpr Vec3 kLift{0, 10, 0};
  static constexpr float kCircleRadius = 0.5251675f;
  static constexpr int kCircleSlices = 16;
  static constexpr int kMaxSteps = 1000;
  static constexpr float kRelaunchSpeed = 100;
  static constexpr float short_line = 1.5f;
  static constexpr float long_line = 3.0f;

  std::vector<Vec3> Line1, Line2, CircleLine;
  Vec3 collision_pos;
  /// The path ended at a cushion or off the table, not at a ball.
  bool is_wall = false;
  /// Simulation steps of the last preview.
  int steps = 0;

  /// The strike of the stroke model on ball 0, with the masse tilt by is_masse and
  /// force factor `force` when is_masse, else 1.
  static Frame& GetFrameByShot(Frame& frame, Vec3 orient, float force, float X, float Y, bool is_masse);

  /// Runs the preview on `frame` (changed) of a table set up as `setup`.
  MasseLines DrawAimLines(const TableSetup& setup, Frame frame, Vec3 orient, float force, float X, float Y,
                          bool is_masse, const MasseState& state);
  /// The circle's points: slice_num clamped to 6..100, one more point than slices.
  void DrawCircle(const Vec3& center, float radius, int slice_num);
  /// Empties the lists.
  void HideAimLines();

 private:
  MasseLines DrawLines(const MasseState& state);
};

}  // namespace pool
