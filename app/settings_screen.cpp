/*
 * Builds the settings screen as a tree of scene objects and hands the root's SettingScript
 * pointers to the controls. BuildSettingsScreen makes the cover and the scrolled panel, then has
 * BuildLanguageList and BuildCredits add two hidden panels under the same root, and hides the root
 * last. Changing a setting runs the widget's listener, which calls a SettingScript method. The
 * listeners keep references to the script and to scene objects, so these must live as long as the
 * widgets. Open, Close and isOpen then work through the root's active flag.
 */
#include "app/settings_screen.h"

#include "app/build_settings.h"
#include "app/interface_languages.h"
#include "app/popup_animator.h"
#include "app/screen_parts.h"
#include "app/setting_script.h"
#include "engine/engine.h"
#include "engine/text/localization.h"
#include "engine/ui/widgets.h"

namespace pool {

using namespace screen;

namespace {

// The last row, the version at 780 with a height of 40, ends at 800, so 20 units stay free below
// it. The 540-high view leaves 280 units to scroll. A row added further down needs a larger value
// here, and Row shifts the others with it.
constexpr float kContentHeight = 820;
constexpr Color kOpaquePanel{0.08f, 0.22f, 0.16f, 1};
constexpr Color kListPanel{0.05f, 0.14f, 0.1f, 1};
constexpr Vec2 kRowLabel{480, 56};

// A row's centre, `fromTop` canvas units below the top of the scrolled content.
Vec2 Row(float x, float fromTop) { return {x, kContentHeight * 0.5f - fromTop}; }

// Places a label and its switch on the same height and returns the switch, so that the caller can
// store it and listen to it. For fromTop = 40 both centres get y = 820 / 2 - 40 = 370. The callers
// step fromTop by 64, which leaves 8 units between the 56-high labels.
Toggle& SettingRow(Engine& engine, SceneObject& content, const std::string& name, const std::string& term,
                   float fromTop) {
  Term(engine, name + "Label", &content, kRowLabel, Row(-130, fromTop), term).alignment = Text::Alignment::MiddleLeft;
  return Switch(engine, name, &content, Row(300, fromTop));
}

// Builds one pressable row of the language list, centred at `y`, with its tick hidden. The caller
// must add the returned row to settings.languages, because the press handler finds the ticks to
// switch through that list.
SceneObject& LanguageRow(Engine& engine, SettingScript& settings, SceneObject& list, const InterfaceLanguage& lang,
                         float y) {
  SceneObject& row = Panel(engine, std::string(lang.name) + " Row", &list, {480, 56}, {0, y}, {0.14f, 0.32f, 0.24f, 1});
  SceneObject& flag = Panel(engine, "Flag", &row, {60, 40}, {-190, 0}, kLight);
  flag.Get<Image>()->sprite = std::string(lang.flagSprite);
  // The flag takes no raycasts, so that a press on it is left to the row's button; the check box
  // below is set the same way.
  flag.Get<Image>()->raycastTarget = false;
  Label(engine, "Language", &row, {280, 56}, {-10, 0}, std::string(lang.shownName), 26).alignment =
      Text::Alignment::MiddleLeft;
  SceneObject& check = Panel(engine, "Check", &row, {36, 36}, {200, 0}, {0.18f, 0.68f, 0.3f, 1});
  check.Get<Image>()->raycastTarget = false;
  Label(engine, "Tick", &check, {36, 36}, {0, 0}, "\xE2\x9C\x93", 28).bold = true;  // U+2713
  check.SetActive(false);
  // Choosing a row makes its language current and moves the tick to it.
  Button& choose = row.Add<Button>();
  // The handler runs long after this function has returned, so it holds its own copy of the name.
  const std::string name(lang.name);
  SceneObject* rowObject = &row;
  choose.onClick.Listen([&engine, &settings, name, rowObject] {
    text::SetCurrentLanguage(engine.prefs(), name);
    // The list is read at the press, when it also holds the rows built after this one. With three
    // rows, choosing the second sets the ticks to off, on, off. "Check" must stay the name of the
    // box created above.
    for (SceneObject* other : settings.languages)
      if (SceneObject* tick = other->FindChild("Check")) tick->SetActive(other == rowObject);
    // Runs last, when the new language is already current and the ticks have moved.
    settings.SetLanguage();
  });
  return row;
}

// Fills settings.languages and settings.languageDetails in the order of InterfaceLanguages(), so
// one index means the same language in all three. It appends without clearing, so it is meant to
// run once for each script.
void BuildLanguageList(Engine& engine, SettingScript& settings, SceneObject& screen) {
  SceneObject& panel = FullScreen(engine, "LanguagePanel", &screen);
  settings.languagePanel = &panel;
  const std::vector<InterfaceLanguage>& all = InterfaceLanguages();
  // Each 56-high row gets a step of 62, a gap of 6, and the extra 10 goes to the two ends. Ten
  // languages give a height of 630.
  const float rowStep = 62, height = rowStep * static_cast<float>(all.size()) + 10;
  SceneObject& list = Panel(engine, "LanguageList", &panel, {520, 560}, {0, 0}, kListPanel);
  settings.ScrollParent = &list;
  ScrollView& scroll = list.Add<ScrollView>();
  scroll.horizontal = false;
  SceneObject& content = engine.CreateObject("LanguageContent", &list);
  // Anchored along the list's top edge with the pivot on its own top, the content is as wide as
  // the list and grows downwards, so the first rows are the ones in view at the start.
  content.rect().anchorFrom = {0, 1};
  content.rect().anchorTo = {1, 1};
  content.rect().pivot = {0.5f, 1};
  content.rect().sizeAdjust = {0, height};
  scroll.content = &content;
  for (size_t i = 0; i < all.size(); ++i) {
    // The offset 36 centres the rows in the content. With ten languages the first lies at 315 - 36
    // = 279 and the last at 279 - 558 = -279, which leaves 8 units free at both ends.
    settings.languages.push_back(
        &LanguageRow(engine, settings, content, all[i], height * 0.5f - 36 - rowStep * static_cast<float>(i)));
    settings.languageDetails.push_back({std::string(all[i].flagSprite), std::string(all[i].shownName)});
  }
  panel.SetActive(false);
}

void BuildCredits(Engine& engine, SettingScript& settings, SceneObject& screen) {
  SceneObject& panel = Panel(engine, "CreditsPanel", &screen, {600, 520}, {0, 0}, kListPanel);
  settings.creditPanel = &panel;
  Term(engine, "CreditsTitle", &panel, {540, 60}, {0, 210}, "Credits", 36).bold = true;
  Text& names = Label(engine, "CreditNames", &panel, {540, 330}, {0, 10}, "", 28);
  names.alignment = Text::Alignment::UpperCenter;
  // The label is built empty; the script receives both it and the names from the build settings.
  settings.randomCreditNames = &names;
  settings.teamMembersName = BuildSettings::Current().creditNames;
  TermButton(engine, "CloseCredits", &panel, {240, 60}, {0, -200}, "Close", [&settings] { settings.CloseCredits(); });
  panel.SetActive(false);
}

}  // namespace

// Returns plain pointers into the tree under `parent`; the returned struct owns none of the
// objects, so it must not be used after they are destroyed.
SettingsScreen BuildSettingsScreen(Engine& engine, SceneObject& parent) {
  SettingsScreen screen;
  SceneObject& root = FullScreen(engine, "SettingsScreen", &parent);
  root.Add<Image>().color = {0, 0, 0, 0.6f};  // covers the lobby and takes its presses
  screen.root = &root;
  SettingScript& s = root.Add<SettingScript>();
  screen.script = &s;

  SceneObject& panel = Panel(engine, "SettingsPanel", &root, {880, 660}, {0, 0}, kOpaquePanel);
  screen.animator = &panel.Add<PopUpAnimator>();
  Term(engine, "SettingsTitle", &panel, {600, 60}, {0, 292}, "Settings", 40).bold = true;
  // The handler copies this pointer, since locals of this function are gone when the button is
  // pressed.
  SceneObject* rootObject = &root;
  screen.close = &TermButton(engine, "SettingsClose", &panel, {64, 64}, {392, 292}, "X",
                             [rootObject] { rootObject->SetActive(false); });

  SceneObject& view = Panel(engine, "SettingsScroll", &panel, {840, 540}, {0, -35}, {0, 0, 0, 0.15f});
  ScrollView& scroll = view.Add<ScrollView>();
  scroll.horizontal = false;
  s.scrollRect = &scroll;
  SceneObject& content = engine.CreateObject("SettingsContent", &view);
  content.rect().anchorFrom = {0, 1};
  content.rect().anchorTo = {1, 1};
  content.rect().pivot = {0.5f, 1};
  content.rect().sizeAdjust = {0, kContentHeight};
  scroll.content = &content;

  // The six settings.
  s.soundToggleButton = &SettingRow(engine, content, "SoundToggle", "Sound", 40);
  // The listener drops the new value and only tells the script that the switch changed. The
  // switch's pointer is stored in the script first; the other five toggles and the slider follow
  // the same order.
  s.soundToggleButton->onValueChanged.Listen([&s](bool) { s.SoundToggleButton(); });
  s.inGameChatToggleButton = &SettingRow(engine, content, "ChatToggle", "In-game Chat", 104);
  s.inGameChatToggleButton->onValueChanged.Listen([&s](bool) { s.InGameChatButton(); });
  s.tapToAimToggleButton = &SettingRow(engine, content, "TapToAimToggle", "Tap to Aim", 168);
  s.tapToAimToggleButton->onValueChanged.Listen([&s](bool) { s.TapToAimButton(); });
  s.allowAddAsFriend = &SettingRow(engine, content, "AddFriendToggle", "Allow Friend Requests", 232);
  s.allowAddAsFriend->onValueChanged.Listen([&s](bool) { s.AllowAddAsFriend(); });
  s.notifyWhenFriendOnline = &SettingRow(engine, content, "FriendOnlineToggle", "Notify When Friends Are Online", 296);
  s.notifyWhenFriendOnline->onValueChanged.Listen([&s](bool) { s.NotifyWhenFriendOnlineButton(); });
  s.particleEffectToggle = &SettingRow(engine, content, "ParticleToggle", "Particle Effects", 360);
  s.particleEffectToggle->onValueChanged.Listen([&s](bool) { s.ShowParticleEffect(); });

  // Cue sensitivity.
  Term(engine, "CueSensitivityLabel", &content, kRowLabel, Row(-130, 424), "Cue Sensitivity").alignment =
      Text::Alignment::MiddleLeft;
  // The slider's range comes from the script's own limits, so a change to minSpeed or maxSpeed
  // needs no change here.
  s.cueSensitivitySlider =
      &SliderBar(engine, "CueSensitivity", &content, {260, 22}, Row(222, 424), SettingScript::minSpeed,
                 SettingScript::maxSpeed);
  s.cueSensitivitySlider->onValueChanged.Listen([&s](float) { s.OnSliderValueChange(); });

  // The language: the current one's flag and name, and the list behind "Change".
  Term(engine, "LanguageLabel", &content, {260, 56}, Row(-240, 488), "Language").alignment =
      Text::Alignment::MiddleLeft;
  SceneObject& flag = Panel(engine, "SelectedFlag", &content, {60, 40}, Row(-50, 488), kLight);
  flag.Get<Image>()->raycastTarget = false;
  s.selectedNationImage = flag.Get<Image>();
  // Flag and name start without content here; the script gets pointers to both.
  s.selectedNationLanguage = &Label(engine, "SelectedLanguage", &content, {220, 56}, Row(100, 488), "");
  s.selectedNationLanguage->alignment = Text::Alignment::MiddleLeft;
  SettingScript* script = &s;
  TermButton(engine, "ChangeLanguage", &content, {150, 52}, Row(300, 488), "Change", [script] {
    // Both are switched on because the list is a child of the panel: with either one inactive, the
    // list would not show.
    script->languagePanel->SetActive(true);
    script->ScrollParent->SetActive(true);
  });

  // One logout button of the four shows: the one of the current login kind.
  auto logout = [&s] { s.LogoutHandler(); };
  // All four buttons share one place and one handler, so two active at once would lie on top of
  // each other. The guest and Apple fields hold the scene object, the other two the button itself.
  s.guestLogout = &TermButton(engine, "GuestLogout", &content, {460, 60}, Row(0, 562), "Log Out", logout).object();
  s.AppleLogout = &TermButton(engine, "AppleLogout", &content, {460, 60}, Row(0, 562), "Log Out", logout).object();
  s.googleLogout = &TermButton(engine, "GoogleLogout", &content, {460, 60}, Row(0, 562),
                               "Sign Out of Google Play Games", logout);
  s.facebookLogout =
      &TermButton(engine, "FacebookLogout", &content, {460, 60}, Row(0, 562), "Log Out of Facebook", logout);

  TermButton(engine, "ReplayTutorial", &content, {340, 60}, Row(-185, 642), "Replay Tutorial",
             [&s] { s.ShowTutorialButton(); });
  TermButton(engine, "Credits", &content, {340, 60}, Row(185, 642), "Credits", [&s] { s.ShowCredis(); });
  const std::pair<const char*, const char*> kPages[] = {
      {"Help", "Help"}, {"PrivacyPolicy", "Privacy Policy"}, {"Terms", "Terms & Conditions"}};
  const std::function<void()> kOpen[] = {[&s] { s.NeedHelpButton(); }, [&s] { s.PrivacyPolicyButton(); },
                                         [&s] { s.TermsAndConditionButton(); }};
  for (int i = 0; i < 3; ++i) {
    // The centres come out at -270, 0 and 270, which leaves 10 units between the 260-wide buttons.
    // kPages and kOpen are matched by index, so both must keep the same order.
    Button& page = TermButton(engine, kPages[i].first, &content, {260, 60}, Row(-270.0f + 270.0f * i, 718),
                              kPages[i].second, kOpen[i]);
    // Relies on TermButton giving the button a child named "Label" that holds a Text.
    page.object().FindChild("Label")->Get<Text>()->fontSize = 22;
  }

  Term(engine, "VersionLabel", &content, {160, 40}, Row(-50, 780), "Version", 22).alignment =
      Text::Alignment::MiddleRight;
  s.buildVersionText = &Label(engine, "BuildVersion", &content, {160, 40}, Row(120, 780), "", 22);
  s.buildVersionText->alignment = Text::Alignment::MiddleLeft;

  BuildLanguageList(engine, s, root);
  BuildCredits(engine, s, root);
  root.SetActive(false);
  return screen;
}

// Does nothing on a default-made SettingsScreen, whose pointers are null. The root is made active
// before the panel's animation starts.
void SettingsScreen::Open() {
  if (root == nullptr) return;
  root->SetActive(true);
  if (animator != nullptr) animator->AnimateOut();
}

void SettingsScreen::Close() {
  if (root != nullptr) root->SetActive(false);
}

// The close button and Close both clear this same flag, so the answer is right after either of
// them.
bool SettingsScreen::isOpen() const { return root != nullptr && root->activeFlag(); }

}  // namespace pool
