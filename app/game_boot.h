#pragma once
// The launcher's steps before the first frame: the settings read from the
// config file named by POOL_CONFIG (and the POOL_* variables), the app object
// with its OK dialog, the account services, and the lobby scene loaded.

#include <string>

#include "engine/engine.h"

namespace pool {

/// The engine's options for a run with this config file: the game's own data
/// folder ("game" beside the config file) keeps the preferences and the
/// install key; without a config file they live in memory only.
EngineOptions GameEngineOptions(const std::string& configPath);

/// Boots the game into the lobby. False when the settings could not be read:
/// the lobby still opens, without logins.
bool BootIntoLobby(Engine& engine, const std::string& configPath);

}  // namespace pool
