#pragma once
// The text form of a frame, exchanged between the two devices of an online match.

#include <string>
#include <string_view>

#include "physics/frame.h"

namespace pool {

/// Longest frame text accepted from the other device, in bytes.
constexpr size_t kMaxFrameTextBytes = 8 * 1024;
/// Largest magnitude a number of a frame text may have.
constexpr float kMaxFrameTextValue = 1e4f;

/// A frame as text, and the sync spacing of a shot.
struct Packet {
  /// Every FrameNum-th simulated frame of a shot is a sync frame.
  static constexpr int FrameNum = 30;

  std::string m_packet;

  Packet() = default;
  explicit Packet(const Frame& frame) : m_packet(frame.GetString()) {}
  Packet(const Frame& cur_frame, const Frame& prev_frame) : m_packet(cur_frame.GetString(prev_frame)) {}
};

/// One number as the text form writes it: at most 7 significant digits, trailing
/// zeros dropped, exponent form ("E", sign, two digits) below 1e-4 and from 1e7 on,
/// "." as the decimal separator whatever the locale.
std::string FormatFrameNumber(float value);

}  // namespace pool
