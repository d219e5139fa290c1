#pragma once
// The lobby's settings screen: the six on/off settings and the cue
// sensitivity, the interface language and the app's version, the logout
// button of the current login kind, the one-ball tutorial replay, the help,
// privacy-policy and terms pages, and the credits panel. The settings live in
// the app object and the preferences; this screen only reads and writes them.
// Its objects are set by the screen's builder (BuildSettingsScreen).

#include <random>
#include <string>
#include <vector>

#include "engine/component.h"

namespace pool {

class Button;
class Image;
class ScrollView;
class Slider;
class Text;
class Toggle;

/// A language's flag picture and name, as the screen records them.
struct LanguageDetails {
  std::string flag;        ///< sprite name
  std::string nationName;
};

class SettingScript : public Component {
 public:
  /// Bounds of the cue sensitivity (the preference "SensCoef").
  static constexpr float maxSpeed = 3.0f;
  static constexpr float minSpeed = 0.25f;

  /// Logout for a guest account, and for an e-mail or Apple account.
  SceneObject *guestLogout = nullptr, *AppleLogout = nullptr;
  /// Logout for a Google Play Games and for a Facebook login.
  Button *googleLogout = nullptr, *facebookLogout = nullptr;
  Slider* cueSensitivitySlider = nullptr;
  Toggle *soundToggleButton = nullptr, *inGameChatToggleButton = nullptr, *tapToAimToggleButton = nullptr,
         *allowAddAsFriend = nullptr, *notifyWhenFriendOnline = nullptr, *particleEffectToggle = nullptr;
  Text* buildVersionText = nullptr;
  SceneObject* creditPanel = nullptr;
  Text* randomCreditNames = nullptr;
  std::vector<std::string> teamMembersName;
  /// One row per language; a row's object name holds the language's name as
  /// the localisation spells it, and its children are "Language" (its text),
  /// "Flag" (its picture) and "Check" (the tick).
  std::vector<SceneObject*> languages;
  Text* selectedNationLanguage = nullptr;
  Image* selectedNationImage = nullptr;
  SceneObject *languagePanel = nullptr, *ScrollParent = nullptr;
  ScrollView* scrollRect = nullptr;
  /// Recorded by the screen's builder; the rows themselves are what the steps read.
  std::vector<LanguageDetails> languageDetails;
  std::vector<std::string> buttonSprite;

  // ---- Handlers of the screen's controls (each reads its control) ----------
  void TapToAimButton();
  void SoundToggleButton();
  void InGameChatButton();
  void AllowAddAsFriend();
  void NotifyWhenFriendOnlineButton();
  void ShowParticleEffect();
  void OnSliderValueChange();
  /// Shows the current language's name and flag and hides the language list.
  void SetLanguage();
  void LogoutHandler();
  void ShowTutorialButton();
  void NeedHelpButton();
  void PrivacyPolicyButton();
  void TermsAndConditionButton();
  void ShowCredis();
  void CloseCredits();

  /// Reseeds the credits order (tests).
  void SeedCredits(unsigned seed) { random_.seed(seed); }

 protected:
  void OnActivate() override;

 private:
  void ShowLogoutOfLoginKind();
  /// Step 3 of the screen's opening: the current language's name and flag,
  /// and (when `ticks`) the tick of every row that names it.
  void ShowCurrentLanguage(bool ticks);
  void Open(const std::string& page);

  std::mt19937 random_{std::random_device{}()};
};

/// Shuffles the names in place: for each position i from the first, the name
/// at i swaps with one drawn uniformly from i to the last (both included).
void ShuffleNames(std::vector<std::string>& names, std::mt19937& random);
/// Each name followed by a line break.
std::string CreditsText(const std::vector<std::string>& names);

}  // namespace pool
