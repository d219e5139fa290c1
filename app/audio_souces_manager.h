#pragma once
// The one sound hub of the app: one source per interface sound, played or
// stopped on request. Screens ask the hub; they never play interface sounds
// themselves. The hub sets no volumes beyond each source's own.

#include <string>
#include <vector>

#include "engine/component.h"

namespace pool {

/// One interface sound: its clip and its own volume (0..1).
struct AudioSource {
  std::string clip;
  float volume = 1;
};

class AudioSoucesManager : public Component {
 public:
  /// Class-wide state of the device: the most recently started hub.
  struct Statics {
    AudioSoucesManager* Instance = nullptr;
  };
  static AudioSoucesManager* Instance(Engine& engine);

  AudioSource ButtonClickSource{"click"};
  AudioSource SecondaryClickSource{"click"};
  AudioSource AlertSource{"alert"};
  AudioSource ClockWarningSource{"clock_warning"};
  AudioSource ClockWarningSourceTournament{"clock_warning_tournament"};
  AudioSource AchievmentGainSource{"achievement"};
  AudioSource FireworksSource{"fireworks"};
  AudioSource MetaPopup{"meta_popup"};
  AudioSource WheelSpin{"wheel_spin"};
  AudioSource wheelFlipSound{"wheel_flip"};
  AudioSource CoinCollectSound{"coin_collect"};
  AudioSource cueShotSound{"cue_shot"};
  AudioSource pocketSoundSource{"pocket"};
  /// Pocket clips of the effect cues, each named by its cue's catalogue file name.
  std::vector<std::string> pocketSound;

  void PlayButtonClickAudio() { Play(ButtonClickSource); }
  void PlaySecondaryButtonClick() { Play(SecondaryClickSource); }
  void PlayAlert() { Play(AlertSource); }
  void PlayClockWarningAudio() { Play(ClockWarningSource); }
  void StopClockAudio() { Stop(ClockWarningSource); }
  void _StopClockAudio() { StopClockAudio(); }
  void PlayAchivmentGainAudio() { Play(AchievmentGainSource); }
  void PlayFireworksAudio() { Play(FireworksSource); }
  void PlayMetaPopupAudio() { Play(MetaPopup); }
  void PlayWheelSpinAudio() { Play(WheelSpin); }
  void StopWheelSpinAudio() { Stop(WheelSpin); }
  void PlayWheelFlipSpind() { Play(wheelFlipSound); }
  /// Plays the pocket clip of the cue's catalogue entry; when none matches
  /// (or the cue is not in the catalogue) the source keeps the clip it had.
  void PlayPocketBalSound(int cueId);

  /// Plays a source from its start (restarting it), or stops it.
  void Play(const AudioSource& source);
  void Stop(const AudioSource& source);

 protected:
  void OnFirstFrame() override;
  void OnRemove() override;
};

}  // namespace pool
