#pragma once
// A snapshot of the whole table during a shot, one 0.02 s step apart.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "physics/ball.h"

namespace pool {

class PhysicsContext;

/// Groups of object balls for counting.
enum BALL_TYPE : int { BALL_ANY = 0, BALL_HALF = 1, BALL_FULL = 2, BALL_NINE = 3 };

class Frame {
 public:
  /// Length of one step in seconds.
  static constexpr float timeFrame = 0.02f;

  /// The balls; index = ball number.
  std::vector<Ball> Balls;
  /// The shot is still running in this frame; false once every ball rests.
  bool is_playing = false;
  /// Seconds on the engine's fixed-step clock.
  float time = 0;
  /// Playback interpolation fraction between this frame and next_frame.
  float dist_fraction = 1;
  /// Loudness of the last ball-ball contact of this step, 0 when none.
  float ballballcollisionvolume = 0;
  /// Loudness of the last ball-cushion contact of this step, 0 when none.
  float ballwallcollisionvolume = 0;
  /// 1 when a ball dropped into a pocket in this step.
  float ballpocketvolume = 0;
  /// Sync number of the frame in a shot; 0 unless set.
  int frame_num = 0;

  /// A frame of `ballsCount` zero balls, not playing (no rack).
  explicit Frame(int ballsCount = 0);
  /// A frame of the context's ballsCount; racked (with its random draws) when is_default.
  Frame(PhysicsContext& ctx, bool is_default);

  /// Whole copies (containers move frames with these); next_frame of the copy is itself.
  Frame(const Frame& other);
  Frame& operator=(const Frame& other);
  Frame(Frame&& other) noexcept;
  Frame& operator=(Frame&& other) noexcept;

  /// The copy made between frames of a shot: the balls, is_playing, frame_num and the
  /// ball-ball volume; time and the other two volumes start at 0.
  static Frame CopyOf(const Frame& previousFrame);
  /// Overwrites this frame with CopyOf(previousFrame).
  void SetFrame(const Frame& previousFrame);

  /// The frame one step later: a copy advanced by 0.02 s, with time + 0.02.
  Frame GetNextFrame(PhysicsContext& ctx) const;

  /// Racks the table for the context's game (positions, jitter, shuffle, clock).
  void initDefaultFrame(PhysicsContext& ctx);

  /// Object balls in play of the group (indices 1 to ballsCount - 1); 0 when ballsCount < 2.
  int Balls_in_game(const PhysicsContext& ctx, int ball) const;

  /// The frame that follows during playback; the frame itself when none is set.
  const Frame* next_frame() const { return next_ ? next_ : this; }
  void set_next_frame(const Frame* next) { next_ = next == this ? nullptr : next; }

  /// The text form: twelve numbers per ball, in parentheses, joined by "*".
  std::string GetString() const;
  /// The delta form: "()" for a ball equal to the one in prev_frame.
  std::string GetString(const Frame& prev_frame) const;
  /// Reads the text form into this frame's balls; false (and nothing changed) when the
  /// text is refused. Every ball read becomes in play with the racked mass and size.
  bool SetFrame(std::string_view m_str);
  /// The same with "()" parts copied from prev_frame.
  bool SetFrame(std::string_view m_str, const Frame& prev_frame);
  /// A racked frame overwritten by the text; none when the text is refused.
  static std::optional<Frame> FromPacket(PhysicsContext& ctx, std::string_view packet);
  static std::optional<Frame> FromPacket(PhysicsContext& ctx, std::string_view packet, const Frame& prev_Frame);

 private:
  // The play state every copy and move carries over besides the balls; the link
  // to a next frame never travels with it.
  void TakePlayState(const Frame& other);
  const Frame* next_ = nullptr;
};

}  // namespace pool
