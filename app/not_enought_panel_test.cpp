/*
 * Drives the panel against a lobby that writes down its calls, so both the visible state and the
 * order of close and shop can be compared. The tests cover each shortage kind, a number outside
 * the kinds, and the no answer.
 */
#include "app/not_enought_panel.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/shell_links.h"
#include "engine/engine.h"
#include "engine/text/localize.h"
#include "engine/ui/widgets.h"

namespace pool {
namespace {

// Turns each popup and shop call into a string in one list, which makes their order testable; the
// other overrides do nothing or return null.
class RecordingLobby : public LobbyLink {
 public:
  SceneObject* Updating() override { return nullptr; }
  SceneObject* loginGrayOut() override { return nullptr; }
  SceneObject* MMLoggedIN() override { return nullptr; }
  SceneObject* MMLogin() override { return nullptr; }
  void ResetMainLobby() override {}
  void CloseNotEnoughPopup() override { events.push_back("close"); }
  void openShopTab(NotEnoughType type) override { events.push_back("shop " + NotEnoughtPanel::ShopPageFor(type)); }
  std::vector<std::string> events;
};

// Builds a fresh engine with the panel, its two pictures and its question, and registers the
// recording lobby where the panel looks for it.
struct Panel {
  Panel() {
    SceneObject& object = engine.CreateObject("NotEnough");
    panel = &object.Add<NotEnoughtPanel>();
    panel->CoinImage = &engine.CreateObject("Coin", &object);
    panel->CashImage = &engine.CreateObject("Cash", &object);
    SceneObject& question = engine.CreateObject("Question", &object);
    label = &question.Add<Text>();
    // Localize sits on the same object as the Text, so the question set through it can be read
    // back from label->text.
    panel->notEnoughtText = &question.Add<Localize>();
    engine.Context<ShellLinks>().lobby = &lobby;
  }
  Engine engine;
  NotEnoughtPanel* panel = nullptr;
  Text* label = nullptr;
  RecordingLobby lobby;
};

TEST(NotEnoughtPanel, EachShortageShowsItsPictureQuestionAndShopPage) {
  struct Case { int type; bool coin; bool cash; const char* question; const char* page; };
  const Case kCases[] = {
      {2, true, false, "To Play this Game You need additional Coins. Do you want to Buy Coins?", "shop Coins"},
      {1, true, false, "To make this purchase You need additional Coins. Do you want to buy Coins?", "shop Coins"},
      {0, false, true, "To make this purchase You need additional Cash. Do you want to buy Cash?", "shop Cash"},
  };
  for (const Case& c : kCases) {
    // A new panel for each case keeps the event list and picture flags free of the previous case.
    Panel p;
    p.panel->SetPopUp(c.type);
    EXPECT_EQ(p.panel->CoinImage->activeFlag(), c.coin) << c.type;
    EXPECT_EQ(p.panel->CashImage->activeFlag(), c.cash) << c.type;
    EXPECT_EQ(p.label->text, c.question) << c.type;
    EXPECT_EQ(p.panel->notEnoughtText->secondaryTerm, "CustomFont");
    p.panel->OnYes();
    EXPECT_EQ(p.lobby.events, (std::vector<std::string>{"close", c.page})) << c.type;
  }
}

TEST(NotEnoughtPanel, AValueOutsideTheKindsShowsNoPicture) {
  Panel p;
  // Turns the coin picture on first, so the next call has something to hide and a question to
  // leave in place.
  p.panel->SetPopUp(1);
  p.panel->SetPopUp(5);
  EXPECT_FALSE(p.panel->CoinImage->activeFlag());
  EXPECT_FALSE(p.panel->CashImage->activeFlag());
  EXPECT_EQ(p.label->text, p.panel->forCoin) << "the question stays as it was";
}

TEST(NotEnoughtPanel, NoOnlyCloses) {
  Panel p;
  p.panel->SetPopUp(0);
  p.panel->OnNo();
  EXPECT_EQ(p.lobby.events, std::vector<std::string>{"close"});
}

}  // namespace
}  // namespace pool
