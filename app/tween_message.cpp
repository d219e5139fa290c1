#include "app/tween_message.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/tween/tween.h"
#include "engine/ui/widgets.h"

namespace pool {

namespace {

// A UI label sits by its rect transform; anything else by its transform.
float& Height(GameObject& object) {
  return object.hasRect() ? object.rect().anchoredPosition.y : object.transform().localPosition.y;
}

}  // namespace

void TweenMessage::Awake() {
  label = GetComponent<Text>();
  Reset();
}

void TweenMessage::Reset() {
  gameObject().SetActive(false);
  isPlaying = false;
  Height(gameObject()) = fromPosition;
  if (label != nullptr) label->color.a = fromAlpha;
}

void TweenMessage::Play(bool hasDelay) {
  gameObject().SetActive(true);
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

void TweenMessage::Update() {
  if (!isPlaying) return;
  const float t = duration > 0 ? (engine().clock().time() - _timeStartedLerping) / duration : 1.0f;
  const float held = std::clamp(t, 0.0f, 1.0f);
  Height(gameObject()) = tween::Lerp(fromPosition, toPosition, held);
  if (label != nullptr) label->color.a = tween::Lerp(fromAlpha, toAlpha, held);
  if (t >= 1.0f) Reset();
}

}  // namespace pool
