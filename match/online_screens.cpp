/*
 * Wires the online match's screens to the table, the HUD, the room and the clock, then drives them
 * frame by frame. The first frame fills a struct of callbacks for the popup, pause, watchdog,
 * rematch and search classes, builds them in dependency order and starts them. A result travels
 * through player.win: OnFrame sees it turn nonzero, records it, tells the other device and opens
 * the result screen, directly or after the match server's reply. Calls from the other device come
 * in through receivers registered with the call router. Hooks and shared pointers that lead back
 * into this object are withdrawn on removal.
 */
#include "match/online_screens.h"
#include "match/tournament_link.h"

#include "engine/engine.h"
#include "engine/room/room_client.h"
#include "match/boost_buttons.h"
#include "match/hud_texts.h"
#include "match/match_avatars.h"
#include "match/match_server.h"
#include "match/match_table.h"
#include "match/room_manager.h"
#include "rules/player.h"
#include "server/avatar_name.h"
#include "server/global_info.h"

namespace pool {

namespace {

double Seconds(Engine& e) { return static_cast<double>(e.clock().micros()) / 1e6; }

}  // namespace

bool WantsOnlineScreens(const GlobalInfo& info) {
  return info.IsPlay1vs1() || info.IsFriendMatch() || info.IsTournament();
}

OnlineScreens::OnlineScreens() = default;
OnlineScreens::~OnlineScreens() = default;

void OnlineScreens::OnFirstFrame() {
  Engine& e = engine();
  const ShotInstances& shot = e.Context<ShotInstances>();
  // Leaving before running_ is set keeps popup_, search_ and the rest null, so the frame and
  // app-pause handlers test running_ before they touch them.
  if (shot.cueController == nullptr || shot.hud == nullptr) {
    e.log().Warning("online screens: no match table in this scene");
    return;
  }
  running_ = true;
  // Kept: a frozen (inactive) table is no longer found by name.
  tableObject_ = e.Find("CueController");
  random_.seed(static_cast<uint32_t>(e.clock().micros()) + 11);
  // Wire creates the objects that the Start calls below use, so it has to come first.
  Wire(e);
  popup_->Start();
  chat_->Start();
  end_.Reset();
  search_->Start(AvatarFrames::kPopup1, AvatarFrames::kPopup2, AvatarFrames::kTopBar1, AvatarFrames::kTopBar2);
  // A friend match starts at once (nobody is searched for); its fee goes to the server as the screen starts.
  if (e.Context<GlobalInfo>().IsFriendMatch())
    if (MatchServer* server = MatchServerOf(e)) server->GameStart();
  // The start sequence hands the table over when the avatars have landed.
  shot.cueController->started = false;
  // The boost panel opens once the versus sequence is over; the masse boost
  // lights the popup's line module.
  if (BoostButtons* boosts = e.FindComponent<BoostButtons>()) {
    PopupUI* popup = popup_.get();
    boosts->scene().gameStarted = [popup] { return popup->GAMESTARTED; };
    boosts->scene().setLineModule = [popup](bool on) { popup->SetLineModule(on); };
  }
  // Published last, when the accessors have objects behind them.
  e.Context<OnlineScreenInstances>().screens = this;
}

// Fills one scene struct after another and builds its class from it. Lambdas that capture this
// look up members such as rematch_ when they run, so they may name objects built further down.
// Pointers taken with get() are read on the spot, so popup_ and pause_ must exist before the
// rematch, search and watchdog parts that receive them.
void OnlineScreens::Wire(Engine& e) {
  const ShotInstances& shot = e.Context<ShotInstances>();
  CueController& cue = *shot.cueController;
  MatchHud& hud = *shot.hud;
  GlobalInfo& info = e.Context<GlobalInfo>();
  Player& player = e.Context<Player>();
  Log& log = e.log();
  room_ = RoomManagerComponent::Find(e);
  // Without a room manager the link carries a null client, and the classes that take it are still
  // built.
  const MatchRoomLink link = room_ ? MatchRoomLink{&room_->client(), &log} : MatchRoomLink{nullptr, &log};
  // Both bounds are included: draw(1, 2) yields 1 or 2. The rematch and search classes share this
  // one generator.
  auto draw = [this](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); };
  auto leave = [&e](const std::string& scene) { e.Context<MatchExit>().Load(e, scene); };

