// One device of a random match, as its own process, for the scenario tests:
// the game's real boot from a settings file, the lobby's guest login and the
// first stake card pressed as a player would (with --window in the real
// window, by mouse clicks at the buttons), then scripted shots on its own
// turns. It writes what the test compares to the --out file, a line each:
//   met <MASTER|SLAVE> <opponent nickname>
//   shot <n> <every ball's place once shot n is over on this device, "out" when out of play>
//   result <1|-1>
//   with --window also: emoji_sent, emoji_got <emoji> (the slave sends one by mouse), popup <title>
// and exits 0 after the result has reached the game server (or, with
// --shots N, after N shots); 2 when the road stops on the way (the last line
// says where).
//   pool_online_device --config FILE --out FILE [--seed N] [--shots N] [--concede-after N] [--window]
#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "app/account_services.h"
#include "app/default_value_for_game.h"
#include "app/game_boot.h"
#include "engine/engine.h"
#include "engine/sdl/window_app.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "match/match_table.h"
#include "match/match_server.h"
#include "match/room_manager.h"
#include "match/window/match_view.h"
#include "match/window/online_match_view.h"
#include "match/window/table_view.h"
#include "rules/player.h"
#include "tests/window_click.h"

namespace pool {
namespace {

struct Options {
  std::string config, out;
  unsigned seed = 1;
  /// Shots to play; 0 plays the match to its result.
  int shots = 0;
  /// After the turn passed this many times the player to move leaves through
  /// the exit menu (a loss), so a long match still ends in bounded time; 0 never.
  int concedeAfter = 0;
  bool window = false;
};

class OnlineDevice {
 public:
  explicit OnlineDevice(const Options& o) : options_(o), out_(o.out), rng_(o.seed) {}

  int Run() {
    engine_ = std::make_unique<Engine>(GameEngineOptions(options_.config));
    // The game's log goes beside the report, for a reader of a failed run.
    log_.open(options_.out + ".log");
    engine_->log().SetSink([this](LogLevel, const std::string& line) { log_ << line << "\n"; });
    // The first-match tutorials are behind the player: the stake cards are open.
    engine_->prefs().SetInt(std::string(DefaultValueForGame::prefs_tutorialShown), 1);
    engine_->prefs().SetInt(std::string(DefaultValueForGame::prefs_OneBallTutorialShown), 1);
    if (options_.window) {
      app_ = std::make_unique<WindowApp>(*engine_);
      WindowOptions w;
      w.width = 1280;
      w.height = 720;
      if (!app_->Open(w)) return Stop("no window");
      UseOnlyTestPointer();
      KeepGlDriverLoaded();
      KeepFocusChangesOut();
      app_->renderer()->SetTable(TableShapeOfGame());
      RegisterWindowMatchScene(*engine_, ShotSettings{}, {});
    } else {
      RegisterMatchScene(*engine_, ShotSettings{});
    }
    if (!BootIntoLobby(*engine_, options_.config)) return Stop("no settings");

    if (!Until([&] { return Shown("MMLogin") && Rooms() && Rooms()->client().ReadyForRoom(); })) return Stop("login view");
    if (!Press("PlayAsGuest")) return Stop("guest button");
    if (!Until([&] { return Shown("MMLoggedIN") && Shown("play1vs1") && Settled(); })) return Stop("guest login");
    if (!Press("play1vs1")) return Stop("play button");
    Frames(10);
    coinsAtPress_ = engine_->Context<GlobalInfo>().coin;
    if (!Press("Card1")) return Stop("stake card");
    if (!Until([&] { return Table() && Me().IsNet() && Table()->cueController().started; }, 60))
      return Stop("search");
    Wire();
    // Until the match the frames run in real time: the other process may come
    // a moment later, and the search waits about 7 s of frame time for it.
    // The match itself runs faster, with a little real time in each frame so
    // the other device's messages keep pace.
    pace_ = std::chrono::milliseconds(2);
    const GlobalInfo& info = engine_->Context<GlobalInfo>();
    Line(std::string("met ") + (Me().player_type == PLAYER_TYPE::MASTER ? "MASTER" : "SLAVE"));
    Line("me " + info.myProfile.Nickname);
    Line("opponent " + info.opponentProfile.Nickname);
    Line("user " + std::to_string(info.myProfile.user_id));
    Line("coins " + std::to_string(coinsAtPress_));
    // In the window the player who waits for the break sends an emoji by mouse
    // through the chat button and the emoji grid.
    if (app_ && Me().player_type == PLAYER_TYPE::SLAVE) {
      if (!Until([&] { return Shown("ChatButton"); })) return Stop("chat button");
      if (!Press("ChatButton") || !Until([&] { return Shown("ChatPanel"); }, 5)) return Stop("chat panel");
      if (!Press("Emoji5")) return Stop("emoji");
      Line(std::string("emoji_sent ") + OnlineMatchView::kEmoji[5]);
    }
    if (!Play()) return Stop("match");
    if (options_.shots > 0) {
      // The last messages leave before the process ends.
      pace_ = std::chrono::milliseconds(20);
      Frames(150);
      Line("done");
      return 0;
    }
    Line("result " + std::to_string(Me().win));
    if (app_) {
      // The avatars fly back and the game-end popup opens with this side's result.
      const std::string title = Me().win > 0 ? "You win!" : "You lose!";
      if (!Until([&] { return Shown("VersusPopup") && TextOf("PopupTitle") == title; })) return Stop("game-end popup");
      Line("popup " + title);
    }
    // The match's server share outlives its scene, so a scene change cannot free it here.
    auto sent = [this] {
      const std::shared_ptr<MatchServer>& server = engine_->Context<MatchServerInstances>().current;
      return server != nullptr && server->resultSent();
    };
    if (!Until([&] { return sent() && Settled(); })) return Stop("result report");
    out_.flush();
    return 0;
  }

