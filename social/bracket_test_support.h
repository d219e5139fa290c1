#pragma once
// Devices of a bracket in one process: each with its own room client on one
// in-process room service, its room manager, game state and tournament, and a
// client of one scripted game server that keeps the bracket's books as the
// real one does (ids, fees, seats, games, results) and answers after a delay.
// Matches are played by the test: a match lasts a fixed time and its result
// is what the test says, then the device comes back to a new chart visit.

#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/room/local_room_hub.h"
#include "match/room_manager.h"
#include "social/bracket_room.h"

namespace pool::bracket_test {

inline constexpr int32_t kAiMin = 600, kAiMax = 700;
inline constexpr int32_t kTierCue = 50;

/// The game server's bracket books, shared by every device's client.
struct Books {
  int32_t nextId = 77;
  std::map<int32_t, int> fees;               // user -> TournamentStart calls charged
  std::map<int32_t, int> startAI;            // computer id -> TournamentStartAI calls
  std::map<std::pair<int32_t, int32_t>, int32_t> winners;  // (t_id, slot) -> winning slot
  std::map<std::pair<int32_t, int32_t>, int32_t> lostWithoutReport;  // (t_id, game) -> slot counted lost
  std::vector<std::pair<int32_t, int32_t>> games;  // (pos, game) started
  int gameEndAI = 0;
  int failIds = 0;     // the next n id requests fail
  int failAiInfo = 0;  // the next n computer profile requests fail
  int idRequests = 0, aiInfoRequests = 0;
  std::map<int32_t, int> aiInfoAsked;
  std::map<int32_t, std::vector<BracketServer::Ball>> balls;  // t_id -> (slot, count, ball) potted
  int ballPolls = 0;
};

class ScriptedServer : public BracketServer {
 public:
  ScriptedServer(Books& books, GlobalInfo& info, const double& now) : books_(books), info_(info), now_(now) {}

  void TournamentStart(int32_t entrance, std::function<void(int, int32_t)> done) override {
    static constexpr int32_t kFees[] = {200, 500, 2000, 5000, 10000, 50000, 100000, 250000};
    const int32_t user = info_.myProfile.user_id;
    Later([this, entrance, user, done] {
      if (entrance < 1 || entrance > 8 || info_.coin < kFees[entrance - 1]) return done(1, 0);
      ++books_.fees[user];
      info_.coin -= kFees[entrance - 1];
      done(1, kFees[entrance - 1]);
    });
  }
  void GetMaxTournamentId(std::function<void(std::optional<int32_t>)> done) override {
    ++books_.idRequests;
    Later([this, done] {
      if (books_.failIds > 0) {
        --books_.failIds;
        return done(std::nullopt);
      }
      done(books_.nextId++);
    });
  }
  void GetAIInfo(int32_t aiid, std::function<void(std::optional<Profile>)> done) override {
    ++books_.aiInfoRequests;
    ++books_.aiInfoAsked[aiid];
    Later([this, aiid, done] {
      if (books_.failAiInfo > 0) {
        --books_.failAiInfo;
        return done(std::nullopt);
      }
      if (aiid < kAiMin || aiid >= kAiMax) return done(std::nullopt);
      Profile p;
      p.user_id = aiid;
      p.Nickname = "Bot" + std::to_string(aiid);
      p.level = aiid % 30 + 1;
      p.avatar = (aiid % 2) ? "7" : "cavatar_" + std::to_string(aiid);
      p.cue_id = 4;
      p.table = Profile::TableInfo(2, 3, -1);
      done(p);
    });
  }
  void TournamentStartAI(int32_t aiid) override { ++books_.startAI[aiid]; }
  void SetTournamentGame(int32_t, int32_t pos, int32_t game) override { books_.games.push_back({pos, game}); }
  void SetTournamentWinner(int32_t t_id, int32_t pos, int32_t pos0) override {
    if (!Tournament::ValidResult(pos, pos0)) return;
    books_.winners.emplace(std::make_pair(t_id, pos), pos0);  // the first report stands
  }
  void CheckTournamentGame(int32_t t_id, int32_t game, std::function<void(int32_t, int32_t)> done) override {
    Later([this, t_id, game, done] {
      auto it = books_.lostWithoutReport.find({t_id, game});
      const bool decided = books_.winners.count({t_id, game + 8}) > 0;
      done(game, it != books_.lostWithoutReport.end() && !decided ? it->second : -1);
    });
  }
  void GetTournamentWinner(int32_t t_id, int32_t stage,
                           std::function<void(std::optional<std::vector<Result>>)> done) override {
    Later([this, t_id, stage, done] {
      std::vector<Result> list;
      const auto [from, to] = Tournament::StageBlocks(stage);
      for (int32_t b = from; b < to; ++b) {
        auto it = books_.winners.find({t_id, b + 8});
        if (it != books_.winners.end()) list.push_back({b + 8, it->second});
      }
      done(list);
    });
  }
  void GameEndAI(int32_t, int32_t) override { ++books_.gameEndAI; }
  void SetTournamentBall(int32_t t_id, int32_t pos, int32_t i, int32_t num) override {
    books_.balls[t_id].push_back({pos, i, num});
  }
  void GetTournamentBall(int32_t t_id, std::function<void(std::vector<Ball>)> done) override {
    ++books_.ballPolls;
    Later([this, t_id, done] { done(books_.balls[t_id]); });
  }

