/*
 * Tests the settings screen much as a player meets it: Device builds the app object and the real
 * screen on a canvas, opens it, and the tests press controls by name or call the handlers
 * directly. Results are read from where the screen writes them, namely the preferences,
 * GameManager, GlobalInfo and a silent sound output. Local sign-in services and a counting lobby
 * take the place of the real ones. A restart is played by a second Device on the same folder.
 * State the screen reads on opening must be set before Open is called.
 */
#include "app/setting_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include <unistd.h>

#include "app/account_services.h"
#include "app/build_settings.h"
#include "app/game_manager.h"
#include "app/load_single_ball_game.h"
#include "app/lobby_scene.h"
#include "app/settings_screen.h"
#include "app/shell_links.h"
#include "app/sound_output.h"
#include "engine/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/widgets.h"
#include "match/match_table.h"
#include "rules/ai_levels.h"
#include "server/game_type.h"
#include "server/global_info.h"
#include "server/net_settings.h"
#include "server/profile.h"

namespace pool {
namespace {

using ProfileType = Profile::ProfileType;

/// The lobby's controller as the settings screen's logout reaches it.
struct CountingLobby : LobbyLink {
  // Logout needs only ResetMainLobby; the other overrides are here to complete the interface and
  // do nothing.
  SceneObject* Updating() override { return nullptr; }
  SceneObject* loginGrayOut() override { return nullptr; }
  SceneObject* MMLoggedIN() override { return nullptr; }
  SceneObject* MMLogin() override { return nullptr; }
  void ResetMainLobby() override { ++resets; }
  void CloseNotEnoughPopup() override {}
  void openShopTab(NotEnoughType) override {}
  int resets = 0;
};

// A device with the app object and the settings screen on a canvas (hidden
// until Open), as the lobby holds it.
struct Device {
  // Passing options with a folder lets the preferences outlive the engine, which the restart test
  // relies on.
  explicit Device(EngineOptions options = {}) : engine(std::move(options)) {
    engine.Context<NetSettings>().masterKey = "TESTKEY1";
    engine.RegisterScene("MainLobby0", [](Engine&) {});
    // Made before the screen, because opening takes the toggle states from the app object.
    BuildAppObject(engine);
    canvas = &engine.CreateObject("Lobby");
    canvas->Add<Canvas>();
    // Anchored from corner to corner with no size adjustment, the canvas object fills its area, so
    // the controls get real positions that a pointer can hit.
    canvas->rect().anchorFrom = {0, 0};
    canvas->rect().anchorTo = {1, 1};
    canvas->rect().sizeAdjust = {0, 0};
    screen = BuildSettingsScreen(engine, *canvas);
    s = screen.script;
  }
  /// Account services with the given sign-ins (no request is sent by these tests).
  void StartServices(LobbyLogin::Services signIns) {
    NetSettings net;
    net.scheme = "http";
    net.host = "127.0.0.1";
    net.port = 9;
    net.masterKey = "TESTKEY1";
    // The services work with the caller's sign-in objects through pointers. A test that passes its
    // own locals has to reset the services before those locals go out of scope.
    engine.Context<AccountHub>().services = std::make_unique<AccountServices>(engine, net, AccountSettings{}, signIns);
  }
  void Open() {
    screen.Open();
    engine.Step(0.02f);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(0.02f);
  }
  /// The settings scrolled to their end, where the logout, tutorial and page buttons are drawn.
  void ScrollToBottom() { engine.Find("SettingsScroll")->Get<ScrollView>()->SetNormalizedPosition({0, 0}); }
  // Relies on Find passing over inactive objects, so a null result means hidden as well as absent.
  bool Shown(const std::string& name) { return engine.Find(name) != nullptr; }
  GameManager& app() { return *GameManager::instance(engine); }
  // This output plays nothing but records the master volume and how often each sound was asked
  // for.
  SilentSoundOutput& sound() { return engine.Context<AppAudio>().silent; }

