#pragma once
// What one build of the game says about itself: its version text, its package
// identifier, the help, privacy-policy and terms pages the settings screen
// opens, and the names its credits list. The build passes them in (the CMake
// cache variables POOL_APP_VERSION, POOL_APP_ID, POOL_HELP_URL,
// POOL_PRIVACY_URL, POOL_TERMS_URL and POOL_CREDIT_NAMES); the defaults here
// are those of a development build.

#include <string>
#include <vector>

namespace pool {

struct BuildSettings {
  /// The app's version text, as the store shows it ("1.0").
  std::string appVersion;
  /// The app's package identifier ("com.corvello.pool").
  std::string appId;
  std::string helpPage, privacyPolicyPage, termsPage;
  /// The folder of the prize wheels' sector files (POOL_WHEEL_DIR).
  std::string wheelFolder;
  /// The folder of the table and cue atlas pictures (POOL_ATLAS_DIR).
  std::string atlasFolder;
  /// The people the credits panel names.
  std::vector<std::string> creditNames;

  /// The store page of this app: "market://details?id=" + the package identifier.
  std::string StorePage() const { return "market://details?id=" + appId; }

  /// The settings this build was made with.
  static const BuildSettings& Current();
};

}  // namespace pool