 private:
  // The match: a shot on each own turn, the table written after every shot.
  bool Play() {
    std::uniform_real_distribution<float> spread(-0.2f, 0.2f), power(0.8f, 1.3f);
    int seen = 0;
    PLAYER_TYPE lastType = Me().player_type;
    // Frames left to wait after the turn passes before aiming.
    int settle = 0;
    int aimFrames = 0;
    int written = 0;
    auto writeShotsEnded = [&](CueShotChecker& checker, PLAYER_TYPE typeBefore) {
      if (checker.verdictsApplied != verdicts_) {
        Line("shot " + std::to_string(++written) + " " + verdictTable_);
      } else if (checker.turnEndCount != ends_ && typeBefore == PLAYER_TYPE::MASTER) {
        Line("shot " + std::to_string(++written) + " " + turnEndTable_);
      }
      ends_ = checker.turnEndCount;
      verdicts_ = checker.verdictsApplied;
    };
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(300);
    while (Me().win == 0) {
      if (std::chrono::steady_clock::now() > until || !Table()) return Unwire(false);
      if (app_ && !chatSeen_ && Shown("OpponentEmojiBubble")) {
        chatSeen_ = true;
        Line("emoji_got " + TextOf("OpponentEmojiBubbleText"));
      }
      CueController& cue = Table()->cueController();
      CueShotChecker& checker = Table()->cueShotChecker();
      Wire();
      writeShotsEnded(checker, lastType);
      // Both devices stop after the same shot.
      if (options_.shots > 0 && written >= options_.shots) return Unwire(true);
      // A turn passing is seen once on both devices: the shooter's turn end,
      // the watcher's verdict. The strike count is not (a run-out ends a turn
      // without one).
      const int shots = checker.turnEndCount + checker.verdictsApplied;
      if (shots != seen) {
        seen = shots;
        aimFrames = 0;
      }
      if (Me().player_type != lastType) {
        lastType = Me().player_type;
        settle = kSettleFrames;
        aimFrames = 0;
      }
      if (settle > 0 && !checker.is_playing && AtRest(cue.CurrentFrame)) --settle;
      if (options_.concedeAfter > 0 && written >= options_.concedeAfter && settle == 0 &&
          Me().player_type == PLAYER_TYPE::MASTER && !checker.is_playing && cue.started && !conceded_) {
        // The exit button, then the menu's leave: in the window by mouse.
        if (!Press("ExitButton") || !Press("ExitConfirm")) return Unwire(false);
        conceded_ = true;
        Line("conceded");
        continue;
      }
      if (settle == 0 && Me().player_type == PLAYER_TYPE::MASTER && !checker.is_playing && cue.started && !conceded_) {
        const Frame& f = cue.CurrentFrame;
        const int target = cue.LowestBallInPlay();
        if (aimFrames == 0) {
          yaw_ = std::atan2(f.Balls[target].r.z - f.Balls[0].r.z, f.Balls[target].r.x - f.Balls[0].r.x) + spread(rng_);
          float degrees = yaw_ * 57.29578f;
          if (degrees < 0) degrees += 360;
          cue.SetPivotAngles(Vec3(0, degrees, 0));
        }
        // The aim shows on the other device for a moment before the strike.
        if (++aimFrames == 25) {
          // The strike as the stroke raises it: from the table the views show after
          // the turn end (a re-rack, a cue ball back in hand), not the shot's last frame.
          cue.GenerateCurrentFrame();
          checker.OnShotCue(&cue.CurrentFrame, Vec3(std::cos(yaw_), 0, std::sin(yaw_)), power(rng_), spread(rng_),
                            spread(rng_));
        }
      }
      Frames(1);
    }
    // The deciding shot. The watcher's replay of it may still be running: the
    // wait is counted in frames, well inside the game-end popup's idle exit (at
    // this pace seconds of real time are many seconds of the game's own). If
    // the screen is left all the same, the match has still ended on this device.
    for (int i = 0; i < kReplayFrames && Table() == wired_; ++i) {
      CueShotChecker& checker = Table()->cueShotChecker();
      writeShotsEnded(checker, lastType);
      if (!checker.is_playing && AtRest(Table()->cueController().CurrentFrame)) break;
      Frames(1);
    }
    if (Table() == wired_) writeShotsEnded(Table()->cueShotChecker(), lastType);
    return Unwire(true);
  }
  /// Each shot's table as the device holds it when the shot is over: the
  /// shooter's at its turn end (after the rules ran and the verdict went out),
  /// the watcher's when the verdict is applied. Taken in the moment, since the
  /// next strike may reach the watcher within the same frame; hooked as soon as
  /// the match starts, since the break may end while this side still sends its
  /// emoji.
  void Wire() {
    MatchTable* t = Table();
    if (t == nullptr || t == wired_) return;
    wired_ = t;
    CueShotChecker& checker = t->cueShotChecker();
    ends_ = checker.turnEndCount;
    verdicts_ = checker.verdictsApplied;
    checker.onTurnEnded = [this](const Frame& f) { turnEndTable_ = BallsText(f); };
    checker.onVerdictApplied = [this](const Frame& f) { verdictTable_ = BallsText(f); };
  }
  /// Other tests' windows open and close on the same display and take the
  /// focus from this one; a lost focus pauses the game, and the pause would
  /// hand the match to the other device after its countdown. This device
  /// plays on instead (the pause has tests of its own). Chained in front of
  /// the pointer filter; call after UseOnlyTestPointer.
  void KeepFocusChangesOut() {
    SDL_GetEventFilter(&pointerFilter_.filter, &pointerFilter_.data);
    SDL_SetEventFilter(
        [](void* data, SDL_Event* e) -> int {
          if (e->type == SDL_WINDOWEVENT &&
              (e->window.event == SDL_WINDOWEVENT_FOCUS_LOST || e->window.event == SDL_WINDOWEVENT_FOCUS_GAINED))
            return 0;
          const auto* next = static_cast<const ChainedFilter*>(data);
          return next->filter != nullptr ? next->filter(next->data, e) : 1;
        },
        &pointerFilter_);
  }
  /// The table's hooks go before the match is left.
  bool Unwire(bool result) {
    if (MatchTable* t = Table()) {
      t->cueShotChecker().onTurnEnded = nullptr;
      t->cueShotChecker().onVerdictApplied = nullptr;
    }
    return result;
  }
  static constexpr int kSettleFrames = 10;
  /// 3 s of the game's time.
  static constexpr int kReplayFrames = 150;
  /// No ball in play moves.
  static bool AtRest(const Frame& f) {
    for (const Ball& b : f.Balls)
      if (b.in_game && (b.v != Vec3() || b.w != Vec3())) return false;
    return true;
  }
  /// Every ball's place, to the last bit ("out" for a ball out of play): the
  /// watcher takes up the shooter's numbers as sent, so both devices must
  /// write the same text.
  static std::string BallsText(const Frame& f) {
    std::string text;
    char buf[96];
    for (size_t i = 0; i < f.Balls.size(); ++i) {
      const Ball& b = f.Balls[i];
      if (!b.in_game) {
        std::snprintf(buf, sizeof buf, "%sout", i > 0 ? " " : "");
      } else {
        std::snprintf(buf, sizeof buf, "%s%.9g,%.9g,%.9g", i > 0 ? " " : "", b.r.x, b.r.y, b.r.z);
      }
      text += buf;
    }
    return text;
  }

