#pragma once
// Test helpers for online matches: one device's table (controller, executor,
// rules, HUD) linked to a room client, stepped like the match scene steps it,
// and a pair of devices in one room with the table synced from the master.

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/room/room_client.h"
#include "match/match_hud.h"
#include "match/online_match.h"
#include "physics/step.h"

namespace pool::testing {

struct OnlineDevice {
  OnlineDevice(std::unique_ptr<room::RoomClient> c, const std::string& nick, uint64_t seed) : client(std::move(c)) {
    log.SetSink([this](LogLevel, const std::string& line) { logLines.push_back(line); });
    ShotSettings settings;
    table = std::make_shared<PhysicsContext>(settings.setup, seed, &log);
    cue = std::make_unique<CueController>(settings, *table, player);
    hud = std::make_unique<MatchHud>(*cue);
    checker = std::make_unique<CueShotChecker>(table, *cue, player, info, *hud, audio, &log);
    online = std::make_unique<OnlineMatch>(*client, *cue, *checker, player, *table, log);
    checker->Start();
    cue->Start();
    player.Init(false, false, info, *hud);
    cue->started = true;
    client->SetIdentity(nick, nick);
  }
  ~OnlineDevice() {
    online.reset();
    checker.reset();
  }
  /// One frame of the match scene on this device.
  void Step(double now, float dt) {
    client->Poll([this](const room::RoomEvent& e) {
      if (e.kind == room::RoomEventKind::CallReceived) {
        ++received[e.call.name];
        online->Receive(e.call);
      }
      if (e.kind == room::RoomEventKind::PlayerEntered) entered = true;
    });
    table->fixedTime = static_cast<float>(now);
    checker->deltaTime = dt;
    checker->Update(now);
    cue->Update(TouchInput{}, dt, now);
    online->Update(now);
  }

  Log log;
  std::vector<std::string> logLines;
  std::unique_ptr<room::RoomClient> client;
  Audio audio{[](const std::string&, float) {}};
  Player player;
  GlobalInfo info;
  std::shared_ptr<PhysicsContext> table;
  std::unique_ptr<CueController> cue;
  std::unique_ptr<MatchHud> hud;
  std::unique_ptr<CueShotChecker> checker;
  std::unique_ptr<OnlineMatch> online;
  bool entered = false;
  /// Calls received so far, by name.
  std::map<std::string, int> received;
};

/// Two devices stepped together on one clock.
struct OnlinePair {
  OnlineDevice& a;
  OnlineDevice& b;
  double now = 0;
  static constexpr float kDt = 0.02f;

  void Step() {
    now += kDt;
    a.Step(now, kDt);
    b.Step(now, kDt);
  }
  /// Steps until `done` holds or `frames` have passed; false on the cap.
  template <class F>
  bool StepUntil(F done, int frames) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }
  /// The device whose player is to move, and the other.
  OnlineDevice& Shooter() { return a.player.player_type == PLAYER_TYPE::MASTER ? a : b; }
  OnlineDevice& Watcher() { return &Shooter() == &a ? b : a; }
};

/// The refused messages of a log, leaving out sync frames that came after the
/// watcher had finished the shot by itself (a slow network's normal case).
inline std::string UnexpectedDrops(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines)
    if (l.find("dropped") != std::string::npos &&
        (l.find("PushFrame") == std::string::npos || l.find("no shot is playing") == std::string::npos))
      out += l + "\n";
  return out;
}

/// Both tables hold the same balls, to the bit.
inline bool SameTable(const Frame& x, const Frame& y, std::string* why) {
  if (x.Balls.size() != y.Balls.size()) return *why = "ball counts differ", false;
  for (size_t i = 0; i < x.Balls.size(); ++i) {
    const Ball& p = x.Balls[i];
    const Ball& q = y.Balls[i];
    auto same = [](const auto& u, const auto& v) { return u.x == v.x && u.y == v.y && u.z == v.z; };
    if (!same(p.r, q.r) || !same(p.v, q.v) || !same(p.w, q.w) || !same(p.rp, q.rp) || p.in_game != q.in_game) {
      *why = "ball " + std::to_string(i) + " differs";
      return false;
    }
  }
  return true;
}

}  // namespace pool::testing
