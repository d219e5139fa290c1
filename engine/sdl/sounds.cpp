/*
 * Builds short mono clips by arithmetic. Each recipe in MakeSound creates a Synth whose buffer
 * length fixes the clip's length, adds tones and noise bursts into that one float buffer, and ends
 * with Finish, which normalises the sum and converts it to 16-bit samples. Since the level is set
 * last, the amplitudes in a recipe mainly balance its layers against one another and do not make
 * the clip louder.
 */
#include "engine/sdl/sounds.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace pool {

namespace {

constexpr float kTwoPi = 6.2831853f;

struct Synth {
  int rate;
  std::vector<float> buf;
  // The fixed seed gives the same noise on every run. The state carries on between Noise calls of
  // one Synth, so the three bangs of "fireworks" differ from each other.
  std::mt19937 rng{12345};

  explicit Synth(int r, float seconds) : rate(r), buf(static_cast<size_t>(seconds * r), 0.0f) {}

  // A decaying sine: a knock or a ring.
  void Tone(float at, float freq, float amp, float decay, float drop = 0) {
    // A start past the end of the buffer adds nothing, but `at` must not be negative, because it
    // is cast to an unsigned index. At 44100 Hz, 0.25 s becomes sample 11025.
    size_t start = static_cast<size_t>(at * rate);
    float phase = 0;
    for (size_t i = start; i < buf.size(); ++i) {
      float t = static_cast<float>(i - start) / rate;
      float env = amp * std::exp(-t / decay);
      // The exponential never reaches zero, so the loop stops once it is inaudible: amp 0.6 with
      // decay 0.01 ends after about 0.087 s.
      if (env < 1e-4f) break;
      // Phase is summed step by step so that the pitch can slide without a jump in the wave. With
      // freq 150 and drop 0.4 the pitch falls evenly to 90 Hz over one decay time and then stays
      // there.
      phase += kTwoPi * freq * (1 - drop * std::min(t / decay, 1.0f)) / rate;
      buf[i] += env * std::sin(phase);
    }
  }
  // A decaying burst of noise, low-passed by `smooth` (0 = raw, near 1 = dull).
  void Noise(float at, float amp, float decay, float smooth) {
    std::uniform_real_distribution<float> u(-1, 1);
    size_t start = static_cast<size_t>(at * rate);
    float y = 0;
    for (size_t i = start; i < buf.size(); ++i) {
      float t = static_cast<float>(i - start) / rate;
      float env = amp * std::exp(-t / decay);
      if (env < 1e-4f) break;
      // Each output keeps `smooth` of the previous one, which damps fast changes.
      y = smooth * y + (1 - smooth) * u(rng);
      buf[i] += env * y;
    }
  }
  SoundClip Finish() {
    SoundClip c;
    c.sample_rate = rate;
    float peak = 0;
    for (float v : buf) peak = std::max(peak, std::fabs(v));
    // The loudest sample is brought to 0.8 of full scale; a silent buffer gets gain 0 instead of a
    // division by zero.
    float g = peak > 0 ? 0.8f / peak : 0;
    // Short fade at the end so a clip never stops on a click.
    size_t fade = std::min<size_t>(buf.size(), static_cast<size_t>(rate * 0.004f));
    c.samples.resize(buf.size());
    for (size_t i = 0; i < buf.size(); ++i) {
      // At 44100 Hz the fade is 176 samples, running from 176/176 down to 1/176. When it rounds to
      // 0 samples the condition is never true, so nothing is divided by 0.
      float f = i + fade >= buf.size() ? static_cast<float>(buf.size() - i) / fade : 1.0f;
      c.samples[i] = static_cast<int16_t>(std::lround(std::clamp(buf[i] * g * f, -1.0f, 1.0f) * 32767));
    }
    return c;
  }
};

}  // namespace

const std::vector<std::string>& GeneratedSoundNames() {
  // A name added here needs its own branch in MakeSound, or it yields an empty clip.
  static const std::vector<std::string> kNames = {
      "cue",          "ball",         "wall",           "pocket",       "click",
      "button",       "move",         "alert",          "clock_warning", "clock_warning_tournament",
      "achievement",  "fireworks",    "meta_popup",     "wheel_spin",   "wheel_flip",
      "coin_collect", "cue_shot"};
  return kNames;
}

