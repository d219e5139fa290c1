/*
 * Passes interface sounds to the app's current sound output and keeps the hub reachable through
 * the engine's context. The hub claims that place on its first frame, so Instance is null before
 * then.
 */
#include "app/audio_souces_manager.h"

#include "app/sound_output.h"
#include "engine/engine.h"
#include "server/global_info.h"

namespace pool {

AudioSoucesManager* AudioSoucesManager::Instance(Engine& engine) {
  return engine.Context<Statics>().Instance;
}

void AudioSoucesManager::OnFirstFrame() {
  engine().KeepAcrossScenes(object());
  engine().Context<Statics>().Instance = this;
}

void AudioSoucesManager::OnRemove() {
  Statics& statics = engine().Context<Statics>();
  // An older hub that is removed must not clear the place of a later one.
  if (statics.Instance == this) statics.Instance = nullptr;
}

void AudioSoucesManager::Play(const AudioSource& source) {
  engine().Context<AppAudio>().out().Play(source.clip, source.volume);
}

void AudioSoucesManager::Stop(const AudioSource& source) { engine().Context<AppAudio>().out().Stop(source.clip); }

void AudioSoucesManager::PlayPocketBalSound(int cueId) {
  const GlobalInfo& info = engine().Context<GlobalInfo>();
  // The sign is tested before the cast, which would turn -1 into a huge index.
  if (cueId >= 0 && static_cast<size_t>(cueId) < info.cue_List.size()) {
    const std::string& fileName = info.cue_List[static_cast<size_t>(cueId)].fileName;
    for (const std::string& clip : pocketSound)
      if (clip == fileName) pocketSoundSource.clip = clip;  // the last match wins
  }
  Play(pocketSoundSource);
}

}  // namespace pool
