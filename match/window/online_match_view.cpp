/*
 * Builds and draws the overlay of an online match on one canvas: the versus and game-end popup,
 * the avatars that fly between it and the top bar, the chat panel with its bubbles, and the coin
 * rain. OnCreate makes the widgets once and leaves the canvas hidden; from then on OnFrameEnd
 * copies the state of OnlineScreens into them at the end of each frame while a match is running.
 * Input goes the other way: the button callbacks change the screens' state, and the next draw
 * shows the result. The coins are the exception, as their positions are kept and moved here.
 */
#include "match/window/online_match_view.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/canvas.h"
#include "engine/ui/pictures.h"
#include "engine/ui/widgets.h"
#include "match/boost_buttons.h"
#include "match/match_table.h"
#include "match/online_screens.h"
#include "match/window/window_parts.h"
#include "rules/player.h"
#include "server/avatar_name.h"

namespace pool {
namespace {

constexpr float kPi = 3.14159265f;
// The popup's panel and the halves' centres, in layout points.
constexpr Vec2 kPopupAt{240, 130}, kPopupSize{800, 460};
// The centres are measured from the popup's left edge, a quarter and three quarters of its 800
// points.
constexpr float kHalf1X = 200, kHalf2X = 600, kAvatarSize = 150;
// The top bar's avatars beside the names, and the chat's pieces.
constexpr float kBarAvatar = 44;
// Starting places only: DrawTopBar moves and resizes these avatars in each frame that shows them.
constexpr Vec2 kBarAvatarAt1{280, 672}, kBarAvatarAt2{956, 672};
constexpr Vec2 kChatButtonAt{1140, 84}, kChatButtonSize{120, 48};
constexpr Vec2 kChatPanelAt{720, 140}, kChatPanelSize{540, 420};
constexpr Vec2 kEmojiBubbleAt1{40, 560}, kEmojiBubbleAt2{1160, 560};
constexpr Vec2 kTextBubbleAt1{40, 500}, kTextBubbleAt2{900, 500};
constexpr float kEmojiBubble = 80;
constexpr Vec2 kTextBubbleSize{340, 48};

// Hue to an RGB colour at a fixed saturation and value.
Color Hue(float h) {
  // HSV to RGB: c is the spread between the strongest and weakest channel, x the middle channel's
  // share of it, and m lifts all three to the wanted value. For h = 137.5, c is 0.4675, x about
  // 0.136 and m 0.3825, which gives roughly (0.38, 0.85, 0.52), a green. The branches expect h
  // from 0 up to, but not including, 360.
  const float s = 0.55f, v = 0.85f;
  const float c = v * s, x = c * (1 - std::fabs(std::fmod(h / 60.0f, 2.0f) - 1)), m = v - c;
  float r = 0, g = 0, b = 0;
  if (h < 60) r = c, g = x;
  else if (h < 120) r = x, g = c;
  else if (h < 180) g = c, b = x;
  else if (h < 240) g = x, b = c;
  else if (h < 300) r = x, b = c;
  else r = c, b = x;
  return {r + m, g + m, b + m, 1};
}

}  // namespace

// An entry's index is the id its button sends and the index DrawChat looks up, so a changed order
// changes the picture an id stands for. The 24 entries fill the panel's grid of six by four
// exactly.
const std::array<const char*, 24> OnlineMatchView::kEmoji{
    "\u263A", "\u2639", "\u2665", "\u2605", "\u2600", "\u2602", "\u266A", "\u2714", "\u2718", "\u26A1", "\u2615",
    "\u265B", "\u270C", "\u261D", "\u2620", "\u265E", "\u2691", "\u2708", "\u2618", "\u2744", "\u231B", "\u2663",
    "\u2660", "\u2666"};

// These go out as the words themselves, not as an index, so their order is free. Six fill the
// three rows at y = 84, 48 and 12; a seventh would land at -24, below the panel.
const std::array<const char*, 6> OnlineMatchView::kQuickTexts{"Good luck!", "Nice shot!", "Well played!",
                                                              "Thanks!",    "Oops!",      "Good game!"};

// An ordinary avatar's colour comes from the digits in its name, read as one number with other
// characters skipped, so the same name gets the same colour everywhere. "1" gives hue 137.5, "2"
// gives 275 and "3" gives 412.5, which wraps to 52.5. A name without digits counts as 0.
Color AvatarDiscColour(const std::string& avatar) {
  // The two special names must be matched before the digits are read: the loop skips the minus
  // sign, so "-1" would come out the same as "1".
  if (avatar == "-1") return Color::Bytes(70, 130, 220);   // the practice player
  if (avatar == "-2") return Color::Bytes(150, 150, 160);  // the computer
  // Custom names share one colour, whatever digits they contain. SetAvatar falls back to it while
  // the picture itself is not held.
  if (IsCustomAvatarName(avatar)) return Color::Bytes(230, 200, 90);
  int n = 0;
  for (char c : avatar)
    if (c >= '0' && c <= '9') n = n * 10 + (c - '0');
  // The golden angle keeps neighbouring avatars apart in colour.
  return Hue(std::fmod(static_cast<float>(n) * 137.5f, 360.0f));
}

SceneObject& OnlineMatchView::Widget(SceneObject& parent, const std::string& name, Vec2 at, Vec2 size) {
  return window_parts::Widget(engine(), parent, name, at, size);
}

// Texts take no raycasts, so a label does not catch the press meant for the button beneath it.
Text* OnlineMatchView::AddText(SceneObject& parent, const std::string& name, Vec2 at, Vec2 size, float fontSize) {
  Text& t = Widget(parent, name, at, size).Add<Text>();
  t.fontSize = fontSize;
  t.raycastTarget = false;
  return &t;
}

// The label's size follows the button's height: 56 points or more gets 26, while the 48-point chat
// button and the 32-point quick texts get 22.
SceneObject* OnlineMatchView::AddButton(SceneObject& parent, const std::string& name, Vec2 at, Vec2 size,
                                        const std::string& label, std::function<void()> onClick) {
  return &window_parts::GoldButton(engine(), parent, name, at, size, label, size.y >= 56 ? 26.0f : 22.0f, std::move(onClick));
}

void OnlineMatchView::Show(SceneObject* o, bool on) {
  window_parts::Show(o, on);
}

// The test goes by ancestry, so a new widget counts as part of the overlay as long as it is built
// somewhere under canvas_.
bool OnlineMatchView::TakesPressAt(const SceneObject* hit) const {
  return window_parts::IsUnder(hit, canvas_);
}

void OnlineMatchView::OnCreate() {
  canvas_ = &engine().CreateObject("OnlineMatchCanvas");
  // Over the match HUD: the popup covers the table while it shows.
  canvas_->Add<Canvas>().drawOrder = 2;
  // The order of these calls is the stacking order, since later children of the canvas are drawn
  // over earlier ones. The popup has to follow the top bar and chat to cover them.
  BuildTopBar(*canvas_);
  BuildChat(*canvas_);
  BuildPopup(*canvas_);
  // The rain falls over the game-end popup.
  coinRain_ = &Widget(*canvas_, "CoinRain", {0, 0}, {1280, 720});
  // A fixed pool: DrawCoinRain hands these coins out and takes them back, and creates none itself,
  // so kMaxCoins limits how many can fall at once.
  for (int i = 0; i < kMaxCoins; ++i) {
    Image& coin = Widget(*coinRain_, "Coin" + std::to_string(i), {0, 0}, {kCoinSize, kCoinSize}).Add<Image>();
    coin.sprite = "circle";
    coin.color = Color::Bytes(250, 200, 40);
    coin.raycastTarget = false;
    coin.object().SetActive(false);
    coins_[static_cast<size_t>(i)].image = &coin;
  }
  canvas_->SetActive(false);
}

// The position is an offset from the middle of the 1280 by 720 layout, while the result starts at
// the frame's lower left corner. A frame 100 points wide at x = -200 therefore starts at 640 - 200
// - 50 = 390.
Rect OnlineMatchView::FrameRect(Vec3 position, Vec3 scale) {
  const float w = AvatarFrames::kPopupFrameSize * scale.x, h = AvatarFrames::kPopupFrameSize * scale.y;
  return {640 + position.x - w / 2, 360 + position.y - h / 2, w, h};
}

// A linear congruential step. The low 8 bits, the least random ones in such a generator, are
// dropped; the 24 that remain fit a float exactly, so the result runs from 0 up to but never
// reaches 1.
float OnlineMatchView::NextRandom() {
  // A small generator of its own: the rain looks the same on every run.
  coinSeed_ = coinSeed_ * 1664525u + 1013904223u;
  return static_cast<float>(coinSeed_ >> 8) / static_cast<float>(1u << 24);
}

// The texts become children of the given parent and hide with it. The avatar does not, so
// DrawFlight has to show and hide it separately. The place it gets here is provisional, as
// DrawFlight sets it anew each frame.
OnlineMatchView::Half OnlineMatchView::BuildHalf(SceneObject& parent, const std::string& prefix, float x) {
  Half h;
  // The avatar frame sits on the canvas, over the popup: it flies to the top bar and back.
  h.avatar = &Widget(*canvas_, prefix + "Avatar", {x - kAvatarSize / 2, 200}, {kAvatarSize, kAvatarSize});
  h.disc = &h.avatar->Add<Image>();
  h.disc->sprite = "circle";
  h.disc->raycastTarget = false;
  h.initial = AddText(*h.avatar, prefix + "AvatarInitial", {0, 0}, {kAvatarSize, kAvatarSize}, 64);
  h.initial->bold = true;
  h.name = AddText(parent, prefix + "Name", {x - 180, 150}, {360, 40}, 30);
  h.name->bold = true;
  h.level = AddText(parent, prefix + "Level", {x - 180, 112}, {360, 32}, 22);
  h.winner = AddText(parent, prefix + "Winner", {x - 180, 360}, {360, 44}, 34);
  h.winner->text = "Winner";
  h.winner->bold = true;
  h.winner->color = Color::Bytes(250, 210, 60);
  return h;
}

// The popup: before the break the versus popup, after the match the game-end popup.
void OnlineMatchView::BuildPopup(SceneObject& canvas) {
  popup_ = &Widget(canvas, "VersusPopup", kPopupAt, kPopupSize);
  Image& panel = popup_->Add<Image>();
  panel.sprite = "rounded";
  panel.type = Image::Type::Sliced;
  panel.color = Color::Bytes(16, 34, 60, 240);
  title_ = AddText(*popup_, "PopupTitle", {100, 404}, {600, 48}, 36);
  title_->bold = true;
  // popup_ has to be on the canvas by now: BuildHalf adds the avatars to the same canvas after it,
  // and that is what puts them in front of the panel.
  half1_ = BuildHalf(*popup_, "PopupPlayer", kHalf1X);
  half2_ = BuildHalf(*popup_, "PopupOpponent", kHalf2X);
  versus_ = AddText(*popup_, "VersusText", {340, 250}, {120, 60}, 48);
  versus_->text = "VS";
  versus_->bold = true;
  versus_->color = Color::Bytes(250, 210, 60);
  money_ = AddText(*popup_, "StakeAndPrize", {100, 70}, {600, 34}, 24);
  // Shares its strip with the stake line just above. DrawPopup fills money_ only before the match
  // end and the notice only after it, so the two texts do not overlap.
  notice_ = AddText(*popup_, "PopupNotice", {60, 72}, {680, 32}, 22);
  // The spinner stands where the opponent's avatar will be while the search runs.
  spinner_ = &Widget(*popup_, "SearchSpinner", {kHalf2X - kAvatarSize / 2, 200}, {kAvatarSize, kAvatarSize});
  for (int i = 0; i < kSpinnerDots; ++i) {
    Image& dot = Widget(*spinner_, "SpinnerDot" + std::to_string(i), {0, 0}, {20, 20}).Add<Image>();
    dot.sprite = "circle";
    dot.raycastTarget = false;
    dots_[static_cast<size_t>(i)] = &dot;
  }
  // The screens are looked up at the press rather than captured here, so a press while none are
  // set does nothing.
  playAgain_ = AddButton(*popup_, "RematchButton", {120, 14}, {240, 56}, "Play again", [this] {
    if (OnlineScreens* s = engine().Context<OnlineScreenInstances>().screens) s->rematch().OnPlayAgainBtn();
  });
  // The button's label is a child called after the button with "Label" added, so renaming the
  // button means changing this string too. DrawPopup rewrites the text through this pointer.
  playAgainLabel_ = playAgain_->FindChild("RematchButtonLabel")->Get<Text>();
  // Only the idle exit call depends on the screens; the scene change goes ahead without them. The
  // idle exit's state is set before the load is asked for.
  backToMain_ = AddButton(*popup_, "BackToMainButton", {440, 14}, {240, 56}, "Lobby", [this] {
    Engine& e = engine();
    if (OnlineScreens* s = e.Context<OnlineScreenInstances>().screens)
      s->popup().SetIdleExitCoroutineState(false, false);
    e.Context<MatchExit>().Load(e, "MainLobby0");
  });
  // Spans 280 to 520 and so overlaps both other buttons. Which of the three show is decided by the
  // popup's flags that DrawPopup reads.
  backToChart_ = AddButton(*popup_, "BackToChartButton", {280, 14}, {240, 56}, "Chart", [this] {
    Engine& e = engine();
    if (OnlineScreens* s = e.Context<OnlineScreenInstances>().screens)
      s->popup().SetIdleExitCoroutineState(false, false);
    e.Context<MatchExit>().Load(e, "ChartScene");
  });
}

// Index 0 is the player on the left, index 1 the opponent on the right. The level texts are
// children of the canvas, not of the avatars, so hiding an avatar leaves its level up; DrawTopBar
// blanks the text instead.
void OnlineMatchView::BuildTopBar(SceneObject& canvas) {
  const std::array<Vec2, 2> at{kBarAvatarAt1, kBarAvatarAt2};
  const std::array<const char*, 2> names{"PlayerBarAvatar", "OpponentBarAvatar"};
  for (size_t i = 0; i < 2; ++i) {
    SceneObject& a = Widget(canvas, names[i], at[i], {kBarAvatar, kBarAvatar});
    barDisc_[i] = &a.Add<Image>();
    barDisc_[i]->sprite = "circle";
    barDisc_[i]->raycastTarget = false;
    barInitial_[i] = AddText(a, std::string(names[i]) + "Initial", {0, 0}, {kBarAvatar, kBarAvatar}, 22);
    barInitial_[i]->bold = true;
  }
  barLevel_[0] = AddText(canvas, "PlayerBarLevel", {20, 652}, {260, 26}, 18);
  barLevel_[0]->alignment = Text::Alignment::MiddleLeft;
  barLevel_[1] = AddText(canvas, "OpponentBarLevel", {1000, 652}, {260, 26}, 18);
  barLevel_[1]->alignment = Text::Alignment::MiddleRight;
}

void OnlineMatchView::BuildChat(SceneObject& canvas) {
  // The button is a toggle: a press while the chat is open closes it. Opening also needs the HUD,
  // whose tapToChapIndicator is handed to ShowChatUi.
  chatButton_ = AddButton(canvas, "ChatButton", kChatButtonAt, kChatButtonSize, "Chat", [this] {
    Engine& e = engine();
    OnlineScreens* s = e.Context<OnlineScreenInstances>().screens;
    MatchHud* hud = e.Context<ShotInstances>().hud;
    if (s == nullptr || hud == nullptr) return;
    if (s->chat().chatUi) {
      s->chat().CloseChatUi();  // the panel switcher follows as the view sees it closed
      return;
    }
    // The chat is one of the switcher's panels: it opens only while no other is
    // open, and the cue takes no aim while it is (on 16:9, as the switcher keeps it).
    ShowBoostBtns* panels = e.Context<BoostInstances>().panel;
    const bool wide = e.Context<ShotInstances>().cueController->settings.screenType == 0;
    if (panels != nullptr && wide) {
      // The switcher may refuse, so chatOpened is read back after the call, and the chat stays
      // closed if it is not set. Without a switcher, or on another screen type, the chat opens
      // directly.
      panels->ShowChattingDlg();
      if (!panels->panels().chatOpened) return;
    }
    s->hudChat().ShowChatUi(hud->tapToChapIndicator);
  });
  chatPanel_ = &Widget(canvas, "ChatPanel", kChatPanelAt, kChatPanelSize);
  Image& panel = chatPanel_->Add<Image>();
  panel.sprite = "rounded";
  panel.type = Image::Type::Sliced;
  panel.color = Color::Bytes(20, 20, 30, 235);
  // The emoji grid: six a row, four rows, from the top.
  for (int id = 0; id < static_cast<int>(kEmoji.size()); ++id) {
    // The column is id % 6 and the row id / 6: id 8 is column 2, row 1, at x = 20 + 172 = 192 and
    // y = 340 - 66 = 274. The last row sits at 142, clear of the quick texts, which end at 116.
    const float x = 20 + static_cast<float>(id % 6) * 86, y = 340 - static_cast<float>(id / 6) * 66;
    const std::string name = "Emoji" + std::to_string(id);
    // The id is captured by value because the loop variable is gone by the time of a press.
    SceneObject* b = AddButton(*chatPanel_, name, {x, y}, {72, 56}, kEmoji[static_cast<size_t>(id)], [this, id] {
      if (OnlineScreens* s = engine().Context<OnlineScreenInstances>().screens)
        s->hudChat().SendEmoji(std::to_string(id));
    });
    b->Get<Image>()->color = Color::Bytes(235, 235, 240);
    // AddButton gave the label 26 for its 56-point height; the single symbol is drawn larger.
    b->FindChild(name + "Label")->Get<Text>()->fontSize = 34;
  }
  // The quick texts: two columns under the grid.
  for (int i = 0; i < static_cast<int>(kQuickTexts.size()); ++i) {
    const float x = 20 + static_cast<float>(i % 2) * 256, y = 84 - static_cast<float>(i / 2) * 36;
    const std::string text = kQuickTexts[static_cast<size_t>(i)];
    AddButton(*chatPanel_, "QuickText" + std::to_string(i), {x, y}, {244, 32}, text, [this, text] {
      if (OnlineScreens* s = engine().Context<OnlineScreenInstances>().screens) s->hudChat().SendText(text);
    });
  }
  chatPanel_->SetActive(false);
  const std::array<Vec2, 2> emojiAt{kEmojiBubbleAt1, kEmojiBubbleAt2}, textAt{kTextBubbleAt1, kTextBubbleAt2};
  const std::array<const char*, 2> side{"Player", "Opponent"};
  // The bubbles ignore presses, so one that pops up does not block what lies beneath it.
  for (size_t i = 0; i < 2; ++i) {
    emojiBubble_[i] = &Widget(canvas, std::string(side[i]) + "EmojiBubble", emojiAt[i], {kEmojiBubble, kEmojiBubble});
    Image& e = emojiBubble_[i]->Add<Image>();
    e.sprite = "circle";
    e.color = Color::Bytes(250, 250, 250, 235);
    e.raycastTarget = false;
    emojiText_[i] = AddText(*emojiBubble_[i], std::string(side[i]) + "EmojiBubbleText", {0, 0},
                            {kEmojiBubble, kEmojiBubble}, 46);
    emojiText_[i]->color = Color::Bytes(30, 30, 30);
    textBubble_[i] = &Widget(canvas, std::string(side[i]) + "TextBubble", textAt[i], kTextBubbleSize);
    Image& t = textBubble_[i]->Add<Image>();
    t.sprite = "rounded";
    t.type = Image::Type::Sliced;
    t.color = Color::Bytes(250, 250, 250, 235);
    t.raycastTarget = false;
    textText_[i] = AddText(*textBubble_[i], std::string(side[i]) + "TextBubbleText", {0, 0}, kTextBubbleSize, 24);
    textText_[i]->color = Color::Bytes(30, 30, 30);
    emojiBubble_[i]->SetActive(false);
    textBubble_[i]->SetActive(false);
  }
}

// Draws one avatar into a disc and its letter, for the popup's halves and the top bar alike. It
// sets sprite, colour and text on both paths, because the same disc can go from letter to picture
// once the picture is there. The white tint leaves a picture's own colours unchanged.
void OnlineMatchView::SetAvatar(Image& disc, Text& initial, const std::string& avatar, const std::string& name,
                                float alpha) {
  // A picture the game holds under the avatar's name (an uploaded one once
  // downloaded) is drawn as it is; any other avatar as its coloured disc.
  if (!avatar.empty() && engine().Context<UiPictures>().Has(avatar)) {
    disc.sprite = avatar;
    disc.color = {1, 1, 1, alpha};
    initial.text.clear();
    return;
  }
  disc.sprite = "circle";
  Color c = AvatarDiscColour(avatar);
  c.a = alpha;
  disc.color = c;
  // The name's first letter (a whole UTF-8 character) marks the disc.
  size_t len = 0;
  if (!name.empty()) {
    // The lead byte tells the character's length: "É" starts with 0xC3 and takes 2 bytes. The cast
    // matters where char is signed, as bytes from 0x80 up would be negative there, pass the first
    // test and be cut to one byte. An empty name leaves the disc unmarked.
    const unsigned char lead = static_cast<unsigned char>(name[0]);
    len = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  }
  initial.text = name.substr(0, std::min(len, name.size()));
  initial.color = {1, 1, 1, alpha};
}

void OnlineMatchView::OnFrameEnd() {
  OnlineScreens* s = engine().Context<OnlineScreenInstances>().screens;
  const bool on = s != nullptr && s->running();
  Show(canvas_, on);
  if (!on) return;
  DrawTopBar(*s);
  DrawChat(*s);
  DrawPopup(*s);
  // Has to follow DrawPopup: SetAvatar there sets the halves' alpha to 1, and DrawFlight then puts
  // the flight's own alpha over it.
  DrawFlight(*s);
  DrawCoinRain(*s);
}

// Moves, sizes and fades the two flying avatars. Their picture and letter stay as DrawPopup last
// set them, since that method returns early once the popup is closed and the flight goes on
// without it.
void OnlineMatchView::DrawFlight(OnlineScreens& s) {
  const PopupUI& p = s.popup();
  const SearchOponentAnimation& search = s.search();
  // Landed: the top bar's own frames mark the turns until the flight back.
  const bool landed = TopBarAvatarsShown(s);
  const bool searching = !search.isFound && !search.coinanimation;
  Show(half1_.avatar, !landed);
  Show(half2_.avatar, !landed && !searching);
  const std::array<Half*, 2> halves{&half1_, &half2_};
  const std::array<Vec3, 2> at{search.position1, search.position2};
  const std::array<float, 2> alpha{p.Avatar1Frame, p.Avatar2Frame};
  for (size_t i = 0; i < 2; ++i) {
    Half& h = *halves[i];
    const Rect r = FrameRect(at[i], search.scale);
    h.avatar->rect().offset = {r.x, r.y};
    h.avatar->rect().sizeAdjust = {r.width, r.height};
    h.initial->object().rect().sizeAdjust = {r.width, r.height};
    // The letter shrinks with its frame: 64 at the full 150 points, 32 at 75. The lower limit
    // keeps the font size positive when the scale comes near zero.
    h.initial->fontSize = std::max(1.0f, 64 * r.height / kAvatarSize);
    h.disc->color.a = alpha[i];
    h.initial->color.a = alpha[i];
  }
}

// DrawFlight hides its avatars on the same condition on which DrawTopBar shows the bar's, so the
// two sets change places within one frame and do not show together.
bool OnlineMatchView::TopBarAvatarsShown(OnlineScreens& s) {
  const SearchOponentAnimation& search = s.search();
  return s.popup().GAMESTARTED && !s.popup().PopupWindow && search.flyanimation_time < -1 && !search.reverseanimation;
}

void OnlineMatchView::DrawCoinRain(OnlineScreens& s) {
  const SearchOponentAnimation& search = s.search();
  const std::array<const CoinEffect*, 2> effects{&search.coinEffect1, &search.coinEffect2};
  const float dt = engine().clock().deltaTime();
  for (size_t side = 0; side < 2; ++side) {
    const CoinEffect& effect = *effects[side];
    // Clearing the amount due also keeps a leftover fraction from carrying into the effect's next
    // run.
    if (!effect.active) {
      // A hidden effect takes its coins with it.
      coinsDue_[side] = 0;
      for (Coin& c : coins_)
        if (c.side == static_cast<int>(side)) c.side = -1;
      continue;
    }
    // Coins are let go at the effect's rate a second.
    coinsDue_[side] += effect.rateOverTime * dt;
    // The fraction carries over between frames: at 30 coins a second and 60 frames a second, 0.5
    // is added each frame and a coin falls every second one. A long frame can release several.
    while (coinsDue_[side] >= 1) {
      coinsDue_[side] -= 1;
      auto free = std::find_if(coins_.begin(), coins_.end(), [](const Coin& c) { return c.side < 0; });
      // With the pool used up, the coin just counted is dropped; what is still due waits for the
      // next frame.
      if (free == coins_.end()) break;
      free->side = static_cast<int>(side);
      // Coins start just above the top edge, within kCoinRainHalfWidth of their side's centre.
      // Braced lists are evaluated left to right, so the random numbers are drawn in a fixed
      // order, which the repeatable rain relies on.
      free->at = {kCoinRainX[side] + (2 * NextRandom() - 1) * kCoinRainHalfWidth, 720 + NextRandom() * kCoinSize};
      // y grows upwards, so falling is negative. Speeds vary from 0.8 to 1.2 times kCoinFallSpeed,
      // with a sideways drift of up to 40 points a second.
      free->velocity = {(2 * NextRandom() - 1) * 40, -kCoinFallSpeed * (0.8f + 0.4f * NextRandom())};
    }
  }
  for (Coin& c : coins_) {
    if (c.side >= 0) {
      c.at = c.at + c.velocity * dt;
      // The offset is the coin's lower edge, so a full coin size below zero means that no part is
      // left on screen. The coin is free again and hidden in this same pass.
      if (c.at.y < -kCoinSize) c.side = -1;  // fallen out of sight
    }
    Show(&c.image->object(), c.side >= 0);
    if (c.side >= 0) c.image->object().rect().offset = c.at;
  }
}

void OnlineMatchView::DrawPopup(OnlineScreens& s) {
  PopupUI& p = s.popup();
  SearchOponentAnimation& search = s.search();
  const Player& player = engine().Context<Player>();
  Show(popup_, p.PopupWindow);
  if (!p.PopupWindow) return;
  // The game-end popup: the flight back is over.
  const bool ended = search.coinanimation;
  const bool searching = !search.isFound && !ended;
  if (ended) title_->text = player.win > 0 ? "You win!" : "You lose!";
  else if (search.startFailed) title_->text = "The match cannot start";
  else title_->text = searching ? "Searching for an opponent..." : "Get ready!";
  // An active custom avatar takes precedence over the ordinary one, here as in the top bar.
  SetAvatar(*half1_.disc, *half1_.initial, p.avatar1Custom.active ? p.avatar1Custom.avatar : p.avatar1.avatar, p.name1,
            1);
  half1_.name->text = p.name1;
  half1_.level->text = p.levelTextsShown ? "Level " + p.level1 : "";
  // The spinner outlasts the search while it eases out, so for that time it shows along with the
  // opponent's avatar.
  Show(spinner_, searching || s.spinner().easing());
  if (!searching) {
    SetAvatar(*half2_.disc, *half2_.initial, p.avatar2Custom.active ? p.avatar2Custom.avatar : p.avatar2.avatar,
              p.name2, 1);
  }
  half2_.name->text = searching ? "" : p.name2;
  half2_.level->text = searching || !p.levelTextsShown ? "" : "Level " + p.level2;
  Show(&half1_.winner->object(), ended && p.WinnerText1);
  Show(&half2_.winner->object(), ended && p.WinnerText2);
  // The spinner's dots run round a circle as the indicator turns; the leading one is brightest.
  const float turn = s.spinner().localRotation.y * kPi / 180.0f;
  // The radius is 75 - 14 = 61. With dots 20 wide, their outer edge reaches 71, inside the 75 of
  // the avatar's place.
  const float r = kAvatarSize / 2 - 14;
  for (int i = 0; i < kSpinnerDots; ++i) {
    const float a = turn + 2 * kPi * static_cast<float>(i) / kSpinnerDots;
    Image& dot = *dots_[static_cast<size_t>(i)];
    // Subtracting 10, half a dot, centres the dot on the circle. The minus before the sine makes a
    // growing angle run clockwise, as y points up.
    dot.object().rect().offset = {kAvatarSize / 2 - 10 + r * std::cos(a), kAvatarSize / 2 - 10 - r * std::sin(a)};
    // Brightness rises with the index up to exactly 1 for the last dot; of eight dots the first
    // would have 0.25 + 0.75 / 8, about 0.34.
    dot.color = {1, 1, 1, 0.25f + 0.75f * static_cast<float>(i + 1) / kSpinnerDots};
  }
  money_->text = p.moneyElements && !ended ? "Stake " + p.BetAmount1 + "    Prize " + p.FigureAmount : "";
  // The game end's notices: the rematch's state, the lack of coins, the idle exit.
  const PlayAgainManager& rematch = s.rematch();
  std::string notice;
  if (ended) {
    // Only the first reason that holds is shown, so the opponent's leaving hides a wait text or an
    // offer of a rematch.
    if (rematch.OpponentLeftTheGameText) notice = "Opponent left the game";
    else if (rematch.waitTextShown) notice = rematch.WaitText;
    else if (p.notEnoughText) notice = "Not enough coins for a rematch";
    else if (rematch.LetsPlay) notice = p.name2 + " wants a rematch";
    // The countdown is added to whatever notice there is, or stands alone. Rounding up turns 4.2
    // seconds into "5 s" and keeps "1 s" until the time has run out.
    if (p.idleExitRunning())
      notice += (notice.empty() ? "" : "    ") + std::string("Leaving in ") +
                std::to_string(static_cast<int>(std::ceil(p.idleSecondsLeft()))) + " s";
  }
  notice_->text = notice;
  notice_->object().rect().offset = {60, 76};
  // Two flags have to agree, the popup's own and the rematch manager's; either one hides the
  // button.
  const bool rematchShown = ended && p.PlayAgainButton && rematch.PlayAgainButton;
  Show(playAgain_, rematchShown);
  playAgainLabel_->text = rematch.LetsPlay ? "Let's play!" : "Play again";
  Show(backToMain_, ended && p.BackToMainButton);
  Show(backToChart_, ended && p.BackToChart);
}

void OnlineMatchView::DrawTopBar(OnlineScreens& s) {
  const PopupUI& p = s.popup();
  const MatchHud* hud = engine().Context<ShotInstances>().hud;
  // The avatars sit on the top bar once they have flown there, where they landed.
  const bool shown = TopBarAvatarsShown(s);
  for (size_t i = 0; i < 2; ++i) Show(&barDisc_[i]->object(), shown);
  if (shown) {
    const std::array<Vec3, 2> at{s.search().position1, s.search().position2};
    for (size_t i = 0; i < 2; ++i) {
      // The same rectangle DrawFlight uses, so the bar's avatars take over from the flying ones
      // without a jump.
      const Rect r = FrameRect(at[i], s.search().scale);
      barDisc_[i]->object().rect().offset = {r.x, r.y};
      barDisc_[i]->object().rect().sizeAdjust = {r.width, r.height};
      barInitial_[i]->object().rect().sizeAdjust = {r.width, r.height};
    }
    SetAvatar(*barDisc_[0], *barInitial_[0], p.avatar1Custom.active ? p.avatar1Custom.avatar : p.avatar1.avatar,
              p.name1, p.Avatar1TobBarFrame);
    SetAvatar(*barDisc_[1], *barInitial_[1], p.avatar2Custom.active ? p.avatar2Custom.avatar : p.avatar2.avatar,
              p.name2, p.Avatar2TobBarFrame);
  }
  barLevel_[0]->text = shown && !p.level1.empty() ? "Level " + p.level1 : "";
  // The HUD's level for the opponent comes first if it has one; the popup's is the fallback.
  const std::string level2 = hud && !hud->topBar.level2.empty() ? hud->topBar.level2 : p.level2;
  barLevel_[1]->text = shown && !level2.empty() ? "Level " + level2 : "";
}

void OnlineMatchView::DrawChat(OnlineScreens& s) {
  NewChatScript& chat = s.chat();
  const MatchHud* hud = engine().Context<ShotInstances>().hud;
  const bool chatOn = hud != nullptr && hud->chatUiObjects;
  // The chat is offered only between the start of the game and its result, as win is 0 until then.
  const bool live = engine().Context<Player>().win == 0 && s.popup().GAMESTARTED;
  Show(chatButton_, chatOn && live && s.popup().ChatButton);
  // The panel goes with the button (the match end closes it).
  if (!(chatOn && live) && chat.chatUi) chat.CloseChatUi();
  // However the chat closed (sent, closed, the match end), the switcher closes it too and the cue aims again.
  if (ShowBoostBtns* panels = engine().Context<BoostInstances>().panel;
      panels != nullptr && panels->panels().chatOpened && !chat.chatUi)
    panels->ShowChattingDlgClose();
  // Comes after the closing steps above, so a chat closed in this draw disappears in the same
  // frame.
  Show(chatPanel_, chat.chatUi);
  const std::array<const ChatBubble*, 2> emoji{&chat.receivedUi, &chat.playerReceivedUI};
  const std::array<const std::vector<bool>*, 2> sets{&chat.ReceivedEmoji, &chat.playerReceivedEmoji};
  const std::array<const ChatBubble*, 2> text{&chat.receiveTextObj, &chat.playerReceiveTextObj};
  const std::array<const std::string*, 2> texts{&chat.receivedText, &chat.playerReceivedText};
  const std::array<Vec2, 2> emojiAt{kEmojiBubbleAt1, kEmojiBubbleAt2}, textAt{kTextBubbleAt1, kTextBubbleAt2};
  for (size_t i = 0; i < 2; ++i) {
    Show(emojiBubble_[i], emoji[i]->active);
    if (emoji[i]->active) {
      // The position of the first set flag is the emoji's id. With none set it is the vector's
      // length, which the check below turns into an empty text if the vector is at least as long
      // as kEmoji.
      const auto shown = std::find(sets[i]->begin(), sets[i]->end(), true);
      const size_t id = static_cast<size_t>(shown - sets[i]->begin());
      emojiText_[i]->text = id < kEmoji.size() ? kEmoji[id] : "";
      // The bubble grows from its middle as it pops in.
      const float k = std::clamp(emoji[i]->scale, 0.0f, 1.0f), size = kEmojiBubble * k;
      LayoutRect& rt = emojiBubble_[i]->rect();
      rt.sizeAdjust = {size, size};
      rt.offset = emojiAt[i] + Vec2{(kEmojiBubble - size) / 2, (kEmojiBubble - size) / 2};
      emojiText_[i]->object().rect().sizeAdjust = {size, size};
      emojiText_[i]->fontSize = std::max(1.0f, 46 * k);
    }
    Show(textBubble_[i], text[i]->active);
    if (text[i]->active) {
      textText_[i]->text = *texts[i];
      // The same growth on both axes: at 0.5 the bubble is 170 by 24, shifted by 85 and 12, and
      // its font goes from 24 to 12.
      const float k = std::clamp(text[i]->scale, 0.0f, 1.0f);
      const Vec2 size{kTextBubbleSize.x * k, kTextBubbleSize.y * k};
      LayoutRect& rt = textBubble_[i]->rect();
      rt.sizeAdjust = size;
      rt.offset = textAt[i] + Vec2{(kTextBubbleSize.x - size.x) / 2, (kTextBubbleSize.y - size.y) / 2};
      textText_[i]->object().rect().sizeAdjust = size;
      textText_[i]->fontSize = std::max(1.0f, 24 * k);
    }
  }
}

}  // namespace pool
