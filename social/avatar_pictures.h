#pragma once
// The picture operations every screen uses to draw a player (the app
// object's LoadAvatarSprite and its helpers): built-in avatars from the avatar
// atlas, custom pictures from the PNG cache or downloaded once, the fallback
// picture for one that cannot be had, the table and cue pictures from their
// atlases, and the upload of the player's own picture.
//
// AvatarPictures lives on an object kept across scenes, made by the first
// screen that needs it; it runs the downloads in the frame loop. A custom
// picture is shown under the sprite name of its avatar name, its decoded
// pixels handed to the window as a picture of that name.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/rgba_picture.h"
#include "engine/component.h"
#include "engine/net/http.h"
#include "engine/scene_object.h"
#include "social/avatar_store.h"
#include "social/sprite_atlas_files.h"

namespace pool {

class Image;
struct GlobalInfo;

/// A picture as the window takes it (none stays none).
std::shared_ptr<const RgbaPicture> ToUiPicture(std::optional<Picture> picture);

/// The one-shot picture downloader: an object of its own in the current scene
/// that fetches one address and hands the picture (or nothing) to its
/// callbacks. The object stays until its scene ends; a loader whose scene
/// ends first never calls back.
class AvatarLoader : public Component {
 public:
  /// The picture (none on failure), its PNG bytes, the avatar name and the image's object.
  using Callback1 = std::function<void(std::optional<Picture>, const std::string& png, const std::string& name,
                                       ObjectId avatar)>;
  using Callback2 = std::function<void(std::optional<Picture>)>;

  std::string _url;
  std::string _name;
  /// The image element the picture is meant for, captured at the request.
  ObjectId _avatar = 0;
  std::vector<Callback1> _callback1;
  std::vector<Callback2> _callback2;

  /// Seconds a download may take.
  static constexpr double kTimeoutSeconds = 15;

  /// A new object "AvatarLoader" in the current scene with a loader on it.
  static AvatarLoader& Create(Engine& engine);
  void LoadAvatar(const std::string& url, const std::string& name, Image& avatar, Callback1 callback);
  /// The same for an image given by its object's id (0: none; the picture is only cached and shown by name).
  void LoadAvatar(const std::string& url, const std::string& name, ObjectId avatar, Callback1 callback);
  void LoadAvatar(const std::string& url, Callback2 callback);
  bool Busy() const { return transfer_ != nullptr; }

 protected:
  void OnFrame() override;

 private:
  void Start();
  void Finish(std::optional<Picture> picture, const std::string& png);
  std::shared_ptr<const net::HttpTransfer> transfer_;
};

/// The class-wide state of the profile header widget (ProfileOpen): the id of
/// the profile its window shows (0 or less: the own), whether that is a
/// computer player, and whether the picture last loaded is a custom one.
struct ProfileOpenStatics {
  bool exists = false;  ///< a header widget is live
  int32_t id = 0;
  bool isAI = false;
  bool isCustom = false;
};

class AvatarPictures : public Component {
 public:
  static constexpr const char* kAvatarsAtlas = "DynamicAtlases/AvatarsAtlas";
  static constexpr const char* kFallback = "Images/Avatars/21";

  /// The live one of the device, made (on an object kept across scenes) when none is.
  static AvatarPictures& Of(Engine& engine);

