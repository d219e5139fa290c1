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
#include "social/chart_screen.h"

namespace pool {

namespace {

using namespace screen;

constexpr Color kSlot{0.12f, 0.3f, 0.22f, 1};
constexpr Color kWinner{0.96f, 0.72f, 0.2f, 1};

ChartUser& SlotView(Engine& e, const std::string& name, SceneObject* parent, Vec2 at, int32_t slot) {
  SceneObject& box = Panel(e, name, parent, {250, 52}, at, kSlot);
  ChartUser& u = box.Add<ChartUser>();
  u.slot = slot;
  u.questionMark = &Label(e, "QuestionMark", &box, {240, 48}, {0, 0}, "?", 30).object();
  u.nickname = &Label(e, "Nickname", &box, {170, 30}, {-30, 8}, "", 20);
  u.nickname->object().SetActive(false);
  u.level = &Label(e, "Level", &box, {60, 22}, {-80, -14}, "", 16);
  u.avatarText = &Label(e, "Avatar", &box, {40, 22}, {100, -14}, "", 14);
  u.winner = &Panel(e, "Winner", &box, {16, 48}, {117, 0}, kWinner);
  u.winner->SetActive(false);
  Button& b = box.Add<Button>();
  b.onClick.Listen([&u] { u.ShowProfile(); });
  return u;
}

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
  const float columnX[] = {-480, -160, 160};
  for (int32_t b = 0; b < Tournament::kBlocks; ++b) {
    const int column = b < 4 ? 0 : (b < 6 ? 1 : 2);
    const int row = b < 4 ? b : (b < 6 ? b - 4 : 0);
    const int rows = b < 4 ? 4 : (b < 6 ? 2 : 1);
    const float y = (static_cast<float>(rows - 1) / 2 - static_cast<float>(row)) * (560.0f / static_cast<float>(rows));
    SceneObject& box = Panel(e, "Block" + std::to_string(b), &chart, {270, 140}, {columnX[column], y}, kPanel);
    ChartBlock& block = box.Add<ChartBlock>();
    block.id = b;
    block.inProgressText = &Label(e, "InProgress", &box, {260, 24}, {0, 58}, "In progress", 16).object();
    block.inProgressText->SetActive(false);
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
  ui.tryingToConnect.push_back(&Label(e, "Trying", ui.waitToConnectPopUp, {580, 60}, {0, 0}, "Trying to connect...", 28).object());
  SceneObject* lost = &Label(e, "NotAvailable", ui.waitToConnectPopUp, {580, 60}, {0, 0}, "Connection not available", 28).object();
  ui.connectionNotAvailable.push_back(lost);
  ui.connectionNotAvailable.push_back(
      &MakeButton(e, "LostOk", ui.waitToConnectPopUp, {200, 60}, {0, -90}, "OK", [&ui] { ui.LoadLobbyScene(); }).object());
  ui.waitToConnectPopUp->SetActive(false);

  SceneObject& win = Panel(e, "WinnerUI", &root, {700, 420}, {0, 0}, kPanel);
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
}

}  // namespace

void RegisterChartScene(Engine& engine) {
  // The tournament match reads the bracket through the match's link.
  TournamentLink& link = engine.Context<TournamentLink>();
  link.isMatch = [&engine] { return engine.Context<Tournament>().IsMatch; };
  link.meLost = [&engine] { return engine.Context<Tournament>().MeLost; };
  link.setMeLost = [&engine] { engine.Context<Tournament>().MeLost = true; };
  link.matchRoom = [&engine] { return engine.Context<Tournament>().GetMatchRoom(); };
  link.setWinner = [&engine](int win) { engine.Context<Tournament>().SetWinner(win, engine.Context<GlobalInfo>()); };

  ChartPorts& p = engine.Context<ChartPorts>();
  p.loadScene = [&engine](const std::string& scene) {
    if (scene == "Game0") {
      // A bracket match: eight-ball on the tier's rules, the search of the match
      // scene meets the paired person or starts against the paired computer player.
      ShotSettings& next = engine.Context<NextMatch>().settings;
      next.setup = TableSetup::EightBall();
      next.computerOpponent = false;
      next.hotSeat = false;
      next.computer = engine.Context<AISettings>();
      engine.Context<GlobalInfo>().ai_loaded = true;
    }
    GameManager* m = GameManager::instance(engine);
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
  p.connectionLost = [&engine] { GameManager::statics(engine).connectionLosted = true; };
  engine.RegisterScene("ChartScene", BuildChartScene);
}

}  // namespace pool
