/*
 * GoogleTest suite for the app object, run against a real engine with no hardware or network
 * behind it. Each test builds its own Device, whose constructor supplies the signing key and empty
 * scenes, then calls CreateApp and inspects preferences, Statics or the active scene. Work done at
 * creation can be checked as soon as CreateApp returns, while first-frame work, object removal and
 * background loads need Step or Advance first. The duplicate-login tests use HubDevice, which adds
 * a fake transport and a fake lobby, so a resume can be followed from the request address to the
 * dialog.
 */
#include "app/game_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cctype>

#include <unistd.h>

#include "app/dialog_ui.h"
#include "app/shell_links.h"
#include "app/sound_output.h"
#include "engine/engine.h"
#include "engine/text/localize.h"
#include "engine/ui/widgets.h"
#include "server/global_info.h"
#include "server/net_base.h"
#include "server/net_settings.h"
#include "server/net_test_support.h"

namespace pool {
namespace {

// A device whose first scene holds the app object and its OK dialog.
struct Device {
  // The key has to be in NetSettings before CreateApp, because the app object takes it over at
  // creation. The scenes are registered with empty builders, as only their names matter. "Shop"
  // and "Shop0" both exist so that a load with the name rule can be told apart from an exact one.
  explicit Device(EngineOptions options = {}) : engine(std::move(options)) {
    engine.Context<NetSettings>().masterKey = "TESTKEY1";
    for (const char* scene : {"First", "MainLobby0", "Game0", "Game0_Merged", "ChartScene", "Shop0", "Shop", "Play1vs10"})
      engine.RegisterScene(scene, [](Engine&) {});
  }
  // As a scene holds it: the dialog under the app object, made before the app
  // object wakes.
  GameManager& CreateApp(const std::string& name = "GameManager") {
    SceneObject& object = engine.CreateObject(name);
    SceneObject& dialogObject = engine.CreateObject("Dialog", &object);
    DialogUI& dialog = dialogObject.Add<DialogUI>();
    SceneObject& line = engine.CreateObject("Message", &dialogObject);
    line.Add<Text>();
    dialog.message = &line.Add<Localize>();
    // Hidden from the start, so an active dialog later in a test proves that a popup was shown.
    dialogObject.SetActive(false);
    GameManager& manager = object.Add<GameManager>();
    // Assigned after Add, so the dialog pointer is still null while the app object's creation code
    // runs.
    manager.dialog = &dialog;
    return manager;
  }
  GameManager::Statics& statics() { return GameManager::statics(engine); }
  Engine engine;
};

TEST(GameManager, FirstRunWritesTheDefaultsOnce) {
  // The process id keeps parallel test runs out of each other's folder. Clearing it first matters
  // as well: leftover preferences would make this look like a second launch, and no defaults would
  // be written.
  const auto folder = std::filesystem::temp_directory_path() / ("pool-gm-first-run-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  {
    // The inner scope ends this device before the second one opens the same folder, so the two
    // launches share nothing but what is on disk.
    Device device(EngineOptions{folder});
    GameManager& app = device.CreateApp();
    Preferences& prefs = device.engine.prefs();
    EXPECT_EQ(prefs.GetString("FirstTimeUser"), "yes");
    EXPECT_EQ(prefs.GetString("I2 Language"), "English (United States)");
    EXPECT_FLOAT_EQ(prefs.GetFloat("SensCoef"), 2.7f);
    for (const char* key : {"TapToAim", "GameSound", "InGameChat", "ShowParticleEffect", "FriendNot"})
      EXPECT_EQ(prefs.GetString(key), "true") << key;
    // AddFriend is the one setting of the six that gets no default. The missing key reads as off.
    EXPECT_FALSE(prefs.HasKey("AddFriend"));
    EXPECT_TRUE(app.IsSoundOn());
    EXPECT_TRUE(app.IsTapToAimOn());
    EXPECT_TRUE(app.IsInGameChatOn());
    EXPECT_TRUE(app.NotifyWhenFriendOnline());
    EXPECT_TRUE(app.IsParticleEffectOn());
    EXPECT_FALSE(app.IsAddFriendOn()) << "a fresh install does not let others add the player";
    EXPECT_FALSE(prefs.dirty()) << "the defaults are saved at once";
    // The player changes two settings; the next launch must keep them.
    app.SetSoundOn(false);
    prefs.SetString("I2 Language", "Arabic");
    // Puts both changes on disk explicitly, so the second launch doesn't depend on a save during
    // teardown.
    prefs.Save();
  }
  {
    Device device(EngineOptions{folder});
    GameManager& app = device.CreateApp();
    EXPECT_FALSE(app.IsSoundOn());
    EXPECT_EQ(device.engine.prefs().GetString("I2 Language"), "Arabic");
    // No setter is called on this device, so the zero volume can only come from applying the
    // stored "false" during creation.
    EXPECT_FLOAT_EQ(device.engine.Context<AppAudio>().out().MasterVolume(), 0.0f) << "sound off: silent from the start";
  }
  std::filesystem::remove_all(folder);
}

TEST(GameManager, OnlyTheExactTextTrueReadsAsOn) {
  Device device;
  GameManager& app = device.CreateApp();
  // Pairs a preference key with its reader and writer as member pointers, so one loop puts all six
  // settings through the same checks.
  struct Setting {
    const char* key;
    bool (GameManager::*read)() const;
    void (GameManager::*write)(bool);
  };
  const Setting kSettings[] = {
      {"GameSound", &GameManager::IsSoundOn, &GameManager::SetSoundOn},
      {"TapToAim", &GameManager::IsTapToAimOn, &GameManager::SetTapToAimOn},
      {"InGameChat", &GameManager::IsInGameChatOn, &GameManager::SetInGameChatOn},
      {"AddFriend", &GameManager::IsAddFriendOn, &GameManager::AddFriendSet},
      {"FriendNot", &GameManager::NotifyWhenFriendOnline, &GameManager::SetNotifyWhenFriendOnline},
      {"ShowParticleEffect", &GameManager::IsParticleEffectOn, &GameManager::SetParticleEffectOn},
  };
  Preferences& prefs = device.engine.prefs();
  for (const Setting& s : kSettings) {
    // Near misses of "true": other casing, other affirmative words, empty text and a trailing
    // space. They pin an exact comparison with no trimming or case folding.
    for (const char* stored : {"True", "TRUE", "1", "yes", "", "true "}) {
      prefs.SetString(s.key, stored);
      EXPECT_FALSE((app.*s.read)()) << s.key << " = \"" << stored << "\"";
    }
    // The loop above leaves "true " stored, so the key must be deleted to reach the absent case.
    prefs.DeleteKey(s.key);
    EXPECT_FALSE((app.*s.read)()) << s.key << " absent";
    (app.*s.write)(true);
    EXPECT_EQ(prefs.GetString(s.key), "true");
    EXPECT_TRUE((app.*s.read)());
    (app.*s.write)(false);
    EXPECT_EQ(prefs.GetString(s.key), "false");
    EXPECT_FALSE((app.*s.read)());
  }
}

TEST(GameManager, ASecondCopyDestroysItselfAndTheFirstKeepsItsGuidAndKey) {
  Device device;
  GameManager& first = device.CreateApp("GameManager");
  const std::string guid = device.statics().instanceID;
  const std::string key = device.statics().masterKey;
  device.engine.prefs().SetString("GameSound", "false");  // a later copy must not write defaults over this

  device.CreateApp("GameManager (later scene)");
  // CreateApp still writes the dialog pointer into the second copy after adding it, so that copy
  // has to outlive its own creation. Its object is expected to be gone after one step.
  device.engine.Step(0.02f);
  EXPECT_EQ(device.engine.Find("GameManager (later scene)"), nullptr);
  EXPECT_EQ(GameManager::instance(device.engine), &first);
  EXPECT_EQ(device.statics().instanceID, guid);
  EXPECT_EQ(device.statics().masterKey, key);
  EXPECT_EQ(device.engine.prefs().GetString("GameSound"), "false");
}

TEST(GameManager, CreationSetsFrameRateGuidKeyAndScreenFlags) {
  Device a;
  a.CreateApp();
  EXPECT_EQ(a.engine.clock().targetFrameRate(), 50);
  EXPECT_TRUE(a.statics().runInBackground);
  EXPECT_TRUE(a.statics().screenNeverSleeps);
  EXPECT_FALSE(a.statics().noPhysics);
  EXPECT_EQ(a.statics().masterKey, "TESTKEY1");
  const std::string& guid = a.statics().instanceID;
  // 32 hex digits plus 4 hyphens make 36. This is an ASSERT because the loop below relies on the
  // length for its fixed positions.
  ASSERT_EQ(guid.size(), 36u);
  for (size_t i = 0; i < guid.size(); ++i) {
    // Hyphens follow groups of 8, 4, 4 and 4 digits: 8, then 8+1+4 = 13, then 18, then 23.
    const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
    // isxdigit also accepts A to F, hence the extra isupper check. The casts are needed because
    // passing a negative char to these functions is undefined.
    EXPECT_TRUE(hyphen ? guid[i] == '-' : std::isxdigit(static_cast<unsigned char>(guid[i])) && !std::isupper(static_cast<unsigned char>(guid[i])))
        << "8-4-4-4-12 lower-case hexadecimal: " << guid;
  }
  EXPECT_NE(a.statics().instanceID, "00000000-0000-0000-0000-000000000000");

  Device b;
  b.CreateApp();
  EXPECT_NE(a.statics().instanceID, b.statics().instanceID) << "each launch gets its own GUID";

  // The key never reaches the log in the clear.
  std::vector<std::string> lines;
  a.engine.log().SetSink([&](LogLevel, const std::string& line) { lines.push_back(line); });
  a.engine.log().Warning("signing with " + a.statics().masterKey);
  // Exactly one line must arrive. Without this, a dropped message would leave lines[0] out of
  // range instead of failing cleanly.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].find("TESTKEY1"), std::string::npos);
}

TEST(GameManager, FirstRunReadsTheTutorialFlags) {
  Device device;
  // The flags are stored before the app object exists. Two are integers, while the nine-ball one
  // is the text "true".
  device.engine.prefs().SetInt("OneBallTutorial", 1);
  device.engine.prefs().SetInt("TutorialShown", 1);
  device.engine.prefs().SetString("NineBallFirstTime", "true");
  GameManager& app = device.CreateApp();
  EXPECT_TRUE(app.isNineBallTutorialShown);
  // The nine-ball flag is already set when CreateApp returns; the other three are checked only
  // after the first frame has run.
  device.engine.Step(0.02f);
  EXPECT_TRUE(app.isOnePlayerTutorialShown);
  EXPECT_TRUE(app.isFirstTutorialComplete);
  EXPECT_TRUE(app.isTutorialShown);

  Device fresh;
  GameManager& other = fresh.CreateApp();
  fresh.engine.Step(0.02f);
  EXPECT_FALSE(other.isOnePlayerTutorialShown);
  EXPECT_FALSE(other.isTutorialShown);
  EXPECT_FALSE(other.isNineBallTutorialShown);
}

TEST(GameManager, TheNameRuleAppendsZeroToNamesWithoutOne) {
  const std::pair<const char*, const char*> kNames[] = {
      {"MainLobby", "MainLobby0"}, {"Game", "Game0"},         {"Shop", "Shop0"},
      {"Game0_Merged", "Game0_Merged"}, {"MainLobby0", "MainLobby0"}, {"Play1vs1", "Play1vs10"},
      {"Login", "Login0"},
  };
  // A "0" anywhere is enough, so "Game0_Merged" stays as it is, while "Play1vs1" has none and
  // becomes "Play1vs10".
  for (const auto& [asked, loaded] : kNames) EXPECT_EQ(GameManager::SceneName(asked), loaded) << asked;

  Device device;
  GameManager& app = device.CreateApp();
  app.LoadScene("Shop");
  // No step in between: LoadScene switches the active scene within the call.
  EXPECT_EQ(device.engine.activeSceneName(), "Shop0");
  EXPECT_TRUE(app.IsScene("Shop"));
  EXPECT_TRUE(app.IsScene("Shop0"));
  // A mere prefix must not match; only the name itself or the name plus "0" does.
  EXPECT_FALSE(app.IsScene("Sho"));
  // Loading through the engine bypasses the name rule, so the active scene is the plain "Shop" and
  // the unsuffixed match is exercised.
  device.engine.LoadScene("Shop");
  EXPECT_TRUE(app.IsScene("Shop"));

  // "ChartScene" holds no "0", so the name rule would have asked for "ChartScene0", which Device
  // doesn't register.
  app.LoadSceneAsync("ChartScene");
  device.engine.Advance(1.0f);
  EXPECT_EQ(device.engine.activeSceneName(), "ChartScene") << "the exact load adds no suffix";
  EXPECT_EQ(GameManager::instance(device.engine), &app) << "the app object survives scene changes";
}

// Selects which of the three loading methods a case calls. The first two apply the name rule and
// the presence step, the last neither.
enum class Road { LoadScene, LoadSceneAsynch, LoadSceneAsync };

// One row of the presence table: the scene to start in, the load to make from it, and the status
// expected before and after.
struct PresenceCase {
  const char* what;
  const char* from;
  Road road;
  const char* to;
  bool practice;
  int32_t before;
  int32_t after;
};

TEST(GameManager, PresenceFollowsMatchScenesThroughTheNameRule) {
  const PresenceCase kCases[] = {
      {"entering a match", "MainLobby0", Road::LoadScene, "Game", false, 1, 2},
      {"entering the merged match scene", "MainLobby0", Road::LoadSceneAsynch, "Game0_Merged", false, 1, 2},
      {"leaving a match for the lobby", "Game0", Road::LoadScene, "MainLobby", false, 2, 1},
      {"the match loaded again from itself", "Game0", Road::LoadScene, "Game0", false, 2, 2},
      {"leaving the merged match scene", "Game0_Merged", Road::LoadSceneAsynch, "MainLobby", false, 2, 1},
      {"a background load from practice play changes nothing", "Game0", Road::LoadSceneAsynch, "MainLobby", true, 2, 2},
      {"the bracket's exact load changes nothing", "Game0", Road::LoadSceneAsync, "ChartScene", false, 2, 2},
      {"back from the bracket by an exact load", "ChartScene", Road::LoadSceneAsync, "MainLobby0", false, 2, 2},
      {"a menu scene to another", "MainLobby0", Road::LoadScene, "Shop", false, 1, 1},
      {"no login yet, the shop", "MainLobby0", Road::LoadScene, "Shop", false, 0, 0},
  };
  for (const PresenceCase& c : kCases) {
    Device device;
    GameManager& app = device.CreateApp();
    // The start scene is loaded through the engine, without a presence step, and the status is set
    // afterwards, so each case begins with exactly `before`.
    device.engine.LoadScene(c.from);
    // A game_type of 2 is what makes the app object treat the case as practice play.
    device.engine.Context<GlobalInfo>().game_type = c.practice ? 2 : 0;
    app.SendStatus(c.before);
    switch (c.road) {
      case Road::LoadScene: app.LoadScene(c.to); break;
      case Road::LoadSceneAsynch: app.LoadSceneAsynch(c.to, true); break;
      case Road::LoadSceneAsync: app.LoadSceneAsync(c.to); break;
    }
    // Checked twice on purpose. The status must change when the load is requested, for example 2
    // to 1 on leaving "Game0" for the lobby, and must not change again once the scene has arrived.
    EXPECT_EQ(device.statics().status, c.after) << c.what << " (set before the load)";
    device.engine.Advance(1.0f);
    EXPECT_EQ(device.statics().status, c.after) << c.what;
  }
}

TEST(GameManager, ABackgroundLoadHeldBackWaitsForPermission) {
  Device device;
  GameManager& app = device.CreateApp();
  device.engine.LoadScene("First");
  auto load = app.LoadSceneAsynch("MainLobby", false);
  ASSERT_NE(load, nullptr);
  EXPECT_EQ(app.loadingOfScene, load);
  device.engine.Advance(1.0f);
  // A whole second passes without a switch, so it is the permission flag and not loading time that
  // holds the scene back.
  EXPECT_EQ(device.engine.activeSceneName(), "First");
  load->allowSceneActivation = true;
  device.engine.Advance(0.1f);
  EXPECT_EQ(device.engine.activeSceneName(), "MainLobby0");
}

TEST(GameManager, CoinsConverterAbbreviatesEveryAmountType) {
  // The typed arguments pick the overload: 5000000000 exceeds the int32_t maximum of 2147483647.
  // 2400000 gives "2M" with no decimals, while 999.5, below a thousand, keeps its fraction.
  EXPECT_EQ(GameManager::CoinsConverter(int32_t{2400000}), "2M");
  EXPECT_EQ(GameManager::CoinsConverter(int64_t{5000000000}), "5B");
  EXPECT_EQ(GameManager::CoinsConverter(999.5f), "999.5");
}

class FakeLobby : public LobbyLink {
 public:
  SceneObject* Updating() override { return updating; }
  SceneObject* loginGrayOut() override { return grayOut; }
  SceneObject* MMLoggedIN() override { return loggedInView; }
  SceneObject* MMLogin() override { return loginView; }
  void ResetMainLobby() override { ++resets; }
  void CloseNotEnoughPopup() override {}
  void openShopTab(NotEnoughType) override {}
  SceneObject* updating = nullptr;
  SceneObject* grayOut = nullptr;
  SceneObject* loggedInView = nullptr;
  SceneObject* loginView = nullptr;
  int resets = 0;
};

struct HubDevice : Device {
  // Member order matters: the hub is built from the transport and the engine's log, so both must
  // exist before it. The lobby and hub are linked before the app object is created, and the step
  // then runs its first frame.
  HubDevice() : hub(transport, testing::TestSettings(), "launch-guid", engine.log()) {
    ShellLinks& links = engine.Context<ShellLinks>();
    links.lobby = &lobby;
    links.ConnectHub(hub);
    hub.usernameLogin = "Guest42";
    app = &CreateApp();
    engine.Step(0.02f);
  }
  // The expected address carries the app object's own instanceID, not the "launch-guid" text
  // handed to the hub. The const_cast is there because statics takes a non-const engine.
  std::string CheckAddress() const {
    return std::string(testing::kBase) + "checkstatus?username=Guest42&appguid=" + GameManager::statics(
        const_cast<Engine&>(engine)).instanceID + "&userId=0";
  }
  testing::FakeTransport transport;
  Net hub;
  FakeLobby lobby;
  GameManager* app = nullptr;
};

TEST(GameManager, AResumeWhileLoggedInSendsCheckstatusThroughTheHub) {
  HubDevice device;
  device.engine.Pause(true);
  device.engine.Pause(false);
  EXPECT_TRUE(device.transport.started.empty()) << "logged out: a resume sends nothing";

  device.statics().loggedIn = true;
  device.engine.Pause(true);
  EXPECT_TRUE(device.transport.started.empty()) << "going to the background sends nothing";
  device.engine.Pause(false);
  // Comparing the whole list also proves that exactly one request was sent over all the pauses and
  // resumes so far.
  ASSERT_EQ(device.transport.urls(), std::vector<std::string>{device.CheckAddress()});

  // Nobody else is signed in: nothing changes.
  device.transport.Reply(device.CheckAddress(), R"({"status":0})");
  // RecvMsg is called by hand to deliver the reply, so the checks on its effects come after it.
  device.hub.RecvMsg();
  EXPECT_FALSE(device.statics().connectionLosted);
  EXPECT_EQ(device.lobby.resets, 0);
  EXPECT_FALSE(device.app->dialog->object().activeFlag());
}

TEST(GameManager, ASignInElsewhereResetsTheLobbyAndSaysSo) {
  HubDevice device;
  device.statics().loggedIn = true;
  device.engine.Pause(true);
  device.engine.Pause(false);
  device.transport.Reply(device.CheckAddress(), R"({"status":1})");
  device.hub.RecvMsg();
  EXPECT_TRUE(device.statics().connectionLosted);
  EXPECT_EQ(device.lobby.resets, 1);
  EXPECT_TRUE(device.app->dialog->object().activeFlag());
  EXPECT_EQ(device.app->dialog->message->term, "You already Signed in with this account! Please try another one.");
  // The message is shown without a follow-up action, so closing the dialog has no callback to run.
  EXPECT_FALSE(device.app->dialog->callback);
}

TEST(GameManager, ASignInElsewhereOutsideTheLobbyLogsOutAndGoesBack) {
  HubDevice device;
  // With no lobby linked there is nothing to reset, which forces the other path: log out and load
  // the lobby scene.
  device.engine.Context<ShellLinks>().lobby = nullptr;
  device.engine.LoadScene("Game0");
  device.statics().loggedIn = true;
  device.statics().status = 2;
  // Calls the reply handler directly, with no request behind it. The value 3 shows that any status
  // other than 0 counts, not just 1.
  device.app->RecvOnlineCheck(3);
  EXPECT_FALSE(device.statics().loggedIn);
  EXPECT_EQ(device.statics().status, 1) << "leaving the match through the name rule";
  // The status has already dropped from 2 to 1 when the load was requested; the active scene is
  // checked only after a step.
  device.engine.Step(0.02f);
  EXPECT_EQ(device.engine.activeSceneName(), "MainLobby0");
  // The dialog is a child of the app object, which outlives scene changes, so the message stays
  // visible in the lobby.
  EXPECT_TRUE(device.app->dialog->object().activeFlag()) << "the dialog survives the scene change";
}

TEST(GameManager, AFailedCheckShowsNothing) {
  HubDevice device;
  device.statics().loggedIn = true;
  device.engine.Pause(true);
  device.engine.Pause(false);
  // A failed request carries no status, and it must not be taken for a sign-in elsewhere.
  device.transport.Fail(device.CheckAddress());
  device.hub.RecvMsg();
  EXPECT_FALSE(device.statics().connectionLosted);
  EXPECT_FALSE(device.app->dialog->object().activeFlag());
}

}  // namespace
}  // namespace pool
