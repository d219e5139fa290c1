/*
 * Turns a wheel's text file into sectors, picks one of them by weight and runs the turn that stops
 * on it. LoadSectorFile reads the file and hands it to ParseSectorFile, which yields either the
 * full set of sectors with their angles or none and a reason. TurnWheel takes its sector from
 * GetPriorityIndex and sets the target angle, and Advance then moves the rotation frame by frame
 * until it reports the end once. Shuffle has to come before the turn, because the pick is kept as
 * an index and not as a prize.
 */
#include "shop/rewards/prize_wheel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <utility>

#include "core/log.h"

namespace pool {

std::string_view WheelProduct(WheelType type) {
  switch (type) {
    case WheelType::Gold: return "golden_spin";
    case WheelType::Platinum: return "platinum_spin";
    case WheelType::Dimond: return "diamond_spin";
    case WheelType::Free: break;
  }
  return {};
}

std::string_view WheelOfferAmount(WheelType type) {
  switch (type) {
    case WheelType::Gold: return "1 000 000";
    case WheelType::Platinum: return "3 000 000";
    case WheelType::Dimond: return "10 000 000";
    case WheelType::Free: break;
  }
  return {};
}

std::string_view WheelFileName(WheelType type) {
  switch (type) {
    case WheelType::Gold: return "gold.txt";
    case WheelType::Platinum: return "platinum.txt";
    case WheelType::Dimond: return "diamond.txt";
    case WheelType::Free: break;
  }
  return "free.txt";
}

namespace {

constexpr std::size_t kMaxSectors = 64;

// Reads the whole word or gives nothing: from_chars stops at the first foreign character, so the
// check on end is what refuses "5x".
std::optional<int64_t> WholeNumber(std::string_view word) {
  int64_t v = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return v;
}

}  // namespace

SectorFile ParseSectorFile(std::string_view text) {
  SectorFile file;
  std::istringstream in{std::string(text)};
  std::string line;
  int number = 0;
  // Drops the sectors read so far, so a caller never sees half a wheel.
  auto refuse = [&](const std::string& why) {
    file.sectors.clear();
    file.error = "line " + std::to_string(number) + ": " + why;
    return file;
  };
  while (std::getline(in, line)) {
    // Blank and comment lines count too, so the number in an error is the one an editor shows.
    ++number;
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string value, currency, weight, extra;
    if (!(words >> value)) continue;
    if (!(words >> currency >> weight) || (words >> extra)) return refuse("want \"value currency weight\"");
    auto v = WholeNumber(value);
    if (!v || *v < 0 || *v > std::numeric_limits<int32_t>::max()) return refuse("value out of 0..2147483647");
    auto w = WholeNumber(weight);
    if (!w || *w < 0 || *w > std::numeric_limits<int32_t>::max()) return refuse("weight out of 0..2147483647");
    if (file.sectors.size() == kMaxSectors) return refuse("more than 64 sectors");
    FortuneWheelSector s;
    s.RewardValue = *v;
    s.CurrencyType = currency;
    s.Probability = static_cast<int32_t>(*w);
    file.sectors.push_back(std::move(s));
  }
  if (file.sectors.empty()) {
    file.error = "no sectors";
    return file;
  }
  const auto n = static_cast<float>(file.sectors.size());
  // With three sectors the angles are 0, 120 and 240.
  for (std::size_t i = 0; i < file.sectors.size(); ++i) file.sectors[i].SectorsAngles = 360.0f * static_cast<float>(i) / n;
  return file;
}

std::vector<FortuneWheelSector> LoadSectorFile(const std::string& path, Log& log) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    log.Error("prize wheel: cannot read " + path + "; the wheel stays empty");
    return {};
  }
  std::stringstream text;
  text << in.rdbuf();
  SectorFile file = ParseSectorFile(text.str());
  if (!file.ok()) {
    log.Error("prize wheel: " + path + " refused, " + file.error);
    return {};
  }
  return std::move(file.sectors);
}

void FortuneWheel::Shuffle(std::mt19937& random) {
  const int n = static_cast<int>(Sectors.size());
  for (int i = 0; i < n; ++i) {
    // Drawing j from the places not yet settled gives each order of the prizes the same chance.
    int j = std::uniform_int_distribution<int>(i, n - 1)(random);
    std::swap(Sectors[i].CurrencyType, Sectors[j].CurrencyType);
    std::swap(Sectors[i].RewardValue, Sectors[j].RewardValue);
    std::swap(Sectors[i].Probability, Sectors[j].Probability);
  }
}

int32_t FortuneWheel::GetPriorityIndex(std::mt19937& random) const {
  // Sixty-four weights of at most INT32_MAX add up well inside 64 bits.
  int64_t total = 0;
  for (const auto& s : Sectors) total += std::max<int32_t>(s.Probability, 0);
  if (total <= 0) return 0;
  // For weights 100, 100, 200 a draw of 250 goes down to 150, then to 50, which is below 200, so
  // sector 2 wins. A zero weight cannot win, because r is never below 0.
  int64_t r = std::uniform_int_distribution<int64_t>(0, total - 1)(random);
  for (std::size_t i = 0; i < Sectors.size(); ++i) {
    int64_t w = std::max<int32_t>(Sectors[i].Probability, 0);
    if (r < w) return static_cast<int32_t>(i);
    r -= w;
  }
  return 0;
}

bool FortuneWheel::TurnWheel(std::mt19937& random) {
  if (isStarted_ || Sectors.empty()) return false;
  currentLerpRotationTime = 0;
  picked_ = GetPriorityIndex(random);
  // Five full turns plus the sector's angle: a sector at 180 degrees gives -1980.
  finalAngle_ = -(Sectors[static_cast<std::size_t>(picked_)].SectorsAngles + kTurns);
  isStarted_ = true;
  return true;
}

bool FortuneWheel::Advance(float dt) {
  if (!isStarted_) return false;
  bool ended = false;
  currentLerpRotationTime += dt;
  if (currentLerpRotationTime > kTurnSeconds) {
    currentLerpRotationTime = kTurnSeconds;
    isStarted_ = false;
    // Keeps the stop within one turn for the next start: -1980 becomes -180. The interpolation
    // below still ends on finalAngle_ although its start has just changed, since the factor is 1
    // by now.
    startAngle_ = std::fmod(finalAngle_, 360.0f);
    ended = true;
  }
  float a = startAngle_ + (finalAngle_ - startAngle_) * std::min(1.0f, currentLerpRotationTime / kTurnSeconds);
  rotation_ = std::fabs(a);
  return ended;
}

void WheelLamps::AllOnOff(bool on) {
  for (std::size_t i = 0; i < lit.size(); ++i) lit[i] = on;
}

void WheelLamps::Alternate(bool on) {
  // With an odd count the first and last lamp, neighbours in the ring, show the same.
  for (std::size_t i = 0; i < lit.size(); ++i) lit[i] = (i % 2 == 0) ? on : !on;
}

}  // namespace pool
