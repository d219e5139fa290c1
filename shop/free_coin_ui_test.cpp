// The older free-coin panel with the game server replaced by a recording
// port: its request, its waiting state after a credit, the OK dialog after a
// failed transfer, and a reply that comes after the panel has gone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/widgets.h"
#include "server/global_info.h"
#include "server/request_context.h"
#include "server/user_requests.h"
#include "shop/free_coin_ui.h"
#include "shop/reward_ports.h"

namespace pool {
namespace {

// The ports only record, so no reply arrives by itself; each test plays the server by calling the
// outcome by hand.
struct FreeCoins : ::testing::Test {
  void SetUp() override {
    context = std::make_unique<RequestContext>(RequestContext{engine.Context<GlobalInfo>(), engine.log(), {}, {}, {}});
    RewardPorts& p = engine.Context<RewardPorts>();
    // Keeping the request objects alive lets a test deliver a reply at a moment of its choosing,
    // even after the panel has been removed.
    p.send = [this](std::unique_ptr<NetDataAnalysisBase> r) { sent.push_back(std::move(r)); };
    p.context = [this] { return context.get(); };
    p.message = [this](const std::string& m) { messages.push_back(m); };
    SceneObject& o = engine.CreateObject("FreeCoinPanel");
    button = &o.Add<Button>();
    ui = &o.Add<FreeCoinUI>();
    ui->getFreeCoin = button;
    ui->freeCoinAnimation = &engine.CreateObject("Animation", &o);
    ui->canGetFreeContainer = &engine.CreateObject("CanGet", &o);
    ui->waitToGetFreeContainer = &engine.CreateObject("Wait", &o);
    // Matches getFreestate, which starts as true; SetActiveState would not correct a container
    // that disagrees with it.
    ui->waitToGetFreeContainer->SetActive(false);
    ui->getFreeCountTime = &engine.CreateObject("Time", &o).Add<Text>();
    // Runs the first frame, where the panel hooks itself to the button; without it a click would
    // send nothing.
    engine.Step(0.02f);
  }
  // Declared first and so destroyed last: the context refers to this engine's GlobalInfo and log,
  // and the recorded requests were built on that context.
  Engine engine;
  std::unique_ptr<RequestContext> context;
  std::vector<std::unique_ptr<NetDataAnalysisBase>> sent;
  std::vector<std::string> messages;
  Button* button = nullptr;
  FreeCoinUI* ui = nullptr;
};

TEST_F(FreeCoins, TheButtonAsksForFiftyFreeCoinsAndACreditPutsItIntoItsWait) {
  button->onClick.Invoke();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(std::string(sent[0]->endpoint()), "AddCoin");
  EXPECT_EQ(sent[0]->allparams(), (std::vector<std::string>{"value=50", "free=1"}));
  ui->FreeAddSuccessfull();
  EXPECT_FALSE(button->interactable);
  EXPECT_FALSE(ui->canGetFreeContainer->activeFlag());
  EXPECT_TRUE(ui->waitToGetFreeContainer->activeFlag());
  EXPECT_TRUE(ui->freeCoinAnimation->activeFlag()) << "the reward animation plays again";
  // The same state again changes nothing; a wait ended opens the button again.
  ui->canGetFreeContainer->SetActive(true);
  // The container was just shown by hand against the state, so a call that did not return early
  // would hide it again and fail the next check.
  ui->SetActiveState(false);
  EXPECT_TRUE(ui->canGetFreeContainer->activeFlag());
  ui->SetActiveState(true);
  EXPECT_TRUE(button->interactable);
  EXPECT_FALSE(ui->waitToGetFreeContainer->activeFlag());
  // Switched off, the animation hides.
  ui->object().SetActive(false);
  EXPECT_FALSE(ui->freeCoinAnimation->activeFlag());
}

// A press does not disable the button, so two clicks leave two open requests: one fails while the
// panel lives, the other after it has been removed.
TEST_F(FreeCoins, AFailedTransferShowsTheDialogAndALateOneFindsNoPanel) {
  button->onClick.Invoke();
  button->onClick.Invoke();
  ASSERT_EQ(sent.size(), 2u);
  sent[0]->Failure();
  EXPECT_EQ(messages, std::vector<std::string>{"Connection is not available. Try again later."});
  EXPECT_TRUE(button->interactable) << "the button stays as it was";
  engine.Remove(ui->object());
  engine.Step(0.02f);
  sent[1]->Failure();
  EXPECT_EQ(messages.size(), 1u) << "the panel has gone: nothing is told";
}

// 125 is 2 * 60 + 5. 59.7 tells cutting from rounding, which would give a full minute. 3725 is one
// hour, 2 minutes and 5 seconds, and the hour is dropped.
TEST_F(FreeCoins, TheTimeShowsTheMinutesAndSecondsParts) {
  struct Case {
    float seconds;
    const char* text;
  } const cases[] = {{125, "02:05"}, {59.7f, "00:59"}, {3725, "02:05"}, {0, "00:00"}};
  for (const Case& c : cases) {
    ui->SetFreeCoinTime(c.seconds);
    EXPECT_EQ(ui->getFreeCountTime->text, c.text) << c.seconds;
  }
}

}  // namespace
}  // namespace pool
