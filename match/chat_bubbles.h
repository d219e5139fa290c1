#pragma once
// The in-match chat: the bubbles of a quick emoji or a quick text, the local
// player's own when it is sent and the opponent's when it arrives, each
// popping in over 0.5 s and gone 3 s after it was shown; the HUD's share that
// sends them and takes the opponent's; and the search indicator of the versus
// popup that spins while the search runs and eases back to rest when an
// opponent is found. Plain state advanced by the frame time.

#include <functional>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/math.h"
#include "engine/room/room_values.h"
#include "match/match_room_link.h"

namespace pool {

/// One chat bubble.
struct ChatBubble {
  bool active = false;
  float scale = 1;  ///< uniform scale of the bubble
};

class NewChatScript {
 public:
  /// Seconds of the pop-in and of the bubble's life after it was shown.
  static constexpr float kPopSeconds = 0.5f;
  static constexpr float kShowSeconds = 3.0f;
  /// The scroll position above which the emoji grid shows (1 = top).
  static constexpr float kMaskFrom = 0.65f;

  /// `emojiCount` is the size of the scene's emoji sets (ids 0 .. count-1).
  explicit NewChatScript(int emojiCount, Log* log = nullptr);

  /// The match scene starts: the panel and both emoji bubbles hidden.
  void Start();
  /// An emoji bubble: the local player's own (`player` true) or the opponent's.
  /// False (logged, nothing shown) for an id outside the emoji set.
  bool OnEmojiReceived(int receivedid, bool player);
  void OnReceiveText(const std::string& text, bool player);
  /// Before sending: the panel goes (the id is not used here).
  void SendEmoji(int emojiId);
  void SendText(const std::string& text);
  void CloseChatUi() { chatUi = false; }
  /// The emoji grid and its mask follow the panel's scroll position.
  void MaskArea();
  void Update(float dt);

  bool chatUi = false;
  float scrollrect = 1;  ///< the panel's vertical scroll position, 0 bottom .. 1 top
  /// The scroll view MaskArea watches (the panel's own).
  const float* m_ScrollRect = &scrollrect;
  bool m_EmojiUI = true, m_MaskUI = true;
  ChatBubble receivedUi, playerReceivedUI;          ///< own and opponent's emoji bubbles
  std::vector<bool> ReceivedEmoji, playerReceivedEmoji;  ///< the emoji shown in each, by id
  ChatBubble receiveTextObj, playerReceiveTextObj;  ///< own and opponent's text bubbles
  std::string receivedText, playerReceivedText;

 private:
  struct Timed {
    ChatBubble* bubble;
    float from;
    float age;
  };
  void Pop(ChatBubble& bubble);
  Log* log_;
  std::vector<Timed> timed_;
};

/// The spinning search indicator of the versus popup.
class opponentAnimator {
 public:
  /// Seconds between two steps of the spin.
  static constexpr float kStepSeconds = 0.02f;

  /// Enabled: spins at once when set so in the scene.
  void OnEnable();
  /// Disabled: the spin stops.
  void OnDisable() { alreadyRotating = false; }
  void StartRotation();
  /// Stops the spin and eases the indicator back to (0, 360, 0).
  void StopRotation();
  void Update(float dt);

  bool alreadyRotating = false;
  bool infiniteRotate = false;
  Vec3 rotor;
  float speed = 2;
  Vec3 localRotation;  ///< the object's local rotation angles, degrees
  /// The ease back runs.
  bool easing() const { return easing_; }
  /// Spin routines started (a second start while spinning starts none).
  int spins = 0;

 private:
  float stepTime_ = 0;
  bool easing_ = false;
};

/// The HUD's share of the chat (GamePlayUI): the quick emoji and texts sent to
/// the other device, and the other device's shown as the opponent's.
class HudChat {
 public:
  /// Longest quick text taken from the other device, in bytes.
  static constexpr size_t kMaxTextBytes = 200;

  HudChat(NewChatScript& chat, MatchRoomLink room, Log* log) : chat_(chat), room_(room), log_(log) {}

  /// Opens the chat panel scrolled to the top; the tap-to-chat hint goes.
  void ShowChatUi(bool& tapToChapIndicator);
  void SendEmoji(const std::string& emojiid);
  void SendText(const std::string& message);
  void ReceiveEmoji(const room::RemoteCall& call);
  void ReceiveText(const room::RemoteCall& call);
  /// A call for the HUD's view: true when it was a chat message.
  bool OnCall(const room::RemoteCall& call);

  /// The last chat line was the local player's.
  bool sentByme = false;

 private:
  NewChatScript& chat_;
  MatchRoomLink room_;
  Log* log_;
};

}  // namespace pool
