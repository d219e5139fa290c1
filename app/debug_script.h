#pragma once
// Developer aids: the key C counts a win toward the free spin, as a won match
// does; a scene's automatic start of a practice match or a guest login; an
// on-screen log text. They act only in debug builds; a release build ignores
// the keys and starts nothing, so no player can grant themselves wins (or, in
// the lobby, coins) from a keyboard.

#include <string>

#include "engine/component.h"

namespace pool {

class Engine;
class Text;

struct DebugAids {
#ifdef NDEBUG
  static constexpr bool kEnabled = false;
#else
  static constexpr bool kEnabled = true;
#endif
};

class DebugScript : public Component {
 public:
  /// A key press from a hardware keyboard (the window's key code; letters are
  /// their lower-case character).
  void OnKeyDown(int keyCode);
};

/// Starts a match or a login without a tap, as the scene sets it.
class DebugScriptRunAutoGame : public Component {
 public:
  /// Start a practice match against the computer.
  bool isShouldRunAutoGameAI = false;
  /// Log in as a guest.
  bool isShouldRunAutoGameRealPlayer = false;
  /// Nine-ball instead of eight-ball.
  bool isNineBall = false;
  std::string nickname, username;
  /// Scene settings that no step reads.
  std::string id;
  bool isMyRoom = false;

  /// Half a second, then both profiles made up, game type 2 at the first
  /// tier, the computer at its high level, and the match scene loaded.
  Routine RunPracticeGame();
  /// A tenth of a second, then the lobby's guest login with the stored guest id.
  Routine RunGuestLogin();

 protected:
  void OnFirstFrame() override;
};

/// An on-screen log: each added text goes on a new line.
class DebugText : public Component {
 public:
  struct Statics {
    DebugText* instance = nullptr;
  };
  static DebugText* instance(Engine& engine);

  Text* dText = nullptr;
  void AddText(const std::string& text);

 protected:
  void OnCreate() override;
  void OnRemove() override;
};

/// Hands a key press to every developer aid that listens for keys (the
/// debug scripts and the promotion loader); a release build's aids ignore it.
void DeliverDebugKey(Engine& engine, int keyCode);

}  // namespace pool
