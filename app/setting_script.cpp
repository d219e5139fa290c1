/*
 * Copies the stored settings, the login kind and the language into the screen's controls each time
 * it is activated, and writes a control's new state back when its handler runs. Opening sets the
 * controls without notifying them, so data flows one way at a time. The on/off settings go through
 * GameManager, while the slider writes the preferences itself. Logout, the tutorial and the web
 * pages are passed on to objects looked up at the moment of the press. Controls that were not set
 * are skipped, so the code also works on a partly built screen.
 */
#include "app/setting_script.h"

#include "app/account_services.h"
#include "app/audio_souces_manager.h"
#include "app/build_settings.h"
#include "app/default_value_for_game.h"
#include "app/game_manager.h"
#include "app/load_single_ball_game.h"
#include "app/shell_links.h"
#include "app/sound_output.h"
#include "engine/engine.h"
#include "engine/text/localization.h"
#include "engine/tween/tween_scale.h"
#include "engine/ui/widgets.h"
#include "server/global_info.h"
#include "server/profile.h"

namespace pool {

namespace {

const std::string kSensCoef(DefaultValueForGame::prefs_sensCoef);

// Ignores null, and leaves an object alone when its own flag already has the wanted value, so
// repeated calls cause no second activation.
void Show(SceneObject* o, bool on) {
  if (o != nullptr && o->activeFlag() != on) o->SetActive(on);
}

// A toggle that was not set counts as off, and its handler then stores off.
bool IsOn(const Toggle* t) { return t != nullptr && t->isOn(); }

void SetToggle(Toggle* t, bool on) {
  // The handlers would only write back what was just read.
  if (t != nullptr) t->SetIsOnWithoutNotify(on);
}

}  // namespace

// ---- Opening -------------------------------------------------------------------

void SettingScript::OnActivate() {
  ShowLogoutOfLoginKind();
  ShowCurrentLanguage(true);
  if (buildVersionText != nullptr) buildVersionText->text = BuildSettings::Current().appVersion;
  // Set silently for the same reason as the toggles: a notification would run the handler, which
  // saves the preferences.
  if (cueSensitivitySlider != nullptr) cueSensitivitySlider->SetValueWithoutNotify(engine().prefs().GetFloat(kSensCoef));
  if (const GameManager* m = GameManager::instance(engine())) {
    SetToggle(tapToAimToggleButton, m->IsTapToAimOn());
    SetToggle(soundToggleButton, m->IsSoundOn());
    SetToggle(inGameChatToggleButton, m->IsInGameChatOn());
    SetToggle(allowAddAsFriend, m->IsAddFriendOn());
    SetToggle(notifyWhenFriendOnline, m->NotifyWhenFriendOnline());
    SetToggle(particleEffectToggle, m->IsParticleEffectOn());
  } else {
    engine().log().Warning("settings: no app object; the toggles show nothing");
  }
  // A vertical position of 1 is the top of the list; the horizontal position is kept.
  if (scrollRect != nullptr) scrollRect->SetNormalizedPosition({scrollRect->normalizedPosition().x, 1});
  Show(languagePanel, false);
}

void SettingScript::ShowLogoutOfLoginKind() {
  // All four are hidden first, because an earlier opening under another login may have left one
  // visible. After this, at most one is shown.
  Show(guestLogout, false);
  Show(AppleLogout, false);
  Show(googleLogout != nullptr ? &googleLogout->object() : nullptr, false);
  Show(facebookLogout != nullptr ? &facebookLogout->object() : nullptr, false);
  bool facebook = false, google = false;
  // Without account services both flags stay false and the profile type alone decides.
  if (AccountServices* s = engine().Context<AccountHub>().services.get()) {
    facebook = s->roads().lobby.facebookLoggedIn();
    google = s->roads().lobby.playGamesAuthenticated();
  }
  const int32_t type = engine().Context<GlobalInfo>().myProfile.type;
  // The first that applies; a social profile whose sign-in has ended shows none.
  if (facebook) {
    Show(facebookLogout != nullptr ? &facebookLogout->object() : nullptr, true);
  } else if (google) {
    Show(googleLogout != nullptr ? &googleLogout->object() : nullptr, true);
  } else if (type == static_cast<int32_t>(Profile::ProfileType::Guest)) {
    Show(guestLogout, true);
  } else if (type == static_cast<int32_t>(Profile::ProfileType::Internal)) {
    Show(AppleLogout, true);
  }
}

void SettingScript::ShowCurrentLanguage(bool ticks) {
  const std::string current = text::CurrentLanguage(engine().prefs());
  for (SceneObject* row : languages) {
    if (row == nullptr) continue;
    // A row matches when its name contains the stored language: "French" matches "French Row", and
    // "Chinese" would match both a simplified and a traditional row.
    const bool named = row->name.find(current) != std::string::npos;
    if (named) {
      // With several matching rows the last one shown wins.
      if (SceneObject* label = row->FindChild("Language"); label && selectedNationLanguage)
        if (const Text* t = label->Get<Text>()) selectedNationLanguage->text = t->text;
      if (SceneObject* flag = row->FindChild("Flag"); flag && selectedNationImage)
        if (const Image* picture = flag->Get<Image>()) {
          selectedNationImage->sprite = picture->sprite;
          selectedNationImage->color = picture->color;
        }
    }
    // With ticks on, rows that do not match are cleared too, which removes the previous language's
    // tick. With ticks off, the marks stay as they are.
    if (ticks) Show(row->FindChild("Check"), named);
  }
}

// ---- Toggles and the slider ------------------------------------------------------

void SettingScript::TapToAimButton() {
  if (GameManager* m = GameManager::instance(engine())) m->SetTapToAimOn(IsOn(tapToAimToggleButton));
}

void SettingScript::SoundToggleButton() {
  GameManager* m = GameManager::instance(engine());
  if (m == nullptr) return;
  const bool on = IsOn(soundToggleButton);
  m->SetSoundOn(on);
  // Setting the master volume here makes the switch audible at once. Without an app object the
  // method has already returned, so the volume never departs from the stored setting through this
  // handler.
  engine().Context<AppAudio>().out().SetMasterVolume(on ? 1.0f : 0.0f);
}

void SettingScript::InGameChatButton() {
  if (GameManager* m = GameManager::instance(engine())) m->SetInGameChatOn(IsOn(inGameChatToggleButton));
}

void SettingScript::AllowAddAsFriend() {
  if (GameManager* m = GameManager::instance(engine())) m->AddFriendSet(IsOn(allowAddAsFriend));
}

void SettingScript::NotifyWhenFriendOnlineButton() {
  if (GameManager* m = GameManager::instance(engine())) m->SetNotifyWhenFriendOnline(IsOn(notifyWhenFriendOnline));
}

void SettingScript::ShowParticleEffect() {
  if (GameManager* m = GameManager::instance(engine())) m->SetParticleEffectOn(IsOn(particleEffectToggle));
}

void SettingScript::OnSliderValueChange() {
  if (cueSensitivitySlider == nullptr) return;
  // The slider has already limited the value to its own bounds, so it is stored as read.
  engine().prefs().SetFloat(kSensCoef, cueSensitivitySlider->value());
  engine().prefs().Save();
}

// ---- Language ----------------------------------------------------------------------

void SettingScript::SetLanguage() {
  // Reads the language back from the preferences, so the new choice must be stored before
  // SetLanguage is called.
  ShowCurrentLanguage(false);
  Show(ScrollParent, false);
}

// ---- Logout, tutorial, pages -----------------------------------------------------------

void SettingScript::LogoutHandler() {
  if (AudioSoucesManager* audio = AudioSoucesManager::Instance(engine())) audio->PlayButtonClickAudio();
  // The lobby comes first because its reset also brings its own views back to the logged-out
  // state.
  if (LobbyLink* lobby = engine().Context<ShellLinks>().lobby) {
    lobby->ResetMainLobby();
  } else if (AccountServices* s = engine().Context<AccountHub>().services.get()) {
    // No lobby controller in this scene: the same logout road, without its views.
    s->roads().lobby.handleLogoutClicked();
  } else {
    engine().log().Error("settings: no lobby and no account services; not logged out");
  }
}

void SettingScript::ShowTutorialButton() {
  LoadSingleBallGame* starter = engine().FindComponent<LoadSingleBallGame>();
  // Checked before anything changes, so a scene without a starter keeps its "tutorial shown" flag.
  if (starter == nullptr) {
    engine().log().Error("settings: this scene has no one-ball tutorial starter");
    return;
  }
  starter->LoadSingleBallTutorial();
  if (GameManager* m = GameManager::instance(engine())) m->isOnePlayerTutorialShown = false;
}

void SettingScript::Open(const std::string& page) { engine().Context<ShellLinks>().OpenURL(page, engine().log()); }

void SettingScript::NeedHelpButton() { Open(BuildSettings::Current().helpPage); }
void SettingScript::PrivacyPolicyButton() { Open(BuildSettings::Current().privacyPolicyPage); }
void SettingScript::TermsAndConditionButton() { Open(BuildSettings::Current().termsPage); }

// ---- Credits ------------------------------------------------------------------------------

void ShuffleNames(std::vector<std::string>& names, std::mt19937& random) {
  // Drawing j from i onwards, with i included, gives every order the same chance. With A, B, C,
  // drawing j=2 at i=0 gives C, B, A, and j=1 at i=1 then leaves B in place. With no names the
  // loop body never runs, so size() - 1 cannot wrap around.
  for (size_t i = 0; i < names.size(); ++i) {
    const size_t j = std::uniform_int_distribution<size_t>(i, names.size() - 1)(random);
    std::swap(names[i], names[j]);
  }
}

std::string CreditsText(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) out += name + "\n";
  return out;
}

void SettingScript::ShowCredis() {
  // Shuffles the member list itself, so each opening starts from the order the last one left.
  ShuffleNames(teamMembersName, random_);
  if (randomCreditNames != nullptr) randomCreditNames->text = CreditsText(teamMembersName);
  if (creditPanel == nullptr) return;
  // Zeroed before activation so that the panel cannot appear at full size before the growth
  // starts.
  creditPanel->transform().localScale = {0, 0, 0};
  creditPanel->SetActive(true);
  tween::TweenOptions grow;
  // The scale follows the square of the elapsed share: halfway, at 0.15 s, it is 0.25.
  grow.ease = tween::Ease::InQuad;
  tween::TweenRunner& runner = tween::TweenRunner::Of(*creditPanel);
  runner.tweens().CancelAll();  // a second opening starts the growth again from zero
  runner.ScaleTo({1, 1, 1}, 0.3f, grow);
}

void SettingScript::CloseCredits() { Show(creditPanel, false); }

}  // namespace pool
