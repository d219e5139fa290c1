/*
 * Runs the input lock and the message popup on a small scene with an open, an already locked and a
 * hidden group. The three differ in what a lock and unlock should do to them, so a flag restored
 * wrongly shows up at once.
 */
#include "app/open_close_popup.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"

namespace pool {
namespace {

struct Scene {
  Scene() {
    SceneObject& canvas = engine.CreateObject("Canvas");
    canvas.Add<Canvas>();
    open = &canvas.Add<FadeGroup>();
    SceneObject& card = engine.CreateObject("LockedCard", &canvas);
    locked = &card.Add<FadeGroup>();
    // Locked before any popup, so an unlock that simply set every flag to true would fail the
    // tests.
    locked->interactable = false;
    SceneObject& hidden = engine.CreateObject("HiddenPanel", &canvas);
    hiddenGroup = &hidden.Add<FadeGroup>();
    // Hidden after its group is added; the lock is expected to pass over it.
    hidden.SetActive(false);

    // The name and the "Message" child with a Text are what openPopupWindowNoButton looks for.
    SceneObject& popup = engine.CreateTemplate("PopupWindow_NoButton");
    popup.Add<Canvas>();
    engine.CreateObject("Message", &popup).Add<Text>();
    engine.Context<AppResources>().templates.push_back(&popup);
  }
  Engine engine;
  FadeGroup* open = nullptr;
  FadeGroup* locked = nullptr;
  FadeGroup* hiddenGroup = nullptr;
};

TEST(OpenClosePopup, UnlockingGivesEachGroupItsEarlierFlagBack) {
  Scene s;
  OpenClosePopup::DisableAllObjects(s.engine);
  EXPECT_FALSE(s.open->interactable);
  EXPECT_FALSE(s.locked->interactable);
  EXPECT_TRUE(s.hiddenGroup->interactable) << "only groups on active objects are locked";
  OpenClosePopup::EnableAllCanvas(s.engine);
  EXPECT_TRUE(s.open->interactable);
  EXPECT_FALSE(s.locked->interactable);
  OpenClosePopup::EnableAllCanvas(s.engine);  // an unlock with nothing locked changes nothing
  EXPECT_FALSE(s.locked->interactable);
}

TEST(OpenClosePopup, TheMessagePopupWithoutButtonsLocksUntilItCloses) {
  Scene s;
  OpenClosePopup::openPopupWindowNoButton(s.engine, "Please wait");
  SceneObject* popup = s.engine.Find("PopupWindow_NoButton(Clone)");
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->FindChild("Message")->Get<Text>()->text, "Please wait");
  EXPECT_FALSE(s.open->interactable);

  OpenClosePopup::closePopupWindowNoButton(s.engine);
  // One frame passes before the popup is looked up again, so the removal has taken effect by then.
  s.engine.Step(0.02f);
  EXPECT_EQ(s.engine.Find("PopupWindow_NoButton(Clone)"), nullptr);
  EXPECT_TRUE(s.open->interactable);
  EXPECT_FALSE(s.locked->interactable);
}

TEST(OpenClosePopup, ClosingWhenNothingIsShownLeavesInputAsItIs) {
  Scene s;
  // Locks directly, without a message popup, as another popup would; the close call must not
  // release that lock.
  OpenClosePopup::DisableAllObjects(s.engine);
  OpenClosePopup::closePopupWindowNoButton(s.engine);
  EXPECT_FALSE(s.open->interactable);
}

TEST(OpenClosePopup, AMissingTemplateShowsNothingAndLocksNothing) {
  Scene s;
  // With no templates Load returns null, and the open call must return before it locks.
  s.engine.Context<AppResources>().templates.clear();
  OpenClosePopup::openPopupWindowNoButton(s.engine, "Please wait");
  EXPECT_TRUE(s.open->interactable);
}

}  // namespace
}  // namespace pool