  popupScene_.info = &info;
  popupScene_.player = &player;
  popupScene_.topBar = &hud.topBar;
  popupScene_.log = &log;
  // Screen type 0 selects the 16:9 layout here; the rematch scene below treats type 1 as 4:3.
  popupScene_.layout16x9 = cue.settings.screenType == 0;
  popupScene_.aiConnected = [this] { return room_ != nullptr && room_->aiConnected; };
  popupScene_.starOf = [](int level) { return GetStarDependOnLevel(level); };
  popupScene_.closeAllPanels = [&e] {
    if (ShowBoostBtns* panel = e.Context<BoostInstances>().panel) panel->CloseAll();
  };
  popupScene_.setBackButton = [&hud](bool on) { hud.SetBackButton(on); };
  // The popup's pictures come from the app's picture store (downloaded when
  // not cached); the built-in avatars need none.
  popupScene_.LoadAvatarSprite = [&e](PopupAvatar& avatar) {
    const MatchAvatarPictures& pictures = e.Context<MatchAvatarPictures>();
    if (pictures.load && IsCustomAvatarName(avatar.avatar)) pictures.load(avatar.avatar);
  };
  // rematch_ is still null while this line runs; the lambda follows the pointer when the popup
  // calls it, after Wire has finished.
  popupScene_.callFromAi = [this] { rematch_->CallFromAi(); };
  popupScene_.watchdogFinished = [this] { watchdog_->GameState = gameState::Finished; };
  popupScene_.goToChart = [leave] { leave("ChartScene"); };
  popupScene_.goToMainMenu = [leave] { leave("MainLobby0"); };
  popup_ = std::make_unique<PopupUI>(popupScene_);

  pauseScene_.log = &log;
  pauseScene_.roomView = link;
  pauseScene_.matchPhase = [this] { return watchdog_->GameState; };
  pauseScene_.hideOpponentButtons = [this] { rematch_->hideOpponentButtons(); };
  pauseScene_.youWin = [&hud] { hud.YouWin(); };
  pauseScene_.now = [&e] { return Seconds(e); };
  pause_ = std::make_unique<PauseManager>(pauseScene_);

  watchdogScene_.player = &player;
  watchdogScene_.log = &log;
  watchdogScene_.practice = info.IsPlayGuest();
  watchdogScene_.tournament = info.IsTournament();
  watchdogScene_.setMeLost = e.Context<TournamentLink>().setMeLost;
  // With no room manager there is no connection to lose, so the answer is true and the watchdog is
  // not told of a loss.
  watchdogScene_.roomConnected = [this] {
    return room_ == nullptr || room_->client().state() == room::ConnectionState::Connected;
  };
  watchdogScene_.youWin = [&hud] { hud.YouWin(); };
  const OnlineMatchOptions& options = e.Context<OnlineMatchOptions>();
  watchdogScene_.setMeLost = options.setTournamentMeLost;
  // The watchdog gets the pause manager as a raw pointer, which is why pause_ is built first.
  // OnlineScreens owns both.
  watchdog_ = std::make_unique<ConnectionCheckManager>(watchdogScene_, pause_.get());

  const TournamentLink& bracket = e.Context<TournamentLink>();
  // Applies a result to the player, the bracket, the counters and the HUD. Setting player.win here
  // also lets OnFrame notice a result that did not start on this device, and so bring up the
  // result screen for it.
  end_.onGameEnd1 = [&e, &info, &player, &hud, &cue, &bracket](int win0) {
    player.win = win0;
    // The bracket moves on before the result is reported: the report's entrance reads it.
    if (info.IsTournament() && bracket.setWinner) bracket.setWinner(win0);
    // Counted and reported by the match's server share; the result screen follows its reply.
    if (MatchServer* server = MatchServerOf(e)) {
      server->GameEnd1(win0);
    } else {
      // Local counting for a match without a server: win0 = 1 raises both counters, win0 = -1
      // raises playCnt alone.
      ++info.playCnt;
      if (win0 == 1) ++info.winCnt;
    }
    // The other device's result stops play here as the own one does.
    if (!cue.isGameEnded) hud.GameEnd();
  };
  messages_ = std::make_unique<HudMessages>(hud, player, info, end_, link, &log);
  messages_->onOpponentProfile = [this, &e, &info] {
    // A new profile may carry a picture uploaded since it was cached: it is
    // downloaded afresh when the popup shows it.
    if (const MatchAvatarPictures& pictures = e.Context<MatchAvatarPictures>(); pictures.forget)
      pictures.forget(info.opponentProfile.avatar);
    search_->SetFound();
  };
  // The HUD holds a plain pointer to an object owned here, so OnRemove clears it again.
  hud.remote = messages_.get();
  chat_ = std::make_unique<NewChatScript>(kEmojiCount, &log);
  hudChat_ = std::make_unique<HudChat>(*chat_, link, &log);

