/*
 * Draws a running match and hands the player's pointer to it. OnCreate builds the HUD widgets
 * once, most of them hidden; after that OnFrame routes each press to the HUD, the spin ball or the
 * table's TouchState, and OnFrameEnd redraws everything from the cue controller, the MatchHud and
 * the player's state. Table lines and balls go into the shared SceneView, where this view removes
 * its own lines before adding new ones. World positions become widget positions through the
 * WorldView camera, so that is set before anything is built. The scene registration at the end
 * puts the view together with the table and the other match screens.
 */
#include "match/window/match_view.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/widgets.h"
#include "match/online_screens.h"
#include "match/tutorial_component.h"
#include "match/turn_clock.h"
#include "match/window/boost_panel_view.h"
#include "match/window/online_match_view.h"
#include "physics/table_geometry.h"
#include "rules/player.h"
#include "server/global_info.h"
#include "shot/aim_guide.h"

namespace pool {
namespace {

// A value outside the three levels gives an empty string, not null, so the caller can append it as
// it is.
const char* LevelText(AI_LEVEL level) {
  switch (level) {
    case AI_LEVEL::HIGH_LEVEL: return "High";
    case AI_LEVEL::MEDIUM_LEVEL: return "Medium";
    case AI_LEVEL::LOW_LEVEL: return "Low";
  }
  return "";
}

}  // namespace

// The sign of win tells the side: above zero the first player, below zero the second, and zero an
// undecided match, which gives empty texts. A win of 1 after one shot of nine-ball against a
// medium computer gives "You win!" and "9-Ball against the computer (Medium), 1 shot".
ResultTexts MatchResultTexts(const ShotSettings& settings, int win, int shots) {
  ResultTexts r;
  const bool practice = settings.computerOpponent;
  if (win == 0) return r;
  if (practice)
    r.title = win > 0 ? "You win!" : "You lose!";
  else
    r.title = win > 0 ? "Player 1 wins" : "Player 2 wins";
  // Nine-ball is tested before one-ball, and a setup with neither flag counts as 8-Ball.
  std::string game = settings.setup.isNineBallGame ? "9-Ball" : settings.setup.isOneBall ? "1-Ball" : "8-Ball";
  if (practice) game += std::string(" against the computer (") + LevelText(settings.computer.ai_level) + ")";
  r.detail = game + ", " + std::to_string(shots) + (shots == 1 ? " shot" : " shots");
  return r;
}

// Rounds up, so 4.2 seconds read "5" and "0" appears only when the time is used up. Time below
// zero counts as zero. The warning is judged on the unrounded time.
ClockLabel TurnClockLabel(float secondsLeft) {
  const float left = std::max(0.0f, secondsLeft);
  ClockLabel label;
  label.text = std::to_string(static_cast<int>(std::ceil(left)));
  label.warning = left <= kTurnWarningSeconds;
  return label;
}

// Places a child by its lower left corner, measured from the lower left corner of the parent, with
// y growing upward. The builders' coordinates in this class rest on that.
SceneObject& MatchView::Widget(SceneObject& parent, const std::string& name, Vec2 at, Vec2 size) {
  SceneObject& go = engine().CreateObject(name, &parent);
  LayoutRect& rt = go.rect();
  // With both anchors and the pivot on one corner, offset is simply the place of the widget's
  // corner and sizeAdjust its size.
  rt.anchorFrom = rt.anchorTo = rt.pivot = {0, 0};
  rt.offset = at;
  rt.sizeAdjust = size;
  return go;
}

// The result depends on the camera of the moment, so positions taken from it while building hold
// just as long as the camera stays as it is.
Vec2 MatchView::ScreenOf(Vec3 world) const {
  Vec2 p = engine().Context<WorldView>().TableToScreen(world);
  return {p.x, p.y};
}

Text* MatchView::AddText(SceneObject& parent, const std::string& name, Vec2 at, Vec2 size, float fontSize) {
  Text& t = Widget(parent, name, at, size).Add<Text>();
  t.fontSize = fontSize;
  return &t;
}

// Makes a hidden picture at the height of the ball rows. DrawRows gives it a sprite and switches
// it on; the pocket markers start from the same slot and are placed and sized by DrawMarkers.
Image* MatchView::AddBallSlot(SceneObject& canvas, const std::string& name, float x) {
  SceneObject& go = Widget(canvas, name, {x, kRowY}, {kRowBall, kRowBall});
  Image& img = go.Add<Image>();
  img.raycastTarget = false;
  go.SetActive(false);
  return &img;
}

// Each button starts at 200 by 64. Its label is a child called by the button's name with "Label"
// added, and callers that resize the button find it by that name and must resize it too.
SceneObject* MatchView::AddButton(SceneObject& parent, const std::string& name, Vec2 at, const std::string& label,
                                  std::function<void()> onClick) {
  SceneObject& go = Widget(parent, name, at, {200, 64});
  Image& img = go.Add<Image>();
  img.sprite = "rounded";
  img.type = Image::Type::Sliced;
  img.color = Color::Bytes(245, 184, 51);
  go.Add<Button>().onClick.Listen(std::move(onClick));
  Text& t = Widget(go, name + "Label", {0, 0}, {200, 64}).Add<Text>();
  t.text = label;
  t.fontSize = 26;
  t.bold = true;
  t.color = Color::Bytes(25, 25, 25);
  // The label covers the whole button, so it is left out of raycasts and the press lands on the
  // button itself.
  t.raycastTarget = false;
  return &go;
}

void MatchView::OnCreate() {
  Engine& e = engine();
  // Set before the builders run: the AI label, the power bar and the spin ball get their places
  // from ScreenOf, which reads this camera.
  e.Context<WorldView>().camera = Camera::TopDown(kCameraHalfHeight);
  e.Context<WorldView>().scene.show_table = true;
  SceneObject& canvas = e.CreateObject("MatchHudCanvas");
  canvas.Add<Canvas>().drawOrder = 1;
  // The in-match pieces sit in one group that the match end fades out; the
  // result panel stays outside it.
  inMatch_ = &Widget(canvas, "InMatchCanvas", {0, 0}, {1280, 720});
  inMatchFade_ = &inMatch_->Add<FadeGroup>();
  // In this order: the objects are made (and found) in it.
  BuildMessages(*inMatch_);
  BuildBallRows(*inMatch_);
  BuildPocketMarkers(*inMatch_);
  BuildPowerBar(*inMatch_);
  BuildSpinBall(*inMatch_);
  BuildClocks(*inMatch_);
  BuildExit(*inMatch_);
  BuildHints(*inMatch_);
  // Also built outside the group, so the fade does not touch the tutorial's panels and texts.
  BuildTutorial(canvas);
  BuildResultPanel(canvas);
}

void MatchView::OnRemove() {
  // The next scene (the lobby) covers the table: nothing of the match stays drawn.
  SceneView& scene = engine().Context<WorldView>().scene;
  // The scene keeps bare pointers to line members of this view, so they have to leave it before
  // the view is gone.
  RemoveOwnLines(scene);
  scene.balls.clear();
  scene.cue.visible = false;
  scene.show_table = false;
}

// The texts start empty and Draw fills them each frame. An empty string is how a message is
// hidden, so these objects are not switched off.
void MatchView::BuildMessages(SceneObject& canvas) {
  turnText_ = AddText(canvas, "TurnText", {440, 676}, {400, 40}, 28);
  centreText_ = AddText(canvas, "CentreMessage", {340, 330}, {600, 60}, 40);
  bottomText_ = AddText(canvas, "BottomMessage", {240, 8}, {800, 36}, 24);
  waitingText_ = AddText(canvas, "WaitingForOpponent", {340, 270}, {600, 44}, 28);
  handHint_ = AddText(canvas, "PowerBarHint", {1000, 560}, {270, 36}, 22);
  const Vec2 level = ScreenOf(MatchTable::kAILevelButtonAt);
  // Half the label's 80 by 28 is taken off, which centres it on the button's point.
  aiLevelText_ = AddText(canvas, "AILevel", {level.x - 40, level.y - 14}, {80, 28}, 18);
  playerTimeText_ =
      AddText(canvas, "PlayerTournamentTime", {kPlayerClockAt.x - 36, kPlayerClockAt.y - 30}, {120, 28}, 22);
  opponentTimeText_ =
      AddText(canvas, "OpponentTournamentTime", {kOpponentClockAt.x - 36, kOpponentClockAt.y - 30}, {120, 28}, 22);
  // Texts never take a touch from the table under them.
  for (Text* t : {turnText_, centreText_, bottomText_, waitingText_, handHint_, aiLevelText_, playerTimeText_,
                  opponentTimeText_})
    t->raycastTarget = false;
}

// The clocks: a dark disc and a fill that empties as the turn's 30 s run,
// with the whole seconds left over it.
void MatchView::BuildClocks(SceneObject& canvas) {
  // Index 0 is the player and 1 the opponent, the same order as the HUD's clocks and the two times
  // DrawClocks reads.
  const std::array<Vec2, 2> at{kPlayerClockAt, kOpponentClockAt};
  const std::array<const char*, 2> names{"PlayerClock", "OpponentClock"};
  for (size_t i = 0; i < 2; ++i) {
    SceneObject& clock = Widget(canvas, names[i], at[i], {kClockSize, kClockSize});
    Image& back = clock.Add<Image>();
    back.sprite = "circle";
    back.color = Color::Bytes(20, 20, 20, 220);
    back.raycastTarget = false;
    // Four points smaller on each side, so the dark disc stays visible as a rim around the fill.
    Image& fill = Widget(clock, std::string(names[i]) + "Fill", {4, 4}, {kClockSize - 8, kClockSize - 8}).Add<Image>();
    fill.sprite = "circle";
    fill.type = Image::Type::Filled;
    fill.fillMethod = Image::FillMethod::Radial360;
    fill.raycastTarget = false;
    Text* seconds = AddText(clock, std::string(names[i]) + "Seconds", {0, 0}, {kClockSize, kClockSize}, 22);
    seconds->bold = true;
    seconds->raycastTarget = false;
    clock.SetActive(false);
    clock_[i] = &clock;
    clockFill_[i] = &fill;
    clockSeconds_[i] = seconds;
  }
}

// The exit button, and the menu it opens: leaving counts as a loss.
void MatchView::BuildExit(SceneObject& canvas) {
  exitButton_ = AddButton(canvas, "ExitButton", {16, 12}, "Exit", [this] {
    // The HUD is looked up at the press and may be absent, in which case the press does nothing.
    // The callback only tells the HUD; DrawExit then shows the menu from the HUD's own flag.
    if (MatchHud* hud = engine().Context<ShotInstances>().hud) hud->ExitFromGame();
  });
  // AddButton gives one fixed size, so the button and its label are both brought to the smaller
  // one here.
  exitButton_->rect().sizeAdjust = kExitButtonSize;
  exitButton_->FindChild("ExitButtonLabel")->rect().sizeAdjust = kExitButtonSize;
  // Fine aim: the touch point snaps to a grid and a cursor glides after it.
  fineAimButton_ = AddButton(canvas, "FineAimButton", {16, 72}, "Fine aim", [this] {
    if (CueController* cue = engine().Context<ShotInstances>().cueController) cue->SetSensitive();
  });
  fineAimButton_->rect().sizeAdjust = kExitButtonSize;
  fineAimButton_->FindChild("FineAimButtonLabel")->rect().sizeAdjust = kExitButtonSize;
  fineAimButton_->FindChild("FineAimButtonLabel")->Get<Text>()->fontSize = 20;
  exitMenu_ = &Widget(canvas, "ExitMenu", {400, 230}, {480, 260});
  Image& panel = exitMenu_->Add<Image>();
  panel.sprite = "rounded";
  panel.type = Image::Type::Sliced;
  panel.color = Color::Bytes(40, 22, 12, 240);
  Text* ask = AddText(*exitMenu_, "ExitMenuTitle", {20, 170}, {440, 60}, 34);
  ask->text = "Leave the match?";
  ask->bold = true;
  Text* note = AddText(*exitMenu_, "ExitMenuNote", {20, 120}, {440, 40}, 22);
  note->text = "Leaving counts as a loss.";
  AddButton(*exitMenu_, "ExitConfirm", {30, 24}, "Leave", [this] {
    if (MatchHud* hud = engine().Context<ShotInstances>().hud) hud->ExitFinal();
  });
  AddButton(*exitMenu_, "ExitCancel", {250, 24}, "Stay", [this] {
    if (MatchHud* hud = engine().Context<ShotInstances>().hud) hud->CloseExitMenu();
  });
  // DrawExit opens it once the HUD's exitMenu flag is set.
  exitMenu_->SetActive(false);
}

void MatchView::BuildTutorial(SceneObject& canvas) {
  // Finds the tutorial at the time of the press. The widgets are built in every match, while the
  // component, or its one-ball part, may not be there; null then makes the press do nothing.
  auto overlay = [this]() -> OneBallTutorial* {
    TutorialComponent* t = engine().FindComponent<TutorialComponent>();
    return t ? t->oneBall() : nullptr;
  };
  tutorialStart_ = &Widget(canvas, "TutorialStartPanel", {400, 250}, {480, 220});
  Image& startBack = tutorialStart_->Add<Image>();
  startBack.sprite = "rounded";
  startBack.type = Image::Type::Sliced;
  startBack.color = Color::Bytes(20, 40, 70, 235);
  Text* welcome = AddText(*tutorialStart_, "TutorialWelcome", {20, 120}, {440, 80}, 30);
  welcome->text = "Pot the ball to learn the game";
  welcome->bold = true;
  AddButton(*tutorialStart_, "TutorialStart", {140, 30}, "Start", [overlay] {
    if (OneBallTutorial* o = overlay()) o->StartGame();
  });
  // Like the popup below, shown by DrawTutorial when the tutorial's state asks for it.
  tutorialStart_->SetActive(false);
  tutorialText_ = AddText(canvas, "TutorialInstruction", {340, 560}, {600, 50}, 28);
  tutorialText_->bold = true;
  tutorialComplete_ = &Widget(canvas, "TutorialCompletePopup", {400, 250}, {480, 220});
  Image& doneBack = tutorialComplete_->Add<Image>();
  doneBack.sprite = "rounded";
  doneBack.type = Image::Type::Sliced;
  doneBack.color = Color::Bytes(20, 70, 40, 235);
  Text* done = AddText(*tutorialComplete_, "TutorialDone", {20, 120}, {440, 80}, 32);
  done->text = "Well played! Now a real match.";
  done->bold = true;
  AddButton(*tutorialComplete_, "TutorialPlay", {140, 30}, "Play", [this] {
    if (TutorialComponent* t = engine().FindComponent<TutorialComponent>()) t->ReloadGame();
  });
  tutorialComplete_->SetActive(false);
}

// Shows the tutorial's panels and its one line of instruction. Without a tutorial both panels stay
// hidden and the text is empty, so it can run in every match.
void MatchView::DrawTutorial() {
  TutorialComponent* t = engine().FindComponent<TutorialComponent>();
  const OneBallTutorial* o = t ? t->oneBall() : nullptr;
  const GameUIHandler* ui = engine().Context<ShotInstances>().gameUI;
  // The panel goes at the start button's press (its shrink is not drawn).
  const bool start = o && o->startTutorial && !o->instructionParent && o->startTutorialScale >= 1;
  if (tutorialStart_->activeFlag() != start) tutorialStart_->SetActive(start);
  const bool complete = ui && ui->mTutorialCompletePopup;
  if (tutorialComplete_->activeFlag() != complete) tutorialComplete_->SetActive(complete);
  std::string text;
  // A foul message goes before the instructions, and among those the latest step is tested first:
  // with the first and second flags both set, the text is the one about turning the cue.
  if (o && o->FoulMessage) text = "Missed! Touch the table to try again";
  else if (o && o->instructionParent && o->thirdInstruction) text = "Pull the bar down to strike";
  else if (o && o->instructionParent && o->secondInstruction) text = "Turn the cue toward the ball";
  else if (o && o->instructionParent && o->firstInstruction) text = "Touch the table to aim";
  tutorialText_->text = text;
}

// Makes a hidden hint and records it in hints_, so that DrawHints can reach it by name. The text
// is a child called by the hint's name with "Text" added, which DrawHints relies on for the texts
// that change.
SceneObject* MatchView::AddHint(SceneObject& canvas, const std::string& name, Vec2 at, Vec2 size,
                                const std::string& text) {
  SceneObject& go = Widget(canvas, name, at, size);
  Image& back = go.Add<Image>();
  back.sprite = "rounded";
  back.type = Image::Type::Sliced;
  back.color = Color::Bytes(255, 214, 90, 240);
  back.raycastTarget = false;
  // The text is inset by 8 points at the left and right: a hint 400 wide gives it 384.
  Text* t = AddText(go, name + "Text", {8, 0}, {size.x - 16, size.y}, 22);
  t->text = text;
  t->bold = true;
  t->color = Color::Bytes(30, 24, 10);
  t->raycastTarget = false;
  go.SetActive(false);
  hints_.push_back({name, &go});
  return &go;
}

// Returns null for a name that was never added, and the callers test for it. A plain search will
// do for a list this short.
SceneObject* MatchView::hint(const std::string& name) const {
  for (const auto& [n, o] : hints_)
    if (n == name) return o;
  return nullptr;
}

// The hints of a first match sit beside what they point at: the clocks, the
// opponent's avatar, the chat button, the top bar's rows; the drag hint
// follows the cue ball.
void MatchView::BuildHints(SceneObject& canvas) {
  AddHint(canvas, "clockTickIndicatorP", {kPlayerClockAt.x - 110, 608}, {270, 44}, "Your clock is running");
  AddHint(canvas, "clockTickIndicatorO", {kOpponentClockAt.x - 110, 608}, {270, 44}, "The opponent's clock is running");
  AddHint(canvas, "tapToViewPorfileIndicator", {800, 560}, {330, 44}, "Tap the avatar to see the profile");
  AddHint(canvas, "tapToChapIndicator", {880, 90}, {250, 44}, "Tap here to chat");
  // This hint and the next are made without words; DrawHints copies in the HUD's text while they
  // are shown.
  AddHint(canvas, "ballToPotIndicator", {440, 596}, {400, 44}, "");
  AddHint(canvas, "ballToPotIndicatorIpad", {440, 556}, {400, 44}, "");
  AddHint(canvas, "winTheGameIndicator", {440, 486}, {400, 44}, "Pot the 8 ball to win the game!");
  AddHint(canvas, "winTheGameIndicatoripad", {440, 446}, {400, 44}, "Pot the 8 ball to win the game!");
  // Its place at zero is just a start: DrawHints moves it to the cue ball whenever it is shown.
  AddHint(canvas, "dragToPlaceBall", {0, 0}, {320, 40}, "Drag the cue ball to place it");
  AddHint(canvas, "firstNineBallMessage", {390, 410}, {500, 44}, "Hit the lowest numbered ball first");
  AddHint(canvas, "lastNineBallMessage", {390, 410}, {500, 44}, "Pot the 9 ball to win!");
  // The aiming demo's fingertip.
  demoHand_ = &Widget(canvas, "AimingDemoHand", {0, 0}, {kHandSize, kHandSize});
  Image& hand = demoHand_->Add<Image>();
  hand.sprite = "circle";
  hand.color = Color::Bytes(255, 205, 170, 245);
  hand.raycastTarget = false;
  demoHand_->SetActive(false);
}

// Sets each hint from the HUD's flag of the same name. A missing HUD or a decided match hides all
// of them, whatever the flags say.
void MatchView::DrawHints(CueController& cue) {
  Engine& e = engine();
  const MatchHud* hud = e.Context<ShotInstances>().hud;
  const bool playing = e.Context<Player>().win == 0;
  // Switches a hint only when its state changes and returns it, or null for an unknown name, so
  // that the caller can go on to set its text or place.
  auto show = [this](const char* name, bool on) {
    SceneObject* o = hint(name);
    if (o && o->activeFlag() != on) o->SetActive(on);
    return o;
  };
  // Each flag below is read after this in an && chain, which is what keeps a null hud from being
  // dereferenced.
  const bool h = hud && playing;
  show("clockTickIndicatorP", h && hud->clockTickIndicatorP);
  show("clockTickIndicatorO", h && hud->clockTickIndicatorO);
  show("tapToViewPorfileIndicator", h && (hud->tapToViewPorfileIndicator || hud->tapToViewPorfileIndicatoipad));
  show("tapToChapIndicator", h && hud->tapToChapIndicator);
  for (auto [name, on, text] : {std::tuple{"ballToPotIndicator", h && hud->ballToPotIndicator, h ? &hud->ballToPotText : nullptr},
                                std::tuple{"ballToPotIndicatorIpad", h && hud->ballToPotIndicatorIpad,
                                           h ? &hud->ballToPotTextIpad : nullptr}}) {
    SceneObject* o = show(name, on);
    // The text pointer is null only when h is false, and then on is false too, so it is not
    // dereferenced.
    if (on && o) o->FindChild(std::string(name) + "Text")->Get<Text>()->text = *text;
  }
  show("winTheGameIndicator", h && hud->winTheGameIndicator);
  show("winTheGameIndicatoripad", h && hud->winTheGameIndicatoripad);
  show("firstNineBallMessage", h && hud->firstNineBallMessage);
  // The two nine-ball messages share one place, so the first one wins when both flags are set.
  show("lastNineBallMessage", h && hud->lastNineBallMessage && !hud->firstNineBallMessage);
  // The drag hint speaks while the player may move the cue ball.
  const CueShotChecker* checker = e.Context<ShotInstances>().cueShotChecker;
  // The cue ball can be moved only by the side at this device, with the rack started and no shot
  // being struck or played out. DrawRings applies the same conditions and also asks for an
  // undecided match.
  const bool inHand = cue.started && cue.moveAvailable && cue.LocalToMove() && !(checker && checker->is_playing) &&
                      !cue.isShoting;
  SceneObject* drag = show("dragToPlaceBall", h && hud->dragToPlaceBall && inHand && !cue.BallControllers.empty());
  if (drag && drag->activeFlag()) {
    const Vec2 ball = ScreenOf(cue.BallControllers[0].position);
    // Half the hint's width of 320 is taken off to centre it over the ball, 36 points above the
    // ball's middle.
    drag->rect().offset = {ball.x - 160, ball.y + 36};
  }
}

// Puts the demo's fingertip on the table and turns the drawn cue with it. It changes the cue that
// Draw has already written into the scene this frame, so it has to run after that. Only the
// picture turns; the controller's aim stays as it was.
void MatchView::DrawAimingDemo(CueController& cue, SceneView& scene) {
  TutorialComponent* t = engine().FindComponent<TutorialComponent>();
  const OneBallTutorial* o = t ? t->oneBall() : nullptr;
  const bool on = o && o->handObject && !o->isFoul && !cue.BallControllers.empty();
  if (demoHand_->activeFlag() != on) demoHand_->SetActive(on);
  if (!on) return;
  const Vec2 at = ScreenOf({t->demo.handPosition.x, 0, t->demo.handPosition.z});
  demoHand_->rect().offset = {at.x - kHandSize / 2, at.y - kHandSize / 2};
  // The demo turns the cue about the cue ball by its angle, as the gesture would.
  const float a = t->demo.cueAngles.y * 3.14159265f / 180.0f;
  const float c = std::cos(a), s = std::sin(a);
  // A turn about the vertical axis: at 90 degrees c is 0 and s is 1, so a vector along z, 0, 0, 1,
  // becomes 1, 0, 0.
  auto turn = [c, s](Vec3 v) { return Vec3(v.x * c + v.z * s, v.y, v.z * c - v.x * s); };
  const Vec3 ball = cue.BallControllers[0].position;
  // The tip is taken relative to the ball, turned and put back, so that the cue circles the ball
  // and not the middle of the table. The direction has no place and is turned as it is.
  scene.cue.tip = ball + turn(scene.cue.tip - ball);
  scene.cue.direction = turn(scene.cue.direction);
}

// The top bar: each side's name over the balls it has left to pot.
void MatchView::BuildBallRows(SceneObject& canvas) {
  nameLeft_ = AddText(canvas, "PlayerName", {20, 680}, {300, 32}, 24);
  nameLeft_->alignment = Text::Alignment::MiddleLeft;
  nameRight_ = AddText(canvas, "OpponentName", {960, 680}, {300, 32}, 24);
  nameRight_->alignment = Text::Alignment::MiddleRight;
  for (int i = 0; i < 7; ++i) {
    playerRow_[static_cast<size_t>(i)] = AddBallSlot(canvas, "PlayerBall" + std::to_string(i), 20 + i * kRowStep);
    // The opponent's row grows from the right edge inward: ball 0 ends at 1260, 20 points from the
    // edge of a 1280 wide layout, mirroring the player's start at 20.
    opponentRow_[static_cast<size_t>(i)] =
        AddBallSlot(canvas, "OpponentBall" + std::to_string(i), 1260 - kRowBall - i * kRowStep);
  }
  // The nine slots start at the same place as the player's row. Which of them appear is decided by
  // the row the HUD gives each ball.
  for (int i = 0; i < 9; ++i)
    nineRow_[static_cast<size_t>(i)] = AddBallSlot(canvas, "NineBall" + std::to_string(i), 20 + i * kRowStep);
}

// The pocket markers: lit rings over the pockets while a call is asked or made.
void MatchView::BuildPocketMarkers(SceneObject& canvas) {
  for (int j = 0; j < 6; ++j) {
    // The x of 0 does not matter, since DrawMarkers sets place and size whenever a marker is lit.
    Image* marker = AddBallSlot(canvas, "PocketMarker" + std::to_string(j), 0);
    marker->sprite = "circle";
    markers_[static_cast<size_t>(j)] = marker;
  }
}

// The bar: a dark slot and a fill that grows with the pull.
void MatchView::BuildPowerBar(SceneObject& canvas) {
  // The bar is laid out in table units, so its lower left and upper right corners are projected
  // and their difference is its size in layout points.
  const Vec2 barLow = ScreenOf({kBarLeft, 0, kBarBottom}), barHigh = ScreenOf({kBarRight, 0, kBarTop});
  barObject_ = &Widget(canvas, "PowerBar", barLow, {barHigh.x - barLow.x, barHigh.y - barLow.y});
  Image& slot = barObject_->Add<Image>();
  slot.sprite = "rounded";
  slot.type = Image::Type::Sliced;
  slot.color = Color::Bytes(30, 30, 30, 200);
  slot.raycastTarget = false;
  SceneObject& fill = Widget(*barObject_, "PowerBarFill", {0, 0}, {barHigh.x - barLow.x, barHigh.y - barLow.y});
  barFill_ = &fill.Add<Image>();
  barFill_->type = Image::Type::Filled;
  barFill_->fillMethod = Image::FillMethod::Vertical;
  barFill_->fillOrigin = 1;
  barFill_->fillAmount = 0;
  barFill_->color = Color::Bytes(240, 170, 40);
  barFill_->raycastTarget = false;
}

// The spin ball: a white disc and the red dot of the tip offset.
void MatchView::BuildSpinBall(SceneObject& canvas) {
  const Vec2 c = ScreenOf(kSpinCentre);
  // The radius in layout points is found by projecting a point one radius to the right of the
  // centre and taking the distance in x.
  const float r = ScreenOf(kSpinCentre + Vec3(kSpinRadius, 0, 0)).x - c.x;
  spinBall_ = &Widget(canvas, "SpinBall", {c.x - r, c.y - r}, {2 * r, 2 * r});
  Image& ball = spinBall_->Add<Image>();
  ball.sprite = "circle";
  ball.color = Color::Bytes(235, 235, 235);
  ball.raycastTarget = false;
  // A child of the canvas and not of the ball, so Draw places it in canvas coordinates. Its size
  // of 12 explains the 6 taken off here and there.
  spinDot_ = &Widget(canvas, "SpinDot", {c.x - 6, c.y - 6}, {12, 12});
  Image& dot = spinDot_->Add<Image>();
  dot.sprite = "circle";
  dot.color = Color::Bytes(220, 30, 30);
  dot.raycastTarget = false;
}

// The result screen, shown a moment after the deciding shot.
void MatchView::BuildResultPanel(SceneObject& canvas) {
  result_ = &Widget(canvas, "ResultPanel", {390, 200}, {500, 300});
  Image& panel = result_->Add<Image>();
  panel.sprite = "rounded";
  panel.type = Image::Type::Sliced;
  panel.color = Color::Bytes(12, 40, 28, 235);
  resultTitle_ = AddText(*result_, "ResultTitle", {20, 200}, {460, 70}, 48);
  resultTitle_->bold = true;
  resultDetail_ = AddText(*result_, "ResultDetail", {20, 140}, {460, 50}, 22);
  // Play again keeps the match the scene was loaded with.
  // Both leave through the app object's scene change, which keeps the presence status.
  playAgainButton_ = AddButton(*result_, "PlayAgain", {40, 30}, "Play again",
                               [this] { engine().Context<MatchExit>().Load(engine(), "Game0"); });
  lobbyButton_ = AddButton(*result_, "BackToLobby", {260, 30}, "Lobby",
                           [this] { engine().Context<MatchExit>().Load(engine(), "MainLobby0"); });
  // DrawResult fills and shows it once the match is decided.
  result_->SetActive(false);
}

// Gives each press to one taker, tried in turn: the HUD's own widgets, the spin ball, then the
// table. The choice is made on the frame of the press and held in pressOnExit_ or spinHeld_ until
// the release, so a finger that slides from a button onto the cloth does not start to aim.
void MatchView::OnFrame() {
  Engine& e = engine();
  ShotInstances& shot = e.Context<ShotInstances>();
  if (!shot.cueController) return;
  CueController& cue = *shot.cueController;
  const UiEventSystem::Pointer& p = e.Context<UiEventSystem>().pointer();
  const auto hit = e.Context<WorldView>().TouchToTable({p.position.x, p.position.y});
  // The pointer has no point on the table here, so there is nothing to hand on.
  if (!hit) return;
  const Vec3 world(hit->x, 0, hit->z);
  TouchState& touch = e.Context<TouchState>();

  // The exit button and its menu take their own presses, and while the menu
  // is open the table takes none.
  if (p.pressedThisFrame) {
    // Cleared at each new press, so an earlier press cannot decide for this one.
    pressOnExit_ = false;
    SceneObject* hit = e.Context<UiEventSystem>().Raycast(p.position);
    // The raycast may return a child, such as a button inside the exit menu, so the parents are
    // climbed until one of the view's own widgets is met.
    for (SceneObject* o = hit; o; o = o->parent())
      if (o == exitButton_ || o == exitMenu_ || o == fineAimButton_ || o == tutorialStart_ || o == tutorialComplete_)
        pressOnExit_ = true;
    // The chat and the popups of a match against a person take their own presses too.
    if (const OnlineMatchView* online = e.FindComponent<OnlineMatchView>(); online && online->TakesPressAt(hit))
      pressOnExit_ = true;
    // A press on the boost canvas would otherwise also aim at the spot on the table behind it.
    if (const BoostPanelView* boosts = e.FindComponent<BoostPanelView>(); boosts && boosts->TakesPressAt(hit))
      pressOnExit_ = true;
  }
  // Tested each frame and not just at the press, because the menu can open while a finger is
  // already on the table.
  const bool menuOpen = shot.hud && shot.hud->exitMenu;
  if (pressOnExit_ || menuOpen) {
    if (p.releasedThisFrame || !p.held) pressOnExit_ = false;
    // A touch begun before the menu opened is ended here; returning without this would leave the
    // table with a touch that still counts as down.
    if (touch.touch.down) touch.Release();
    return;
  }

  // The spin ball takes its own touches; everything else goes to the table.
  const Vec3 fromSpin = world - spinCentre_;
  const float spinDistance = std::sqrt(fromSpin.x * fromSpin.x + fromSpin.z * fromSpin.z);
  // A press counts up to 1.2 radii from the middle, which makes the small ball easier to hit. It
  // is taken only while the side at this device is to move; otherwise it goes on to the table like
  // any other.
  if (p.pressedThisFrame && spinDistance <= kSpinRadius * 1.2f && cue.LocalToMove()) spinHeld_ = true;
  if (spinHeld_) {
    Vec3 local = fromSpin;
    // Beyond the rim the offset is scaled back onto it: at twice the radius the factor is one
    // half. The direction is kept, so the dot follows the finger around the edge.
    if (spinDistance > kSpinRadius) local = local * (kSpinRadius / spinDistance);
    cue.cueBallPivot.MovePivot(local, kSpinRadius);
    if (p.releasedThisFrame || !p.held) spinHeld_ = false;
    return;
  }
  // Press, move and release go out in this order, so a tap that begins and ends within one frame
  // still reaches the table as a whole touch.
  if (p.pressedThisFrame) touch.Press(world);
  if (p.held) touch.Move(world);
  if (p.releasedThisFrame) {
    // The last position goes in before the release, so the touch ends where the finger was lifted.
    touch.Move(world);
    touch.Release();
  }
}

void MatchView::OnFrameEnd() { Draw(); }

// Takes out only the lines recorded in shown_, because the scene's list is shared and other lines
// in it must stay.
void MatchView::RemoveOwnLines(SceneView& scene) {
  for (const LineRenderer* line : shown_) scene.lines.Remove(line);
  shown_.clear();
}

// The scene and shown_ both keep the address of the line, so it must be a member that outlives the
// frame and not a local. Each line added to the scene by this view goes through here, or
// RemoveOwnLines would miss it.
void MatchView::ShowLine(SceneView& scene, const LineRenderer& line) {
  scene.lines.push_back(&line);
  shown_.push_back(&line);
}

// Lays 24 points around the centre, 15 degrees apart, at the height y instead of the centre's own.
// At k = 6 the angle is 90 degrees and the point lies one radius along z.
void MatchView::Ring(LineRenderer& line, Vec3 centre, float radius, float y) const {
  std::vector<Vec3> points;
  for (int k = 0; k < 24; ++k) {
    const float a = 6.2831853f * static_cast<float>(k) / 24.0f;
    points.push_back({centre.x + radius * std::cos(a), y, centre.z + radius * std::sin(a)});
  }
  // The loop joins the last point to the first, so no 25th point is needed.
  line.loop = true;
  line.SetPositions(std::move(points));
}

// The guide's pieces as the cue controller's guide laid them out this frame,
// in every local match while the side at this device aims.
void MatchView::DrawGuide(CueController& cue, SceneView& scene) {
  Engine& e = engine();
  const Player& player = e.Context<Player>();
  ShotInstances& shot = e.Context<ShotInstances>();
  const bool playing = shot.cueShotChecker && shot.cueShotChecker->is_playing;
  // The count of balls matters beyond this function: DrawMasse writes a position into the frame
  // for each ball controller and relies on the frame having that many.
  if (!cue.started || player.win != 0 || playing || !cue.LocalToMove() || cue.BallControllers.empty() ||
      cue.CurrentFrame.Balls.size() < cue.BallControllers.size())
    return;
  // With the masse flag on, the simulated preview replaces the straight guide altogether.
  if (player.masse) {
    DrawMasse(cue, scene);
    return;
  }
  const SCC::SmoothAimLine& g = cue.aimGuide;
  if (!g.canDraw) return;
  // The pieces' heights order them for a camera at an angle; seen from above
  // they lie on the cloth at the balls' height.
  const float y = cue.ballRadius;
  // Keeps x and z and puts each guide point at the height of a ball's middle.
  auto at = [y](Vec3 p) { return Vec3{p.x, y, p.z}; };
  // Sets up one of the view's line members and shows it. Loop is set each time, so the line is
  // open whatever it held before.
  auto line = [&](LineRenderer& r, Vec3 from, Vec3 to, gfx::Color color, float width) {
    r.color = color;
    r.width = width;
    r.loop = false;
    r.SetPositions({at(from), at(to)});
    ShowLine(scene, r);
  };
  const gfx::Color dark{0, 0, 0, 0.45f};
  const Vec3 origin = g.rayObject.position;
  if (g.aimLine.active) {
    // The dark line goes in first and is twice as wide, 0.16 against 0.08, so 0.04 of it edges the
    // light line on each side.
    line(guideAimBlack_, origin, g.aimObject.position, dark, 0.16f);
    line(guideAim_, origin, g.aimObject.position, {1, 1, 1, 0.85f}, 0.08f);
  }
  // Without guide lines the four lines keep whatever they last held: only the
  // aim line, the ghost ball and the marker are drawn then.
  const bool guideLines = e.Context<GlobalInfo>().showGuideLines;
  // Each light line's flag decides for its dark partner too.
  if (guideLines && g.LineCollision.active) {
    line(guideObjectBlack_, g.LineCollisionBl.from, g.LineCollisionBl.to, dark, 0.16f);
    line(guideObject_, g.LineCollision.from, g.LineCollision.to, {1, 0.9f, 0.3f, 0.95f}, 0.08f);
  }
  if (guideLines && g.LineReflection.active) {
    line(guideCueBlack_, g.LineReflectionBl.from, g.LineReflectionBl.to, dark, 0.16f);
    line(guideCue_, g.LineReflection.from, g.LineReflection.to, {0.5f, 0.8f, 1, 0.95f}, 0.08f);
  }
  if (g.aimObject.active) {
    // The ghost ball: where the cue ball will touch.
    ghost_.color = {1, 1, 1, 0.9f};
    ghost_.width = 0.06f;
    Ring(ghost_, g.aimObject.position, cue.ballRadius, y);
    ShowLine(scene, ghost_);
  }
  if (g.wrongShot.active) {
    // The wrong-ball marker: a red ring and cross on the ball aimed at.
    const Vec3 c = g.wrongShot.position;
    const float r = cue.ballRadius * 1.45f;
    const gfx::Color red{0.95f, 0.1f, 0.1f, 1};
    wrongRing_.color = red;
    wrongRing_.width = 0.12f;
    // Raised by 0.02 over the other guide pieces. The cross below is drawn through line, which
    // puts it back at y.
    Ring(wrongRing_, c, r, y + 0.02f);
    ShowLine(scene, wrongRing_);
    // 0.7071 is about one over the square root of two, so the corners at d, d lie at the distance
    // r and the cross ends on the ring.
    const float d = r * 0.7071f;
    line(wrongCross1_, c + Vec3(-d, 0, -d), c + Vec3(d, 0, d), red, 0.12f);
    line(wrongCross2_, c + Vec3(-d, 0, d), c + Vec3(d, 0, -d), red, 0.12f);
  }
}

// Previews a masse shot by simulating it and drawing the paths that come out. The simulation is
// repeated only when its key changes; the lines are set and shown again each frame, since Draw
// removes them each frame.
void MatchView::DrawMasse(CueController& cue, SceneView& scene) {
  // Not during the stroke or while the cue ball is dragged.
  if (cue.isShoting || cue.whiteballmoving) return;
  const Player& player = engine().Context<Player>();
  // A light pull previews a plain full-force line; a real pull the shot as set.
  const bool light = cue.cueDisplacement < 0.15f * cue.cueMaxDisplacement;
  // With a maximum displacement of 2, a pull under 0.3 is light and is previewed at force 1
  // without spin. From 0.3 on, the set force and tip offset are used.
  const float force = light ? 1.0f : cue.cueForceValue;
  const Vec2 spin = light ? Vec2{0, 0} : cue.rotationDisplacement;
  const Vec3 origin = cue.BallControllers[0].position;
  const Vec3 F = cue.cuePivotForward;
  // The cue ball's place, the aim, the force and the spin, compared exactly. The strike count is
  // in it because a shot may move other balls and still leave the cue ball where it was.
  const std::array<float, 8> key{origin.x, origin.z, F.x, F.z, force, spin.x, spin.y,
                                 static_cast<float>(cue.strikeCount)};
  // An empty first line also runs the simulation, which covers the first call, before there is a
  // result to reuse.
  if (key != masseKey_ || masseLines_.line1.empty()) {
    masseKey_ = key;
    // A copy of the frame, so the match's own stays untouched. The positions come from the
    // controllers, which hold the balls where they are shown now.
    Frame table = cue.CurrentFrame;
    for (size_t i = 0; i < cue.BallControllers.size(); ++i) table.Balls[i].r = cue.BallControllers[i].position;
    MasseState state;
    state.masseBoost = player.masse;
    state.wallLine = player.show_wallline;
    state.longline = player.is_longline;
    state.guideLinesOn = engine().Context<GlobalInfo>().showGuideLines;
    masseLines_ = masse_.DrawAimLines(cue.settings.setup, table, F, force, spin.x, spin.y, player.masse, state);
  }
  // The preview's points are lifted for a camera far above; the window draws
  // them on the cloth at the balls' height.
  const float y = cue.ballRadius;
  auto flat = [y](const std::vector<Vec3>& points) {
    std::vector<Vec3> out;
    out.reserve(points.size());
    for (const Vec3& p : points) out.push_back({p.x, y, p.z});
    return out;
  };
  line1.color = line3.color = {1, 1, 1, 0.8f};
  line2.color = {1, 0.9f, 0.3f, 0.9f};
  circleLine.color = {1, 1, 1, 0.8f};
  line1.SetPositions(flat(masseLines_.line1));
  line3.SetPositions(flat(masseLines_.line3));
  circleLine.SetPositions(flat(masseLines_.circle));
  // When the second line is off it is given no points, so that an earlier path is cleared and the
  // loop below leaves it out.
  line2.SetPositions(masseLines_.line2Enabled ? flat(masseLines_.line2) : std::vector<Vec3>{});
  for (const LineRenderer* l : {&line1, &line2, &line3, &circleLine})
    if (l->PositionCount() >= 2) ShowLine(scene, *l);
}

// Draws at most one ring on each ball, for three reasons: the cue ball in hand, the idle hint and
// the ball to hit in nine-ball. When several apply, the colour is chosen in that order.
void MatchView::DrawRings(CueController& cue, SceneView& scene) {
  Engine& e = engine();
  const MatchHud* hud = e.Context<ShotInstances>().hud;
  const CueShotChecker* checker = e.Context<ShotInstances>().cueShotChecker;
  const bool playing = checker && checker->is_playing;
  // Ball in hand: the cue ball carries a ring while the player may move it.
  const bool inHand = cue.started && cue.moveAvailable && cue.LocalToMove() && !playing && !cue.isShoting &&
                      e.Context<Player>().win == 0;
  for (size_t i = 0; i < cue.BallControllers.size() && i < rings_.size(); ++i) {
    const bool onTable = i < cue.CurrentFrame.Balls.size() && cue.CurrentFrame.Balls[i].in_game;
    const bool idle = hud && hud->IdleHintOn(static_cast<int>(i));
    const bool nine = cue.BallControllers[i].highlightEffectNineBall;
    const bool hand = i == 0 && inHand;
    // A potted ball gets no ring, even if its hint is still on.
    if (!onTable || (!idle && !nine && !hand)) continue;
    // Each ball has a line of its own, because the scene keeps the address: one shared line would
    // show just the last ring set.
    LineRenderer& ring = rings_[i];
    // The idle hint pulses; the ball to hit in nine-ball holds still; the
    // cue ball's ring brightens while it is dragged.
    const float pulse = idle ? 0.5f + 0.5f * std::fabs(std::sin(e.clock().time() * 4.0f)) : 1.0f;
    // The idle pulse runs between 0.5 and 1 and is used only as the alpha of the yellow ring; the
    // other two colours have a fixed alpha.
    if (hand)
      ring.color = {1, 1, 1, cue.whiteballmoving ? 1.0f : 0.6f};
    else
      ring.color = idle ? gfx::Color{1, 1, 0.4f, pulse} : gfx::Color{0.4f, 0.9f, 1, 0.9f};
    Ring(ring, cue.BallControllers[i].position, cue.ballRadius * 1.35f, cue.ballRadius);
    ShowLine(scene, ring);
  }
}

void MatchView::DrawMarkers(CueController& cue) {
  const MatchHud* hud = engine().Context<ShotInstances>().hud;
  const bool decided = engine().Context<Player>().win != 0;
  const bool asking = hud && hud->PocketPromptWaiting();
  // An open call blinks; a called pocket stays lit.
  const float blink = asking ? 0.45f + 0.45f * std::fabs(std::sin(engine().clock().time() * 5.0f)) : 0.9f;
  for (int j = 0; j < 6; ++j) {
    Image* marker = markers_[static_cast<size_t>(j)];
    const Hole* hole = Holes::GetHole(0, j);
    const bool lit = hud && !decided && cue.started && hole && hud->pocketMarkers[static_cast<size_t>(j)];
    if (marker->object().activeFlag() != lit) marker->object().SetActive(lit);
    // A hidden marker is left unplaced. This also guards the hole, which may be null and is used
    // below only when lit is true.
    if (!lit) continue;
    const Vec2 c = ScreenOf(hole->pos);
    // The marker's reach is in table units, so the radius is projected in the same way as the spin
    // ball's.
    const float r = ScreenOf(hole->pos + Vec3(MatchHud::kMarkerReach, 0, 0)).x - c.x;
    LayoutRect& rt = marker->object().rect();
    rt.offset = {c.x - r, c.y - r};
    rt.sizeAdjust = {2 * r, 2 * r};
    marker->color = {1, 0.85f, 0.2f, blink};
  }
}

// Fills the rows from the HUD's list, in which the index is the number of the ball and the slot
// tells its row and place. Entry 9 in the player's row at index 2 puts "ball_9" on the third slot
// and lights it.
void MatchView::DrawRows() {
  const MatchHud* hud = engine().Context<ShotInstances>().hud;
  // All start false, so a slot that no ball claims is hidden, and so are all of them when there is
  // no HUD.
  std::array<bool, 7> player{}, opponent{};
  std::array<bool, 9> nine{};
  if (hud) {
    for (int n = 1; n < static_cast<int>(hud->rows.copies.size()); ++n) {
      const HudBallRows::Slot& slot = hud->rows.copies[static_cast<size_t>(n)];
      Image* img = nullptr;
      // The index is checked against the row's length before use, and a ball without a valid place
      // is skipped.
      if (slot.row == HudBallRows::Slot::kPlayer && slot.index >= 0 && slot.index < 7) {
        img = playerRow_[static_cast<size_t>(slot.index)];
        player[static_cast<size_t>(slot.index)] = true;
      } else if (slot.row == HudBallRows::Slot::kOpponent && slot.index >= 0 && slot.index < 7) {
        img = opponentRow_[static_cast<size_t>(slot.index)];
        opponent[static_cast<size_t>(slot.index)] = true;
      } else if (slot.row == HudBallRows::Slot::kNine && slot.index >= 0 && slot.index < 9) {
        img = nineRow_[static_cast<size_t>(slot.index)];
        nine[static_cast<size_t>(slot.index)] = true;
      }
      if (img) img->sprite = "ball_" + std::to_string(n);
    }
  }
  auto show = [](auto& row, const auto& on) {
    for (size_t i = 0; i < row.size(); ++i)
      if (row[i]->object().activeFlag() != on[i]) row[i]->object().SetActive(on[i]);
  };
  show(playerRow_, player);
  show(opponentRow_, opponent);
  show(nineRow_, nine);
}

// Shows the result kResultDelay after the first frame that sees a winner. The texts are written
// once, at the moment the panel opens.
void MatchView::DrawResult() {
  Engine& e = engine();
  const int win = e.Context<Player>().win;
  ShotInstances& shot = e.Context<ShotInstances>();
  const float now = e.clock().time();
  // A match against a person ends in its game-end popup instead.
  const OnlineScreens* online = e.Context<OnlineScreenInstances>().screens;
  if (win == 0 || !shot.cueController || (online && online->running())) {
    // The value -1 means that no decision has been seen. Setting it back here lets a later
    // decision wait the full delay again.
    decidedAt_ = -1;
    if (result_->activeFlag()) result_->SetActive(false);
    return;
  }
  if (decidedAt_ < 0) decidedAt_ = now;
  // Returns while the delay runs, and also once the panel is up, so its texts and buttons are not
  // set again.
  if (now - decidedAt_ < kResultDelay || result_->activeFlag()) return;
  const CueController& cue = *shot.cueController;
  const ResultTexts texts = MatchResultTexts(cue.settings, win, cue.strikeCount);
  resultTitle_->text = texts.title;
  resultDetail_->text = texts.detail;
  // The lobby button is offered only if that scene is registered, since its press loads it.
  const bool lobby = e.HasScene("MainLobby0");
  lobbyButton_->SetActive(lobby);
  // Alone, Play again sits in the middle.
  playAgainButton_->rect().offset = {lobby ? 40.0f : 150.0f, 30};
  result_->SetActive(true);
}

// Rebuilds the whole picture from the match's state. Some steps lean on earlier ones: last frame's
// lines go first, the result is settled before the centre message asks about it, the cue is
// written before the aiming demo turns it, and the layout is read before the spin dot is placed.
void MatchView::Draw() {
  Engine& e = engine();
  ShotInstances& shot = e.Context<ShotInstances>();
  if (!shot.cueController) return;
  CueController& cue = *shot.cueController;
  SceneView& scene = e.Context<WorldView>().scene;

  // Without this the same lines would be added again each frame and the list would keep growing.
  RemoveOwnLines(scene);
  DrawGuide(cue, scene);
  DrawRings(cue, scene);
  // The kitchen line is drawn whatever the guide shows, lifted by 0.01 to lie just over the cloth.
  kitchen_.color = {1, 1, 1, 0.35f};
  kitchen_.width = 0.05f;
  kitchen_.SetPositions({cue.kitchenLine[0] + Vec3(0, 0.01f, 0), cue.kitchenLine[1] + Vec3(0, 0.01f, 0)});
  ShowLine(scene, kitchen_);
  DrawMarkers(cue);
  DrawRows();
  DrawResult();
  // The balls are made anew each frame, with the index in the controllers as the ball's number.
  scene.balls.clear();
  for (size_t i = 0; i < cue.BallControllers.size(); ++i) {
    BallView v;
    v.number = static_cast<int>(i);
    v.position = cue.BallControllers[i].position;
    v.rotation_deg = cue.BallControllers[i].meshAngles;
    v.radius = cue.ballRadius;
    // A ball is drawn only while it is in the game and within kOffTableX of the middle; one parked
    // further out is kept in the list but hidden.
    v.visible = cue.furniture.balls && i < cue.CurrentFrame.Balls.size() && cue.CurrentFrame.Balls[i].in_game &&
                std::fabs(cue.BallControllers[i].position.x) <= CueController::kOffTableX;
    scene.balls.push_back(v);
  }
  // The cue shows outside a shot whoever is to move: the computer's cue is
  // seen wandering, swinging onto its line and pulling back.
  scene.cue.visible = cue.cueVisible && cue.furniture.CuePivot && cue.started && e.Context<Player>().win == 0;
  // The tip sits a little off the ball so the rod never pokes through it.
  const Vec3 tip = cue.CueTipWorld() - cue.cuePivotForward * 0.15f + Vec3(0, 0.15f, 0);
  scene.cue.tip = tip;
  // The rod runs from the tip away from the ball, so the aim is negated. The 0.08 upward lifts the
  // far end a little, and normalizing brings the length back to one.
  scene.cue.direction = gfx::Normalize(Vec3(-cue.cuePivotForward.x, 0.08f, -cue.cuePivotForward.z));

  const Player& player = e.Context<Player>();
  const bool practice = cue.settings.computerOpponent;
  MatchHud* hud = shot.hud;
  // Against a person both names come from the exchanged profiles, as the popup shows them.
  OnlineScreens* online = e.Context<OnlineScreenInstances>().screens;
  // Null unless a match against a person is running, so the tests on popup further down also serve
  // as the test for an online match.
  const PopupUI* popup = online && online->running() ? &online->popup() : nullptr;
  std::string me = practice ? "Player" : "Player 1", other = practice ? "Computer" : "Player 2";
  if (popup) {
    if (!popup->name1.empty()) me = popup->name1;
    // An online opponent without a name is called "Opponent" and not "Player 2", while an empty
    // own name keeps the default.
    other = !popup->name2.empty() ? popup->name2 : "Opponent";
  }
  // The top bar's names as the bar was filled at the start.
  nameLeft_->text = hud && !hud->topBar.nickName1.empty() ? hud->topBar.nickName1 : me;
  nameRight_->text = hud && !hud->topBar.nickName2.empty() ? hud->topBar.nickName2 : other;
  // A scene without nicknames hides both, after they have been filled above.
  if (!cue.furniture.nickNames) nameLeft_->text.clear(), nameRight_->text.clear();
  // Online the side to move is told by whose turn it is on this device, not by the player type.
  const bool otherMoves = popup ? !player.IsPlayer() : player.player_type == PLAYER_TYPE::AI;
  // When the names were just cleared, the turn text falls back on me or other, so it still says
  // whose turn it is.
  const std::string& side = otherMoves ? nameRight_->text.empty() ? other : nameRight_->text
                                       : nameLeft_->text.empty() ? me : nameLeft_->text;
  if (player.win != 0) {
    if (practice || popup)
      turnText_->text = player.win > 0 ? "You win!" : "You lose!";
    else
      turnText_->text = player.win > 0 ? "Player 1 wins" : "Player 2 wins";
  } else if (popup && !popup->GAMESTARTED) {
    // Until the online game has started there is no turn to tell.
    turnText_->text.clear();
  } else {
    turnText_->text = side + (cue.is_firstshoot ? " to break" : " to shoot");
  }
  const float now = e.clock().time();
  // The count is compared as well as the text, so the same message sent twice in a row starts its
  // time again.
  if (hud && (hud->centreMessage != lastCentre_ || hud->centreMessageCount != lastCentreCount_)) {
    lastCentre_ = hud->centreMessage;
    lastCentreCount_ = hud->centreMessageCount;
    centreShownAt_ = now;
  }
  // The result screen takes the middle of the table from the messages.
  centreText_->text = now - centreShownAt_ < kMessageSeconds && !result_->activeFlag() ? lastCentre_ : "";
  // The bottom bar slides up to show its text and down again.
  bottomText_->text = hud ? hud->mBottomMessage.mPopupText : "";
  // At y = 0 the slide is 0 and the text rests at 8. At kHiddenY it is -1 and the text sits at
  // -44, wholly below the edge with its height of 36. Without a HUD it stays down there.
  const float slide = hud ? hud->mBottomMessage.y / -HandleBottomMessage::kHiddenY : -1;
  bottomText_->object().rect().offset = {240, 8 + slide * 52};
  waitingText_->text = cue.waitingForOpponent && player.win == 0 ? "Waiting for the opponent..." : "";
  // The player's allowance blinks in its last 30 s.
  playerTimeText_->text = hud && hud->playerTimeShown ? hud->playerTime : "";
  opponentTimeText_->text = hud ? hud->opponentTime : "";
  handHint_->text = cue.PowerBar.handTutorial && cue.powerBarVisible ? "Pull the bar down to shoot" : "";
  aiLevelText_->text = shot.aiLevelButton && player.win == 0 ? "AI " + shot.aiLevelButton->label : "";
  DrawClocks(cue);
  DrawExit(cue);
  DrawTutorial();
  DrawHints(cue);
  DrawAimingDemo(cue, scene);
  // Goes before the spin dot below, which is placed around the centre that this may move.
  DrawLayout();
  // Empty during the stroke, so the bar does not go on showing the pull once the shot is under
  // way.
  barFill_->fillAmount = cue.isShoting ? 0 : cue.PowerBar.displacementVal;
  // Which furniture flag governs the bar depends on the screen type; the controller's own
  // powerBarVisible must agree in either case.
  const bool barFurniture = cue.settings.screenType == 0 ? cue.furniture.SideCueRight : cue.furniture.ControlCue;
  barObject_->SetActive(cue.powerBarVisible && barFurniture);
  const Vec2 c = ScreenOf(spinCentre_);
  const float r = ScreenOf(spinCentre_ + Vec3(kSpinRadius, 0, 0)).x - c.x;
  // The tip offset is in radii: a PositionX of 0.5 puts the dot half a radius to the right of the
  // middle. The 6 is half the dot's width.
  spinDot_->rect().offset = {c.x - 6 + cue.cueBallPivot.PositionX * r, c.y - 6 + cue.cueBallPivot.PositionY * r};
  // The in-match canvases fade as the match screen asks.
  if (shot.gameUI) inMatchFade_->alpha = shot.gameUI->canvasAlpha;
}

// Shows the clocks the HUD has active. The number and its colour come from the controller's
// seconds, while the fill comes from the HUD, held between 0 and 1. Outside a running rack, and in
// the one-ball game, both are hidden.
void MatchView::DrawClocks(CueController& cue) {
  const MatchHud* hud = engine().Context<ShotInstances>().hud;
  const bool running = hud && cue.started && !cue.isOneBall && engine().Context<Player>().win == 0;
  const std::array<float, 2> left{cue.clock_left, cue.clock_right};
  for (size_t i = 0; i < 2; ++i) {
    // Each picture shows while the HUD shows it (the blink switches it).
    const bool on = running && hud->clock_[i].active;
    if (clock_[i]->activeFlag() != on) clock_[i]->SetActive(on);
    if (!on) continue;
    const ClockLabel label = TurnClockLabel(left[i]);
    clockSeconds_[i]->text = label.text;
    clockFill_[i]->fillAmount = std::clamp(hud->clock_[i].fillAmount, 0.0f, 1.0f);
    clockFill_[i]->color = label.warning ? Color::Bytes(230, 40, 40) : Color::Bytes(60, 200, 90);
  }
}

// Settles the exit button, its menu and the fine-aim switch together. The menu takes the place of
// both buttons while it is open, and none of the three shows before the rack starts or after the
// match is decided.
void MatchView::DrawExit(CueController& cue) {
  ShotInstances& shot = engine().Context<ShotInstances>();
  const MatchHud* hud = shot.hud;
  const bool running = hud && cue.started && engine().Context<Player>().win == 0;
  // Without a screen layout the button keeps the place it was built at. With one, either of its
  // two exit button flags is enough to show it.
  const bool layoutShows = !shot.screen || shot.screen->mExitButtonMobile || shot.screen->mExitButtonWide;
  // Tests running first, which is false without a HUD, so the flag is read only when there is one.
  const bool menu = running && hud->exitMenu;
  const bool button = running && layoutShows && !menu;
  if (button && shot.screen) exitButton_->rect().offset = shot.screen->exitButton();
  if (exitButton_->activeFlag() != button) exitButton_->SetActive(button);
  if (exitMenu_->activeFlag() != menu) exitMenu_->SetActive(menu);
  // The fine-aim switch sits above the exit button and is lit while on.
  if (button && shot.screen) fineAimButton_->rect().offset = shot.screen->exitButton() + Vec2{0, 60};
  const bool fine = running && !menu;
  // Follows the rack and the menu but not the layout's flags, so it can be shown while the exit
  // button is not.
  if (fineAimButton_->activeFlag() != fine) fineAimButton_->SetActive(fine);
  fineAimButton_->Get<Image>()->color = cue.isSensitive ? Color::Bytes(120, 220, 120) : Color::Bytes(245, 184, 51);
}

// Moves the spin ball and the power bar to where the screen layout puts them. The centres are kept
// in spinCentre_ and barCentre_, and OnFrame tests touches against the same spin centre, so
// picture and touch area move together.
void MatchView::DrawLayout() {
  const GameScreenChanges* screen = engine().Context<ShotInstances>().screen;
  if (!screen) return;
  const Vec3 spin{screen->mPivotSelector.x, 0, screen->mPivotSelector.z};
  const Vec3 bar{screen->mSideCue.x, 0, screen->mSideCue.z};
  if (spin.x == 0 && spin.z == 0 && bar.x == 0 && bar.z == 0) return;  // not laid out yet
  spinCentre_ = spin;
  barCentre_ = bar;
  const Vec2 c = ScreenOf(spinCentre_);
  const float r = ScreenOf(spinCentre_ + Vec3(kSpinRadius, 0, 0)).x - c.x;
  spinBall_->rect().offset = {c.x - r, c.y - r};
  // The layout gives the middle of the bar while a widget is placed by its lower left corner, so
  // half the size is taken off. The size itself stays as BuildPowerBar set it.
  const float halfW = (kBarRight - kBarLeft) / 2, halfH = (kBarTop - kBarBottom) / 2;
  barObject_->rect().offset = ScreenOf({barCentre_.x - halfW, 0, barCentre_.z - halfH});
}

// Stores the settings in the engine's context and registers the match scene under "Game0". Nothing
// is built until that scene is loaded, which Play again does anew.
void RegisterWindowMatchScene(Engine& engine, ShotSettings settings, Audio::Output sound) {
  engine.Context<NextMatch>().settings = std::move(settings);
  engine.RegisterScene("Game0", [sound](Engine& e) {
    SceneObject& object = e.CreateObject("CueController");
    // The view first: it hands the pointer to the table before the table's loop.
    object.Add<MatchView>();
    // The settings are read from the context when the scene loads, not captured at registration,
    // so a change to NextMatch holds for the next match and an unchanged one repeats the last.
    object.Add<MatchTable>(e.Context<NextMatch>().settings, sound);
    AddMatchScreens(e, object);
    // A match against a person shows its popups, avatars and chat over the HUD.
    e.CreateObject("OnlineMatchView").Add<OnlineMatchView>();
    // The boost button and its panel, in every match that has boosts.
    e.CreateObject("BoostPanelView").Add<BoostPanelView>();
  });
}

}  // namespace pool
