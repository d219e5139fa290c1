/*
 * Runs the older tournament screens on state shared through the engine's contexts: GlobalInfo
 * carries the chosen tier, Tournament the slots, winners and positions. The tier picker writes the
 * tier; the chart screen reads it for its pictures and room name, resets the visit and then asks
 * for a room. Pair results, simulated or forfeited, leave through the ports and are not written to
 * the winner table here. A port left empty is skipped.
 */
#include "social/legacy_tournament.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "server/global_info.h"
#include "social/avatar_pictures.h"
#include "social/tournament.h"

namespace pool {

namespace {

// The chart screen instance() returns: null before a chart's OnCreate and again after that chart's
// OnRemove.
struct LegacyStatics {
  TournamentChartUI* chart = nullptr;
};

const LegacyTournamentPorts& Ports(Engine& e) { return e.Context<LegacyTournamentPorts>(); }

void Load(Engine& e, const std::string& scene) {
  if (Ports(e).loadScene) Ports(e).loadScene(scene);
}

void Click(Engine& e) {
  if (Ports(e).click) Ports(e).click();
}

// A null object is ignored, and SetActive is called only when the object's own flag would change.
void Show(SceneObject* o, bool on) {
  if (o != nullptr && o->activeFlag() != on) o->SetActive(on);
}

void SetText(Text* t, const std::string& s) {
  if (t != nullptr) t->text = s;
}

// The cast drops the fraction, so 2500.0f prints as "2500"; to_string on the float itself would
// print "2500.000000".
std::string WholeNumber(float value) { return std::to_string(static_cast<int64_t>(value)); }

}  // namespace

// ---------------------------------------------------------------- tier picker

void TournamentLobby::OnFirstFrame() {
  Engine& e = engine();
  GlobalInfo& info = e.Context<GlobalInfo>();
  info.bet_index = 1;
  if (!info.tBet_List.empty()) info.curBet = info.tBet_List.front();
  // Tiers count from 1 and tBet_List from 0. The size check lets a short list leave the remaining
  // buttons as they are.
  for (int k = 1; k <= kTiers && static_cast<size_t>(k) <= info.tBet_List.size(); ++k) {
    SceneObject* button = e.Find("Bet" + std::to_string(k) + "_Button");
    SceneObject* bg = button != nullptr ? button->FindChild("BetBG_Button") : nullptr;
    SceneObject* label = bg != nullptr ? bg->FindChild("Bet_Amount") : nullptr;
    if (label != nullptr) SetText(label->Get<Text>(), WholeNumber(info.tBet_List[static_cast<size_t>(k - 1)].bet_amount));
  }
}

void TournamentLobby::ReturnToMainLobby() { Load(engine(), "MainLobby"); }

void TournamentLobby::PlayButton() { Load(engine(), "TournamentChart"); }

// ---------------------------------------------------------------- slot view

void TournamentUserUI::OnFirstFrame() {
  // The empty() test keeps a row that is already filled from being doubled.
  if (ballTemplate != nullptr && ballParent != nullptr && balls.empty()) {
    for (int k = 0; k < kBalls; ++k) {
      SceneObject& ball = engine().CopyObject(*ballTemplate, ballParent);
      ball.SetActive(false);
      balls.push_back(&ball);
    }
  }
}

void TournamentUserUI::OnFrame() {
  // A quarter-final seat still waiting for its player turns its avatar about the vertical axis.
  if (avatar == nullptr || id >= Tournament::kSeats || !IsBlank()) return;
  Transform& t = avatar->object().transform();
  Vec3 angles = t.localEulerAngles();
  // Scaled by the frame time, so the speed does not depend on the frame rate. A 0.02 s frame adds
  // 14 degrees, and fmod wraps 350 + 14 to 4.
  angles.y = std::fmod(angles.y + kSpinDegreesPerSecond * engine().clock().deltaTime(), 360.0f);
  t.SetLocalEulerAngles(angles);
}

void TournamentUserUI::SetBlankInfo() {
  user_id = 0;
  if (avatar != nullptr) avatar->sprite = AvatarPictures::Of(engine()).LoadSpriteFromAtlas("0", AvatarPictures::kAvatarsAtlas);
  SetText(nickName, "");
  // "x" is the mark IsBlank looks for; the two must change together.
  SetText(level, "x");
}

// The level label is the only record of an empty slot. A view without that label counts as blank,
// so its avatar opens no window.
bool TournamentUserUI::IsBlank() const { return level == nullptr || level->text == "x"; }

void TournamentUserUI::SetInfo(const Profile& profile) {
  user_id = profile.user_id;
  if (avatar != nullptr) {
    AvatarPictures::Of(engine()).LoadAvatarSprite(profile.avatar, *avatar, true);
    avatar->object().transform().SetLocalEulerAngles({0, 0, 0});  // upright again
  }
  SetText(nickName, profile.Nickname);
  // A number in place of "x" ends the blank state, which stops the spin in OnFrame and lets
  // OnClickAvatar through.
  SetText(level, std::to_string(profile.level));
}

void TournamentUserUI::ShowBalls(bool flag) { Show(ballParent, flag); }

void TournamentUserUI::OnClickAvatar() {
  if (IsBlank()) return;
  Engine& e = engine();
  // The clamp keeps an id outside the bracket from indexing past userList.
  const Profile* p = e.Context<Tournament>().userList[static_cast<size_t>(std::clamp(id, 0, Tournament::kSlots - 1))].get();
  int32_t shown = user_id;
  // The local player is tested first, through the shared slot list. Only then does a negative user
  // id mark a computer player: id -120 in slot 5 is shown as -5.
  if (p != nullptr && p->user_id == e.Context<GlobalInfo>().myProfile.user_id) shown = 0;
  else if (user_id < 0) shown = -id;
  // Written before the window is copied, so the chosen player is in place by the time the window
  // exists.
  e.Context<ProfileOpenStatics>().id = shown;
  const SceneObject* window = mobileLayout ? mobileProfileWindow : profileWindow;
  if (window == nullptr) {
    e.log().Warning("tournament: no profile window to open");
    return;
  }
  e.CopyObject(*window).name = "ProfileWindow";
}

// ---------------------------------------------------------------- computer pairs

SimulatedPair SimulatePair(int32_t pair, double elapsed, std::mt19937& random) {
  // Every draw comes from the caller's generator in a fixed order, so the same seed with the same
  // number of caught-up balls repeats the plan.
  auto uniform = [&random](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
  auto between = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  std::array<std::vector<int32_t>, 2> groups;
  for (int32_t n = 1; n <= 7; ++n) {
    groups[0].push_back(n);
    groups[1].push_back(n + 8);
  }
  for (auto& g : groups) std::shuffle(g.begin(), g.end(), random);
  // Balls that would have fallen by now: one every 3 s after the first 5 s.
  int caughtUp = std::max(0, static_cast<int>(std::floor((elapsed - 5) / 3)));
  SimulatedPair out;
  std::array<int32_t, 2> potted{0, 0};
  double at = 0;
  // Stops as soon as either side has seven. The same limit in the inner loop cuts a turn short, so
  // n below stays within 0..6.
  for (int side = 0; potted[0] < 7 && potted[1] < 7; side ^= 1) {
    const int turn = between(1, 4);
    for (int k = 0; k < turn && potted[static_cast<size_t>(side)] < 7; ++k) {
      // Caught-up balls come first and leave `at` at 0. With 20 s elapsed there are floor(15 / 3)
      // = 5 of them; below 8 s there are none.
      if (caughtUp > 0) --caughtUp;
      else at += uniform(2.5, 4.0);
      const int32_t n = potted[static_cast<size_t>(side)]++;
      // Pair 1 owns slots 2 and 3. The count sent is n + 1 because n is the number potted before
      // this ball.
      out.balls.push_back({at, 2 * pair + side, n + 1, groups[static_cast<size_t>(side)][static_cast<size_t>(n)]});
    }
  }
  out.resultAt = at;
  out.winning = 2 * pair + between(0, 1);
  return out;
}

// ---------------------------------------------------------------- pair view

void TournamentPanelUI::ShowResult(int32_t winning) {
  Show(winnerText, true);
  for (size_t k = 0; k < user.size(); ++k) {
    TournamentUserUI* u = user[k];
    if (u == nullptr) continue;
    // `winning` is a bracket slot, so it is compared with the view's id and not with its index k.
    if (u->frame != nullptr && u->id != winning) u->frame->alpha = 0.5f;
    u->ShowBalls(false);
  }
}

void TournamentPanelUI::RandomBalls() {
  Engine& e = engine();
  const Tournament& t = e.Context<Tournament>();
  // The range test must stand before winner[id] is read. A winner of -1 means undecided, and
  // simulating_ refuses a second run while one is going.
  if (simulating_ || id < 0 || id >= Tournament::kBlocks || t.winner[static_cast<size_t>(id)] != -1) return;
  const auto& a = t.userList[static_cast<size_t>(2 * id)];
  const auto& b = t.userList[static_cast<size_t>(2 * id + 1)];
  if (!a || !b || a->user_id >= 0 || b->user_id >= 0) return;
  std::mt19937 random(seed);
  const double now = static_cast<double>(e.clock().micros()) / 1e6;
  // Set ahead of the start, because Simulate is what clears it.
  simulating_ = true;
  StartRoutine(Simulate(SimulatePair(id, now - t.roomTime, random)));
}

// The plan is taken by value so that the coroutine owns it across its waits; the caller's
// temporary is gone by then.
Routine TournamentPanelUI::Simulate(SimulatedPair plan) {
  double waited = 0;
  for (const SimulatedBall& ball : plan.balls) {
    // Waits are differences between times: balls at 3.0 and 6.5 wait 3.0 s, then 3.5 s. Balls
    // sharing a time go out without a wait.
    if (ball.at > waited) {
      co_await Wait(static_cast<float>(ball.at - waited));
      waited = ball.at;
    }
    if (const auto& send = Ports(engine()).sendBalls) send(ball.slot, ball.count, ball.ball);
  }
  simulating_ = false;
  // Checked again because the pair may have been decided during the waits.
  if (engine().Context<Tournament>().winner[static_cast<size_t>(id)] != -1) co_return;
  // The winner of pair `id` moves to slot id + 8, so pair 1 fills slot 9.
  if (const auto& send = Ports(engine()).sendWinner) send(id + 8, plan.winning);
}

// ---------------------------------------------------------------- champion view

void TournamentWinnerUI::OnFirstFrame() {
  Engine& e = engine();
  const GlobalInfo& info = e.Context<GlobalInfo>();
  // Without a champion the name, level and avatar stay untouched, but the prize and cue are still
  // set.
  if (const Profile* champion = e.Context<Tournament>().userList[Tournament::kChampionSlot].get()) {
    if (avatar != nullptr) AvatarPictures::Of(e).LoadAvatarSprite(champion->avatar, *avatar, true);
    SetText(name, champion->Nickname);
    SetText(level, std::to_string(champion->level));
  }
  SetText(coinValue, WholeNumber(info.curBet.prize_amount));
  if (cue != nullptr) cue->sprite = "Materials/Tournament cues/TCue" + std::to_string(info.bet_index);
}

// ---------------------------------------------------------------- the screen

TournamentChartUI* TournamentChartUI::instance(Engine& engine) { return engine.Context<LegacyStatics>().chart; }

void TournamentChartUI::OnCreate() { engine().Context<LegacyStatics>().chart = this; }

void TournamentChartUI::OnRemove() {
  // Only the registered chart clears the entry, so removing an older chart leaves a newer one in
  // place.
  if (engine().Context<LegacyStatics>().chart == this) engine().Context<LegacyStatics>().chart = nullptr;
}

void TournamentChartUI::OnFirstFrame() {
  Engine& e = engine();
  const GlobalInfo& info = e.Context<GlobalInfo>();
  const std::string tier = std::to_string(info.bet_index);
  if (prizeImage != nullptr) prizeImage->sprite = "Materials/Prizes/PrizeCoin" + WholeNumber(info.curBet.prize_amount);
  if (cueImage != nullptr) cueImage->sprite = "Materials/Tournament cues/TCue" + tier;
  if (cupImage != nullptr) cupImage->sprite = "Materials/Tournament cups/TCupImage" + tier;
  Init();
  // A TournamentMatch of 0 names the room by tier, such as "Tournament_2"; otherwise the name
  // comes from the tournament's own id.
  const Tournament& t = e.Context<Tournament>();
  // The older screens' rooms never share a name with the live bracket's quarter-final rooms.
  const std::string room = t.TournamentMatch == 0 ? "Tournament_" + tier : Tournament::StageRoom(t.t_id);
  if (Ports(e).joinOrCreate) Ports(e).joinOrCreate(room, Tournament::kSeats);
}

void TournamentChartUI::Init() {
  Engine& e = engine();
  Tournament& t = e.Context<Tournament>();
  t.cn = -1;
  t.IsMatch = false;
  e.Context<GlobalInfo>().game_type = static_cast<int32_t>(GameType::TournamentChart);
}

void TournamentChartUI::ShowFinal() {
  Show(winnerUI, true);
  Show(coinEffect, true);
  Show(fireWork, true);
  StartRoutine(FinalEffects());
}

// Counted from ShowFinal, the coins drop at 1.5 s, the fireworks stop at 3.0 s, and at 4.2 s the
// coins stop and the back button appears.
Routine TournamentChartUI::FinalEffects() {
  co_await Wait(1.5f);
  Show(coinDropEffect, true);
  co_await Wait(1.5f);
  Show(fireWork, false);
  co_await Wait(1.2f);
  Show(coinDropEffect, false);
  Show(backtoMainBtn, true);
}

void TournamentChartUI::OnWinner() { Load(engine(), "MainLobby"); }

void TournamentChartUI::BacktoLobby() {
  Engine& e = engine();
  Click(e);
  Tournament& t = e.Context<Tournament>();
  // Equal positions mark a player already out, and a negative pos means no seat; neither has a
  // pair to give away.
  if (t.opponentPos != t.winPos && t.pos >= 0) {
    // As the live forfeit: the partner wins the pair.
    const int32_t opp = t.CalcOpponentPos();
    t.opponentPos = opp;
    // The partner's next slot is where the result is recorded: with partner 11 that is slot 13.
    // Both ports get the same two numbers.
    if (Tournament::ValidResult(Tournament::NextSlot(opp), opp)) {
      if (Ports(e).reportWinner) Ports(e).reportWinner(Tournament::NextSlot(opp), opp);
      if (Ports(e).sendWinner) Ports(e).sendWinner(Tournament::NextSlot(opp), opp);
    }
  }
  // Reached with or without a forfeit, and only after the result has gone to the ports.
  Load(e, "MainLobby");
}

}  // namespace pool