  rematchScene_.player = &player;
  rematchScene_.popup = popup_.get();
  rematchScene_.log = &log;
  rematchScene_.room = link;
  rematchScene_.practice = info.IsPlayGuest();
  rematchScene_.layout4x3 = cue.settings.screenType == 1;
  rematchScene_.random = draw;
  rematchScene_.clickSound = hud.clickSound;
  // Without a localizer the term itself is shown, so "Wait" stays "Wait".
  rematchScene_.localize = [&hud](const std::string& term) { return hud.localize ? hud.localize(term) : term; };
  rematchScene_.paused = [this] { return pause_->State == pauseState::paused; };
  rematchScene_.setCanPauseOnFinish = [this](bool on) { pause_->canPauseOnFinish = on; };
  rematchScene_.clearBallLists = [&hud, &cue] {
    hud.rows.PlayerBallId.clear();
    hud.rows.OpponentBallId.clear();
    hud.myballType.clear();
    hud.opponentBallType.clear();
    cue.ballSelected = false;
  };
  rematchScene_.setBoostsReset = [&e] {
    if (ShowBoostBtns* panel = e.Context<BoostInstances>().panel) panel->RefreshBoosts();
  };
  // Puts the table back to the state before a break. Clearing endSeen_ arms the check in OnFrame
  // again, so player.win must be 0 by the next frame or the old result would be taken for a new
  // one. Clearing topMaskSet_ has the turn marked afresh, and clearing isGameEnded lets the next
  // result reach hud.GameEnd().
  rematchScene_.restartTable = [this, &e, &hud, &cue, &player] {
    hud.userTouchedScreen = false;
    end_.Reset();
    endSeen_ = false;
    topMaskSet_ = false;
    cue.isGameEnded = false;
    search_->PlayAgain();
    cue.shotHappanedAndCanOpen = true;
    if (player.IsPlayer()) cue.moveAvailable = true;
    if (MatchTable* table = e.FindComponent<MatchTable>())
      if (ComputerOpponent* computer = table->computer()) computer->ResetAI();
    cue.clock_left = cue.clock_right = 30;
    search_->ResetAll();
    hud.isMyTurn = player.IsPlayer();
    if (hud.isMyTurn) hud.EnableBoosts();
    else hud.DisableBoosts();
    e.log().Info(std::string("turn ") + (hud.isMyTurn ? "true" : "false"));
  };
  // The requested name is ignored: the rematch manager asks for "MainLobby", while the scene
  // loaded is "MainLobby0".
  rematchScene_.CScene = [leave](const std::string&) { leave("MainLobby0"); };
  rematch_ = std::make_unique<PlayAgainManager>(rematchScene_);

