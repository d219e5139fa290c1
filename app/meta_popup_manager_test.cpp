// The timed info popups on the engine clock with a wall clock of the test's
// own: once per 24 hours per kind (strictly more), the sound 0.3 s before the
// popup, crowns leading on to cues, and the stored time in its one fixed form.
#include "app/meta_popup_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "app/audio_souces_manager.h"
#include "app/sound_output.h"
#include "engine/engine.h"
#include "engine/ui/canvas.h"

namespace pool {
namespace {

using Type = MetaPopupManager::MetaPopupType;
using std::chrono::hours;
using std::chrono::minutes;

// A plain struct rather than a test fixture, so that loops can build a fresh engine with empty
// preferences for each case. The callbacks capture this, so an instance must stay where it was
// built.
struct Lobby {
  Lobby() {
    engine.log().SetSink([this](LogLevel, const std::string& line) { lines.push_back(line); });
    engine.CreateObject("Sounds").Add<AudioSoucesManager>();
    SceneObject& canvas = engine.CreateObject("Lobby");
    canvas.Add<Canvas>();
    manager = &BuildMetaPopups(engine, canvas);
    // Wall time changes only when a test changes clock; advancing the engine moves the delays but
    // not the intervals.
    manager->now = [this] { return clock; };
    // Runs the manager's first frame, which finds the animator and turns on the cup logo.
    engine.Step(0.02f);
  }
  bool Shown(const std::string& name) { return engine.Find(name) != nullptr; }
  int Sounds() {
    const auto& plays = engine.Context<AppAudio>().silent.plays;
    auto it = plays.find("meta_popup");
    // A sound that has not played has no entry, which reads as 0.
    return it == plays.end() ? 0 : it->second;
  }
  /// Shows a kind with no delay and reports whether it appeared; `after` counts afterClose runs.
  bool Offer(Type type, int* after = nullptr) {
    // The callback keeps the pointer until the popup closes, so the counter has to outlive that
    // close.
    manager->ShowMetaPopup(0, type, {}, [after] {
      if (after != nullptr) ++*after;
    });
    // Half a second covers the 0.3 s between sound and popup.
    engine.Advance(0.5f);
    return Shown("MetaPopup");
  }
  void Close() {
    manager->CloseCurrentPopup(Type::NONE, 0);
    engine.Step(0.02f);
  }

