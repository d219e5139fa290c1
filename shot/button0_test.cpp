/*
 * Feeds handles one pointer sample per frame and checks the selection, the host's flags and the
 * order of events. A fixture logs the events as strings for the ball handles. The spin test uses
 * the real pivot instead, to check that its spin offset follows from the handle's clamped drag.
 */
#include "shot/button0.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shot/spin_marker.h"

namespace pool {
namespace {

// Wires one handle to local flags and an event log. The callbacks capture this and the handle
// keeps pointers to the members, so an instance must stay where it was built.
struct Handle {
  Button0 button;
  Button0* current = nullptr;
  bool canUpdate = true, whiteballmoving = false, hand = false;
  std::vector<std::string> events;
  Button0::Host host;

  explicit Handle(int ballindex) {
    button.ballindex = ballindex;
    button.currentButton = &current;
    host.canUpdate = &canUpdate;
    host.whiteballmoving = &whiteballmoving;
    host.ShowHand = [this] { hand = true; };
    host.HideHand = [this] { hand = false; };
    button.OnButtonDown.push_back([this](Button0&) { events.push_back("down"); });
    button.OnButton.push_back([this](Button0&) { events.push_back("held"); });
    button.OnButtonUp.push_back([this](Button0&) { events.push_back("up"); });
  }
  void Frame(Vec3 p, bool pressed = false, bool released = false) { button.Update(host, p, pressed, released); }
};

TEST(Button0, TheCueBallsHandleGrabsWithinItsRadiusAndLetsGoOnRelease) {
  Handle h(0);
  h.Frame({0.51f, 0, 0}, true);
  EXPECT_FALSE(h.button.isSelected) << "0.51 from the centre of a 0.5 handle";
  // A release raises OnButtonUp even when nothing was grabbed, so the log is cleared before the
  // real grab.
  h.Frame({0.51f, 0, 0}, false, true);
  h.events.clear();
  h.Frame({0.5f, 0, 0}, true);
  EXPECT_TRUE(h.button.isSelected);
  EXPECT_FALSE(h.canUpdate);
  EXPECT_TRUE(h.whiteballmoving);
  EXPECT_TRUE(h.hand);
  EXPECT_EQ(h.current, &h.button);
  // The pointer goes from 0.5 to 2.5: the velocity is the whole 2, while the offset of 2.5 is cut
  // to 0.5.
  h.Frame({2.5f, 0, 0});
  EXPECT_EQ(h.button.mouseWorldVelocity, Vec3(2, 0, 0));
  EXPECT_EQ(h.button.locelPosition, Vec3(0.5f, 0, 0)) << "the offset is clamped to the radius";
  h.Frame({2.5f, 0, 0}, false, true);
  EXPECT_FALSE(h.button.isSelected);
  EXPECT_TRUE(h.canUpdate);
  EXPECT_FALSE(h.hand);
  EXPECT_EQ(h.current, nullptr);
  // The press frame logs down and held, the move frame the second held. The release clears the
  // selection before the drag step, so no third one follows.
  EXPECT_EQ(h.events, (std::vector<std::string>{"down", "held", "held", "up"}));
}

TEST(Button0, AnOpenPanelOrNoBallInHandIgnoresEvenARelease) {
  for (bool panel : {true, false}) {
    Handle h(0);
    h.host.panelOpen = panel;
    h.host.moveAvailable = panel;  // one or the other keeps the cue ball's handle still
    h.Frame({0, 0, 0}, true);
    h.Frame({0, 0, 0}, false, true);
    EXPECT_TRUE(h.events.empty());
  }
}

TEST(Button0, DuringTheOpponentsTurnEveryReleaseRaisesOnButtonUp) {
  Handle h(5);
  h.host.localToMove = false;
  h.Frame({9, 0, 9}, true);
  h.Frame({9, 0, 9}, false, true);
  EXPECT_EQ(h.events, (std::vector<std::string>{"up"}));
}

TEST(Button0, TheSpinBallsHandleAtFullRadiusGivesAUnitOffset) {
  BallPivot pivot;
  Button0* current = nullptr;
  pivot.button.currentButton = &current;
  pivot.button.radius = 2;
  pivot.button.position = Vec3(-22, 0, -7);
  int hides = 0;
  pivot.sbb = [&] { ++hides; };
  pivot.Start(Vec3(0, 30.46f, 0));
  EXPECT_EQ(pivot.button.ballindex, -1);
  // The defaults suffice, because Update checks each pointer and callback before using it.
  Button0::Host host;
  pivot.button.Update(host, Vec3(-22, 0, -7), true, false);
  // The offset (3, 0, -2) is about 3.606 long and is clamped to the radius 2. As a fraction of
  // that radius, X becomes 3 / 3.606, about 0.832.
  pivot.button.Update(host, Vec3(-19, 0, -9), false, false);
  EXPECT_NEAR(std::hypot(pivot.PositionX, pivot.PositionY), 1, 1e-5f);
  EXPECT_NEAR(pivot.PositionX, 3 / std::hypot(3.0f, 2.0f), 1e-5f);
  pivot.button.Update(host, Vec3(-19, 0, -9), false, true);
  EXPECT_EQ(hides, 1) << "the release hides the spin panel";
}

}  // namespace
}  // namespace pool
