/*
 * Draws the tournament bracket, its champion popup and the profile window opened from it, and ties
 * the bracket's logic to the room manager and the game server. The controller builds a BracketRoom
 * on the first frame, gives it callbacks for drawing and for rooms, forwards the room manager's
 * events to it and steps it at a fixed rate. The views read the shared Tournament context whenever
 * a callback names a slot or a pair, so that state has to be written before the view is told. On
 * removal the manager's hooks are cleared before the room they call is destroyed.
 */
#include "social/chart_screen.h"

#include <chrono>
#include <random>

#include "engine/engine.h"
#include "engine/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "match/room_manager.h"
#include "server/request_context.h"
#include "engine/ui/pictures.h"
#include "server/avatar_name.h"
#include "social/avatar_pictures.h"
#include "social/net_bracket_server.h"
#include "social/profile_screens.h"
#include "social/profile_text.h"
#include "social/social_ports.h"
#include "social/sprite_atlas_files.h"

namespace pool {

namespace {

// Lets the chart's components find one another through the engine. Each pointer is null until its
// component's OnCreate has run, so users test it first.
struct ChartStatics {
  ChartUI* ui = nullptr;
  ChartController* controller = nullptr;
  OpenProfileInChartScene* opener = nullptr;
};

void ShowObject(SceneObject* o, bool on) {
  if (o != nullptr && o->activeFlag() != on) o->SetActive(on);
}

const ChartPorts& Ports(Engine& e) { return e.Context<ChartPorts>(); }

void Click(Engine& e) {
  if (Ports(e).click) Ports(e).click();
}

/// Without the game server the bracket cannot run: every request fails at once.
class NoServer : public BracketServer {
 public:
  // This answer, like the empty ones below, arrives inside the call itself, so a caller must be
  // ready for its callback before it makes the request.
  void TournamentStart(int32_t, std::function<void(int, int32_t)> done) override { done(0, 0); }
  void GetMaxTournamentId(std::function<void(std::optional<int32_t>)> done) override { done(std::nullopt); }
  void GetAIInfo(int32_t, std::function<void(std::optional<Profile>)> done) override { done(std::nullopt); }
  void TournamentStartAI(int32_t) override {}
  void SetTournamentGame(int32_t, int32_t, int32_t) override {}
  void SetTournamentWinner(int32_t, int32_t, int32_t) override {}
  // No answer comes from here or from GetTournamentBall: the callback is dropped uncalled, so
  // nothing may wait for it.
  void CheckTournamentGame(int32_t, int32_t, std::function<void(int32_t, int32_t)>) override {}
  void GetTournamentWinner(int32_t, int32_t, std::function<void(std::optional<std::vector<Result>>)> done) override {
    done(std::nullopt);
  }
  void GameEndAI(int32_t, int32_t) override {}
  void SetTournamentBall(int32_t, int32_t, int32_t, int32_t) override {}
  void GetTournamentBall(int32_t, std::function<void(std::vector<Ball>)>) override {}
};

}  // namespace

// ---------------------------------------------------------------- slot and pair views

void ChartUser::SetViewFromProfile(const Profile* profile) {
  // An empty seat changes nothing; whatever the slot showed before stays.
  if (profile == nullptr) return;
  Engine& e = engine();
  ShowObject(questionMark, false);
  isAI = profile->ai;
  // Computers share the user id 1 here, and their own id is kept in computerId_ for ShowProfile.
  // Computer 57 gives user_id 1 and computerId_ 57; a person with id 57 gives 57 in both.
  user_id = profile->ai ? 1 : profile->user_id;
  if (avatarText != nullptr) avatarText->text = profile->avatar;
  avatarName_ = profile->avatar;
  // A load still waiting for the previous player's picture would later switch the custom image on
  // for the wrong player, so it is stopped first. The new name is stored before the start because
  // the routine reads it from avatarName_.
  if (avatarRoutine_ != 0) StopRoutine(avatarRoutine_);
  avatarRoutine_ = StartRoutine(LoadAvatar());
  if (nickname != nullptr) {
    nickname->text = profile->Nickname;
    ShowObject(&nickname->object(), true);
  }
  if (level != nullptr) level->text = std::to_string(profile->level);
  if (startImage != nullptr) {
    const ChartController* c = ChartController::instance(e);
    const std::optional<std::string> star = c != nullptr ? c->GetStarDependOnLevel(profile->level) : std::nullopt;
    // A level without a star, or a missing controller, empties the sprite so that the previous
    // player's star does not remain.
    startImage->sprite = star ? AvatarPictures::Of(e).LoadAtlasPicture(*star, kLevelStarsAtlas) : "";
  }
  if (crown != nullptr) {
    // Seat profiles carry rank 0, so in the bracket the crown stays hidden.
    const std::optional<std::string> c = CrownSprite(profile->rank);
    ShowObject(&crown->object(), c.has_value());
    if (c) {
      crown->sprite = AvatarPictures::Of(e).LoadSpriteFromAtlas(*c, AvatarPictures::kAvatarsAtlas);
      AvatarPictures::Of(e).UnloadUnusedResources();
    }
  }
  computerId_ = profile->user_id;
}

// The slot has two images, one for built-in avatars and one for uploaded ones. A built-in name
// swaps them at once, while an uploaded one swaps them only after its picture has loaded.
Routine ChartUser::LoadAvatar() {
  Engine& e = engine();
  AvatarPictures& pictures = AvatarPictures::Of(e);
  if (!IsCustomAvatarName(avatarName_)) {
    if (avatar != nullptr) pictures.LoadAvatarSprite(avatarName_, *avatar, true);
    ShowObject(customAvatar != nullptr ? &customAvatar->object() : nullptr, false);
    ShowObject(avatar != nullptr ? &avatar->object() : nullptr, true);
    co_return;
  }
  if (customAvatar == nullptr) co_return;
  pictures.LoadAvatarSprite(avatarName_, *customAvatar, true);
  // The built-in image stays until the uploaded picture has arrived and is a real one.
  co_await Until([this] {
    // The picture may not be known yet, so null counts as still waiting. If it never arrives, the
    // routine waits until a new profile stops it, and the image already on show remains.
    const UiPictures::Entry* shown = engine().Context<UiPictures>().Find(customAvatar->sprite);
    return shown != nullptr && shown->picture->width > kMinCustomWidth;
  });
  ShowObject(&customAvatar->object(), true);
  ShowObject(avatar != nullptr ? &avatar->object() : nullptr, false);
}

// The low and the high balls share seven places: 1 to 7 take places 0 to 6, and so do 9 to 15, so
// 3 and 11 both land in place 2. The sprite uses the full number and tells them apart. Numbers
// such as 0, 8 and 16 have no place and are ignored, and the first argument is not used.
void ChartUser::SetBall(int32_t, int32_t num) {
  int32_t image = -1;
  if (num >= 1 && num <= 7) image = num - 1;
  else if (num >= 9 && num <= 15) image = num - 9;
  if (image < 0 || static_cast<size_t>(image) >= balls.size() || balls[static_cast<size_t>(image)] == nullptr) return;
  SceneObject* ball = balls[static_cast<size_t>(image)];
  if (Image* picture = ball->Get<Image>()) picture->sprite = "ball_" + std::to_string(num);
  ShowObject(ball, true);
}

void ChartUser::ShowHoles(bool show) { ShowObject(holes, show); }

// Counts from 1, unlike the slots: index 1 reads userList[0]. Zero, negative numbers and those
// above kSlots are ignored.
void ChartUser::SetViewFromIndex(int index) {
  if (index <= 0 || index > Tournament::kSlots) return;
  const auto& p = engine().Context<Tournament>().userList[static_cast<size_t>(index - 1)];
  SetViewFromProfile(p.get());
}

void ChartUser::ShowProfile() {
  Engine& e = engine();
  Click(e);
  // SetViewFromProfile hides the question mark, so while it is up no player has been drawn here
  // and there is no profile to open.
  if (questionMark != nullptr && questionMark->activeFlag()) return;
  // A computer slot opens that computer's own profile rather than the current opponent's.
  const int32_t id = isAI ? computerId_ : user_id;
  // A port supplied by the app takes precedence; the scene's own opener serves only when there is
  // none.
  if (Ports(e).openProfile) Ports(e).openProfile(id, isAI);
  else if (OpenProfileInChartScene* opener = OpenProfileInChartScene::instance(e)) opener->OpenProfile(id, isAI);
}

void ChartBlock::SetInGame() {
  // -1 marks a pair without a winner. A decided pair is left alone, so a late call cannot put the
  // progress label back beside the result.
  if (engine().Context<Tournament>().winner[static_cast<size_t>(id)] == -1) ShowObject(inProgressText, true);
}

void ChartBlock::SetWinner() {
  const int32_t w = engine().Context<Tournament>().winner[static_cast<size_t>(id)];
  if (w == -1) return;
  // Parity picks the side, as in SlotView: an even winner marks users[0] and an odd one users[1],
  // so 5 marks the second.
  if (ChartUser* u = users[static_cast<size_t>(w % 2)]) ShowObject(u->winner, true);
  ShowObject(inProgressText, false);
}

// ---------------------------------------------------------------- champion popup

std::string ChartWinnerUI::WinAmountText(const GlobalInfo& info) {
  // The cast drops any fraction and the decimals that to_string adds to a floating value, so the
  // popup reads 500 rather than 500.000000.
  return std::to_string(static_cast<int64_t>(info.curBet.prize_amount));
}

void ChartWinnerUI::OnActivate() {
  // shown_ is not set back here, so activating the object again does not run the sequence twice
  // and load the lobby a second time.
  if (shown_) return;
  shown_ = true;
  StartRoutine(Show());
}

// Fills in the champion and the prize before the popup grows, then plays the fireworks and the
// coins; the lobby is requested seven seconds after the fireworks begin.
Routine ChartWinnerUI::Show() {
  Engine& e = engine();
  const Tournament& t = e.Context<Tournament>();
  if (_chartUser != nullptr) _chartUser->SetViewFromProfile(t.userList[Tournament::kChampionSlot].get());
  if (_winAmount != nullptr) _winAmount->text = WinAmountText(e.Context<GlobalInfo>());
  if (popupTransform != nullptr) {
    float f = 0;
    popupTransform->transform().localScale = {0, 0, 1};
    while (f < 1) {
      // Grows with elapsed time, so the frame rate does not change the duration: speed 2 and
      // frames of 0.05 s add 0.1 each, about ten frames in all. The cap keeps a long frame from
      // overshooting. Speed must be positive, or the loop never ends and the lobby is not reached.
      f = std::min(1.0f, f + speed * e.clock().deltaTime());
      popupTransform->transform().localScale = {f, f, 1};
      co_await NextFrame();
    }
  }
  ShowObject(_fireworks, true);
  if (Ports(e).fireworksSound) Ports(e).fireworksSound();
  co_await Wait(1.0f);
  ShowObject(_coinFall, true);
  co_await Wait(6.0f);
  if (Ports(e).loadScene) Ports(e).loadScene("MainLobby0");
}

// ---------------------------------------------------------------- the screen

ChartUI* ChartUI::instance(Engine& engine) { return engine.Context<ChartStatics>().ui; }

void ChartUI::OnCreate() { engine().Context<ChartStatics>().ui = this; }

// The order is swapped by hand for right-to-left languages: "Prize 500" becomes "500 Prize".
std::string ChartUI::PrizeLabel(const std::string& term, int64_t prize, bool rightToLeft) {
  return rightToLeft ? std::to_string(prize) + " " + term : term + " " + std::to_string(prize);
}

void ChartUI::TournamentLoad() {
  Engine& e = engine();
  const ChartPorts& p = Ports(e);
  const GlobalInfo& info = e.Context<GlobalInfo>();
  // The lobby's tournament tier and the chosen tier are the same number.
  const int32_t tier = info.bet_index;
  // Tiers count from 1, so tier 3 reads entry 2 of both lists. Only cupIndexes is measured, so
  // cueNames must have at least as many entries.
  if (tier >= 1 && tier <= static_cast<int32_t>(cupIndexes.size())) {
    AvatarPictures& pictures = AvatarPictures::Of(e);
    const size_t k = static_cast<size_t>(tier - 1);
    if (cupImage != nullptr)
      cupImage->sprite = pictures.LoadAtlasPicture("CupsAtlas1_" + std::to_string(cupIndexes[k]), kCupsAtlas);
    if (cueImage != nullptr) cueImage->sprite = pictures.LoadAtlasPicture(cueNames[k], "DynamicAtlases/CuesAtlas");
  } else {
    e.log().Warning("chart: tier " + std::to_string(tier) + " has no cup or cue picture");
  }
  // The prize comes from the current bet, not from the tier lists, so it is written even when the
  // tier has no pictures.
  if (prizeText != nullptr)
    prizeText->text = PrizeLabel(p.prizeTerm ? p.prizeTerm() : "Prize", static_cast<int64_t>(info.curBet.prize_amount),
                                 p.rightToLeft && p.rightToLeft());
}

void ChartUI::BacktoLobby() {
  Engine& e = engine();
  Click(e);
  const Tournament& t = e.Context<Tournament>();
  // Equal positions lead straight to the lobby; otherwise the exit menu opens, and the player
  // leaves only through ExitFinal.
  if (t.opponentPos == t.winPos) LoadLobbyScene();
  else ShowObject(exitMenu, true);
}

void ChartUI::CloseExitMenu() {
  Click(engine());
  ShowObject(exitMenu, false);
}

void ChartUI::ExitFinal() {
  Click(engine());
  ShowObject(exitMenu, false);
  // With a bracket room, leaving is handed to it and no scene is loaded here. Without one, as when
  // the room service was missing at the start, the lobby is loaded directly.
  if (ChartController* c = ChartController::instance(engine()); c != nullptr && c->room() != nullptr) c->room()->ExitFinal();
  else LoadLobbyScene();
}

void ChartUI::LoadLobbyScene() {
  if (Ports(engine()).loadScene) Ports(engine()).loadScene("MainLobby0");
}

void ChartUI::ShowFinalWin() { ShowObject(winnerUI, true); }

// Shows the reconnecting objects first; LostConnection replaces them with the unavailable ones
// after ten seconds.
void ChartUI::OnDisconnectedFromPhoton() {
  ShowObject(waitToConnectPopUp, true);
  for (SceneObject* o : tryingToConnect) ShowObject(o, true);
  for (SceneObject* o : connectionNotAvailable) ShowObject(o, false);
  StartRoutine(LostConnection());
}

Routine ChartUI::LostConnection() {
  co_await Wait(10.0f);
  if (Ports(engine()).connectionLost) Ports(engine()).connectionLost();
  for (SceneObject* o : tryingToConnect) ShowObject(o, false);
  for (SceneObject* o : connectionNotAvailable) ShowObject(o, true);
}

// ---------------------------------------------------------------- the profile opener

OpenProfileInChartScene* OpenProfileInChartScene::instance(Engine& engine) { return engine.Context<ChartStatics>().opener; }

void OpenProfileInChartScene::OnCreate() { engine().Context<ChartStatics>().opener = this; }

void OpenProfileInChartScene::OnFirstFrame() { id = 0; }

void OpenProfileInChartScene::OnRemove() {
  if (engine().Context<ChartStatics>().opener == this) engine().Context<ChartStatics>().opener = nullptr;
}

void OpenProfileInChartScene::OpenProfile(int32_t user_id, bool ai) {
  Engine& e = engine();
  // The chart is no match: the match-started gate of the in-match opener does not apply here.
  if (const SocialPorts& ports = e.Context<SocialPorts>(); ports.practiceMode && ports.practiceMode()) return;
  if (profilePopup == nullptr) return;
  ShowObject(&profilePopup->object(), true);
  if (SceneObject* parent = profilePopup->object().parent()) ShowObject(parent, true);
  const GlobalInfo& info = e.Context<GlobalInfo>();
  if (info.IsPlayGuest()) return;
  id = user_id;
  isAI = ai;
  // Id 1 without the computer flag stands for the current opponent, so the real id comes from the
  // opponent's profile and the computer flag from whether the player is a network one.
  if (user_id == 1 && !ai) {
    id = info.opponentProfile.user_id;
    isAI = !e.Context<Player>().IsNet();
  }
  // The choice goes into the shared statics ahead of the window's setup calls below, so it is in
  // place when they run.
  ProfileOpenStatics& s = e.Context<ProfileOpenStatics>();
  s.id = id;
  s.isAI = isAI;
  profilePopup->object().name = "ProfileWindow";
  profilePopup->UserInfoInit();
  profilePopup->UpdateProfile();
  // The window draws the current opponent's picture; on the chart it is the chosen player's.
  for (const auto& p : e.Context<Tournament>().userList)
    if (p && p->user_id == id) {
      // The first seat with that id supplies the picture. If nobody seated has it, the window
      // keeps what UpdateProfile left.
      profilePopup->SetAvatarProfile(p->avatar);
      break;
    }
}

void OpenProfileInChartScene::CloseProfile() {
  Click(engine());
  if (profilePopup != nullptr) ShowObject(&profilePopup->object(), false);
}

// ---------------------------------------------------------------- the controller

ChartController::ChartController() = default;
// Defined here, where the types behind the owned pointers are complete, as unique_ptr needs in
// order to delete them.
ChartController::~ChartController() = default;

ChartController* ChartController::instance(Engine& engine) { return engine.Context<ChartStatics>().controller; }

void ChartController::OnCreate() { engine().Context<ChartStatics>().controller = this; }

// The engine clock in seconds: 2,500,000 microseconds give 2.5. Start and Update are both given
// this clock, so the room can compare their times.
double ChartController::Now() const { return static_cast<double>(engine().clock().micros()) / 1e6; }

std::optional<std::string> ChartController::GetStarDependOnLevel(int32_t level) const {
  const std::optional<int> band = ProfileStarForLevel(level);
  if (!band) return std::nullopt;
  return starsForLevels[static_cast<size_t>(*band)];
}

// The champion's slot belongs to no pair and is tested first. The others lie two to a block: slot
// 5 is side 1 of block 2. The result is null for a slot outside the chart or a view that is not
// set, so callers must test it.
ChartUser* ChartController::SlotView(int32_t slot) {
  if (slot == Tournament::kChampionSlot) return champion;
  if (slot < 0 || slot / 2 >= static_cast<int32_t>(blocks.size()) || blocks[static_cast<size_t>(slot / 2)] == nullptr)
    return nullptr;
  return blocks[static_cast<size_t>(slot / 2)]->users[static_cast<size_t>(slot % 2)];
}

// The chart object stays active and is only made transparent. Interaction and raycasts follow the
// same flag, because an invisible chart could otherwise still take presses.
void ChartController::ActivateChart(bool flag) {
  if (chart == nullptr) return;
  if (FadeGroup* g = chart->Get<FadeGroup>()) {
    g->alpha = flag ? 1.0f : 0.0f;
    g->interactable = flag;
    g->blocksRaycasts = flag;
  }
}

void ChartController::Draw() {
  // The bracket as far as it is known: after a match the drawing comes from the state.
  const Tournament& t = engine().Context<Tournament>();
  // Empty seats and slots without a view are passed over, so a partly filled bracket can be drawn
  // at any time.
  for (int32_t s = 0; s < Tournament::kSlots; ++s)
    if (ChartUser* v = SlotView(s); v != nullptr && t.userList[static_cast<size_t>(s)])
      v->SetViewFromProfile(t.userList[static_cast<size_t>(s)].get());
  // Undecided pairs can be included, since SetWinner returns at once for them.
  for (ChartBlock* b : blocks)
    if (b != nullptr) b->SetWinner();
}

// Chooses a server, builds the bracket room, connects callbacks in both directions and then starts
// it. The chart stays hidden behind the loading picture until the room calls openChart or
// showFinalWin.
void ChartController::OnFirstFrame() {
  Engine& e = engine();
  ShowObject(loadingBG, true);
  ActivateChart(false);
  Tournament& t = e.Context<Tournament>();
  GlobalInfo& info = e.Context<GlobalInfo>();
  Player& player = e.Context<Player>();
  manager_ = RoomManagerComponent::Find(e);
  const GameServerLink& link = e.Context<GameServerLink>();
  BracketServer* server = Ports(e).server ? Ports(e).server() : nullptr;
  if (server != nullptr) {
    // given by the app
  } else if (Net* net = link.Hub(); net != nullptr && link.Context() != nullptr) {
    server_ = std::make_unique<NetBracketServer>(*net, *link.Context(), t, player);
    server = server_.get();
  } else {
    e.log().Error("chart: no game server; the tournament cannot start");
    // The room is still built and started with this one, so the missing server shows up as refused
    // requests and needs no separate path here.
    offline_ = std::make_unique<NoServer>();
    server = offline_.get();
  }
  if (manager_ == nullptr) {
    e.log().Error("chart: no room service; the tournament cannot start");
    if (ChartUI* ui = ChartUI::instance(e)) ShowObject(ui->startFailed, true);
    // room_ stays empty after this return, which is why the step and pause callbacks test it.
    return;
  }
  const ChartPorts& p = Ports(e);
  // A seed from the app makes the room's random choices repeatable; otherwise each start draws a
  // new one.
  const uint32_t seed = p.seed ? p.seed() : std::random_device{}();
  room_ = std::make_unique<BracketRoom>(manager_->client(), t, info, player, e.Context<AISettings>(), *server,
                                        e.log(), seed);
  BracketHooks& h = room_->hooks;
  h.showSlot = [this](int32_t slot) {
    // SlotView runs first, so a negative slot or one without a view never reaches userList.
    if (ChartUser* v = SlotView(slot)) v->SetViewFromProfile(engine().Context<Tournament>().userList[static_cast<size_t>(slot)].get());
  };
  h.showWinnerMark = [this](int32_t b) {
    if (b >= 0 && b < static_cast<int32_t>(blocks.size()) && blocks[static_cast<size_t>(b)]) blocks[static_cast<size_t>(b)]->SetWinner();
  };
  h.setInGame = [this](int32_t b) {
    if (b >= 0 && b < static_cast<int32_t>(blocks.size()) && blocks[static_cast<size_t>(b)]) blocks[static_cast<size_t>(b)]->SetInGame();
  };
  h.showBackButton = [this] { ShowObject(backtoMainBtn, true); };
  h.tierLoad = [this] {
    if (ChartUI* ui = ChartUI::instance(engine())) ui->TournamentLoad();
  };
  h.setBall = [this](int32_t slot, int32_t i, int32_t num) {
    if (ChartUser* v = SlotView(slot)) v->SetBall(i, num);
  };
  h.openChart = [this] {
    // Drawn while the chart is still transparent and the loading picture is up, so the player does
    // not see the bracket being filled.
    Draw();
    ActivateChart(true);
    ShowObject(loadingBG, false);
  };
  h.startFailed = [this] {
    if (ChartUI* ui = ChartUI::instance(engine())) ShowObject(ui->startFailed, true);
  };
  h.showFinalWin = [this] {
    ShowObject(loadingBG, false);
    if (ChartUI* ui = ChartUI::instance(engine())) ui->ShowFinalWin();
  };
  h.loadScene = [this](const std::string& scene) {
    if (Ports(engine()).loadScene) Ports(engine()).loadScene(scene);
  };
  // A held room that already has the wanted name is not left first; only a different one is.
  h.joinOrCreate = [this](const std::string& name, int players) {
    // Back from a match against a person the pair's room may still be held: the chart leaves it first.
    if (const room::RoomState* r = manager_->client().room(); r != nullptr && r->name != name) manager_->LeftRoom();
    manager_->JoinOrCreateRoom(name, players);
  };
  h.leaveRoom = [this] {
    // The pairing has set who breaks; leaving the chart's room must keep it.
    Player& pl = engine().Context<Player>();
    const PLAYER_TYPE keep = pl.player_type;
    manager_->LeftRoom();
    pl.player_type = keep;
  };
  // Assigned only when the app supplies a clock, so an unset port does not overwrite the room's
  // existing hook.
  if (p.wallTicks) h.wallTicks = p.wallTicks;
  RoomManagerHooks& rm = manager_->hooks;
  // These handlers use room_ without a test. That holds because it is built before they are set,
  // and OnRemove clears them before it is reset.
  rm.JoinTournament = [this] { room_->JoinTournament(); };
  rm.JoinTournamentFailed = [this] { room_->JoinTournamentFailed(); };
  rm.OnPlayerConnected = [this] { room_->OnPlayerConnected(); };
  rm.OnPlayerDisconnected = [this] { room_->OnPlayerDisconnected(); };
  rm.OnMasterClient = [this](bool local) { room_->OnMasterClient(local); };
  rm.onChartCall = [this](const room::RemoteCall& c) { room_->OnCall(c); };
  rm.OnRoomServiceDisconnected = [this] {
    if (ChartUI* ui = ChartUI::instance(engine())) ui->OnDisconnectedFromPhoton();
  };
  // Comes last, since starting the room may already call the hooks set above.
  room_->Start(Now());
}

void ChartController::OnFixedStep() {
  if (room_) room_->Update(Now());
}

void ChartController::OnAppPause(bool paused) {
  if (room_) room_->PauseGame(paused);
}

void ChartController::OnRemove() {
  // The manager may have gone first (the app closing): only a live one is unhooked.
  if (manager_ != nullptr && RoomManagerComponent::Find(engine()) == manager_) {
    // The handlers hold this component's address, so a manager that outlives the chart would
    // otherwise call into a destroyed object.
    RoomManagerHooks& rm = manager_->hooks;
    rm.JoinTournament = nullptr;
    rm.JoinTournamentFailed = nullptr;
    rm.OnPlayerConnected = nullptr;
    rm.OnPlayerDisconnected = nullptr;
    rm.OnMasterClient = nullptr;
    rm.onChartCall = nullptr;
    rm.OnRoomServiceDisconnected = nullptr;
  }
  // Destroyed after the unhooking, so no manager event can reach it, and before the server it was
  // given, which is released only with the controller itself.
  room_.reset();
  if (engine().Context<ChartStatics>().controller == this) engine().Context<ChartStatics>().controller = nullptr;
}

}  // namespace pool
