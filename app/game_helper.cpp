/*
 * Timed steps written as coroutines, beside plain functions that turn clock times and coin amounts
 * into text and numbers. Routines that touch a scene object keep its id over a wait and look it up
 * again, so a removed object is simply skipped. Callbacks are held by value in the coroutine,
 * because the caller's temporaries are gone by the time the wait ends.
 */
#include "app/game_helper.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/abbrevation_utility.h"
#include "engine/engine.h"
#include "engine/ui/widgets.h"

namespace pool {

namespace {

std::string TwoDigits(int64_t value) {
  char buffer[32];
  if (value < 0) {
    // The sign is written apart from the padding: "%02lld" counts it in the width and would give
    // "-5" where this gives "-05".
    std::snprintf(buffer, sizeof buffer, "-%02lld", static_cast<long long>(-value));
  } else {
    std::snprintf(buffer, sizeof buffer, "%02lld", static_cast<long long>(value));
  }
  return buffer;
}

}  // namespace

Routine GameHelper::ActivateDeactivateObject(SceneObject& obj, float delay, bool objectActive) {
  // By id, not by reference: the object may be removed during the wait.
  Engine& engine = obj.engine();
  const ObjectId id = obj.id();
  co_await Wait(delay);
  if (SceneObject* target = engine.FindById(id)) target->SetActive(objectActive);
}

Routine GameHelper::WaitAndCallBack(float time, std::function<void()> action) {
  co_await Wait(time);
  if (action) action();
}

Routine GameHelper::PerformAction(float time, std::function<void()> actionFirst, std::function<void()> ActionSecond) {
  if (actionFirst) actionFirst();
  co_await Wait(time);
  if (ActionSecond) ActionSecond();
}

Routine GameHelper::FadeFrom(SceneObject& objectToMove, float alpha, float seconds) {
  Engine& engine = objectToMove.engine();
  const ObjectId id = objectToMove.id();
  float elapsed = 0;
  // The first step draws `alpha` itself, as elapsed is still 0; from 0.2, the halfway step gives
  // 0.2 + 0.8 x 0.5 = 0.6. Zero or negative seconds skip the loop, so nothing is divided by zero.
  while (elapsed < seconds) {
    co_await EndOfFrame();
    SceneObject* object = engine.FindById(id);
    Image* image = object != nullptr ? object->Get<Image>() : nullptr;
    if (image == nullptr) co_return;
    image->color.a = alpha + (1.0f - alpha) * (elapsed / seconds);
    elapsed += engine.clock().deltaTime();
  }
  // The last step in the loop has elapsed below seconds and stops short of opaque; this sets
  // exactly 1.
  if (SceneObject* object = engine.FindById(id)) {
    if (Image* image = object->Get<Image>()) image->color.a = 1.0f;
  }
}

std::string GameHelper::GetTimeFormat(float time) {
  const double seconds = static_cast<double>(time);
  // A clock that is not a number, or is beyond any span, shows zero rather
  // than failing the frame that draws it.
  if (!std::isfinite(seconds) || std::fabs(seconds) > 9.0e14) return "00:00";
  // Half a millisecond away from zero, then truncation: whole milliseconds.
  const int64_t millis = static_cast<int64_t>(seconds * 1000.0 + (seconds >= 0 ? 0.5 : -0.5));
  const int64_t minutes = (millis / 60000) % 60;
  const int64_t secs = (millis / 1000) % 60;
  return TwoDigits(minutes) + ":" + TwoDigits(secs);
}

std::string GameHelper::ConvertValueToShortForm(int64_t value) {
  struct Unit { int64_t size; const char* suffix; };
  // Largest first: 3000000 is also a multiple of a thousand and would otherwise come out as
  // "3000K". Zero divides evenly by the first unit.
  static constexpr Unit kUnits[] = {{1000000000, "B"}, {1000000, "M"}, {1000, "K"}};
  for (const Unit& unit : kUnits) {
    if (value % unit.size == 0) {
      return DefaultFloatText(static_cast<float>(value / unit.size)) + unit.suffix;
    }
  }
  return std::to_string(value);
}

double GameHelper::CalculatePercentage(int32_t coin, float percentage) {
  // A float holds whole numbers exactly up to 16777216, so larger balances may be rounded before
  // the share is taken.
  const float share = static_cast<float>(coin) * percentage / 100.0f;
  return static_cast<double>(std::fabs(share));
}

}  // namespace pool
