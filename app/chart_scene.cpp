/*
 * Draws the tournament chart as a tree of objects and connects the bracket with the match and the
 * app. RegisterChartScene has to run before the scene is loaded: it fills the match's
 * TournamentLink with functions over the shared Tournament, fills the ChartPorts and registers
 * BuildChartScene. Each load then builds blocks, slots, popups and profile window afresh, and
 * gives their pointers to ChartUI, ChartController and the slot views, which show, hide and fill
 * them later.
 */
#include "app/chart_scene.h"

#include <string>

#include "app/audio_souces_manager.h"
#include "app/game_manager.h"
#include "app/screen_parts.h"
#include "engine/engine.h"
#include "engine/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "match/match_table.h"
#include "match/tournament_link.h"
#include "server/game_requests.h"
#include "server/request_context.h"
#include "social/chart_screen.h"
#include "social/profile_screens.h"

namespace pool {

namespace {

using namespace screen;

constexpr Color kSlot{0.12f, 0.3f, 0.22f, 1};
constexpr Color kWinner{0.96f, 0.72f, 0.2f, 1};

Image& PictureBox(Engine& e, const std::string& name, SceneObject* parent, Vec2 size, Vec2 at) {
  Image& i = *Panel(e, name, parent, size, at, kLight).Get<Image>();
  // A picture must not take the press meant for the slot's button beneath it.
  i.raycastTarget = false;
  return i;
}

// Builds a seat of the bracket, the champion's seat and the view in the champion popup alike;
// `slot` says whose data the view shows. The parts that depend on the player start hidden or
// blank.
ChartUser& SlotView(Engine& e, const std::string& name, SceneObject* parent, Vec2 at, int32_t slot) {
  SceneObject& box = Panel(e, name, parent, {250, 52}, at, kSlot);
  ChartUser& u = box.Add<ChartUser>();
  u.slot = slot;
  u.questionMark = &Label(e, "QuestionMark", &box, {240, 48}, {0, 0}, "?", 30).object();
  // Built-in avatars are named; an uploaded picture covers the name once it has loaded.
  u.avatarText = &Label(e, "Avatar", &box, {40, 40}, {-103, 0}, "", 14);
  u.customAvatar = &PictureBox(e, "CustomAvatar", &box, {40, 40}, {-103, 0});
  u.customAvatar->object().SetActive(false);
  u.nickname = &Label(e, "Nickname", &box, {150, 30}, {-5, 8}, "", 20);
  u.nickname->object().SetActive(false);
  u.level = &Label(e, "Level", &box, {40, 22}, {-55, -14}, "", 16);
  u.startImage = &PictureBox(e, "Star", &box, {18, 18}, {-28, -14});
  u.crown = &PictureBox(e, "Crown", &box, {18, 18}, {-82, 18});
  u.crown->object().SetActive(false);
  // The potted-ball row: seven balls of the player's group, each lit when potted.
  SceneObject& holes = FullScreen(e, "Holes", &box);
  u.holes = &holes;
  for (int k = 0; k < 7; ++k) {
    // Places are 14 apart for balls 13 wide. The last one, k = 6, is centred at 102 and ends at
    // 108.5, just before the winner strip, which begins at 109.
    Image& ball = PictureBox(e, "Ball" + std::to_string(k), &holes, {13, 13}, {static_cast<float>(18 + 14 * k), -14});
    ball.object().SetActive(false);
    u.balls.push_back(&ball.object());
  }
  u.winner = &Panel(e, "Winner", &box, {16, 48}, {117, 0}, kWinner);
  u.winner->SetActive(false);
  Button& b = box.Add<Button>();
  // The button sits on the same object as the view it refers to, so the reference holds as long as
  // the button can be pressed.
  b.onClick.Listen([&u] { u.ShowProfile(); });
  return u;
}

// The profile window of a bracket player, opened from a slot.
void ProfileWindow(Engine& e, SceneObject& root) {
  SceneObject& w = Panel(e, "ProfileWindow", &root, {640, 460}, {0, 0}, kPanel);
  ProfileScene& p = w.Add<ProfileScene>();
  // Like the in-match window: the opener says whose profile it shows.
  p.isGameScene = true;
  ProfileView& v = p.view;
  v.nickName = &Label(e, "NickName", &w, {560, 44}, {0, 170}, "", 32);
  v.avatar = &PictureBox(e, "Avatar", &w, {96, 96}, {-220, 80});
  v.CustomAvatar = &PictureBox(e, "CustomAvatar", &w, {96, 96}, {-220, 80});
  v.CustomAvatar->object().SetActive(false);
  v.rank = &Label(e, "Rank", &w, {300, 34}, {60, 110}, "", 24);
  v.level = &Label(e, "Level", &w, {300, 34}, {60, 70}, "", 24);
  v.point = &Label(e, "Point", &w, {300, 34}, {60, 30}, "", 24);
  v.id = &Label(e, "Id", &w, {300, 34}, {60, -10}, "", 22);
  v.win = &Label(e, "Win", &w, {300, 34}, {60, -50}, "", 22);
  v.percent = &Label(e, "Percent", &w, {300, 34}, {60, -90}, "", 22);
  v.tournamentWin = &Label(e, "TournamentWin", &w, {300, 34}, {60, -130}, "", 22);
  // The opener sits on the root, because the window it has to show starts out hidden.
  OpenProfileInChartScene& opener = root.Add<OpenProfileInChartScene>();
  opener.profilePopup = &p;
  MakeButton(e, "CloseProfile", &w, {180, 56}, {0, -190}, "Close", [&opener] { opener.CloseProfile(); });
  w.SetActive(false);
}

// Hands the panel back through `out` and leaves it showing; the caller adds the buttons and then
// hides it.
void Popup(Engine& e, SceneObject*& out, SceneObject* root, const std::string& name, const std::string& text) {
  SceneObject& p = Panel(e, name, root, {620, 300}, {0, 0}, kPanel);
  Label(e, "Text", &p, {580, 120}, {0, 50}, text, 28);
  out = &p;
}

void BuildChartScene(Engine& e) {
  SceneObject& root = CanvasRoot(e, "ChartScene", 0);
  Panel(e, "Background", &root, {1280, 720}, {0, 0}, kBackground).Get<Image>()->raycastTarget = false;
  ChartUI& ui = root.Add<ChartUI>();
  ChartController& c = root.Add<ChartController>();

  SceneObject& chart = FullScreen(e, "Chart", &root);
  chart.Add<FadeGroup>();
  c.chart = &chart;
  ui.prizeText = &Label(e, "PrizeText", &chart, {500, 40}, {0, 320}, "", 28);
  ui.cupImage = &PictureBox(e, "CupImage", &chart, {120, 120}, {480, 200});
  ui.cueImage = &PictureBox(e, "CueImage", &chart, {256, 16}, {480, 120});
  // One star name per level band, LevelStar0 to LevelStar11.
  for (int i = 0; i < 12; ++i) c.starsForLevels[static_cast<size_t>(i)] = "LevelStar" + std::to_string(i);
  const float columnX[] = {-480, -160, 160};
  for (int32_t b = 0; b < Tournament::kBlocks; ++b) {
    // Blocks 0 to 3 stand in the first column, 4 and 5 in the second, and 6 in the third, one
    // column per round.
    const int column = b < 4 ? 0 : (b < 6 ? 1 : 2);
    const int row = b < 4 ? b : (b < 6 ? b - 4 : 0);
    const int rows = b < 4 ? 4 : (b < 6 ? 2 : 1);
    // The rows share 560 units of height, centred on 0. Four rows are 140 apart, at 210, 70, -70
    // and -210; two rows are 280 apart, at 140 and -140; a single row sits at 0. Each later block
    // so stands midway between the two that feed it.
    const float y = (static_cast<float>(rows - 1) / 2 - static_cast<float>(row)) * (560.0f / static_cast<float>(rows));
    SceneObject& box = Panel(e, "Block" + std::to_string(b), &chart, {270, 140}, {columnX[column], y}, kPanel);
    ChartBlock& block = box.Add<ChartBlock>();
    block.id = b;
    block.inProgressText = &Label(e, "InProgress", &box, {260, 24}, {0, 58}, "In progress", 16).object();
    block.inProgressText->SetActive(false);
    block.waitingText = &Label(e, "Waiting", &box, {260, 24}, {0, 58}, "Waiting", 16).object();
    block.waitingText->SetActive(false);
    // Block b holds seats 2b and 2b + 1: block 2 has 4 and 5, block 6 has 12 and 13. The slot
    // number is what ties a view to its seat, so it must follow this order.
    for (int k = 0; k < 2; ++k)
      block.users[static_cast<size_t>(k)] =
          &SlotView(e, "Slot" + std::to_string(2 * b + k), &box, {0, k == 0 ? 20.0f : -36.0f}, 2 * b + k);
    c.blocks.push_back(&block);
  }
  c.champion = &SlotView(e, "Slot14", &chart, {480, 0}, Tournament::kChampionSlot);
  Label(e, "ChampionTitle", &chart, {250, 30}, {480, 50}, "Champion", 24);
  c.backtoMainBtn = &MakeButton(e, "BackButton", &chart, {160, 56}, {-540, 320}, "Back", [&ui] { ui.BacktoLobby(); })
                         .object();
  c.backtoMainBtn->SetActive(false);

  // This cover is the one overlay left showing, so the chart opens behind it until the controller
  // takes it away.
  SceneObject& loading = Panel(e, "LoadingBG", &root, {1280, 720}, {0, 0}, kBackground);
  Label(e, "LoadingText", &loading, {600, 60}, {0, 0}, "Waiting for players...", 32);
  c.loadingBG = &loading;

  Popup(e, ui.exitMenu, &root, "ExitMenu", "Leave the tournament? Your match is given to your opponent.");
  MakeButton(e, "StayButton", ui.exitMenu, {200, 60}, {-120, -90}, "Stay", [&ui] { ui.CloseExitMenu(); });
  MakeButton(e, "LeaveButton", ui.exitMenu, {200, 60}, {120, -90}, "Leave", [&ui] { ui.ExitFinal(); });
  ui.exitMenu->SetActive(false);

  Popup(e, ui.startFailed, &root, "StartFailed", "The tournament could not be started.");
  MakeButton(e, "StartFailedOk", ui.startFailed, {200, 60}, {0, -90}, "OK", [&ui] { ui.LoadLobbyScene(); });
  ui.startFailed->SetActive(false);

  Popup(e, ui.waitToConnectPopUp, &root, "WaitToConnect", "");
  // Two lists for the two states of the popup. Their lines stand at the same place, so only one
  // list may show at a time; the OK button belongs to the second, so there is no way out by it
  // while the connection is still being tried.
  ui.tryingToConnect.push_back(&Label(e, "Trying", ui.waitToConnectPopUp, {580, 60}, {0, 0}, "Trying to connect...", 28).object());
  SceneObject* lost = &Label(e, "NotAvailable", ui.waitToConnectPopUp, {580, 60}, {0, 0}, "Connection not available", 28).object();
  ui.connectionNotAvailable.push_back(lost);
  ui.connectionNotAvailable.push_back(
      &MakeButton(e, "LostOk", ui.waitToConnectPopUp, {200, 60}, {0, -90}, "OK", [&ui] { ui.LoadLobbyScene(); }).object());
  ui.waitToConnectPopUp->SetActive(false);

  SceneObject& win = Panel(e, "WinnerUI", &root, {700, 420}, {0, 0}, kPanel);
  // Hidden before the component is added, so that it is not shown while its pointers are still
  // being filled in.
  win.SetActive(false);
  ChartWinnerUI& w = win.Add<ChartWinnerUI>();
  w.popupTransform = &win;
  Label(e, "Title", &win, {600, 60}, {0, 150}, "Champion", 40).bold = true;
  w._chartUser = &SlotView(e, "ChampionView", &win, {0, 60}, Tournament::kChampionSlot);
  w._winAmount = &Label(e, "WinAmount", &win, {400, 50}, {0, -20}, "", 34);
  w._fireworks = &Panel(e, "Fireworks", &win, {680, 10}, {0, 200}, kWinner);
  w._fireworks->SetActive(false);
  w._coinFall = &Panel(e, "CoinFall", &win, {680, 10}, {0, -200}, kWinner);
  w._coinFall->SetActive(false);
  ui.winnerUI = &win;

  ProfileWindow(e, root);
}

}  // namespace

// The functions set here keep only a reference to the engine and look the state up at each call,
// so they follow every change of the bracket. The engine must therefore outlive them.
void RegisterChartScene(Engine& engine) {
  // The tournament match reads the bracket through the match's link.
  TournamentLink& link = engine.Context<TournamentLink>();
  link.isMatch = [&engine] { return engine.Context<Tournament>().IsMatch; };
  link.meLost = [&engine] { return engine.Context<Tournament>().MeLost; };
  link.setMeLost = [&engine] { engine.Context<Tournament>().MeLost = true; };
  link.matchRoom = [&engine] { return engine.Context<Tournament>().GetMatchRoom(); };
  link.setWinner = [&engine](int win) { engine.Context<Tournament>().SetWinner(win, engine.Context<GlobalInfo>()); };
  link.pos = [&engine] { return engine.Context<Tournament>().pos; };
  link.opponentPos = [&engine] { return engine.Context<Tournament>().opponentPos; };
  // The return type has to be spelled out: without int& the lambda would return a copy, and the
  // match's counting would never reach the bracket.
  link.ballCount = [&engine](bool mine) -> int& {
    Tournament& t = engine.Context<Tournament>();
    return mine ? t.ballNum : t.opponentBallNum;
  };
  link.setTournamentBall = [&engine](int pos, int count, int ball) {
    const int32_t t_id = engine.Context<Tournament>().t_id;
    // A server given by the port takes the report. Without one it goes out as a message on the
    // live connection, and with neither it is dropped.
    if (const ChartPorts& p = engine.Context<ChartPorts>(); p.server) {
      if (BracketServer* s = p.server()) return s->SetTournamentBall(t_id, pos, count, ball);
    }
    if (Net* net = engine.Context<GameServerLink>().Hub()) net->SendMsg(std::make_unique<Game::SetTournamentBall>(t_id, pos, count, ball));
  };

  ChartPorts& p = engine.Context<ChartPorts>();
  p.loadScene = [&engine](const std::string& scene) {
    if (scene == "Game0") {
      // A bracket match: eight-ball on the tier's rules, the search of the match
      // scene meets the paired person or starts against the paired computer player.
      ShotSettings& next = engine.Context<NextMatch>().settings;
      // NextMatch outlasts a single match, so the flags an earlier game may have left are
      // overwritten, and this happens before the load that uses them.
      next.setup = TableSetup::EightBall();
      next.computerOpponent = false;
      next.hotSeat = false;
      next.computer = engine.Context<AISettings>();
      engine.Context<GlobalInfo>().ai_loaded = true;
    }
    GameManager* m = GameManager::instance(engine);
    // With no GameManager the engine loads the scene itself, so the chart can run without the app
    // object.
    if (m == nullptr) {
      engine.LoadScene(scene);
      return;
    }
    if (scene == "MainLobby0") m->LoadSceneAsync(scene);
    else m->LoadScene(scene);
  };
  p.click = [&engine] {
    if (AudioSoucesManager* a = AudioSoucesManager::Instance(engine)) a->PlayButtonClickAudio();
  };
  p.fireworksSound = [&engine] {
    if (AudioSoucesManager* a = AudioSoucesManager::Instance(engine)) a->PlayFireworksAudio();
  };
  // Only raises the flag; leaving the chart is a separate step.
  p.connectionLost = [&engine] { GameManager::statics(engine).connectionLosted = true; };
  engine.RegisterScene("ChartScene", BuildChartScene);
}

}  // namespace pool
