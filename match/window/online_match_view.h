#pragma once
// The screens of a match against a person as the window shows them: the
// versus popup with both players' avatars, names and levels and the search
// spinner while the search runs, the avatars' flight to the top bar at the
// break and back at the match end, the game-end popup with the winner, the
// rematch offer and the way back and the coin rain over the winner's side,
// the top bar's avatars marking whose turn it is, the chat button with its
// emoji grid and quick texts, and the chat bubbles of both sides. It draws what the online screens (OnlineScreens)
// hold and sends its presses to them; with no online screens it shows nothing.
// Headless it runs the same: the picture is plain data nobody draws.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/canvas.h"

namespace pool {

class Image;
class OnlineScreens;
class Text;

/// The avatar picture of the window when the game holds no picture under the
/// avatar's name: a disc in a colour of its own for each built-in avatar, the
/// computer's and the player's practice avatars, and one colour for an
/// uploaded picture not yet downloaded.
Color AvatarDiscColour(const std::string& avatar);

class OnlineMatchView : public Component {
 public:
  /// The emoji of the chat's grid, by id (one per emoji id of the chat).
  static const std::array<const char*, 24> kEmoji;
  /// The chat's quick texts.
  static const std::array<const char*, 6> kQuickTexts;
  /// The spinner's dots.
  static constexpr int kSpinnerDots = 8;
  /// The coins of the rain: the most falling at once, their size, and how
  /// fast they fall (layout points a second).
  static constexpr int kMaxCoins = 120;
  static constexpr float kCoinSize = 22, kCoinFallSpeed = 320;
  /// The middle of a side's coin rain: [0] over the local player's half, [1] over the opponent's.
  static constexpr std::array<float, 2> kCoinRainX{440, 840};
  static constexpr float kCoinRainHalfWidth = 170;

  /// Where an avatar frame at `frame`'s placement is drawn: its lower-left
  /// corner and size, in layout points.
  static Rect FrameRect(Vec3 position, Vec3 scale);

  /// The press at this object is the online screens' (not the table's).
  bool TakesPressAt(const SceneObject* hit) const;

 protected:
  void OnCreate() override;
  void OnFrameEnd() override;

 private:
  SceneObject& Widget(SceneObject& parent, const std::string& name, Vec2 at, Vec2 size);
  Text* AddText(SceneObject& parent, const std::string& name, Vec2 at, Vec2 size, float fontSize);
  SceneObject* AddButton(SceneObject& parent, const std::string& name, Vec2 at, Vec2 size, const std::string& label,
                         std::function<void()> onClick);
  /// A player's half of the popup: the avatar disc with its initial, the name and the level.
  struct Half {
    SceneObject* avatar = nullptr;
    Image* disc = nullptr;
    Text* initial = nullptr;
    Text* name = nullptr;
    Text* level = nullptr;
    Text* winner = nullptr;
  };
  Half BuildHalf(SceneObject& parent, const std::string& prefix, float x);
  void BuildPopup(SceneObject& canvas);
  void BuildTopBar(SceneObject& canvas);
  void BuildChat(SceneObject& canvas);
  void DrawPopup(OnlineScreens& s);
  void DrawTopBar(OnlineScreens& s);
  void DrawChat(OnlineScreens& s);
  /// The popup's avatar frames where the start sequence has them, in flight or at rest.
  void DrawFlight(OnlineScreens& s);
  void DrawCoinRain(OnlineScreens& s);
  /// The avatars have landed on the top bar and no flight back has begun.
  static bool TopBarAvatarsShown(OnlineScreens& s);
  void SetAvatar(Image& disc, Text& initial, const std::string& avatar, const std::string& name, float alpha);
  static void Show(SceneObject* o, bool on);

  SceneObject* canvas_ = nullptr;
  // The versus and game-end popup.
  SceneObject* popup_ = nullptr;
  Half half1_, half2_;
  Text* title_ = nullptr;
  Text* versus_ = nullptr;
  Text* money_ = nullptr;
  Text* notice_ = nullptr;
  SceneObject* spinner_ = nullptr;
  std::array<Image*, kSpinnerDots> dots_{};
  SceneObject* playAgain_ = nullptr;
  Text* playAgainLabel_ = nullptr;
  SceneObject* backToMain_ = nullptr;
  SceneObject* backToChart_ = nullptr;
  // The coin rain: the pool of coin pictures, with each falling coin's state.
  SceneObject* coinRain_ = nullptr;
  struct Coin {
    Image* image = nullptr;
    int side = -1;  ///< the rain it fell from; -1: not falling
    Vec2 at, velocity;
  };
  std::array<Coin, kMaxCoins> coins_{};
  std::array<float, 2> coinsDue_{};
  uint32_t coinSeed_ = 12345;
  float NextRandom();
  // The top bar's avatars.
  std::array<Image*, 2> barDisc_{};
  std::array<Text*, 2> barInitial_{};
  std::array<Text*, 2> barLevel_{};
  // The chat.
  SceneObject* chatButton_ = nullptr;
  SceneObject* chatPanel_ = nullptr;
  /// Bubbles: [0] the local player's own, [1] the opponent's.
  std::array<SceneObject*, 2> emojiBubble_{}, textBubble_{};
  std::array<Text*, 2> emojiText_{}, textText_{};
};

}  // namespace pool
