#pragma once
// The game booted headless from its own settings against a real game server
// on loopback, as the lobby's scenario suites drive it: buttons pressed as a
// player's touch would, frames stepped in real time while the server answers.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "app/account_services.h"
#include "app/default_value_for_game.h"
#include "app/game_boot.h"
#include "app/game_manager.h"
#include "engine/engine.h"
#include "engine/ui/widgets.h"
#include "server/global_info.h"
#include "tests/loopback_game_server.h"

namespace pool {

class HeadlessScenario : public ::testing::Test {
 protected:
  void StartServer(const LoopbackServerOptions& options) {
    server_ = std::make_unique<LoopbackGameServer>(options);
    config_ = server_->WriteGameConfig();
  }
  /// An engine of the game's settings, the first-match tutorials behind the
  /// player; `before` sets what the suite needs before the boot (the scenes
  /// its screens load, a clock), `booted` what it sets on the booted game
  /// before its first frame.
  void Boot(const std::function<void(Engine&)>& before = {}, const std::function<void(Engine&)>& booted = {}) {
    engine_ = std::make_unique<Engine>(GameEngineOptions(config_));
    if (before) before(*engine_);
    engine_->prefs().SetInt(std::string(DefaultValueForGame::prefs_tutorialShown), 1);
    engine_->prefs().SetInt(std::string(DefaultValueForGame::prefs_OneBallTutorialShown), 1);
    ASSERT_TRUE(BootIntoLobby(*engine_, config_));
    if (booted) booted(*engine_);
    // The lobby's first frame tries the silent sign-in; the login view comes back when it fails.
    Frames(2);
    ASSERT_TRUE(RunUntil([&] { return Shown("MMLogin"); }));
  }
  /// A guest account given money (and whatever `more` sets) on the server,
  /// then logged in again to load it.
  void GuestWithMoney(int64_t coin, int64_t cash, const std::string& more = "") {
    Press("PlayAsGuest");
    ASSERT_TRUE(RunUntil([&] { return LoggedIn(); }));
    id_ = info().myProfile.user_id;
    server_->Store("UPDATE users SET coin = " + std::to_string(coin) + ", cash = " + std::to_string(cash) + more +
                       " WHERE id = ?",
                   id_);
    Press("Logout");
    Frames(1);
    Press("PlayAsGuest");
    ASSERT_TRUE(RunUntil([&] { return LoggedIn(); }));
    ASSERT_EQ(info().myProfile.user_id, id_) << "the same guest again";
  }
  void TearDown() override {
    engine_.reset();
    server_.reset();
  }

  Engine& engine() { return *engine_; }
  AccountServices& services() { return *engine().Context<AccountHub>().services; }
  GlobalInfo& info() { return engine().Context<GlobalInfo>(); }
  bool LoggedIn() { return GameManager::statics(engine()).loggedIn; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine().Step(0.02f);
  }
  /// Frames in real time until `done`, at most `seconds`, the server's replies polled between them.
  bool RunUntil(const std::function<bool()>& done, int seconds = 10) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      services().Wait(1);
      engine().Step(0.02f);
    }
    return true;
  }
  /// Until no request, script or transfer is pending.
  bool Settle() { return RunUntil([&] { return services().Settled(); }); }
  SceneObject* Object(const std::string& name) { return engine().Find(name); }
  bool Shown(const std::string& name) { return Object(name) != nullptr; }
  bool Pressable(const std::string& name) {
    SceneObject* o = Object(name);
    return o != nullptr && o->Get<Button>() != nullptr && o->Get<Button>()->IsInteractable();
  }
  /// A press as a touch makes it, then a frame.
  void PressObject(SceneObject* o) {
    PressNow(o);
    Frames(1);
  }
  void Press(const std::string& name) { PressObject(Object(name)); }
  /// A press whose outcome is read before the next frame polls the replies.
  void PressNow(SceneObject* o) {
    ASSERT_NE(o, nullptr);
    ASSERT_TRUE(o->isActive()) << o->name << " is not shown";
    ASSERT_NE(o->Get<Button>(), nullptr) << o->name << " is no button";
    ASSERT_TRUE(o->Get<Button>()->IsInteractable()) << o->name << " takes no press";
    o->Get<Button>()->onClick.Invoke();
  }

  std::unique_ptr<LoopbackGameServer> server_;
  std::string config_;
  std::unique_ptr<Engine> engine_;
  /// The guest's account id on the server.
  int32_t id_ = 0;
};

}  // namespace pool
