#pragma once
// The lobby scene "MainLobby0" and the app object. The builder makes every
// object of the lobby and hands them to its controller (MainMenuManager):
// the login view with its five roads, the e-mail login, forgot-password and
// create-account popups, the logged-in view with balances, badges and the
// play buttons, the play panel with the two stake carousels, the practice
// picker, and the popups of what later screens fill (profile, shop, notices,
// friends, the rating prompt, the community chat, the video overlay). Every
// control has a unique object name, so a test drives the scene the way a
// player does.

namespace pool {

class Engine;

/// Registers the lobby scene's builder under "MainLobby0".
void RegisterLobbyScene(Engine& engine);

/// Makes the app object: the GameManager with the OK dialog on its own canvas,
/// its sounds, and the stake match's report to the game server, kept across scenes.
void BuildAppObject(Engine& engine);

}  // namespace pool
