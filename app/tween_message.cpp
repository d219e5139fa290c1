/*
 * Moves an object's height and its label's opacity together over a set time. Play records the
 * start time, at once or from a routine, and OnFrame works out both values from the time elapsed
 * since then.
 */
#include "app/tween_message.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/tween/tween.h"
#include "engine/ui/widgets.h"

namespace pool {

namespace {

// A UI label sits by its rect transform; anything else by its transform.
float& Height(SceneObject& object) {
  return object.hasRect() ? object.rect().offset.y : object.transform().localPosition.y;
}

}  // namespace

void TweenMessage::OnCreate() {
  label = Get<Text>();
  Reset();
}

void TweenMessage::Reset() {
  object().SetActive(false);
  isPlaying = false;
  Height(object()) = fromPosition;
  if (label != nullptr) label->color.a = fromAlpha;
}

void TweenMessage::Play(bool hasDelay) {
  object().SetActive(true);
  if (hasDelay) {
    StartRoutine(DelayedStart());
  } else {
    Begin();
  }
}

Routine TweenMessage::DelayedStart() {
  co_await Wait(startDelay);
  Begin();
}

void TweenMessage::Begin() {
  isPlaying = true;
  _timeStartedLerping = engine().clock().time();
}

void TweenMessage::OnFrame() {
  if (!isPlaying) return;
  // A duration of zero or less gives t = 1, so the first frame ends the float without a division
  // by zero.
  const float t = duration > 0 ? (engine().clock().time() - _timeStartedLerping) / duration : 1.0f;
  const float held = std::clamp(t, 0.0f, 1.0f);
  Height(object()) = tween::Lerp(fromPosition, toPosition, held);
  if (label != nullptr) label->color.a = tween::Lerp(fromAlpha, toAlpha, held);
  // The unclamped t ends the float; Reset comes last because it overwrites the values just set.
  if (t >= 1.0f) Reset();
}

}  // namespace pool
