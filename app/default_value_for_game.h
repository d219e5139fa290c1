#pragma once
// Names of the local preference keys and the constants every screen shares.
// The constants are fixed for the whole run; the one flag that changes, the
// practice flag, lives in a per-device instance reached through the engine.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "shop/items/store_packs.h"

namespace pool {

struct DefaultValueForGame {
  // ---- Offer-wall placements -------------------------------------------------
  static constexpr std::string_view offerwall_Android_Cash = "Offerwall - Android - Cash";
  static constexpr std::string_view offerwall_Android_Coin = "Offerwall - Android - Coins";
  static constexpr std::string_view offerwall_IOS_Cash = "offerwall_ios_cash";
  static constexpr std::string_view offerwall_IOS_Coin = "offerwall_ios_coins";

  // ---- Timers and limits ----------------------------------------------------
  /// Length of the free-cash timer, in seconds (one day).
  static constexpr float maxCashTime = 86400.0f;
  /// Each player's total clock in a tournament match, in seconds.
  static constexpr float maxPlayersTimeForTournament = 300.0f;
  /// The rating prompt is offered when the win count is a multiple of this.
  static constexpr int32_t winCountToShowWinPopup = 10;
  /// Coin videos a player may watch per day.
  static constexpr int32_t coinRewardAdVideoLimitPerDay = 5;

  // ---- Store packs, in the order of the store's products ----------------------
  static constexpr std::array<int32_t, 6> coinsAfterPurchase = kStoreCoinPacks;
  static constexpr std::array<int32_t, 6> cashAfterPurchase = kStoreCashPacks;
  static constexpr std::string_view iap_SpinGold = "golden_spin";
  static constexpr std::string_view iap_SpinPlatinum = "platinum_spin";
  static constexpr std::string_view iap_SpinDiamond = "diamond_spin";

  // ---- Preference keys -------------------------------------------------------
  static constexpr std::string_view prefs_currentLimit = "MainMenuVideoLimitForCoin";
  static constexpr std::string_view prefs_lastVideoShowTime = "lastVideoShowTime";
  static constexpr std::string_view prefs_gameSound = "GameSound";
  static constexpr std::string_view prefs_inGameChat = "InGameChat";
  static constexpr std::string_view prefs_tapToAim = "TapToAim";
  static constexpr std::string_view prefs_addAsFriend = "AddFriend";
  static constexpr std::string_view prefs_friendNotifiucation = "FriendNot";
  static constexpr std::string_view prefs_showParticleEffect = "ShowParticleEffect";
  static constexpr std::string_view prefs_nineBallForFirstTime = "NineBallFirstTime";
  // Reserved for the four wheels; spin ownership lives in the profile, so
  // nothing is stored under these.
  static constexpr std::string_view prefs_freeSpinAvailable = "FreeSpin";
  static constexpr std::string_view prefs_goldSpinAvailable = "GoldSpin";
  static constexpr std::string_view prefs_platinumSpinAvailable = "PlatinumSpin";
  static constexpr std::string_view prefs_diamondSpinAvailable = "DiamondSpin";
  static constexpr std::string_view prefs_winCountForSpin = "WinCountForSpin";
  static constexpr std::string_view prefs_winLeft = "WinLeft";
  static constexpr std::string_view prefs_OneBallTutorialShown = "OneBallTutorial";

  // Keys written or read by the app object and the boot road.
  static constexpr std::string_view prefs_firstTimeUser = "FirstTimeUser";
  static constexpr std::string_view prefs_language = "I2 Language";
  static constexpr std::string_view prefs_sensCoef = "SensCoef";
  static constexpr std::string_view prefs_tutorialShown = "TutorialShown";

  /// The language a fresh install starts in (the localisation's own name for it).
  static constexpr std::string_view defaultLanguage = "English (United States)";
  /// Cue drag sensitivity a fresh install starts with.
  static constexpr float defaultSensCoef = 2.7f;

  // ---- Cues ------------------------------------------------------------------
  /// Cue ids whose ball and pocket effects also show when the opponent plays them.
  static constexpr std::array<int32_t, 8> cueEffectId = {28, 36, 39, 40, 42, 43, 48, 49};
  /// Display names of the catalogue cues, by cue id.
  static const std::array<std::string_view, 50> cueNames;

  /// "Standard Cue" for -1, otherwise the catalogue cue's name. An id outside
  /// the catalogue is a caller's mistake; it also reads "Standard Cue".
  static std::string GetCueName(int32_t cueId);

  /// Coins of a free-coin reward for a player level.
  static int32_t GetCoinBasedOnRankLevel(int32_t levelNo);

  /// Coins offered by the result-screen video for a stake tier (1-18).
  static int32_t GetCoinsForResultScreen(int32_t bet_index);

  /// How the platform reports the network.
  enum class Reachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };
  /// True for any reachability: a local network without internet counts.
  static bool IsInternetAvailable(Reachability reachability) { return reachability != Reachability::NotReachable; }

  // ---- Per-device state ---------------------------------------------------------
  /// A practice match against the computer was chosen from the practice picker.
  bool isPRacticeMode = false;

  /// Ad unit ids: settings of the build, filled by whoever loads them; empty
  /// until then.
  std::string android_Interstitial, ios_Interstitial;
  std::string android_videoIdForCash, android_videoIdForResultScreen, android_videoIdForCoins;
  std::string ios_videoIdForCash, ios_videoIdForResultScreen, ios_videoIdForCoins;
};

}  // namespace pool
