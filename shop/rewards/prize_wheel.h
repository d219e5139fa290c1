#pragma once
// One prize wheel: its sectors, the shuffle of their prizes, the weighted pick,
// the 4 s turn and the two lamp patterns. Plain logic; the wheel page component
// shows it and sends the award.

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace pool {

class Log;

/// The four wheels; also the page index, the spin flag and the store product.
enum class WheelType : int32_t { Free = 0, Gold = 1, Platinum = 2, Dimond = 3 };
inline constexpr int kWheelCount = 4;

/// Store product of a paid wheel; empty for the free wheel.
std::string_view WheelProduct(WheelType type);
/// The offer popup's amount text of a paid wheel; empty for the free wheel.
std::string_view WheelOfferAmount(WheelType type);
/// File name of a wheel's sector data ("free.txt", "gold.txt", ...).
std::string_view WheelFileName(WheelType type);

struct FortuneWheelSector {
  /// The prize; sector files hold 0 .. INT32_MAX, so the credit's 32 bits carry it whole.
  int64_t RewardValue = 0;
  /// "Cash" pays cash; any other text, letter case included, pays coins.
  std::string CurrencyType = "Cash";
  int32_t Probability = 100;
  /// Wheel angle, in degrees, at which this sector stops under the pointer.
  float SectorsAngles = 0;

  bool PaysCash() const { return CurrencyType == "Cash"; }
  /// The amount the credit request sends: the low 32 bits.
  int32_t CreditAmount() const { return static_cast<int32_t>(static_cast<uint32_t>(RewardValue)); }
  /// The sector's label: value, a line break, currency.
  std::string Label() const { return std::to_string(RewardValue) + "\n" + CurrencyType; }
};

/// Reads a wheel's sector file: one sector a line, "value currency weight",
/// '#' starts a comment. Values 0 .. INT32_MAX, weights 0 .. INT32_MAX, at
/// least one sector and at most 64. The angles are spread evenly, sector i at
/// 360 * i / n. Any bad line refuses the whole file, with the reason.
struct SectorFile {
  std::vector<FortuneWheelSector> sectors;
  std::string error;
  bool ok() const { return error.empty(); }
};
SectorFile ParseSectorFile(std::string_view text);
/// Reads and parses `path`; a missing or bad file is logged and gives no sectors.
std::vector<FortuneWheelSector> LoadSectorFile(const std::string& path, Log& log);

class FortuneWheel {
 public:
  static constexpr float kTurnSeconds = 4.0f;
  static constexpr float kTurns = 1800.0f;

  std::vector<FortuneWheelSector> Sectors;

  /// Swaps the prizes (currency, value, weight) over the sectors; labels and
  /// angles stay where they are. j is drawn uniformly from [i, n-1].
  void Shuffle(std::mt19937& random);
  /// The weighted pick; 0 when every weight is 0 or there is no sector.
  int32_t GetPriorityIndex(std::mt19937& random) const;
  /// Starts a turn to a picked sector; false when there is no sector or a turn runs.
  bool TurnWheel(std::mt19937& random);
  /// Advances a turn by `dt`; true on the frame the turn ends (the award is due).
  bool Advance(float dt);
  /// The wheel's rotation about its face, in degrees.
  float Rotation() const { return rotation_; }
  bool isStarted() const { return isStarted_; }
  int32_t getProprotyIndex() const { return picked_; }
  float finalAngle() const { return finalAngle_; }
  float startAngle() const { return startAngle_; }
  /// Forgets the last stop (a page shown afresh starts at zero).
  void ResetRotation() {
    rotation_ = 0;
    startAngle_ = 0;
  }

 private:
  bool isStarted_ = false;
  float finalAngle_ = 0, startAngle_ = 0, currentLerpRotationTime = 0, rotation_ = 0;
  int32_t picked_ = 0;
};

/// The ring of lamps: lit lamps are drawn at 70 units, unlit at 30.
struct WheelLamps {
  static constexpr float kOnSize = 70, kOffSize = 30, kStepSeconds = 0.3f;
  static constexpr int kFlashes = 10;
  std::vector<bool> lit;

  explicit WheelLamps(int count = 0) : lit(static_cast<std::size_t>(count), false) {}
  void AllOnOff(bool on);
  /// Even lamps `on`, odd lamps the reverse.
  void Alternate(bool on);
};

}  // namespace pool
