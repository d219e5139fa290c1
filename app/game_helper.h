#pragma once
// Small operations many screens share: delays, clock text, short amounts, a
// share of the coin balance, a fade. The delays are routines the caller starts
// on one of its own components, so they end with it.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/routine.h"

namespace pool {

class SceneObject;

struct GameHelper {
  /// Waits `delay` seconds, then shows (`objectActive`) or hides `obj`; an
  /// object removed meanwhile is left alone.
  static Routine ActivateDeactivateObject(SceneObject& obj, float delay, bool objectActive);
  /// Waits `time` seconds, then runs `action` if it is set.
  static Routine WaitAndCallBack(float time, std::function<void()> action);
  /// Runs `actionFirst` at once, waits `time` seconds, runs `ActionSecond`.
  static Routine PerformAction(float time, std::function<void()> actionFirst, std::function<void()> ActionSecond);
  /// Fades the object's image from `alpha` to fully opaque over `seconds`, a
  /// step at the end of every frame.
  static Routine FadeFrom(SceneObject& objectToMove, float alpha, float seconds);

  /// "mm:ss" of `time` seconds, rounded to whole milliseconds; hours are
  /// dropped (65.7 -> "01:05", 3605 -> "00:05").
  static std::string GetTimeFormat(float time);

  /// Exact multiples of a billion, million or thousand as "3B", "3M", "25K";
  /// anything else in full ("1500"). 0 gives "0B".
  static std::string ConvertValueToShortForm(int64_t value);

  /// |coins x percentage / 100|, computed in single precision from `coin`,
  /// the coin balance.
  static double CalculatePercentage(int32_t coin, float percentage);
};

}  // namespace pool
