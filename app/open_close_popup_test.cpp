#include "app/open_close_popup.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"

namespace pool {
namespace {

struct Scene {
  Scene() {
    GameObject& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    open = &canvas.AddComponent<CanvasGroup>();
    GameObject& card = engine.CreateObject("LockedCard", &canvas);
    locked = &card.AddComponent<CanvasGroup>();
    locked->interactable = false;
    GameObject& hidden = engine.CreateObject("HiddenPanel", &canvas);
    hiddenGroup = &hidden.AddComponent<CanvasGroup>();
    hidden.SetActive(false);

    GameObject& popup = engine.CreateTemplate("PopupWindow_NoButton");
    popup.AddComponent<Canvas>();
    engine.CreateObject("Message", &popup).AddComponent<Text>();
    engine.Context<AppResources>().templates.push_back(&popup);
  }
  Engine engine;
  CanvasGroup* open = nullptr;
  CanvasGroup* locked = nullptr;
  CanvasGroup* hiddenGroup = nullptr;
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
  GameObject* popup = s.engine.Find("PopupWindow_NoButton(Clone)");
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->FindChild("Message")->GetComponent<Text>()->text, "Please wait");
  EXPECT_FALSE(s.open->interactable);

  OpenClosePopup::closePopupWindowNoButton(s.engine);
  s.engine.Step(0.02f);
  EXPECT_EQ(s.engine.Find("PopupWindow_NoButton(Clone)"), nullptr);
  EXPECT_TRUE(s.open->interactable);
  EXPECT_FALSE(s.locked->interactable);
}

TEST(OpenClosePopup, ClosingWhenNothingIsShownLeavesInputAsItIs) {
  Scene s;
  OpenClosePopup::DisableAllObjects(s.engine);
  OpenClosePopup::closePopupWindowNoButton(s.engine);
  EXPECT_FALSE(s.open->interactable);
}

TEST(OpenClosePopup, AMissingTemplateShowsNothingAndLocksNothing) {
  Scene s;
  s.engine.Context<AppResources>().templates.clear();
  OpenClosePopup::openPopupWindowNoButton(s.engine, "Please wait");
  EXPECT_TRUE(s.open->interactable);
}

}  // namespace
}  // namespace pool
