/*
 * Turns the balls of a frame into text and back. Writing goes ball by ball through AppendGroup,
 * with "()" standing for an unchanged ball in the delta form. Reading runs in two stages:
 * ParseText checks the whole text into a temporary list, and only then does Apply write to the
 * frame. The order of the twelve numbers in AppendGroup and in Apply must stay the same, or
 * positions and speeds would swap places.
 */
#include "physics/frame_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <vector>

#include "core/log.h"
#include "physics/constants.h"
#include "physics/physics_context.h"

namespace pool {

std::string FormatFrameNumber(float value) {
  // Negative zero reads as 0 on the other side either way; write it plainly.
  if (value == 0) value = 0;
  char buf[32];
  // std::to_chars ignores the locale, so the decimal separator cannot turn into a comma, which is
  // also the separator between numbers.
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 7);
  std::string s(buf, res.ptr);
  for (char& c : s)
    if (c == 'e') c = 'E';
  return s;
}

namespace {

void AppendGroup(std::string& out, const Ball& b) {
  // The order is r, rp, v, w. in_game, mass and size are not written, so Apply has to fill them
  // in.
  const float nums[12] = {b.r.x, b.r.y, b.r.z, b.rp.x, b.rp.y, b.rp.z, b.v.x, b.v.y, b.v.z, b.w.x, b.w.y, b.w.z};
  out += '(';
  for (int k = 0; k < 12; ++k) {
    if (k) out += ',';
    out += FormatFrameNumber(nums[k]);
  }
  out += ')';
}

struct BallText {
  bool same = false;  // "()": unchanged since the previous frame
  std::array<float, 12> nums{};
};

// Yields one part more than there are separators, empty ones included: "a*b*" gives "a", "b" and
// "". An empty text gives one empty part.
std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    size_t p = s.find(sep, start);
    if (p == std::string_view::npos) {
      parts.push_back(s.substr(start));
      return parts;
    }
    parts.push_back(s.substr(start, p - start));
    start = p + 1;
  }
}

bool ParseNumber(std::string_view tok, float& out) {
  if (tok.empty()) return false;
  const char* end = tok.data() + tok.size();
  auto res = std::from_chars(tok.data(), end, out, std::chars_format::general);
  // The whole token must be consumed, so "0 " or "1x" fails although a number could be read from
  // its start.
  if (res.ec != std::errc() || res.ptr != end) return false;
  // from_chars accepts "nan" and "inf" as numbers, so they have to be rejected here.
  return std::isfinite(out) && std::fabs(out) <= kMaxFrameTextValue;
}

// Reads the whole text before anything is applied, so a refused text changes nothing.
bool ParseText(std::string_view text, size_t balls, bool allowSame, std::vector<BallText>& out) {
  if (text.size() > kMaxFrameTextBytes) return false;
  std::vector<std::string_view> parts = Split(text, '*');
  // More parts than balls are fine: the star after the last ball leaves an empty part that is
  // never looked at.
  if (parts.size() < balls) return false;
  out.assign(balls, {});
  for (size_t i = 0; i < balls; ++i) {
    std::string_view part = parts[i];
    // When copying is not allowed, "()" falls through, loses its parentheses and fails below with
    // one empty token instead of twelve.
    if (allowSame && part == "()") {
      out[i].same = true;
      continue;
    }
    while (!part.empty() && (part.front() == '(' || part.front() == ')')) part.remove_prefix(1);
    while (!part.empty() && (part.back() == '(' || part.back() == ')')) part.remove_suffix(1);
    std::vector<std::string_view> toks = Split(part, ',');
    if (toks.size() != 12) return false;
    for (size_t k = 0; k < 12; ++k)
      if (!ParseNumber(toks[k], out[i].nums[k])) return false;
  }
  return true;
}

// Needs f to have at least as many balls as parsed, and a non-null prev as soon as one entry is
// marked same. The callers size parsed from f.Balls and allow "()" only when prev has enough
// balls.
void Apply(Frame& f, const std::vector<BallText>& parsed, const Frame* prev) {
  for (size_t i = 0; i < parsed.size(); ++i) {
    Ball& b = f.Balls[i];
    if (parsed[i].same) {
      const Ball& p = prev->Balls[i];
      b.r = p.r;
      b.v = p.v;
      b.rp = p.rp;
      b.w = p.w;
    } else {
      const auto& n = parsed[i].nums;
      b.r = {n[0], n[1], n[2]};
      b.rp = {n[3], n[4], n[5]};
      b.v = {n[6], n[7], n[8]};
      b.w = {n[9], n[10], n[11]};
    }
    b.in_game = true;
    b.m = Constant::BALL_M;
    b.I = Constant::BALL_I;
    b.d = Constant::BALL_D;
    b.nr = static_cast<int>(i);
  }
}

}  // namespace

std::string Frame::GetString() const {
  std::string out;
  out.reserve(Balls.size() * 110);
  for (size_t i = 0; i < Balls.size(); ++i) {
    AppendGroup(out, Balls[i]);
    // Only index 15 goes without a star, so sixteen balls end in ")" while a shorter table ends in
    // "*".
    if (i != 15) out += '*';
  }
  return out;
}

std::string Frame::GetString(const Frame& prev_frame) const {
  std::string out;
  for (size_t i = 0; i < Balls.size(); ++i) {
    // A ball with no counterpart in prev_frame is written in full.
    if (i < prev_frame.Balls.size() && Balls[i].isEqualTo(prev_frame.Balls[i])) out += "()";
    else AppendGroup(out, Balls[i]);
    if (i != 15) out += '*';
  }
  return out;
}

bool Frame::SetFrame(std::string_view m_str) {
  std::vector<BallText> parsed;
  if (!ParseText(m_str, Balls.size(), false, parsed)) return false;
  Apply(*this, parsed, nullptr);
  return true;
}

bool Frame::SetFrame(std::string_view m_str, const Frame& prev_frame) {
  std::vector<BallText> parsed;
  // A shorter prev_frame rules out "()" altogether, which keeps Apply from indexing beyond its
  // balls.
  bool canCopy = prev_frame.Balls.size() >= Balls.size();
  if (!ParseText(m_str, Balls.size(), canCopy, parsed)) return false;
  Apply(*this, parsed, &prev_frame);
  return true;
}

std::optional<Frame> Frame::FromPacket(PhysicsContext& ctx, std::string_view packet) {
  // Racking first gives the frame the context's ball count, and that count decides how many groups
  // the text must hold.
  Frame f(ctx, true);
  if (!f.SetFrame(packet)) {
    if (ctx.log) ctx.log->Warning("frame text refused (" + std::to_string(packet.size()) + " bytes)");
    return std::nullopt;
  }
  return f;
}

std::optional<Frame> Frame::FromPacket(PhysicsContext& ctx, std::string_view packet, const Frame& prev_Frame) {
  Frame f(ctx, true);
  if (!f.SetFrame(packet, prev_Frame)) {
    if (ctx.log) ctx.log->Warning("frame text refused (" + std::to_string(packet.size()) + " bytes)");
    return std::nullopt;
  }
  return f;
}

}  // namespace pool
