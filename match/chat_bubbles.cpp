/*
 * Shows chat messages and passes them between two devices. A sent emoji or text goes from HudChat
 * into the local bubbles first and then to the room, while an arriving call is checked in HudChat
 * and shown as the opponent's. Showing a message activates a bubble and queues a timed entry, from
 * which the frame update scales and hides the bubble. The search indicator shares no state with
 * the chat.
 */
#include "match/chat_bubbles.h"

#include <algorithm>
#include <charconv>

namespace pool {

// ---------------------------------------------------------------------------
// The bubbles

NewChatScript::NewChatScript(int emojiCount, Log* log)
    : ReceivedEmoji(static_cast<size_t>(std::max(0, emojiCount)), false),
      playerReceivedEmoji(static_cast<size_t>(std::max(0, emojiCount)), false),
      log_(log) {}

void NewChatScript::Start() {
  chatUi = false;
  receivedUi.active = false;
  playerReceivedUI.active = false;
}

// Growth starts from the scale the bubble has now, so a caller that wants it to grow from nothing
// sets 0 first. The entry keeps the bubble's address, so this object must stay in place while one
// is pending.
void NewChatScript::Pop(ChatBubble& bubble) {
  bubble.active = true;
  timed_.push_back({&bubble, bubble.scale, 0});
}

bool NewChatScript::OnEmojiReceived(int receivedid, bool player) {
  // The constructor gives both sets the same size, so this check covers either one. It comes
  // before any change, so a refused id leaves what is shown as it was.
  if (receivedid < 0 || static_cast<size_t>(receivedid) >= ReceivedEmoji.size()) {
    if (log_) log_->Warning("chat: emoji " + std::to_string(receivedid) + " is not in the emoji set; not shown");
    return false;
  }
  // The own bubble goes first, whoever the new emoji belongs to.
  receivedUi.active = false;
  std::vector<bool>& set = player ? ReceivedEmoji : playerReceivedEmoji;
  std::fill(set.begin(), set.end(), false);
  set[static_cast<size_t>(receivedid)] = true;
  ChatBubble& bubble = player ? receivedUi : playerReceivedUI;
  if (player) bubble.scale = 0;
  Pop(bubble);
  return true;
}

void NewChatScript::OnReceiveText(const std::string& text, bool player) {
  if (log_) log_->Info("chat: " + text);
  if (player) {
    receivedText = text;
    receiveTextObj.scale = 0;
    Pop(receiveTextObj);
  } else {
    playerReceivedText = text;
    Pop(playerReceiveTextObj);
  }
}

void NewChatScript::SendEmoji(int) { chatUi = false; }

void NewChatScript::SendText(const std::string& text) {
  chatUi = false;
  if (log_) log_->Info("chat sent: " + text);
}

void NewChatScript::MaskArea() { m_EmojiUI = m_MaskUI = *m_ScrollRect > kMaskFrom; }

void NewChatScript::Update(float dt) {
  // Each shown message has its own routine: the pop-in, then the hide 3 s
  // after it was shown, even when a later message reused the bubble.
  for (Timed& t : timed_) {
    t.age += dt;
    // The else branch sets exactly 1 in the step that crosses 0.5 s. After that an old entry
    // leaves the scale alone and cannot disturb the pop-in of a later message in the same bubble.
    if (t.age < kPopSeconds) t.bubble->scale = t.from + (1 - t.from) * (t.age / kPopSeconds);
    else if (t.age - dt < kPopSeconds) t.bubble->scale = 1;
    // The tolerance absorbs rounding in the summed frame times, so 150 steps of 0.02 s count as 3
    // s. The erase below uses the same bound, so an entry goes in the step that hides its bubble.
    if (t.age >= kShowSeconds - 1e-5f) t.bubble->active = false;
  }
  std::erase_if(timed_, [](const Timed& t) { return t.age >= kShowSeconds - 1e-5f; });
}

// ---------------------------------------------------------------------------
// The search indicator

void opponentAnimator::OnEnable() {
  if (infiniteRotate) StartRotation();
}

void opponentAnimator::StartRotation() {
  if (alreadyRotating) return;
  alreadyRotating = true;
  easing_ = false;
  // The spin goes on from the present angle, so a restart during the ease back makes no jump.
  rotor = localRotation;
  stepTime_ = 0;
  ++spins;
}

void opponentAnimator::StopRotation() {
  alreadyRotating = false;
  easing_ = true;
}

void opponentAnimator::Update(float dt) {
  if (alreadyRotating) {
    stepTime_ += dt;
    // A long frame takes several steps and keeps the remainder: 0.05 s at speed 2 turns 4 degrees
    // and carries 0.01 s over.
    while (stepTime_ >= kStepSeconds - 1e-6f) {
      stepTime_ -= kStepSeconds;
      rotor.y += speed;
      localRotation = rotor;
    }
    return;
  }
  if (!easing_) return;
  // One step of the ease a frame, by speed / 100 of the way.
  const float k = speed / 100;
  const Vec3 rest(0, 360, 0);
  // At speed 2 the gap shrinks by 2% a call: from y = 100 the first step gives 105.2.
  localRotation = localRotation + (rest - localRotation) * k;
  if (360 - localRotation.y <= 1) easing_ = false;
}

// ---------------------------------------------------------------------------
// The HUD's share

void HudChat::ShowChatUi(bool& tapToChapIndicator) {
  tapToChapIndicator = false;
  chat_.chatUi = true;
  chat_.scrollrect = 1;
}

void HudChat::SendEmoji(const std::string& emojiid) {
  int id = -1;
  const auto [end, ec] = std::from_chars(emojiid.data(), emojiid.data() + emojiid.size(), id);
  // The number must fill the whole string: "7; rm" parses as 7 but stops early and is refused, as
  // is a value too big for int.
  if (ec != std::errc() || end != emojiid.data() + emojiid.size()) {
    if (log_) log_->Warning("chat: the emoji id \"" + emojiid + "\" is not a number; not sent");
    return;
  }
  chat_.SendEmoji(id);
  // An id outside the set has closed the panel by now, but it is not sent.
  if (!chat_.OnEmojiReceived(id, true)) return;
  sentByme = true;
  room_.Send(match_views::kGamePlayUI, "ReceiveEmoji", {room::RoomValue{emojiid}}, /*held=*/false);
}

void HudChat::SendText(const std::string& message) {
  chat_.SendText(message);
  chat_.OnReceiveText(message, true);
  sentByme = true;
  room_.Send(match_views::kGamePlayUI, "ReceiveText", {room::RoomValue{message}}, /*held=*/false);
}

void HudChat::ReceiveEmoji(const room::RemoteCall& call) {
  const std::string* text = CallArg<std::string>(call, 0);
  if (!CallHasArgs(call, 1, log_) || text == nullptr || call.sender.actor == 0) {
    if (log_) log_->Warning("chat: an emoji message of the wrong shape was dropped");
    return;
  }
  int id = -1;
  const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), id);
  if (ec != std::errc() || end != text->data() + text->size()) {
    if (log_) log_->Warning("chat: a received emoji id that is not a number was dropped");
    return;
  }
  if (log_) log_->Info("chat: emoji " + *text + " from " + call.sender.nickname);
  chat_.OnEmojiReceived(id, false);
}

void HudChat::ReceiveText(const room::RemoteCall& call) {
  const std::string* text = CallArg<std::string>(call, 0);
  if (!CallHasArgs(call, 1, log_) || text == nullptr || call.sender.actor == 0) {
    if (log_) log_->Warning("chat: a text message of the wrong shape was dropped");
    return;
  }
  if (text->size() > kMaxTextBytes) {
    if (log_) log_->Warning("chat: a received text of " + std::to_string(text->size()) + " bytes was dropped");
    return;
  }
  chat_.OnReceiveText(*text, false);
}

// True means the name was recognised, even if the message itself was then dropped.
bool HudChat::OnCall(const room::RemoteCall& call) {
  if (call.name == "ReceiveEmoji") ReceiveEmoji(call);
  else if (call.name == "ReceiveText") ReceiveText(call);
  else return false;
  return true;
}

}  // namespace pool