SoundClip MakeSound(std::string_view name, int rate) {
  if (name == "cue") {  // leather tip on the cue ball: a dull knock
    Synth s(rate, 0.16f);
    s.Noise(0, 0.9f, 0.004f, 0.2f);
    s.Tone(0, 520, 0.6f, 0.018f);
    s.Tone(0, 190, 0.5f, 0.05f, 0.2f);
    return s.Finish();
  }
  if (name == "ball") {  // two balls: a hard bright clack
    Synth s(rate, 0.12f);
    s.Noise(0, 0.6f, 0.002f, 0.0f);
    s.Tone(0, 2900, 0.7f, 0.012f);
    s.Tone(0, 4100, 0.4f, 0.008f);
    s.Tone(0, 1300, 0.3f, 0.02f);
    return s.Finish();
  }
  if (name == "wall") {  // a ball into the rubber cushion: a soft thud
    Synth s(rate, 0.2f);
    s.Noise(0, 0.7f, 0.03f, 0.92f);
    s.Tone(0, 110, 0.8f, 0.06f, 0.3f);
    s.Tone(0, 240, 0.3f, 0.03f);
    return s.Finish();
  }
  if (name == "pocket") {  // the drop and rattle in the pocket
    Synth s(rate, 0.45f);
    s.Tone(0, 150, 0.8f, 0.09f, 0.4f);
    s.Noise(0, 0.5f, 0.05f, 0.85f);
    const float rattles[] = {0.07f, 0.13f, 0.18f, 0.24f};
    // Each rattle is 170 Hz higher and weaker than the last: 0.35, 0.175, 0.117, 0.0875.
    for (int i = 0; i < 4; ++i) s.Tone(rattles[i], 900 + 170 * i, 0.35f / (i + 1), 0.015f);
    return s.Finish();
  }
  if (name == "click" || name == "button") {  // an interface tick
    Synth s(rate, 0.05f);
    s.Tone(0, 1800, 0.7f, 0.006f);
    s.Noise(0, 0.3f, 0.002f, 0.3f);
    return s.Finish();
  }
  if (name == "move") {  // a soft swish
    Synth s(rate, 0.2f);
    s.Noise(0, 0.6f, 0.06f, 0.95f);
    return s.Finish();
  }
  if (name == "cue_shot") return MakeSound("cue", rate);
  if (name == "alert" || name == "meta_popup") {  // a two-note chime
    Synth s(rate, 0.35f);
    s.Tone(0, 880, 0.6f, 0.08f);
    s.Tone(0.12f, 1320, 0.6f, 0.1f);
    return s.Finish();
  }
  if (name == "clock_warning" || name == "clock_warning_tournament") {  // ticking
    Synth s(rate, 1.0f);
    for (int i = 0; i < 4; ++i) s.Tone(i * 0.25f, name == "clock_warning" ? 1000 : 1200, 0.6f, 0.01f);
    return s.Finish();
  }
  if (name == "achievement" || name == "coin_collect") {  // a rising arpeggio
    Synth s(rate, 0.5f);
    const float notes[] = {660, 880, 1100, 1320};
    for (int i = 0; i < 4; ++i) s.Tone(i * 0.07f, notes[i], 0.5f, 0.08f);
    return s.Finish();
  }
  if (name == "fireworks") {  // bangs and crackle
    Synth s(rate, 1.2f);
    for (int i = 0; i < 3; ++i) {
      s.Noise(i * 0.35f, 0.9f, 0.08f, 0.6f);
      s.Tone(i * 0.35f, 90, 0.6f, 0.1f);
    }
    return s.Finish();
  }
  if (name == "wheel_spin") {  // clicks of the wheel's pegs, slowing down
    Synth s(rate, 1.5f);
    float t = 0, gap = 0.05f;
    // Each gap is 8% longer than the one before, giving clicks at 0, 0.05, 0.104 and 0.162 s and
    // so on. Stopping at 1.4 s leaves the last click room to die away in the 1.5 s buffer.
    while (t < 1.4f) {
      s.Tone(t, 1500, 0.5f, 0.006f);
      t += gap;
      gap *= 1.08f;
    }
    return s.Finish();
  }
  if (name == "wheel_flip") {
    Synth s(rate, 0.25f);
    s.Noise(0, 0.6f, 0.04f, 0.9f);
    s.Tone(0.02f, 600, 0.5f, 0.05f);
    return s.Finish();
  }
  return SoundClip{rate, {}};
}

}  // namespace pool