  searchScene_.info = &info;
  searchScene_.player = &player;
  searchScene_.cue = &cue;
  searchScene_.hud = &hud;
  searchScene_.popup = popup_.get();
  searchScene_.spinner = &spinner_;
  searchScene_.room = room_;
  searchScene_.log = &log;
  searchScene_.oneBall = cue.isOneBall;
  searchScene_.isMyRoom = options.isMyRoom;
  searchScene_.isTutorialShown = options.isTutorialShown;
  searchScene_.noPhysics = options.noPhysics;
  searchScene_.tournamentMeLost = info.IsTournament() && options.tournamentMeLost && options.tournamentMeLost();
  searchScene_.random = draw;
  const TournamentLink& bracketLink = e.Context<TournamentLink>();
  searchScene_.tournamentIsMatch = bracketLink.IsMatch();
  // When the bracket offers meLost, its answer replaces the one taken from the options above.
  // Outside a tournament both give false without calling the callback. The value is sampled once,
  // while wiring, so a loss mark has to be in place before the scene's first frame.
  if (bracketLink.meLost) searchScene_.tournamentMeLost = info.IsTournament() && bracketLink.MeLost();
  searchScene_.GetMatchRoom = bracketLink.matchRoom;
  // The entry fee: an accepted reply lets the start go on, a refused one shows the start-failed panel.
  searchScene_.gameStart = [this, &e] {
    // With no match server there is no reply to wait for, so the start is allowed at once.
    if (MatchServer* server = MatchServerOf(e)) server->GameStart();
    else search_->SetCanStart();
  };
  // These callbacks use search_, which is built a little further down. That holds because the fee
  // request is sent after Wire returns, from OnFirstFrame or through gameStart.
  if (MatchServer* server = MatchServerOf(e)) {
    server->scene().setCanStart = [this] { search_->SetCanStart(); };
    server->scene().showStartFailed = [this] { search_->startFailed = true; };
    server->scene().onGameEnd = [this] { ResultScreen(); };
  }
  searchScene_.youWin = [&hud] { hud.YouWin(); };
  searchScene_.showMatchCanvas = [&e] {
    // Looked up on each call rather than captured, and skipped when the scene has no such handler.
    if (GameUIHandler* ui = e.Context<ShotInstances>().gameUI) {
      ui->ShowPanel();
      ui->OnCanvasGroupChanged(false);
      ui->OnCanvasShow();
    }
  };
  searchScene_.hidePanel = [&e] {
    if (GameUIHandler* ui = e.Context<ShotInstances>().gameUI) ui->HidePanel();
  };
  // Marks the match as running for the watchdog and the pause manager, and withdraws the
  // permission to pause on a finished match that the rematch grants.
  searchScene_.holdStarted = [this] {
    watchdog_->GameState = gameState::Started;
    pause_->canPauseOnFinish = false;
  };
  searchScene_.handleMeLost = [this] { watchdog_->handleMeLost(); };
  searchScene_.sendBallEffectCue = [&e](int cueId) {
    if (CueShotChecker* checker = e.Context<ShotInstances>().cueShotChecker) checker->SendBallEffectCue(cueId);
  };
  searchScene_.syncFrame = [this] {
    if (room_ && room_->hooks.syncFrame) room_->hooks.syncFrame();
  };
  searchScene_.initRack = [&player, &cue, &info, &hud](bool isAI) { player.Init(isAI, cue.isNineBallGame, info, hud); };
  search_ = std::make_unique<SearchOponentAnimation>(searchScene_);

  // The hooks go in last because they call into messages_, search_, watchdog_ and rematch_, which
  // exist by now.
  if (room_) WireRoom(e, *room_);
}

// Routes room events and remote calls to the classes built in Wire. The keys returned by the
// router are kept because OnRemove needs them to unregister.
void OnlineScreens::WireRoom(Engine& e, RoomManager& rm) {
  rm.hooks.setFound = [this] { search_->SetFound(); };
  rm.hooks.gamePlaySetOpponentProfile = [this] { messages_->SetOpponentProfile(); };
  // Both need to know: the watchdog handles the missing opponent during play, and the rematch
  // takes its button away because nobody is left to accept.
  rm.hooks.handlePlayerDisconnected = [this] {
    watchdog_->handlePlayerDisconnected();
    rematch_->OnPlayerLeft();
  };
  rm.hooks.handleRoomDisconnected = [this](bool fromServer) { watchdog_->handleRoomDisconnected(fromServer); };
  MatchCallRouter& router = MatchCalls(e);
  // Two classes share this view name. The chat sees a call when the HUD messages return false for
  // it, so a name known to both would stay with the messages.
  receiverKeys_.push_back(router.Add(match_views::kGamePlayUI, [this](const room::RemoteCall& call) {
    return messages_->OnCall(call) || hudChat_->OnCall(call);
  }));
  receiverKeys_.push_back(
      router.Add(match_views::kPauseManager, [this](const room::RemoteCall& call) { return pause_->OnCall(call); }));
  receiverKeys_.push_back(router.Add(match_views::kPlayAgainManager,
                                     [this](const room::RemoteCall& call) { return rematch_->OnCall(call); }));
}