  Engine engine;
  SceneObject* canvas = nullptr;
  SettingsScreen screen;
  SettingScript* s = nullptr;
};

std::filesystem::path TempFolder(const std::string& what) {
  // The process id keeps test processes that run at the same time out of each other's folders.
  auto folder = std::filesystem::temp_directory_path() / ("pool-settings-" + what + "-" + std::to_string(::getpid()));
  // Clears what an earlier run with the same process id may have left, so the test starts with no
  // stored preferences.
  std::filesystem::remove_all(folder);
  return folder;
}

// ---- What the screen shows when it opens -------------------------------------------

TEST(SettingScript, AFreshInstallShowsAddFriendOffTheOtherFiveOnAndTheSliderAt2_7) {
  Device d;
  d.Open();
  EXPECT_TRUE(d.s->soundToggleButton->isOn());
  EXPECT_TRUE(d.s->inGameChatToggleButton->isOn());
  EXPECT_TRUE(d.s->tapToAimToggleButton->isOn());
  EXPECT_FALSE(d.s->allowAddAsFriend->isOn());
  EXPECT_TRUE(d.s->notifyWhenFriendOnline->isOn());
  EXPECT_TRUE(d.s->particleEffectToggle->isOn());
  EXPECT_FLOAT_EQ(d.s->cueSensitivitySlider->value(), 2.7f);
  EXPECT_EQ(d.s->cueSensitivitySlider->minValue, 0.25f);
  EXPECT_EQ(d.s->cueSensitivitySlider->maxValue, 3.0f);
  EXPECT_EQ(d.s->buildVersionText->text, BuildSettings::Current().appVersion);
  EXPECT_EQ(d.s->selectedNationLanguage->text, "English");
  EXPECT_EQ(d.s->selectedNationImage->sprite, "flag_en");
}

TEST(SettingScript, OpeningScrollsToTheTopAndHidesTheLanguageList) {
  Device d;
  d.Open();
  // Leaves the list open and, below, the page scrolled down, so that the second opening has both
  // to undo.
  d.engine.Context<UiEventSystem>().ClickByName("ChangeLanguage");
  EXPECT_TRUE(d.Shown("LanguageList"));
  d.s->scrollRect->SetNormalizedPosition({0, 0});
  // Makes sure the scroll really moved; otherwise the check for the top would pass without proving
  // anything.
  ASSERT_LT(d.s->scrollRect->normalizedPosition().y, 0.5f);
  d.screen.Close();
  d.Open();
  EXPECT_FLOAT_EQ(d.s->scrollRect->normalizedPosition().y, 1.0f);
  EXPECT_FALSE(d.Shown("LanguagePanel"));
}

// The stored profile type and the live sign-ins are separate fields because they can disagree, and
// the live ones win: a Google profile with both sign-ins active gets the Facebook button.
struct LogoutCase {
  const char* what;
  ProfileType type;
  bool facebook, google;
  const char* shown;  // nullptr: none
};

TEST(SettingScript, ShowsOnlyTheLogoutOfTheCurrentLoginKind) {
  const LogoutCase kCases[] = {
      {"a guest", ProfileType::Guest, false, false, "GuestLogout"},
      {"an e-mail or Apple account", ProfileType::Internal, false, false, "AppleLogout"},
      {"signed in to Facebook", ProfileType::Facebook, true, false, "FacebookLogout"},
      {"signed in to Google Play Games", ProfileType::Google, false, true, "GoogleLogout"},
      {"Facebook comes first when both are signed in", ProfileType::Google, true, true, "FacebookLogout"},
      {"a Facebook profile whose sign-in ended", ProfileType::Facebook, false, false, nullptr},
      {"a Google profile whose sign-in ended", ProfileType::Google, false, false, nullptr},
  };
  for (const LogoutCase& c : kCases) {
    // A new device for each case, so no button or sign-in carries over from the case before.
    Device d;
    LocalFacebook facebook;
    facebook.player = LocalFacebook::Player{"10", "Fay", {}};
    LocalPlayGames google;
    google.player = LocalPlayGames::Player{"g1", "Gus", ""};
    if (c.facebook) {
      facebook.LogInWithReadPermissions({"public_profile"}, [](const FacebookLoginResult&) {});
      // The login asked for above completes in Update; without this call the case would still
      // count as signed out.
      facebook.Update();
    }
    if (c.google) {
      google.Authenticate(false, [](bool) {});
      google.Update();
    }
    d.StartServices({&facebook, &google, nullptr, {}});
    // Set before Open, since the screen picks its logout button during activation.
    d.engine.Context<GlobalInfo>().myProfile.type = static_cast<int32_t>(c.type);
    d.Open();
    // Checks all four buttons in each case, so a second visible button fails as surely as a
    // missing one. The null test comes first because a string must not be compared with a null
    // pointer.
    for (const char* button : {"GuestLogout", "AppleLogout", "FacebookLogout", "GoogleLogout"})
      EXPECT_EQ(d.Shown(button), c.shown != nullptr && std::string(button) == c.shown) << c.what << ": " << button;
    // The device is declared before the two sign-in objects and so is destroyed after them. The
    // services go now, while the objects they point to still exist.
    d.engine.Context<AccountHub>().services.reset();
  }
}

// ---- The settings ---------------------------------------------------------------------

struct ToggleCase {
  const char* object;  // the switch on the screen
  const char* key;     // its preference
};

TEST(SettingScript, EachSwitchStoresTrueOrFalseUnderItsKey) {
  const ToggleCase kCases[] = {
      {"SoundToggle", "GameSound"},       {"ChatToggle", "InGameChat"},
      {"TapToAimToggle", "TapToAim"},     {"AddFriendToggle", "AddFriend"},
      {"FriendOnlineToggle", "FriendNot"}, {"ParticleToggle", "ShowParticleEffect"},
  };
  Device d;
  d.Open();
  for (const ToggleCase& c : kCases) {
    Toggle* t = d.engine.Find(c.object)->Get<Toggle>();
    // Flipping away from the current state and back covers both values whatever the default is.
    // Add-friend starts off, so it stores "true" first and then "false".
    const bool was = t->isOn();
    // SetIsOn notifies, unlike the silent setter used on opening, so this runs the screen's
    // handler.
    t->SetIsOn(!was);
    EXPECT_EQ(d.engine.prefs().GetString(c.key), was ? "false" : "true") << c.object;
    t->SetIsOn(was);
    EXPECT_EQ(d.engine.prefs().GetString(c.key), was ? "true" : "false") << c.object;
  }
  EXPECT_FALSE(d.engine.prefs().dirty()) << "each change is saved at once";
}

TEST(SettingScript, SoundOffSilencesAtOnceAndStaysOffAfterARestart) {
  const auto folder = TempFolder("sound");
  {
    // The inner scope ends the first engine before the second one opens the same folder, as a real
    // restart would.
    Device d(EngineOptions{folder});
    d.Open();
    // Sound has to be on beforehand, or the silence checked below would prove nothing.
    ASSERT_EQ(d.sound().master, 1.0f);
    // A real press on the switch, through the pointer.
    ASSERT_TRUE(d.engine.Context<UiEventSystem>().ClickByName("SoundToggle"));
    EXPECT_FALSE(d.s->soundToggleButton->isOn());
    EXPECT_EQ(d.sound().master, 0.0f);
    EXPECT_FALSE(d.app().IsSoundOn());
  }
  {
    Device again(EngineOptions{folder});
    // Read before the screen is opened, so the stored setting must work without the settings
    // screen.
    EXPECT_EQ(again.sound().master, 0.0f) << "the app object reads \"GameSound\" when it is made";
    again.Open();
    EXPECT_FALSE(again.s->soundToggleButton->isOn());
    again.s->soundToggleButton->SetIsOn(true);
    EXPECT_EQ(again.sound().master, 1.0f);
  }
  std::filesystem::remove_all(folder);
}

TEST(SettingScript, TheSliderStoresTheSensitivityWithinItsBounds) {
  Device d;
  d.Open();
  Slider& slider = *d.s->cueSensitivitySlider;
  // Pairs of the value set and the value stored: 0.1 is raised to the lower bound 0.25, and 7 is
  // cut to the upper bound 3. The last pair is the lower bound itself, which is also the value the
  // reopened slider must show.
  const std::pair<float, float> kValues[] = {{1.5f, 1.5f}, {0.1f, 0.25f}, {7.0f, 3.0f}, {0.25f, 0.25f}};
  for (auto [set, stored] : kValues) {
    slider.SetValue(set);
    EXPECT_FLOAT_EQ(d.engine.prefs().GetFloat("SensCoef"), stored) << set;
  }
  d.screen.Close();
  d.Open();
  EXPECT_FLOAT_EQ(slider.value(), 0.25f) << "reopening shows the stored value";
}

// ---- Language ------------------------------------------------------------------------------

bool Ticked(Device& d, const std::string& row) {
  // The row must be reachable by Find, so the language panel has to be open before this is called;
  // with the panel hidden there is no row to take the child from.
  SceneObject* check = d.engine.Find(row)->FindChild("Check");
  return check != nullptr && check->activeFlag();
}

TEST(SettingScript, ShowsTheStoredLanguageAndChoosingARowMakesItCurrent) {
  Device d;
  // Written straight to the preferences before opening, as if the choice came from an earlier
  // session.
  d.engine.prefs().SetString("I2 Language", "German");
  d.Open();
  EXPECT_EQ(d.s->selectedNationLanguage->text, "German");
  EXPECT_EQ(d.s->selectedNationImage->sprite, "flag_de");
  UiEventSystem& ui = d.engine.Context<UiEventSystem>();
  // Opens the panel, without which neither the tick checks nor the click on a row could find the
  // rows.
  ASSERT_TRUE(ui.ClickByName("ChangeLanguage"));
  EXPECT_TRUE(Ticked(d, "German Row"));
  EXPECT_FALSE(Ticked(d, "French Row"));

  ASSERT_TRUE(ui.ClickByName("French Row"));
  EXPECT_EQ(d.engine.prefs().GetString("I2 Language"), "French");
  EXPECT_EQ(d.s->selectedNationLanguage->text, "French");
  EXPECT_EQ(d.s->selectedNationImage->sprite, "flag_fr");
  EXPECT_FALSE(d.Shown("LanguageList")) << "the list closes on a choice";
  // The list is opened again to look at the ticks, which must have moved from German to French.
  ui.ClickByName("ChangeLanguage");
  EXPECT_TRUE(Ticked(d, "French Row"));
  EXPECT_FALSE(Ticked(d, "German Row"));
}

TEST(SettingScript, WithSeveralMatchingRowsTheLastShowsItsNameAndAllAreTicked) {
  Device d;
  // Two rows whose names both hold the stored name.
  SceneObject& list = *d.s->ScrollParent;
  for (const char* name : {"Chinese (Simplified) Row", "Chinese (Traditional) Row"}) {
    SceneObject& row = d.engine.CreateObject(name, &list);
    d.engine.CreateObject("Language", &row).Add<Text>().text = name;
    d.engine.CreateObject("Flag", &row).Add<Image>().sprite = std::string("flag of ") + name;
    d.engine.CreateObject("Check", &row).SetActive(false);
    // Added behind the rows the builder made, with the traditional row last, so its name and flag
    // are the ones that must remain.
    d.s->languages.push_back(&row);
  }
  d.engine.prefs().SetString("I2 Language", "Chinese");
  d.Open();
  EXPECT_EQ(d.s->selectedNationLanguage->text, "Chinese (Traditional) Row");
  EXPECT_EQ(d.s->selectedNationImage->sprite, "flag of Chinese (Traditional) Row");
  // Opened directly, because opening the screen hides the panel and Find would not see the rows in
  // it.
  d.s->languagePanel->SetActive(true);
  EXPECT_TRUE(Ticked(d, "Chinese (Simplified) Row"));
  EXPECT_TRUE(Ticked(d, "Chinese (Traditional) Row"));
  EXPECT_FALSE(Ticked(d, "English (United States) Row"));
}

// ---- Logout, tutorial, pages ------------------------------------------------------------------

TEST(SettingScript, LogoutClicksAndResetsTheLobby) {
  Device d;
  CountingLobby lobby;
  d.engine.Context<ShellLinks>().lobby = &lobby;
  d.engine.Context<GlobalInfo>().myProfile.type = static_cast<int32_t>(ProfileType::Guest);
  d.Open();
  // The logout button lies at the end of the list and must be in view before a pointer can press
  // it.
  d.ScrollToBottom();
  ASSERT_TRUE(d.engine.Context<UiEventSystem>().ClickByName("GuestLogout"));
  EXPECT_EQ(lobby.resets, 1);
  // One click sound per press, played by the handler before it turns to the lobby.
  EXPECT_EQ(d.sound().plays["click"], 1);
  // The lobby is a local that is destroyed before the device, so the link is cleared while it is
  // still valid.
  d.engine.Context<ShellLinks>().lobby = nullptr;
}

TEST(SettingScript, WithoutALobbyTheLogoutRoadStillSignsOutOfFacebook) {
  Device d;
  LocalFacebook facebook;
  facebook.player = LocalFacebook::Player{"10", "Fay", {}};
  facebook.LogInWithReadPermissions({"public_profile"}, [](const FacebookLoginResult&) {});
  facebook.Update();
  // Only the Facebook service is supplied; the logout has to cope with the others being null.
  d.StartServices({&facebook, nullptr, nullptr, {}});
  // Starts as logged in, so the false checked at the end must come from the logout.
  GameManager::statics(d.engine).loggedIn = true;
  d.engine.Context<GlobalInfo>().myProfile.type = static_cast<int32_t>(ProfileType::Facebook);
  d.Open();
  ASSERT_TRUE(d.Shown("FacebookLogout"));
  // With no lobby linked, the handler falls through to the account services.
  d.s->LogoutHandler();
  EXPECT_FALSE(facebook.IsLoggedIn());
  EXPECT_FALSE(GameManager::statics(d.engine).loggedIn);
  d.engine.Context<AccountHub>().services.reset();
}

TEST(SettingScript, TutorialReplayStartsTheOneBallPracticeOnTheNextFrame) {
  Device d;
  d.engine.RegisterScene("Game0", [](Engine& e) { e.CreateObject("MatchTable"); });
  // The handler searches the scene for this component, and any object can carry it.
  d.canvas->Add<LoadSingleBallGame>();
  d.Open();
  // This and the values below are chosen to differ from what the replay sets, so each later check
  // shows a real change.
  d.app().isOnePlayerTutorialShown = true;
  d.s->tapToAimToggleButton->SetIsOn(false);
  GlobalInfo& info = d.engine.Context<GlobalInfo>();
  info.game_type = -1;
  info.bet_index = 7;
  info.showGuideLines = false;
  d.ScrollToBottom();
  ASSERT_TRUE(d.engine.Context<UiEventSystem>().ClickByName("ReplayTutorial"));
  // The mode changes during the press itself, and the handler clears the tutorial flag right after
  // it.
  EXPECT_EQ(d.app().mGameMode, GameManager::GameMode::ONEBALLPOOL);
  EXPECT_FALSE(d.app().isOnePlayerTutorialShown);
  EXPECT_EQ(info.game_type, -1) << "the rest waits for the next frame";

  // The starter does its remaining work in this one frame: the guest game type, the first tier,
  // the computer opponent, the match settings and the scene load.
  d.Frames(1);
  EXPECT_EQ(info.game_type, static_cast<int32_t>(GameType::PlayAsGuest));
  EXPECT_EQ(info.bet_index, 1);
  EXPECT_TRUE(info.showGuideLines);
  EXPECT_TRUE(d.app().isPracticeMode);
  EXPECT_FALSE(info.opponentProfile.Nickname.empty()) << "a drawn computer opponent";
  const AISettings& computer = d.engine.Context<AISettings>();
  EXPECT_EQ(computer.ai_level, AI_LEVEL::LOW_LEVEL);
  EXPECT_TRUE(computer.ai_human);
  const ShotSettings& next = d.engine.Context<NextMatch>().settings;
  EXPECT_TRUE(next.setup.isOneBall);
  EXPECT_TRUE(next.computerOpponent);
  EXPECT_FALSE(next.tapToAim) << "the player's switch, turned off before the replay";
  EXPECT_TRUE(next.particleEffects);
  EXPECT_EQ(d.engine.activeSceneName(), "Game0");
}

TEST(SettingScript, TutorialReplayWithoutAStarterInTheSceneChangesNothing) {
  Device d;
  d.Open();
  d.app().isOnePlayerTutorialShown = true;
  // Called directly because the outcome depends only on the missing starter. The handler returns
  // early, leaving both the game mode and the flag alone.
  d.s->ShowTutorialButton();
  EXPECT_EQ(d.app().mGameMode, GameManager::GameMode::EIGHTBALLPOOL);
  EXPECT_TRUE(d.app().isOnePlayerTutorialShown);
}

TEST(SettingScript, ThePageButtonsOpenTheBuildsPagesThroughTheLinkCheck) {
  Device d;
  std::vector<std::string> system;
  // Catches the pages in a list instead of opening a browser, and answers true as a successful
  // opening would.
  d.engine.Context<ShellLinks>().openInSystem = [&system](const std::string& url) {
    system.push_back(url);
    return true;
  };
  d.Open();
  UiEventSystem& ui = d.engine.Context<UiEventSystem>();
  d.s->scrollRect->SetNormalizedPosition({0, 0});  // the page buttons sit at the bottom
  for (const char* button : {"Help", "PrivacyPolicy", "Terms"}) ASSERT_TRUE(ui.ClickByName(button)) << button;
  const BuildSettings& b = BuildSettings::Current();
  // Comparing the whole list in click order also shows that no button opened a second page.
  EXPECT_EQ(system, (std::vector<std::string>{b.helpPage, b.privacyPolicyPage, b.termsPage}));
}

// ---- Credits --------------------------------------------------------------------------------------

TEST(Credits, ShuffleKeepsEveryNameOnceAndDrawsEveryOrder) {
  // A fixed seed makes the run repeatable. With 600 shuffles over 6 orders, each order is expected
  // about 100 times.
  std::mt19937 random(7);
  const std::vector<std::string> names = {"A", "B", "C"};
  std::set<std::vector<std::string>> seen;
  for (int i = 0; i < 600; ++i) {
    std::vector<std::string> shuffled = names;
    ShuffleNames(shuffled, random);
    std::vector<std::string> sorted = shuffled;
    std::sort(sorted.begin(), sorted.end());
    // The names start out sorted, so sorting the shuffled copy must give them back exactly; a lost
    // or doubled name would show here.
    ASSERT_EQ(sorted, names);
    seen.insert(shuffled);
  }
  EXPECT_EQ(seen.size(), 6u) << "all 3! orders come up";
  std::vector<std::string> none;
  // An empty list must pass through without a draw, since there is no last position to draw up to.
  ShuffleNames(none, random);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(CreditsText({"Ann", "Bo"}), "Ann\nBo\n");
}

TEST(Credits, ThePanelGrowsInOverAThirdOfASecondAndItsOrderChangesBetweenOpenings) {
  Device d;
  d.s->SeedCredits(3);
  d.Open();
  d.s->ShowCredis();
  SceneObject& panel = *d.s->creditPanel;
  EXPECT_TRUE(panel.activeFlag());
  // The growth advances with the frames, so the panel is still at zero right after the call.
  EXPECT_EQ(panel.transform().localScale, (Vec3{0, 0, 0}));
  d.Frames(8);  // 0.16 s of the 0.3 s ease-in
  const float s = panel.transform().localScale.x;
  // The ease-in squares the elapsed share: 0.16 / 0.3 is about 0.533, which gives a scale of about
  // 0.284.
  EXPECT_NEAR(s, (0.16f / 0.3f) * (0.16f / 0.3f), 1e-4f);
  // Seven more frames bring the total to 15, or 0.30 s, the full length of the growth.
  d.Frames(7);
  EXPECT_EQ(panel.transform().localScale, (Vec3{1, 1, 1}));

  const std::string first = d.s->randomCreditNames->text;
  bool changed = false;
  // A shuffle can repeat the previous order by chance, so up to five openings are allowed before
  // the test calls the order unchanged.
  for (int i = 0; i < 5 && !changed; ++i) {
    d.s->CloseCredits();
    d.s->ShowCredis();
    changed = d.s->randomCreditNames->text != first;
  }
  EXPECT_TRUE(changed);
  for (const std::string& name : BuildSettings::Current().creditNames) {
    const std::string& text = d.s->randomCreditNames->text;
    // After several shuffles in place, each credited name must still be in the component's list
    // exactly once, and the text must hold it with its line break.
    EXPECT_EQ(std::count_if(d.s->teamMembersName.begin(), d.s->teamMembersName.end(),
                            [&](const std::string& n) { return n == name; }),
              1);
    EXPECT_NE(text.find(name + "\n"), std::string::npos) << name;
  }
  d.s->CloseCredits();
  EXPECT_FALSE(panel.activeFlag());
}

}  // namespace
}  // namespace pool
