#pragma once
// The launcher's steps before the first frame: the settings read from the
// config file named by POOL_CONFIG (and the POOL_* variables), the app object
// with its OK dialog, the account services, and the lobby scene loaded.

#include <filesystem>
#include <string>

#include "engine/engine.h"

namespace pool {

/// The engine's options for a run with this config file: the game's own data
/// folder ("game" beside the config file) keeps the preferences and the
/// install key; without a config file they live in memory only.
EngineOptions GameEngineOptions(const std::string& configPath);

/// The game's road from the start: the app object, the account services and
/// the social clients, the scenes in their order (the version gate's first
/// scene, then "Splash", then "MainLobby0"), and the first scene loaded. False
/// when the settings could not be read: the road still runs, without logins,
/// and the gate's fallback takes it past the missing promotion file.
bool BootIntoGame(Engine& engine, const std::string& configPath);

/// Starts the ads, offer-wall and notification services (their stand-ins on
/// this device), the overlay they show on, and the ads bootstrap with its
/// interstitial after practice. `dataFolder` keeps the pending reminders.
void StartAds(Engine& engine, const std::filesystem::path& dataFolder);

/// As BootIntoGame, but straight into the lobby (the boot scene's lists filled
/// at once): for tests and tools that start in the lobby.
bool BootIntoLobby(Engine& engine, const std::string& configPath);

}  // namespace pool
