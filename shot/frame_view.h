#pragma once
// What the ball views show of a frame: each ball between the frame and the one
// after it, positions on the straight line and angles along the shorter arc;
// and the frame read back from what the views show.

#include <vector>

#include "physics/frame.h"
#include "physics/vec3.h"

namespace pool {

/// Where one ball view stands: its position and its mesh's Euler angles (degrees).
struct BallPose {
  Vec3 r;
  Vec3 rp;
  bool operator==(const BallPose&) const = default;
};

/// |x| beyond which a view is off the table and its ball out of play.
constexpr float kOffTableX = 20.0f;

/// a to b by t (0..1) along the shorter way round the circle, in degrees.
float LerpAngle(float a, float b, float t);
/// The pose of every ball of the frame, between it and its next_frame by dist_fraction.
std::vector<BallPose> FramePoses(const Frame& frame);
/// Reads the views back into the frame: r and rp from each pose; a view past |x| 20 leaves play.
void ReadPosesInto(Frame& frame, const std::vector<BallPose>& poses);

}  // namespace pool
