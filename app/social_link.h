#pragma once
// The friends, challenge and profile screens of the lobby: built into
// "MainLobby0" with the lobby, and the ports they use pointed at it.

namespace pool {

class Engine;
class MainMenuManager;
class SceneObject;

/// Adds the friends panel, the friend-online popups, the challenge stake panel
/// and the incoming-challenge popup to the lobby, and points the social
/// screens' ports at this lobby and the app object.
void BuildSocialScreens(Engine& engine, SceneObject& root, MainMenuManager& lobby);

}  // namespace pool
