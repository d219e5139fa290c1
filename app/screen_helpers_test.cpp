/*
 * Tests the button helper, the image fade and the floating message by stepping an engine through
 * chosen times instead of waiting. The message tests share the Floating fixture, whose height runs
 * from 10 to 110 while alpha runs from 1 to 0, so the halfway values are 60 and 0.5.
 */
#include <gtest/gtest.h>

#include "app/game_helper.h"
#include "app/tween_message.h"
#include "app/utility.h"
#include "engine/engine.h"
#include "engine/ui/widgets.h"

namespace pool {
namespace {

// An empty component, there because a routine has to be started on one.
class Screen : public Component {};

TEST(Utility, SetButtonLeavesOnlyTheNewHandler) {
  Engine engine;
  Button& button = engine.CreateObject("Play").Add<Button>();
  int old = 0, now = 0;
  button.onClick.Listen([&] { ++old; });
  button.onClick.Listen([&] { ++old; });
  Utility::SetButton(button, [&] { ++now; });
  button.onClick.Invoke();
  EXPECT_EQ(old, 0);
  EXPECT_EQ(now, 1);
  Utility::SetButton(button, {});
  button.onClick.Invoke();  // an empty action makes a button that does nothing
  EXPECT_EQ(now, 1);
  // The empty action still counts as one listener, not zero.
  EXPECT_EQ(button.onClick.ListenerCount(), 1u);
}

TEST(GameHelperFade, FadesTheImageToOpaqueAtTheEndOfEachFrame) {
  Engine engine;
  Screen& screen = engine.CreateObject("Screen").Add<Screen>();
  SceneObject& picture = engine.CreateObject("Picture");
  Image& image = picture.Add<Image>();
  image.color = {0.2f, 0.4f, 0.6f, 0.0f};
  screen.StartRoutine(GameHelper::FadeFrom(picture, 0.2f, 0.1f));
  engine.Step(0.02f);
  EXPECT_NEAR(image.color.a, 0.2f, 1e-5f);
  engine.Step(0.02f);
  // Both steps close a fifth of the gap to opaque: 0 to 0.2, then 0.2 + 0.8 * 0.2 = 0.36.
  EXPECT_NEAR(image.color.a, 0.36f, 1e-5f);
  engine.Advance(0.2f);
  // Closing a share of the gap would never arrive at 1, so this checks that the fade finishes at
  // full opacity.
  EXPECT_FLOAT_EQ(image.color.a, 1.0f);
  EXPECT_FLOAT_EQ(image.color.r, 0.2f) << "the colour is kept";
}

// The constructor body runs after the members are initialised, so `engine` can be used there
// although it is declared further down.
struct Floating {
  Floating() {
    object = &engine.CreateObject("Reward");
    label = &object->Add<Text>();
    // The x of 40 is there to show later that the message moves in y alone.
    object->rect().offset = {40, 0};
    message = &object->Add<TweenMessage>();
    message->fromPosition = 10;
    message->toPosition = 110;
    message->fromAlpha = 1;
    message->toAlpha = 0;
    // Reset comes after the end values are set; the first test expects the object to be hidden
    // from here until Play.
    message->Reset();
  }
  float y() { return object->rect().offset.y; }
  Engine engine;
  SceneObject* object = nullptr;
  Text* label = nullptr;
  TweenMessage* message = nullptr;
};

TEST(TweenMessage, FloatsAndFadesThenHidesAfterItsDuration) {
  Floating f;
  EXPECT_FALSE(f.object->activeFlag());
  f.message->Play(false);
  EXPECT_TRUE(f.object->activeFlag());
  f.engine.Advance(0.5f);
  EXPECT_NEAR(f.y(), 60.0f, 1e-3f);
  EXPECT_NEAR(f.label->color.a, 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(f.object->rect().offset.x, 40.0f) << "x does not change";
  f.engine.Advance(0.5f);
  EXPECT_FALSE(f.object->activeFlag()) << "hidden one second after the start";
  // Height and alpha are back at their start values once hidden, ready for another Play.
  EXPECT_FLOAT_EQ(f.y(), 10.0f);
  EXPECT_FLOAT_EQ(f.label->color.a, 1.0f);
}

TEST(TweenMessage, PlayingAgainRestartsFromTheStartHeight) {
  Floating f;
  f.message->Play(false);
  f.engine.Advance(0.5f);
  f.message->Play(false);
  f.engine.Step(0.02f);
  // 0.02 s of a 100-unit move in one second is 2 units, hence 12; carrying on from the halfway
  // point would give about 62.
  EXPECT_NEAR(f.y(), 12.0f, 1e-3f);
}

TEST(TweenMessage, ADelayedStartWaitsStartDelayFirst) {
  Floating f;
  f.message->Play(true);
  // 0.98 s still falls within the default delay, while the 2.08 s reached below is past the delay
  // and the duration together.
  f.engine.Advance(0.98f);
  EXPECT_FALSE(f.message->isPlaying);
  EXPECT_FLOAT_EQ(f.y(), 10.0f);
  f.engine.Advance(1.1f);
  EXPECT_FALSE(f.object->activeFlag()) << "hidden after the delay plus the duration";
}

}  // namespace
}  // namespace pool
