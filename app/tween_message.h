#pragma once
// A text label that floats from one height to another while it fades, then
// hides and goes back to its start (reward and notice texts).

#include "engine/component.h"

namespace pool {

class Text;

class TweenMessage : public Component {
 public:
  float startDelay = 1;  ///< seconds before a delayed start
  float duration = 1;    ///< seconds of the float
  float fromPosition = 0, toPosition = 0;  ///< local height at the start and the end
  float fromAlpha = 1, toAlpha = 0;        ///< text opacity at the start and the end
  Text* label = nullptr;
  bool isPlaying = false;
  float _timeStartedLerping = 0;

  /// Shows the label and starts the float, after startDelay when `hasDelay`.
  void Play(bool hasDelay);
  /// Hides the label and puts it back to its start height and opacity.
  void Reset();

 protected:
  void OnCreate() override;
  void OnFrame() override;

 private:
  Routine DelayedStart();
  void Begin();
};

}  // namespace pool