  /// Hands out the replies that are due.
  void Pump() {
    while (!queue_.empty() && queue_.front().first <= now_) {
      auto reply = std::move(queue_.front().second);
      queue_.erase(queue_.begin());
      reply();
    }
  }
  /// The transfer time of a reply.
  double latency = 0.1;

 private:
  void Later(std::function<void()> reply) { queue_.push_back({now_ + latency, std::move(reply)}); }
  Books& books_;
  GlobalInfo& info_;
  const double& now_;
  std::vector<std::pair<double, std::function<void()>>> queue_;
};

/// One phone.
struct Device {
  Device(room::LocalRoomHub& hub, Log& log, Books& books, const double& now, int32_t userId, uint32_t seed)
      : client(hub, Options(log)), manager(client, player, info, log), server(books, info, now), log_(log),
        now_(now), seed_(seed) {
    info.myProfile.user_id = userId;
    info.myProfile.Nickname = "Player" + std::to_string(userId);
    info.myProfile.level = 5;
    info.myProfile.avatar = "3";
    info.coin = 100000;
    info.bet_index = 2;
    info.aiMinId = kAiMin;
    info.aiMaxId = kAiMax;
    info.cue_List.resize(60);
    info.tournamentCue[2] = kTierCue;
    manager.hooks.isTournamentMatch = [this] { return t.IsMatch; };
    manager.hooks.JoinTournament = [this] { if (chart) chart->JoinTournament(); };
    manager.hooks.JoinTournamentFailed = [this] { if (chart) chart->JoinTournamentFailed(); };
    manager.hooks.OnPlayerConnected = [this] { if (chart) chart->OnPlayerConnected(); };
    manager.hooks.OnPlayerDisconnected = [this] { if (chart) chart->OnPlayerDisconnected(); };
    manager.hooks.OnMasterClient = [this](bool local) { if (chart) chart->OnMasterClient(local); };
    manager.hooks.onChartCall = [this](const room::RemoteCall& c) { if (chart) chart->OnCall(c); };
    manager.Start(now);
  }
  static room::RoomClientOptions Options(Log& log) {
    room::RoomClientOptions o;
    o.sendInterval = 0;
    o.log = &log;
    o.backgroundTimeout = 1e9;
    return o;
  }

  /// The lobby's play press for a tournament tier.
  void EnterTournament() {
    t.LoadTournament();
    OpenChart();
  }
  /// A chart visit: a new scene, a new bracket room.
  void OpenChart() {
    chart = std::make_unique<BracketRoom>(client, t, info, player, ai, server, log_, seed_++);
    chart->hooks.joinOrCreate = [this](const std::string& n, int p) {
      rooms.push_back(n);
      manager.JoinOrCreateRoom(n, p);
    };
    chart->hooks.leaveRoom = [this] {
      // The pairing has set who breaks; leaving the chart's room must keep it.
      const PLAYER_TYPE keep = player.player_type;
      manager.LeftRoom();
      player.player_type = keep;
    };
    chart->hooks.loadScene = [this](const std::string& s) {
      scenes.push_back(s);
      if (s == "Game0") inMatch = true;
      if (s == "MainLobby0") inLobby = true;  // the chart goes with the next frame, as a scene would
    };
    chart->hooks.showFinalWin = [this] { ++finalWins; };
    chart->hooks.startFailed = [this] { ++startFailed; };
    chart->hooks.firstTournament = [this] { ++firstTournamentEvents; };
    chart->hooks.wallTicks = [this] { return static_cast<int64_t>((1000 + now_) * Tournament::kTicksPerSecond); };
    inMatch = false;
    chart->Start(now_);
  }
  /// The match HUD's end: the result into the tournament, then back to the chart.
  void EndMatch(int win) {
    chart.reset();
    t.SetWinner(win, info);
    OpenChart();
  }
  void Step() {
    if (away) return;
    if (inLobby) chart.reset();
    manager.Update(now_);
    server.Pump();
    if (chart) chart->Update(now_);
  }

  room::LocalRoomClient client;
  Player player;
  GlobalInfo info;
  RoomManager manager;
  Tournament t;
  AISettings ai;
  ScriptedServer server;
  std::unique_ptr<BracketRoom> chart;
  std::vector<std::string> scenes, rooms;
  bool inMatch = false, inLobby = false, away = false;
  int finalWins = 0, startFailed = 0, firstTournamentEvents = 0;

 private:
  Log& log_;
  const double& now_;
  uint32_t seed_;
};

}  // namespace pool::bracket_test