  /// Draws an avatar name into the image: built-in names from the avatar atlas,
  /// custom names from the cache or a download (the image gets the picture when
  /// it arrives, if it still exists). Sets ProfileOpen's isCustom unless it is a
  /// shop card (`isShopAvatar`).
  void LoadAvatarSprite(const std::string& name, Image& avatar, bool isShopAvatar = false);
  /// Makes a custom picture shown under its avatar name, for whichever image
  /// names it: from the cache, or downloaded once and cached. Built-in names
  /// need nothing.
  void LoadAvatarPicture(const std::string& name);
  /// The sprite's full name ("path/name") when the atlas at `path` holds it; else empty.
  std::string LoadSpriteFromAtlas(const std::string& spriteName, const std::string& path) const;
  /// The same full name for an image to draw, with the sprite's pixels copied
  /// out of its atlas file and shown under that name when the file has them.
  std::string LoadAtlasPicture(const std::string& sprite, const std::string& path);
  std::string LoadSpriteFromSpriteAtlas(const std::string& spriteName, const std::string& path) const {
    return LoadSpriteFromAtlas(spriteName, path);
  }
  /// The frame, colour and pattern sprites of an id (decimal text).
  std::string LoadFrame(const std::string& id) const;
  std::string LoadTableColorSprite(const std::string& id) const;
  std::string LoadTablePatternSprite(const std::string& id) const;
  /// The decimal digits of an item name, in order.
  static std::string GetIDFromName(const std::string& itemName);
  /// The sprite of a table item name ("frame"+n, "color"+n, else a pattern name).
  std::string LoadImage(const std::string& itemName) const;

  // ---- table and cue textures: new pictures copied out of the atlas files ----
  std::optional<Picture> LoadFrameTexture(const std::string& id) const;
  std::optional<Picture> LoadTableColorTexture(const std::string& id) const;
  std::optional<Picture> LoadTablePatternTexture(const std::string& id) const;
  /// Sets a material's texture from a table item name, picked as LoadImage
  /// picks its sprite; none when the name has no picture.
  void LoadTexture(std::shared_ptr<const RgbaPicture>& material, const std::string& itemName) const;
  /// The cue picture's name: "cue_01" in a practice match against the
  /// computer or for an id outside the cue catalogue, else the cue's file name.
  static std::string CuePictureName(const GlobalInfo& info, int32_t cueId);
  /// The cue's sprite ("DynamicAtlases/CuesAtlas/" + name), or empty; both cue
  /// operations release unused pictures.
  std::string LoadCueSprite(int32_t cueId);
  std::optional<Picture> LoadCueTexture(int32_t cueId);

  // ---- the cache and the upload ----
  std::optional<Picture> LoadTextureFromFile(const std::string& name);
  /// Writes the picture's PNG to the cache; nothing for an empty picture.
  void SaveTextureToFile(const Picture& picture, const std::string& name);
  void DeleteTextureFile(const std::string& name);
  /// Uploads the picture's PNG under the name (with the login's session).
  void UploadPNG(const Picture& picture, const std::string& name);
  /// A download's end: the picture cached and shown in the image when it still
  /// exists; the fallback picture without one.
  void OnAvatarLoaded(std::optional<Picture> picture, const std::string& png, const std::string& name,
                      ObjectId avatarObject);
  /// Drops the decoded pictures that no live image shows.
  void UnloadUnusedResources();

  /// Shows a decoded picture under a sprite name of its own: the window draws
  /// it wherever an image names it (engine/ui/pictures.h).
  void ShowPicture(const std::string& name, const Picture& picture);
  void DropPicture(const std::string& name);
  bool HasPicture(const std::string& name) const;
  /// Counters a test reads: downloads started, uploads started and finished well.
  int downloadsStarted = 0, uploadsStarted = 0, uploadsDone = 0;

  AvatarStore* store();

 protected:
  void OnCreate() override;
  void OnFrame() override;
  void OnRemove() override;

 private:
  void DownloadAvatar(const std::string& name, ObjectId avatar);
  std::optional<Picture> AtlasTexture(const std::string& sprite, const std::string& path) const;
  SpriteAtlases atlases_ = SpriteAtlases::Shipped();
  std::unique_ptr<AvatarStore> store_;
  net::HttpTransport* storeTransport_ = nullptr;
};

/// Serves the match popup's avatar pictures (MatchAvatarPictures) from the
/// device's AvatarPictures, made when first needed.
void ConnectMatchAvatars(Engine& engine);

}  // namespace pool
