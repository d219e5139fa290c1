/*
 * Runs one match's dealings with the game server as a small state machine: Idle, StartSent,
 * Started, Ended. GameStart asks for the entry fee, and RecvGameStart lets the table go or puts
 * the state back to Idle. GameEnd1 counts the result and sends it; a reply, a failure or the
 * timeout in Update then leads to OnGameEnd, where only the first of them shows the result screen.
 * MatchServerComponent builds the object with the scene, drives it when no online screens do, and
 * detaches it on removal, while a shared pointer keeps it reachable for late replies.
 */
#include "match/match_server.h"

#include "core/log.h"
#include "engine/engine.h"
#include "engine/preferences.h"
#include "match/match_table.h"
#include "match/online_screens.h"
#include "rules/player.h"
#include "server/global_info.h"

namespace pool {

// ---- MatchServer ------------------------------------------------------------------------

void MatchServer::Detach() {
  // Only hooks that may reach into the scene are cleared. The notices, levelCompleted and the
  // state pointers stay, because RecvGameEnd still uses them when the reply comes after the scene.
  s_.setCanStart = nullptr;
  s_.showStartFailed = nullptr;
  s_.sendBallEffectCue = nullptr;
  s_.onGameEnd = nullptr;
  s_.showLevelUpEffect = nullptr;
  s_.setWinner = nullptr;
  s_.tournamentStage = nullptr;
}

void MatchServer::Warn(const std::string& text) const {
  if (s_.log) s_.log->Warning("match server: " + text);
}

void MatchServer::Note(const std::string& text) const {
  if (s_.log) s_.log->Info("match server: " + text);
}

// Tournament matches are where this and ChargesFee differ: they are reported here but pay no fee
// there. Both need s_.info to be set.
bool MatchServer::Reported() const {
  const GlobalInfo& info = *s_.info;
  if (s_.sharedDevice) return false;
  return info.IsPlay1vs1() || info.IsFriendMatch() || info.IsTournament();
}

bool MatchServer::ChargesFee() const {
  return !s_.sharedDevice && (s_.info->IsPlay1vs1() || s_.info->IsFriendMatch());
}

void MatchServer::GameStart() {
  if (state_ == State::StartSent || state_ == State::Started) {
    // The fee is taken once a match, however often the start is asked for.
    Note("the entry fee of this match is already on its way or taken");
    return;
  }
  // The state changes before anything is sent, so a second call while the reply is pending stops
  // at the check above. From Ended the call goes through and starts afresh with cleared flags.
  state_ = State::StartSent;
  resultSent_ = replyReceived_ = resultShown_ = waiting_ = false;
  waited_ = 0;
  if (!s_.oneBall && s_.sendBallEffectCue) s_.sendBallEffectCue(s_.info->myProfile.cue_id);
  Net* net = s_.server.Hub();
  RequestContext* ctx = s_.server.Context();
  // With no fee to charge, or no server to ask, setCanStart runs inside this very call, so callers
  // have to install that hook beforehand.
  if (!ChargesFee() || net == nullptr || ctx == nullptr) {
    if (ChargesFee()) Warn("no game server: the match is played without an entry fee and unreported");
    state_ = State::Started;
    if (s_.setCanStart) s_.setCanStart();
    return;
  }
  ++gameStartsSent;
  // The request gets a weak pointer, so it does not keep this object alive; some shared_ptr has to
  // own it until the reply.
  net->SendMsg(std::make_unique<Game::GameStart>(*ctx, weak_from_this()));
}

void MatchServer::RecvGameStart(int status, Game::GameStart& php) {
  if (state_ != State::StartSent) {
    Warn("an entry-fee reply no start asked for was dropped");
    return;
  }
  // The coins are not changed here: the balance in the note has already been lowered when the
  // reply arrives, e.g. 1000 less a subCoin of 150 reads 850.
  if (status == 1 && php.subCoin > 0) {
    state_ = State::Started;
    Note("entry fee " + std::to_string(php.subCoin) + " taken; coins now " + std::to_string(s_.info->coin));
    if (s_.setCanStart) s_.setCanStart();
    return;
  }
  // Refused, failed or free: the match stays unstarted.
  state_ = State::Idle;
  Warn(status == 1 ? "the game server charged no entry fee; the match does not start"
                   : "the entry fee could not be taken; the match does not start");
  if (!s_.info->IsPlayGuest() && s_.showStartFailed) s_.showStartFailed();
}

void MatchServer::GameEnd1(int win0) {
  Player& player = *s_.player;
  GlobalInfo& info = *s_.info;
  player.win = win0;
  if (s_.setWinner) s_.setWinner(win0);
  ++info.playCnt;
  if (win0 == 1) ++info.winCnt;
  const bool practice = info.IsPlayGuest();
  if (win0 == 1 && !practice && s_.prefs != nullptr) {
    const int32_t wins = s_.prefs->GetInt(kWinCountForSpin) + 1;
    s_.prefs->SetInt(kWinCountForSpin, wins);
    s_.prefs->Save();
    if (s_.checkWheelSpin) s_.checkWheelSpin(info.myProfile.level, wins);
  }
  Net* net = s_.server.Hub();
  RequestContext* ctx = s_.server.Context();
  // Read before the next line overwrites the state. A tournament counts as charged even from Idle,
  // since it owes no fee here; a random match counts only from Started.
  const bool charged = state_ == State::Started || !ChargesFee();
  state_ = State::Ended;
  if (!Reported() || net == nullptr || ctx == nullptr || !charged) {
    // A match that never started (its fee refused) has no result to report.
    if (Reported() && !charged) Warn("the match never started; its result is not reported");
    else if (Reported()) Warn("no game server: the result is not reported");
    OnGameEnd();
    return;
  }
  const int32_t stage = s_.tournamentStage ? s_.tournamentStage() : 0;
  resultSent_ = true;
  waiting_ = true;
  waited_ = 0;
  ++gameEndsSent;
  net->SendMsg(std::make_unique<Game::GameEnd>(*ctx, weak_from_this(), win0, static_cast<int32_t>(player.trophy),
                                               stage));
  // The computer's result mirrors the local one: win0 1 sends 0, win0 -1 sends 1. This request
  // carries no pointer to this object, so the result screen hangs on GameEnd alone.
  if (s_.computerOpponent || player.player_type == PLAYER_TYPE::STANDALONE || player.IsAI())
    net->SendMsg(std::make_unique<Game::GameEndAI>(*ctx, info.opponentProfile.user_id, win0 != 1 ? 1 : 0, win0,
                                                   stage));
}

// There is no check of resultShown_: an answer after the timeout still marks trophies and queues
// notices, and only the OnGameEnd at the end does nothing.
void MatchServer::RecvGameEnd(Game::GameEnd& php) {
  replyReceived_ = true;
  waiting_ = false;
  curPhp = GameEndReply{php.coin_bonus, php.mis_id,     php.cup_id,   php.cash_bonus,    php.levelBonus,
                        php.level,      php.rankBonus,  php.rankBonusType, php.rank};
  GlobalInfo& info = *s_.info;
  if (curPhp.coin_bonus > 0) {
    if (curPhp.mis_id >= 1 && curPhp.mis_id <= static_cast<int32_t>(info.trophyList.size())) {
      // Trophy ids count from 1, the list from 0: id 16 sets index 15.
      info.trophyList[static_cast<size_t>(curPhp.mis_id - 1)] = true;
      if (s_.notices.trophy) s_.notices.trophy(curPhp.mis_id, curPhp.coin_bonus);
    } else {
      Warn("a trophy " + std::to_string(curPhp.mis_id) + " outside 1..16 was dropped");
    }
  }
  ShowCup();
  ShowLevelUp();
  ShowRankup();
  OnGameEnd();
}

void MatchServer::ShowCup() {
  if (curPhp.cup_id > 0 && s_.notices.cup) s_.notices.cup(curPhp.cup_id, curPhp.cash_bonus);
}

void MatchServer::ShowLevelUp() {
  if (curPhp.levelBonus <= 0) return;
  if (s_.levelCompleted) s_.levelCompleted(curPhp.level);
  if (s_.notices.levelUp) s_.notices.levelUp(curPhp.level, curPhp.levelBonus, false);
}

void MatchServer::ShowRankup() {
  ShowLevelUpEffect(false);
  // The rank the reply brings: the profile's may not have been raised with it.
  if (curPhp.rankBonus > 0 && s_.notices.rankUp)
    s_.notices.rankUp(curPhp.rank, curPhp.rankBonus, curPhp.rankBonusType == 1);
}

void MatchServer::RecvGameEndFailed(Game::GameEnd&) {
  waiting_ = false;
  Warn("the result was not recorded by the game server; the match ends without its notices");
  OnGameEnd();
}

void MatchServer::OnGameEnd() {
  if (resultShown_) return;
  // Set before the hook runs, so a hook that leads back here cannot show the screen twice. After
  // Detach the flag is still set, with no hook to call.
  resultShown_ = true;
  waiting_ = false;
  if (s_.onGameEnd) s_.onGameEnd();
  ShowLevelUpEffect(false);
}

void MatchServer::Update(double dt) {
  if (!waiting_) return;
  waited_ += dt;
  if (waited_ < kGameEndWaitSeconds) return;
  Warn("no answer to the result after " + std::to_string(static_cast<int>(kGameEndWaitSeconds)) +
       " s; the result screen shows without it");
  OnGameEnd();
}

// ---- MatchServerComponent -----------------------------------------------------------------

MatchServer* MatchServerOf(Engine& engine) { return engine.Context<MatchServerInstances>().live; }

void MatchServerComponent::OnCreate() {
  Engine& e = engine();
  MatchServerScene scene;
  scene.info = &e.Context<GlobalInfo>();
  scene.player = &e.Context<Player>();
  scene.prefs = &e.prefs();
  scene.log = &e.log();
  scene.server = e.Context<GameServerLink>();
  const ShotSettings& next = e.Context<NextMatch>().settings;
  scene.computerOpponent = next.computerOpponent;
  scene.oneBall = next.setup.isOneBall;
  scene.sharedDevice = next.hotSeat;
  const MatchServerHooks& hooks = e.Context<MatchServerHooks>();
  scene.levelCompleted = hooks.levelCompleted;
  scene.checkWheelSpin = hooks.checkWheelSpin;
  scene.notices = hooks.notices;
  scene.sendBallEffectCue = [&e](int32_t cueId) {
    if (CueShotChecker* checker = e.Context<ShotInstances>().cueShotChecker) checker->SendBallEffectCue(cueId);
  };
  server_ = std::make_shared<MatchServer>(std::move(scene));
  MatchServerInstances& instances = e.Context<MatchServerInstances>();
  instances.current = server_;
  instances.live = server_.get();
}

void MatchServerComponent::OnFirstFrame() {
  Engine& e = engine();
  // The online screens carry the start and the end of a match against a person.
  if (e.FindComponent<OnlineScreens>() != nullptr) return;
  const ShotInstances& shot = e.Context<ShotInstances>();
  if (shot.cueController == nullptr || shot.hud == nullptr) return;
  driving_ = true;
  CueController& cue = *shot.cueController;
  MatchHud& hud = *shot.hud;
  if (!server_->ChargesFee()) {
    server_->GameStart();
    return;
  }
  // The table waits for the fee.
  cue.started = false;
  // Both hooks go in before GameStart, which calls setCanStart at once when no server is there;
  // set later, the table would stay held. MatchTable's own first frame sets started to true, so
  // the hold works only if it comes after that.
  server_->scene().setCanStart = [&cue] { cue.started = true; };
  server_->scene().showStartFailed = [&hud] {
    hud.startFailed = true;
    hud.ShowPopupMessage0("The match could not start");
  };
  server_->GameStart();
}

void MatchServerComponent::OnFrame() {
  Engine& e = engine();
  server_->Update(e.clock().deltaTime());
  if (!driving_ || endSeen_) return;
  const Player& player = e.Context<Player>();
  if (player.win == 0) return;
  endSeen_ = true;
  // Practice and a shared device show the result without counting or reporting it.
  if (!server_->Reported() && (e.Context<GlobalInfo>().IsPlayGuest() || server_->scene().sharedDevice))
    server_->OnGameEnd();
  else
    server_->GameEnd1(player.win);
}

void MatchServerComponent::OnRemove() {
  MatchServerInstances& instances = engine().Context<MatchServerInstances>();
  // live is cleared only if it is still this scene's, as a newer scene may have put its own there.
  // current is left alone for late replies.
  if (instances.live == server_.get()) instances.live = nullptr;
  if (server_) server_->Detach();
}

}  // namespace pool
