/*
 * Checks the sound hub against a silent output that counts plays and stops for each clip name. The
 * cases cover which hub is the instance, the source behind each operation, the muted setting and
 * the choice of the pocket clip.
 */
#include "app/audio_souces_manager.h"

#include <gtest/gtest.h>

#include "app/game_manager.h"
#include "app/sound_output.h"
#include "engine/engine.h"
#include "server/global_info.h"

namespace pool {
namespace {

// A running engine with one hub. The single step lets OnFirstFrame run, without which Instance
// would still be null. The engine is declared before the pointer because the constructor body
// needs it ready.
struct Hub {
  Hub() {
    hub = &engine.CreateObject("Audio").Add<AudioSoucesManager>();
    engine.Step(0.02f);
  }
  SilentSoundOutput& out() { return engine.Context<AppAudio>().silent; }
  Engine engine;
  AudioSoucesManager* hub = nullptr;
};

TEST(AudioSoucesManager, BecomesTheInstanceWhenItFirstRunsAndSurvivesSceneChanges) {
  Hub h;
  EXPECT_EQ(AudioSoucesManager::Instance(h.engine), h.hub);
  h.engine.RegisterScene("MainLobby0", [](Engine&) {});
  h.engine.LoadScene("MainLobby0");
  EXPECT_EQ(AudioSoucesManager::Instance(h.engine), h.hub);
  EXPECT_NE(h.engine.Find("Audio"), nullptr);

  // A later hub becomes the instance; both stay.
  AudioSoucesManager& later = h.engine.CreateObject("Audio 2").Add<AudioSoucesManager>();
  // The step matters here too: the later hub takes over on its first frame, not when it is added.
  h.engine.Step(0.02f);
  EXPECT_EQ(AudioSoucesManager::Instance(h.engine), &later);
}

TEST(AudioSoucesManager, EachOperationPlaysOrStopsItsOwnSource) {
  Hub h;
  // Member pointers pair each call with the source it should use, so a new operation needs only
  // one more row.
  struct Op { void (AudioSoucesManager::*call)(); AudioSource AudioSoucesManager::*source; bool stops; };
  const Op kOps[] = {
      {&AudioSoucesManager::PlayButtonClickAudio, &AudioSoucesManager::ButtonClickSource, false},
      {&AudioSoucesManager::PlaySecondaryButtonClick, &AudioSoucesManager::SecondaryClickSource, false},
      {&AudioSoucesManager::PlayAlert, &AudioSoucesManager::AlertSource, false},
      {&AudioSoucesManager::PlayClockWarningAudio, &AudioSoucesManager::ClockWarningSource, false},
      {&AudioSoucesManager::StopClockAudio, &AudioSoucesManager::ClockWarningSource, true},
      {&AudioSoucesManager::_StopClockAudio, &AudioSoucesManager::ClockWarningSource, true},
      {&AudioSoucesManager::PlayAchivmentGainAudio, &AudioSoucesManager::AchievmentGainSource, false},
      {&AudioSoucesManager::PlayFireworksAudio, &AudioSoucesManager::FireworksSource, false},
      {&AudioSoucesManager::PlayMetaPopupAudio, &AudioSoucesManager::MetaPopup, false},
      {&AudioSoucesManager::PlayWheelSpinAudio, &AudioSoucesManager::WheelSpin, false},
      {&AudioSoucesManager::StopWheelSpinAudio, &AudioSoucesManager::WheelSpin, true},
      {&AudioSoucesManager::PlayWheelFlipSpind, &AudioSoucesManager::wheelFlipSound, false},
  };
  for (const Op& op : kOps) {
    const std::string clip = (h.hub->*op.source).clip;
    auto& counts = op.stops ? h.out().stops : h.out().plays;
    // The count is compared with its earlier value because clips recur: both click sources name
    // "click", so the second row starts from 1 and expects 2. Indexing a clip not seen before
    // starts it at 0.
    const int before = counts[clip];
    (h.hub->*op.call)();
    EXPECT_EQ(counts[clip], before + 1) << clip;
  }
}

TEST(AudioSoucesManager, WithTheSoundSettingOffEveryCallStillSucceedsSilently) {
  Engine engine;
  // The settings are stored before the GameManager is created and stepped, so that they are in
  // place when it starts.
  engine.prefs().SetString("FirstTimeUser", "yes");
  engine.prefs().SetString("GameSound", "false");
  engine.CreateObject("GameManager").Add<GameManager>();
  AudioSoucesManager& hub = engine.CreateObject("Audio").Add<AudioSoucesManager>();
  engine.Step(0.02f);
  hub.PlayButtonClickAudio();
  hub.PlayButtonClickAudio();  // a quick second press restarts the same source
  EXPECT_FLOAT_EQ(engine.Context<AppAudio>().out().MasterVolume(), 0.0f);
  // Both presses are still counted: the hub passes every call on, and silence comes from the
  // master volume of 0.
  EXPECT_EQ(engine.Context<AppAudio>().silent.plays["click"], 2);
}

TEST(AudioSoucesManager, PocketSoundTakesTheClipOfTheCueOrKeepsThePreviousOne) {
  Hub h;
  GlobalInfo& info = h.engine.Context<GlobalInfo>();
  // Fifty entries make 0 to 49 valid, which puts the cue 200 below outside the catalogue.
  info.cue_List.resize(50);
  info.cue_List[28].fileName = "athena";
  info.cue_List[36].fileName = "majesty";
  info.cue_List[3].fileName = "composite";
  h.hub->pocketSound = {"athena", "majesty"};
  h.hub->pocketSoundSource.clip = "pocket";

  struct Case { int cue; const char* plays; };
  // The order of the rows matters, since each starts from the clip the last one left. Cue 3
  // expects "athena" only because cue 28 ran before it, and cue 200 keeps "majesty" from cue 36.
  const Case kCases[] = {
      {28, "athena"}, {3, "athena"},      // no clip for this cue: the last one stays
      {36, "majesty"}, {200, "majesty"},  // outside the catalogue: the same
  };
  for (const Case& c : kCases) {
    const int before = h.out().plays[c.plays];
    h.hub->PlayPocketBalSound(c.cue);
    EXPECT_EQ(h.out().plays[c.plays], before + 1) << "cue " << c.cue;
    EXPECT_EQ(h.hub->pocketSoundSource.clip, c.plays);
  }
}

}  // namespace
}  // namespace pool