// endSeen_ is set first, so OnFrame gets here once per rack until restartTable clears it. The
// other device is told when GameEnd1 returns true; a false return sends nothing. A win of 1 sent
// from here shows up as -1 over there.
void OnlineScreens::EndOnce(int win) {
  endSeen_ = true;
  if (end_.GameEnd1(win, &engine().log())) messages_->SendGameEnd(win);
  // Without a server share the result screen shows at once; with one it follows the result's reply.
  if (MatchServerOf(engine()) == nullptr) ResultScreen();
}

// Reached from EndOnce, or from the server's onGameEnd callback when a match server exists. The
// pause manager reads the same Finished state through matchPhase.
void OnlineScreens::ResultScreen() {
  watchdog_->GameState = gameState::Finished;
  search_->StartReverseAnimation();
}

void OnlineScreens::OnFrame() {
  if (!running_) return;
  Engine& e = engine();
  const double dt = e.clock().deltaTime();
  Player& player = e.Context<Player>();
  // A win of 0 means no result yet. Polling here catches a result whichever part of the match set
  // it.
  if (!endSeen_ && player.win != 0) EndOnce(player.win);
  // A second result (both clocks, or a left opponent racing the other device's
  // end) must not turn the recorded one round.
  if (endSeen_ && end_.ended() && player.win != end_.result()) {
    e.log().Warning("match end: a second result was ignored; the first stands");
    // Example: -1 is recorded and a late YouWin sets 1; the value goes back to -1 in the next
    // OnFrame.
    player.win = end_.result();
  }
  // lastTurnMine_ starts false, so when the opponent breaks the first comparison sees no change
  // and the GAMESTARTED test brings the first marking.
  const bool mine = player.IsPlayer();
  // The turn marking (and the chat button with it) starts with the break on
  // both devices, not only on the one whose turn changes first.
  if (mine != lastTurnMine_ || (popup_->GAMESTARTED && !topMaskSet_)) {
    lastTurnMine_ = mine;
    topMaskSet_ = true;
    popup_->UpdateTopMask();
  }
  search_->Update(static_cast<float>(dt));
  spinner_.Update(static_cast<float>(dt));
  popup_->Update(static_cast<float>(dt));
  chat_->Update(static_cast<float>(dt));
  pause_->Update(dt);
  rematch_->Update(dt);
  watchdog_->Update(dt);
}

// The table is live while both the watchdog and the pause manager allow it, so one of them is
// enough to freeze it and both must agree to release it. LateUpdate runs before the flags are
// read, so its decision takes effect in the same frame. SetActive is called on a change alone.
void OnlineScreens::OnFrameEnd() {
  if (!running_) return;
  if (room_) watchdog_->LateUpdate();
  // A frozen table takes no input and runs no clock.
  const bool live = watchdog_->cController && pause_->cController;
  if (tableObject_ != nullptr && tableObject_->activeFlag() != live) tableObject_->SetActive(live);
}

// pause_ exists only once the match is running, hence the test.
void OnlineScreens::OnAppPause(bool paused) {
  if (running_) pause_->OnApplicationPause(paused);
}

// Also works when the first frame found no table: the key list is empty and room_ is null, so
// those steps do nothing.
void OnlineScreens::OnRemove() {
  Engine& e = engine();
  for (int key : receiverKeys_) e.Context<MatchCallRouter>().Remove(key);
  receiverKeys_.clear();
  // The manager is looked up afresh and compared with room_, so the stored pointer is not followed
  // if the manager has already gone.
  if (RoomManager* rm = RoomManagerComponent::Find(e); rm != nullptr && rm == room_) {
    rm->hooks.setFound = nullptr;
    rm->hooks.gamePlaySetOpponentProfile = nullptr;
    rm->hooks.handlePlayerDisconnected = nullptr;
    rm->hooks.handleRoomDisconnected = nullptr;
  }
  OnlineScreenInstances& instances = e.Context<OnlineScreenInstances>();
  // Cleared only while it still points here, so that screens which registered later are left in
  // place. The HUD's remote pointer below follows the same rule.
  if (instances.screens == this) instances.screens = nullptr;
  if (MatchHud* hud = e.Context<ShotInstances>().hud; hud != nullptr && hud->remote == messages_.get()) hud->remote = nullptr;
}

}  // namespace pool
