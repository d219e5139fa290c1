/*
 * Converts mono clips to the device's sample format and plays each on a mixer channel of its own.
 * Clips may be added before or after Open: Prepare does nothing while the device is closed, and
 * Open prepares all clips known by then. Close drops the device data but keeps sources, volumes
 * and play counts, so the player can be opened again. Every use of a channel checks open_ or a
 * valid channel first, which is how the calls stay harmless without a device.
 */
#include "engine/sdl/sound_player.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pool {

SoundPlayer::~SoundPlayer() { Close(); }

bool SoundPlayer::Open() {
  if (open_) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log_.Warning(std::string("sound: no audio subsystem, playing silently: ") + SDL_GetError());
    return false;
  }
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    log_.Warning(std::string("sound: no audio device, playing silently: ") + Mix_GetError());
    // Each failure undoes the steps before it, so a later Open starts afresh.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  int freq = 0, channels = 0;
  Uint16 format = 0;
  // The device may differ from what was asked for. Prepare adapts to its rate and channel count
  // but writes only 16-bit samples, so another format is refused.
  Mix_QuerySpec(&freq, &format, &channels);
  if (format != AUDIO_S16SYS || channels < 1) {
    log_.Warning("sound: the device took an unexpected sample format, playing silently");
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  device_rate_ = freq;
  device_channels_ = channels;
  open_ = true;
  Mix_AllocateChannels(std::max<int>(16, static_cast<int>(clips_.size()) + 4));
  // Numbering can restart at 0, since no clip holds a channel while the player is closed.
  next_channel_ = 0;
  for (auto& [name, clip] : clips_) Prepare(clip);
  return true;
}

void SoundPlayer::Close() {
  if (!open_) return;
  // Playback has to stop before the chunks it reads from are freed.
  Mix_HaltChannel(-1);
  for (auto& [name, clip] : clips_) {
    if (clip.chunk) Mix_FreeChunk(clip.chunk);
    clip.chunk = nullptr;
    clip.channel = -1;
  }
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  open_ = false;
}

void SoundPlayer::Prepare(Clip& clip) {
  if (!open_) return;
  // The chunk points into device_bytes, so it must go before that buffer is resized below.
  if (clip.chunk) {
    Mix_FreeChunk(clip.chunk);
    clip.chunk = nullptr;
  }
  // Resample the mono clip to the device's rate and spread it over its channels.
  const SoundClip& s = clip.source;
  size_t frames = s.samples.empty() || s.sample_rate <= 0
                      ? 0
                      : static_cast<size_t>(std::llround(static_cast<double>(s.samples.size()) * device_rate_ /
                                                         s.sample_rate));
  std::vector<int16_t> out(frames * device_channels_);
  for (size_t i = 0; i < frames; ++i) {
    // Position of this frame in the source: from 22050 to 44100 Hz, frame 3 falls on 1.5, halfway
    // between samples 1 and 2. Past the last sample the index clamps and the value holds.
    double src = static_cast<double>(i) * s.sample_rate / device_rate_;
    size_t k = static_cast<size_t>(src);
    double f = src - k;
    double a = s.samples[std::min(k, s.samples.size() - 1)];
    double b = s.samples[std::min(k + 1, s.samples.size() - 1)];
    auto v = static_cast<int16_t>(std::lround(a + (b - a) * f));
    for (int c = 0; c < device_channels_; ++c) out[i * device_channels_ + c] = v;
  }
  clip.device_bytes.resize(out.size() * sizeof(int16_t));
  if (!out.empty()) std::memcpy(clip.device_bytes.data(), out.data(), clip.device_bytes.size());
  if (clip.device_bytes.empty()) return;
  // SDL_mixer does not copy this buffer, so device_bytes must stay unchanged for as long as the
  // chunk lives.
  clip.chunk = Mix_QuickLoad_RAW(clip.device_bytes.data(), static_cast<Uint32>(clip.device_bytes.size()));
  if (clip.channel < 0) {
    // An argument of -1 only asks for the channel count. A replaced clip keeps its channel, so the
    // count grows only for new clips.
    if (next_channel_ >= Mix_AllocateChannels(-1)) Mix_AllocateChannels(next_channel_ + 8);
    clip.channel = next_channel_++;
  }
}

void SoundPlayer::AddClip(const std::string& name, const SoundClip& source) {
  Clip& clip = clips_[name];
  // The channel may still be reading the old samples, which Prepare is about to free.
  if (open_ && clip.channel >= 0) Mix_HaltChannel(clip.channel);
  clip.source = source;
  Prepare(clip);
}

void SoundPlayer::AddGeneratedClips() {
  for (const std::string& name : GeneratedSoundNames()) AddClip(name, MakeSound(name));
}

void SoundPlayer::ApplyVolume(const Clip& clip) {
  if (!open_ || clip.channel < 0) return;
  // Clip and master volume multiply: 0.5 and 0.5 of SDL_mixer's 128 steps give 32.
  float v = std::clamp(clip.volume, 0.0f, 1.0f) * master_;
  Mix_Volume(clip.channel, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
}

bool SoundPlayer::Play(const std::string& name, float volume) {
  auto it = clips_.find(name);
  if (it == clips_.end()) {
    log_.Warning("sound: no clip named \"" + name + "\"");
    return false;
  }
  Clip& clip = it->second;
  // Volume and count are stored even when nothing can be heard. The volume is kept so that
  // SetMasterVolume can work out the channel's level again.
  clip.volume = volume;
  ++clip.plays;
  if (!open_ || !clip.chunk) return true;
  ApplyVolume(clip);
  if (Mix_PlayChannel(clip.channel, clip.chunk, 0) < 0)
    log_.Warning("sound: could not play \"" + name + "\": " + Mix_GetError());
  return true;
}

void SoundPlayer::Stop(const std::string& name) {
  auto it = clips_.find(name);
  if (it == clips_.end() || !open_ || it->second.channel < 0) return;
  Mix_HaltChannel(it->second.channel);
}

void SoundPlayer::StopAll() {
  if (open_) Mix_HaltChannel(-1);
}

bool SoundPlayer::IsPlaying(const std::string& name) const {
  auto it = clips_.find(name);
  if (it == clips_.end() || !open_ || it->second.channel < 0) return false;
  return Mix_Playing(it->second.channel) != 0;
}

void SoundPlayer::SetMasterVolume(float volume) {
  master_ = std::clamp(volume, 0.0f, 1.0f);
  // Reaches sounds that are already playing, since the volume belongs to the channel.
  for (auto& [name, clip] : clips_) ApplyVolume(clip);
}

int SoundPlayer::PlayCount(const std::string& name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? 0 : it->second.plays;
}

}  // namespace pool
