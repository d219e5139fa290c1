#pragma once
// The records of the asset-bundle layer: one load request (BBundleObject) with
// its per-platform addresses, the kinds a scene loader describes, the loaded
// assets, and the bundle file and manifest formats the game server serves
// under "Asset/Android/". Bundle names are URL-encoded into their address. The
// FTP and cloud-bucket upload records of the bundle tools, which carried a
// host's user name and password, are not part of the game.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene_object.h"

namespace pool {

class Log;

struct BBundlePlatformItem {
  /// The platform code (kBundlePlatform for this build).
  int32_t Platform = 0;
  std::string LocationUrl;
};
/// The running platform's code in BBundlePlatformItem.Platform.
inline constexpr int32_t kBundlePlatform = 11;  // Android

enum class BBundleLocationType : int32_t { Regular = 0, AWS = 1 };
enum class BBundleFTPCacheType : int32_t { None = 0, Anonymous = 1 };
/// Values 0 and 1 are object-template kinds that get no reaction.
enum class BBundleType : int32_t { Template = 0, TemplateSet = 1, Object = 2, AudioClip = 3, Texture = 4 };
enum class BBundleTextureType : int32_t { Regular = 0 };
enum class BBundleAssetType : int32_t { PictureTexture = 0, SceneObject = 1, Transform = 2 };

/// The run-time type names of loaded assets.
inline constexpr std::string_view kTextureType = "Texture2D";
inline constexpr std::string_view kTextAssetType = "TextAsset";
inline constexpr std::string_view kAudioClipType = "AudioClip";
/// The engine type GetTypeOfAsset gives for an asset kind.
std::string_view GetTypeOfAsset(BBundleAssetType type);

/// One load request.
struct BBundleObject {
  /// The scene object to tell when the bundle is loaded.
  ObjectId Object = 0;
  std::string _url;
  /// The message sent to Object; always "LoadedAsset".
  std::string Callback = "LoadedAsset";
  int32_t Version = 0;
  bool PlatformIndependant = false;
  std::vector<BBundlePlatformItem> PlatformItems;
  BBundleLocationType Location = BBundleLocationType::Regular;
  BBundleFTPCacheType FTPCache = BBundleFTPCacheType::None;

  /// The address: `_url`, or, with per-platform addresses, the last one of this platform.
  const std::string& Url();
  std::string ToString(const std::string& objectName);
};

/// The address of a bundle under the server root ("https://host/"):
/// root + "Asset/Android/" + the URL-encoded name + kBundleExtension.
std::string BundleAddress(std::string_view root, std::string_view name);
inline constexpr std::string_view kBundleExtension = ".bundle";
/// The manifest's address under the server root.
std::string BundleManifestAddress(std::string_view root);

/// One asset of a loaded bundle.
struct BundleAsset {
  std::string name;
  std::string type;  ///< kTextureType, kTextAssetType or kAudioClipType
  std::string data;  ///< the picture's PNG, the text, or the sound file
};

/// A bundle file: {"assets": [{"name", "type", "data" (Base64)}]}. Nothing
/// (and a warning) for a file that is not one; a bad asset is skipped.
std::optional<std::vector<BundleAsset>> ReadBundle(std::string_view text, Log& log);
std::string WriteBundle(const std::vector<BundleAsset>& assets);

/// The manifest: {"bundles": [{"name", "version", "size", "sha256"}]}.
struct BundleEntry {
  std::string name;
  int32_t version = 0;
  int64_t size = 0;
  std::string sha256;  ///< lower-case hex of the bundle file
};
std::optional<std::vector<BundleEntry>> ReadManifest(std::string_view text, Log& log);
std::string WriteManifest(const std::vector<BundleEntry>& entries);

/// A bundle name the server and the cache accept: 1 to 64 of letters, digits, "-", "_" and ".", not starting with ".".
bool IsBundleName(std::string_view name);

}  // namespace pool