  RoomManager* Rooms() { return RoomManagerComponent::Find(*engine_); }
  // Found while the watchdog keeps it frozen too.
  MatchTable* Table() { return engine_->FindComponent<MatchTable>(true); }
  Player& Me() { return engine_->Context<Player>(); }
  bool Shown(const std::string& name) { return engine_->Find(name) != nullptr; }
  std::string TextOf(const std::string& name) {
    SceneObject* o = engine_->Find(name);
    Text* t = o != nullptr ? o->Get<Text>() : nullptr;
    return t != nullptr ? t->text : "";
  }
  bool Settled() {
    AccountServices* s = engine_->Context<AccountHub>().services.get();
    return s != nullptr && s->Settled();
  }
  /// Frames of engine time, each taking at least `pace_` of real time.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      const auto next = std::chrono::steady_clock::now() + pace_;
      if (app_) app_->RunFrame(0.02f);
      else engine_->Step(0.02f);
      std::this_thread::sleep_until(next);
    }
  }
  bool Until(const std::function<bool()>& done, int seconds = 20) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      Frames(1);
    }
    return true;
  }
  /// A button pressed: in the window a mouse click at its middle, headless its press.
  bool Press(const std::string& name) {
    SceneObject* o = engine_->Find(name);
    Button* b = o != nullptr ? o->Get<Button>() : nullptr;
    if (b == nullptr || !b->IsInteractable()) return false;
    if (app_) ClickInWindow(*app_, CanvasRect(*o).center(), [this] { Frames(1); });
    else b->onClick.Invoke();
    Frames(1);
    return true;
  }
  void Line(const std::string& text) { out_ << text << "\n" << std::flush; }
  int Stop(const std::string& where) {
    const RoomManager* rooms = Rooms();
    Line("stopped at " + where + " (scene " + engine_->activeSceneName() + ", player type " +
         std::to_string(static_cast<int>(Me().player_type)) + ", computer " +
         (rooms != nullptr && rooms->aiConnected ? "yes" : "no") + ")");
    return 2;
  }

  Options options_;
  std::ofstream out_, log_;
  std::mt19937 rng_;
  float yaw_ = 0;
  bool chatSeen_ = false;
  bool conceded_ = false;
  MatchTable* wired_ = nullptr;
  struct ChainedFilter {
    SDL_EventFilter filter = nullptr;
    void* data = nullptr;
  } pointerFilter_;
  int ends_ = 0, verdicts_ = 0;
  std::string turnEndTable_, verdictTable_;
  std::chrono::milliseconds pace_{20};
  int64_t coinsAtPress_ = 0;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<WindowApp> app_;
};

}  // namespace
}  // namespace pool

int main(int argc, char** argv) {
  pool::Options o;
  for (int i = 1; i < argc; ++i) {
    const bool more = i + 1 < argc;
    if (std::strcmp(argv[i], "--config") == 0 && more) o.config = argv[++i];
    else if (std::strcmp(argv[i], "--out") == 0 && more) o.out = argv[++i];
    else if (std::strcmp(argv[i], "--seed") == 0 && more) o.seed = static_cast<unsigned>(std::atoi(argv[++i]));
    else if (std::strcmp(argv[i], "--shots") == 0 && more) o.shots = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--concede-after") == 0 && more) o.concedeAfter = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--window") == 0) o.window = true;
  }
  if (o.config.empty() || o.out.empty()) {
    std::fprintf(stderr,
                 "usage: pool_online_device --config FILE --out FILE [--seed N] [--shots N] [--concede-after N] "
                 "[--window]\n");
    return 64;
  }
  return pool::OnlineDevice(o).Run();
}
