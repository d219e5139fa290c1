#pragma once
// The profile screens: the window that shows one player's public profile (the
// own from local state, another player's from "GetUserInfo", a computer
// player's from "GetAIInfo", the cups from "GetCupInfo"), the small header
// widget of the own profile that opens it, the lobby's own profile panel, and
// the crop popup that makes a cut-out of a picture the player's own.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/component.h"
#include "server/user_requests.h"
#include "social/avatar_picture.h"

namespace pool {

class Image;
class ScrollView;
class Text;

/// The 16 trophy terms, in tile order.
extern const std::array<const char*, 16> kTrophyNames;

/// The texts and pictures a profile shows, whichever screen shows them.
struct ProfileView {
  Text *rank = nullptr, *level = nullptr, *point = nullptr, *id = nullptr, *nickName = nullptr, *win = nullptr,
       *percent = nullptr, *tournamentWin = nullptr, *countryName = nullptr, *cueName = nullptr;
  Image *avatar = nullptr, *CustomAvatar = nullptr, *crown = nullptr, *flag = nullptr, *starImage = nullptr,
        *cueImage = nullptr;
  /// 16 trophy tiles, each with the children "Active", "Text" and "Check" and a FadeGroup.
  std::vector<SceneObject*> trophyiesCollected;
  /// Each trophy tile's icon (its "Active" image), in tile order, and its term.
  std::vector<std::string> trophySprites;
  std::array<const char*, 16> trophyName = kTrophyNames;
  ScrollView* trophiesScrollView = nullptr;
  /// Cup tiles in scene order, each with a FadeGroup; `poolCup` joins them when
  /// the screen is created.
  std::vector<SceneObject*> cupList;
  SceneObject* poolCup = nullptr;
  std::array<std::string, 12> starsForLevels{};
};

/// The numbers of one profile as the screens show them.
struct ShownProfile {
  int32_t rank = 0, level = 0, point = 0, maxPoint = 0;
  uint32_t extid = 0;
  std::string nickname, avatar;
  int32_t winCnt = 0, playCnt = 0, tournamentWin = 0, tournamentCnt = 0;
  int32_t country = -1;
};

/// Fills the texts, star, crown and flag of a profile (not the trophies or the picture).
void ShowProfileTexts(Engine& engine, ProfileView& view, const ShownProfile& p);
/// Lights the cup tile of every listed cup (status - 1); others stay as they are.
void LightCups(ProfileView& view, const std::vector<UserManager::Trophy>& cups);

/// The tabs of the window named "ProfileWindow": the highlight of tab + "Tab"
/// (its child "Highlight") and the panel tab + "Panel" on, the others off; the
/// Settings tab and panel only in the lobby. Either half may be left out.
void ShowProfileTab(Engine& engine, const std::string& tab, bool highlight, bool panel);

/// The header widget of the own profile (the lobby's and the match's).
class ProfileOpen : public Component {
 public:
  static ProfileOpen* instance(Engine& engine);

  Image *avatar = nullptr, *customAvatar = nullptr, *crown = nullptr, *levelBar = nullptr, *starImage = nullptr;
  Text *levelNum = nullptr, *nickname = nullptr;
  std::array<std::string, 12> starsForLevels{};
  bool enableCrownOnStart = true;
  bool isGameScene = false;
  class ProfileScene* profilePopup = nullptr;

  void ChangeAvatar();
  void UpdateProfileDetails();
  /// Opens the window on a player (1: the current opponent).
  void OpenProfile(int32_t userId);
  void CloseProfileWindow();

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnRemove() override;
};

/// The profile window.
class ProfileScene : public Component {
 public:
  static ProfileScene* instance(Engine& engine);

  ProfileView view;
  bool isGameScene = false;
  Image* grayForLoad = nullptr;
  SceneObject *loadingProfile = nullptr, *addFriendBtn = nullptr;
  std::string avatarLoading = "Images/Avatars/21";
  bool trophiesLoaded = false;
  int32_t country = -1;
  bool waitToHide = false;
  std::string nicknamesave, nicknamesaveOpponent;

  void UserInfoInit();
  void UpdateProfile();
  void ShowTab(const std::string& tab);
  void ChangeTabButton(const std::string& tab);
  void ChangeTabWindow(const std::string& tab);
  void GetUserInfo(const UserManager::GetUserInfo& reply);
  void GetAIInfo(const UserManager::GetAIInfo& reply);
  void ReceiveCupList(const UserManager::GetCupInfo& reply);
  void ShowCountryName();
  void HideCountryName();
  void SetAvatarProfile(const std::string& name);
  void AddFriend();
  void ClosePopup();
  /// Makes a cut-out the player's custom picture: 128 x 128, cached, registered
  /// with its checksum (SetAvatar) and uploaded.
  void OnCropedAvatar(const Picture& picture);
  /// Returns to the picture of the social login.
  void OnResetAvatar();
  /// A stable random country index for a computer player id (0..199).
  int32_t GetBotCountry(int32_t id);

 protected:
  void OnCreate() override;
  void OnActivate() override;
  void OnFrameEnd() override;
  void OnRemove() override;

 private:
  struct Receiver;
  void ShowTrophies(const std::vector<UserManager::Trophy>& list, bool ai);
  std::shared_ptr<Receiver> receiver_;
  /// The country index drawn for each computer player id (0: none yet).
  std::array<int32_t, 200> botCountry{};
  std::mt19937 random_{std::random_device{}()};
};

/// The lobby's own profile panel.
class LoadProfileOnStart : public Component {
 public:
  ProfileView view;
  Text* progressPoint = nullptr;
  Image* levelProgress = nullptr;
  int32_t country = -1;

  void loadplayerdata();
  void LoadPlayerDetails();
  void LoadTrophies();
  void LoadCup();
  void ReceiveCupList(const std::vector<UserManager::Trophy>& cups);
  void ShowTab(const std::string& tab);
  void ChangeTabButton(const std::string& tab);
  void ChangeTabWindow(const std::string& tab);
  void ClosePopup();

 protected:
  void OnCreate() override;
  void OnActivate() override;
};

/// The crop popup: the chosen picture, the frame over it, the cut.
class CropAvatarUI : public Component {
 public:
  /// Shows the chosen picture at its natural size (pivot at the centre).
  Image* sourceImage = nullptr;
  Picture SourceTexture;
  Picture MaskTexture;
  Picture result;
  /// The frame's anchored position over the picture, in picture pixels.
  float maskX = 0, maskY = 0;

  void OnImage(const Picture& picture);
  /// Cuts the result under the frame (when a drag of the frame ends).
  void ApplyMaskAndroid();
  void OnUseBtn();
  void ClosePopup();
};

}  // namespace pool