  Engine engine;
  MetaPopupManager* manager = nullptr;
  MetaPopupManager::WallTime clock = std::chrono::system_clock::from_time_t(1906545600);  // 2030-06-01 12:00 UTC
  std::vector<std::string> lines;
};

TEST(MetaPopups, AKindShowsAfterItsDelayWithTheSoundFirst) {
  Lobby l;
  l.manager->ShowMetaPopup(1.0f, Type::POOLCUP);
  // Read before any time has passed: the showing is recorded with the request.
  EXPECT_EQ(l.engine.prefs().GetString("POOLCUP_LastShowDate"), "2030-06-01T12:00:00Z") << "one fixed form";
  // The steps bracket both moments: 0.98 s and 1.02 s lie around the sound at 1.0 s, and 1.32 s is
  // past the popup at 1.3 s.
  l.engine.Advance(0.98f);
  EXPECT_EQ(l.Sounds(), 0);
  l.engine.Advance(0.04f);
  EXPECT_EQ(l.Sounds(), 1);
  EXPECT_FALSE(l.Shown("MetaPopup"));
  l.engine.Advance(0.3f);
  EXPECT_TRUE(l.Shown("MetaPopup"));
  EXPECT_TRUE(l.Shown("PoolCupPopup"));
  EXPECT_FALSE(l.Shown("CrownsPopup"));
  EXPECT_TRUE(l.Shown("PoolCupLogo")) << "the first cup logo shows once the manager runs";
  EXPECT_EQ(l.manager->_currentPopupType, Type::POOLCUP);
}

TEST(MetaPopups, AKindShowsAgainOnlyWhenMoreThanTheIntervalHasPassed) {
  struct Case {
    const char* what;
    MetaPopupManager::WallTime::duration later;
    bool shows;
  };
  const Case cases[] = {
      {"23 hours later", hours(23), false},
      {"exactly 24 hours later", hours(24), false},
      {"a minute past 24 hours", hours(24) + minutes(1), true},
      {"25 hours later", hours(25), true},
      {"the clock moved back a day", -hours(24), false},
  };
  for (const Case& c : cases) {
    Lobby l;
    ASSERT_TRUE(l.Offer(Type::WORLDCUP)) << "a kind never shown before always shows";
    l.Close();
    // Moved only after the first showing was recorded at noon, so each case measures its distance
    // from that time. The 24 hours come from the default interval, which the test does not set.
    l.clock += c.later;
    int after = 0;
    EXPECT_EQ(l.Offer(Type::WORLDCUP, &after), c.shows) << c.what;
    EXPECT_EQ(after, c.shows ? 0 : 1) << c.what << ": afterClose runs at once when it may not show";
  }
}

TEST(MetaPopups, AStoredTimeThatDoesNotReadCountsAsNeverShown) {
  // The first text has the required 20 characters and fails on its separators. The last has the
  // right shape but fails on the day, as 30 is more than February's 29.
  for (const char* stored : {"6/1/2030 12:00:00 PM", "01.06.2030 12:00:00", "", "2030-02-30T12:00:00Z"}) {
    Lobby l;
    l.engine.prefs().SetString("CROWNS_LastShowDate", stored);
    EXPECT_TRUE(l.Offer(Type::CROWNS)) << stored;
    EXPECT_EQ(l.engine.prefs().GetString("CROWNS_LastShowDate"), "2030-06-01T12:00:00Z") << stored;
  }
}

TEST(MetaPopups, ClosingTheCrownsLeadsOnToTheCuesOnly) {
  Lobby l;
  int after = 0;
  ASSERT_TRUE(l.Offer(Type::CROWNS, &after));
  l.Close();
  EXPECT_EQ(after, 1) << "the caller's action first";
  EXPECT_FALSE(l.Shown("MetaPopup"));
  // The cues are requested with no delay of their own, so the wait after the close is just the
  // lead of the sound.
  l.engine.Advance(0.28f);
  EXPECT_FALSE(l.Shown("MetaPopup"));
  l.engine.Advance(0.04f);
  EXPECT_TRUE(l.Shown("CuesPopup")) << "0.3 s later";
  EXPECT_FALSE(l.Shown("CrownsPopup"));
  l.Close();
  // A full second is well past that lead, so a further popup would have appeared by now.
  l.engine.Advance(1.0f);
  EXPECT_FALSE(l.Shown("MetaPopup")) << "closing the cues leads to nothing";
  l.Close();
  EXPECT_EQ(after, 1) << "a second close runs nothing again";
}

TEST(MetaPopups, TheCuesStepPassesItsOwnIntervalTest) {
  Lobby l;
  ASSERT_TRUE(l.Offer(Type::CUES));
  l.Close();
  l.clock += hours(2);
  // Each kind has its own stored time, so the crowns pass although the cues were shown two hours
  // before.
  ASSERT_TRUE(l.Offer(Type::CROWNS));
  l.Close();
  l.engine.Advance(1.0f);
  EXPECT_FALSE(l.Shown("MetaPopup")) << "the cues were shown two hours ago";
}

TEST(MetaPopups, ANewRequestCancelsThePendingOne) {
  Lobby l;
  l.manager->ShowMetaPopup(2.0f, Type::CROWNS);
  l.engine.Advance(0.5f);
  l.manager->ShowMetaPopup(0.2f, Type::WORLDCUP);
  // This brings the total to 3.5 s. The first request would have shown at 2.3 s, so its absence
  // and the single sound prove that it was cancelled.
  l.engine.Advance(3.0f);
  EXPECT_TRUE(l.Shown("WorldCupPopup"));
  EXPECT_FALSE(l.Shown("CrownsPopup"));
  EXPECT_EQ(l.Sounds(), 1);
}

TEST(MetaPopups, ANewerManagerReplacesTheOlder) {
  Lobby l;
  SceneObject& other = l.engine.CreateObject("OtherLobby");
  other.Add<Canvas>();
  MetaPopupManager& newer = BuildMetaPopups(l.engine, other);
  l.engine.Step(0.02f);
  EXPECT_EQ(MetaPopupManager::Instance(l.engine), &newer);
  // Counting the managers shows that the older one is really gone and not merely replaced as the
  // current instance.
  EXPECT_EQ(l.engine.FindComponents<MetaPopupManager>(true).size(), 1u);
}

TEST(MetaPopups, TheStoredFormReadsBack) {
  // The last second of a year puts month, day and time at their highest values. It is a whole
  // second, so reading it back can give an equal time; the stored form has no room for fractions.
  const auto t = std::chrono::system_clock::from_time_t(1924991999);
  EXPECT_EQ(MetaPopupManager::FormatShowTime(t), "2030-12-31T23:59:59Z");
  EXPECT_EQ(MetaPopupManager::ParseShowTime("2030-12-31T23:59:59Z"), t);
  EXPECT_EQ(MetaPopupManager::LastShowKey(Type::CROWNS), "CROWNS_LastShowDate");
  EXPECT_EQ(MetaPopupManager::LastShowKey(Type::WORLDCUP), "WORLDCUP_LastShowDate");
}

}  // namespace
}  // namespace pool
