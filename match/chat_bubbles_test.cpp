// The chat bubbles and the search indicator on the frame clock, and the chat
// messages between two devices with the checks on what arrives.

#include "match/chat_bubbles.h"

#include <gtest/gtest.h>

#include "engine/room/local_room_hub.h"

namespace pool {
namespace {

// Adding 0.5 rounds to the nearest step count, so a quotient just under a whole number does not
// lose a step: 2.4 s gives 120 steps.
void Advance(NewChatScript& chat, float seconds) {
  for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) chat.Update(0.02f);
}

TEST(ChatBubbles, ABubblePopsInAndGoesThreeSecondsAfterItWasShown) {
  NewChatScript chat(10);
  chat.Start();
  ASSERT_TRUE(chat.OnEmojiReceived(4, true));
  EXPECT_TRUE(chat.receivedUi.active);
  EXPECT_FLOAT_EQ(chat.receivedUi.scale, 0);
  EXPECT_TRUE(chat.ReceivedEmoji[4]);
  Advance(chat, 0.5f);
  EXPECT_FLOAT_EQ(chat.receivedUi.scale, 1);
  // 25 + 120 steps make 2.9 s, just inside the bubble's life; the 5 steps after that reach 3 s and
  // hide it.
  Advance(chat, 2.4f);
  EXPECT_TRUE(chat.receivedUi.active);
  Advance(chat, 0.1f);
  EXPECT_FALSE(chat.receivedUi.active);

  chat.OnReceiveText("Nice shot!", false);
  EXPECT_EQ(chat.playerReceivedText, "Nice shot!");
  EXPECT_TRUE(chat.playerReceiveTextObj.active);
  Advance(chat, 3);
  EXPECT_FALSE(chat.playerReceiveTextObj.active);
}

TEST(ChatBubbles, ASecondEmojiReusesTheBubbleAndTheFirstOnesTimerStillHidesIt) {
  NewChatScript chat(10);
  chat.OnEmojiReceived(1, true);
  Advance(chat, 2);
  chat.OnEmojiReceived(2, true);
  EXPECT_FALSE(chat.ReceivedEmoji[1]);
  EXPECT_TRUE(chat.ReceivedEmoji[2]);
  // The first entry is now 3 s old and hides the shared bubble, although the second entry has run
  // for only 1 s.
  Advance(chat, 1);
  EXPECT_FALSE(chat.receivedUi.active) << "3 s after the first was shown";
}

TEST(ChatBubbles, AnOpponentsEmojiHidesTheOwnBubbleAndAnIdOutsideTheSetShowsNothing) {
  NewChatScript chat(10);
  chat.OnEmojiReceived(1, true);
  chat.OnEmojiReceived(3, false);
  EXPECT_FALSE(chat.receivedUi.active);
  EXPECT_TRUE(chat.playerReceivedUI.active);
  EXPECT_TRUE(chat.playerReceivedEmoji[3]);
  // With 10 emoji the valid ids are 0 to 9, so -1 and 10 are the nearest ids on either side that
  // must be refused.
  for (int bad : {-1, 10, 1000}) {
    EXPECT_FALSE(chat.OnEmojiReceived(bad, false)) << bad;
  }
  EXPECT_TRUE(chat.playerReceivedEmoji[3]) << "what was shown stays";
}

TEST(ChatBubbles, TheEmojiGridShowsAboveTheScrollMark) {
  NewChatScript chat(4);
  // The comparison is strict, so a position of exactly 0.65 already hides the grid.
  for (auto [pos, shown] : {std::pair{1.0f, true}, {0.66f, true}, {0.65f, false}, {0.0f, false}}) {
    chat.scrollrect = pos;
    chat.MaskArea();
    EXPECT_EQ(chat.m_EmojiUI, shown) << pos;
    EXPECT_EQ(chat.m_MaskUI, shown) << pos;
  }
}

TEST(SearchIndicator, SpinsAHundredDegreesASecondOnceAndEasesBackToRest) {
  opponentAnimator spinner;
  spinner.StartRotation();
  spinner.StartRotation();
  EXPECT_EQ(spinner.spins, 1) << "a second start keeps one spin";
  // 50 updates of 0.02 s are 50 steps of 2 degrees, which makes 100; a second running spin would
  // double that.
  for (int i = 0; i < 50; ++i) spinner.Update(0.02f);
  EXPECT_NEAR(spinner.localRotation.y, 100, 1e-3);
  spinner.StopRotation();
  EXPECT_FALSE(spinner.alreadyRotating);
  int frames = 0;
  // The ease from 100 needs about 276 frames, as 260 * 0.98^n must fall to 1. The cap turns an
  // ease that never ends into a failed check instead of a hang.
  while (spinner.easing() && frames < 10000) {
    spinner.Update(0.02f);
    ++frames;
  }
  EXPECT_FALSE(spinner.easing());
  EXPECT_GE(spinner.localRotation.y, 359);
  spinner.infiniteRotate = true;
  spinner.OnEnable();
  EXPECT_TRUE(spinner.alreadyRotating);
  spinner.OnDisable();
  EXPECT_FALSE(spinner.alreadyRotating);
}

// ---- two devices -------------------------------------------------------------------------

struct ChatDevice {
  // One simulated device with its own client, chat and captured log. The log sink captures `this`,
  // so a device must not move once built; the fixture holds it by pointer.
  explicit ChatDevice(room::LocalRoomHub& hub, std::function<double()> clock) {
    room::RoomClientOptions o;
    o.sendInterval = 0;
    o.log = &log;
    o.clock = std::move(clock);
    client = std::make_unique<room::LocalRoomClient>(hub, o);
    log.SetSink([this](LogLevel, const std::string& line) { logged.push_back(line); });
  }
  bool Logged(const std::string& part) const {
    for (const std::string& l : logged)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  // The log is declared before the client and the chat because both are given its address; members
  // are destroyed in reverse order, so it outlives them.
  Log log;
  std::vector<std::string> logged;
  std::unique_ptr<room::LocalRoomClient> client;
  NewChatScript chat{10, &log};
  std::unique_ptr<HudChat> hud;
};

// Puts two devices in one room of a local hub, with a clock the test moves by hand. Each
// connection step is pumped before the next, so `bob` joins only after the room's creation has
// been processed. Calls then travel from one client through the hub to the other device's HudChat.
class ChatMessages : public ::testing::Test {
 protected:
  ChatMessages() : hub(room::RoomServiceLimits{}, &hubLog, [this] { return now; }) {
    hubLog.SetSink([](LogLevel, const std::string&) {});
    ann = std::make_unique<ChatDevice>(hub, [this] { return now; });
    bob = std::make_unique<ChatDevice>(hub, [this] { return now; });
    for (ChatDevice* d : {ann.get(), bob.get()}) {
      d->client->Connect("1.0");
      // The HUD must exist before the first Pump, because the poll callback uses it without a null
      // check.
      d->hud = std::make_unique<HudChat>(d->chat, MatchRoomLink{d->client.get(), &d->log}, &d->log);
    }
    Pump();
    ann->client->CreateRoom("room3_x", room::RoomSetup{2, true, true});
    Pump();
    bob->client->JoinRoom("room3_x");
    Pump();
  }
  // Ten rounds of 0.02 s move the clock by 0.2 s. Both clients are polled in each round, so a
  // message sent before the pump has several chances to reach the other side.
  void Pump() {
    for (int i = 0; i < 10; ++i) {
      now += 0.02;
      for (ChatDevice* d : {ann.get(), bob.get()})
        d->client->Poll([d](const room::RoomEvent& e) {
          if (e.kind == room::RoomEventKind::CallReceived) d->hud->OnCall(e.call);
        });
    }
  }
  // The clock and the hub's log come before the hub, which uses both, and the devices come last,
  // so they are destroyed while the hub still exists.
  double now = 0;
  Log hubLog;
  room::LocalRoomHub hub;
  std::unique_ptr<ChatDevice> ann, bob;
};

TEST_F(ChatMessages, AnEmojiAndATextShowAsTheSendersOwnAndAsTheOpponentsOnTheOtherDevice) {
  bool hint = true;
  ann->hud->ShowChatUi(hint);
  EXPECT_FALSE(hint);
  EXPECT_TRUE(ann->chat.chatUi);
  ann->hud->SendEmoji("7");
  EXPECT_FALSE(ann->chat.chatUi) << "sending closes the panel";
  // Checked before any Pump: the sender's own bubble does not wait for the room.
  EXPECT_TRUE(ann->chat.ReceivedEmoji[7]);
  EXPECT_TRUE(ann->hud->sentByme);
  Pump();
  EXPECT_TRUE(bob->chat.playerReceivedUI.active);
  EXPECT_TRUE(bob->chat.playerReceivedEmoji[7]);
  ann->hud->SendText("Good game");
  Pump();
  EXPECT_EQ(ann->chat.receivedText, "Good game");
  EXPECT_EQ(bob->chat.playerReceivedText, "Good game");
}

TEST_F(ChatMessages, BadChatMessagesAreLoggedAndDropped) {
  struct Case {
    const char* what;
    const char* name;
    std::vector<room::RoomValue> args;
    const char* logged;
  };
  const std::vector<Case> cases = {
      {"an emoji id out of the set", "ReceiveEmoji", {std::string("99")}, "not in the emoji set"},
      {"an emoji id that is no number", "ReceiveEmoji", {std::string("7; rm")}, "not a number"},
      {"an emoji of the wrong type", "ReceiveEmoji", {int32_t{3}}, "wrong shape"},
      {"a text far too long", "ReceiveText", {std::string(5000, 'x')}, "bytes was dropped"},
      {"a text with no argument", "ReceiveText", {}, "wrong shape"},
  };
  for (const Case& c : cases) {
    // Two cases expect the same "wrong shape" text, so the log is emptied to keep an earlier line
    // from satisfying a later case.
    bob->logged.clear();
    // The call goes straight through the client, because HudChat::SendEmoji would refuse "99" and
    // "7; rm" on the sending side and the receiver's checks would not run.
    ASSERT_TRUE(ann->client->Call(match_views::kGamePlayUI, c.name, room::CallTarget::Others, room::Hold::No, c.args));
    Pump();
    EXPECT_TRUE(bob->Logged(c.logged)) << c.what;
    EXPECT_FALSE(bob->chat.playerReceivedUI.active) << c.what;
    EXPECT_FALSE(bob->chat.playerReceiveTextObj.active) << c.what;
  }
}

}  // namespace
}  // namespace pool
