#pragma once
// The asset-bundle manager: one for the run ("BBundle Manager", kept across
// scenes). A load request for a bundle already loaded is answered at once; a
// request for a bundle already queued waits for it; any other is queued when
// the game server's manifest lists the bundle, and dropped (logged) when it
// does not. The queue downloads one bundle at a time: from the local cache
// folder when the cached file has the manifest's digest, else from the game
// server (checked against the digest, then cached), and loads its assets into
// the table by name, announcing the download through five events.
//
// BBundleLoader and BBundleTextAssetLoader describe a bundle in a scene and
// react when it is loaded; ProgressUI shows the running download.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "services/bbundle.h"
#include "services/event_hub.h"

namespace pool {

class Image;
class Text;

/// A component told by name when the bundle it asked for is loaded.
class BundleReceiver {
 public:
  virtual ~BundleReceiver() = default;
  virtual void LoadedAsset() = 0;
};

class BBundleManager : public Component {
 public:
  struct Statics {
    BBundleManager* _instance = nullptr;
    bool _beingDestroyed = false;
  };
  /// The live manager, made on first use unless it is being destroyed (then null).
  static BBundleManager* Instance(Engine& engine);

  EventHub<> DownloadStarted, DownloadPercentageChanged, DownloadCompleted, DownloadFailed, AllDownloadsFinished;

  /// Loaded assets by name (a second asset of a name also under name + its type).
  const std::vector<std::pair<std::string, BundleAsset>>& Bundles() const { return _bundles; }
  bool BundleDownloading = false;
  int32_t DownloadedAssets = 0;
  float DownloadPercent = 0;
  std::string DownloadingAsset;

  /// The local cache folder of downloaded bundles; empty keeps none.
  std::filesystem::path cacheFolder;

  /// The load request of a bundle; `request._url` holds the bundle's name.
  void LoadBundle(BBundleObject request);
  /// A loaded asset by name and exact type, or null.
  const BundleAsset* GetAssetOfType(const std::string& name, std::string_view type) const;
  /// Starts the next queued download.
  void FlushQue();

 protected:
  virtual void OnDownloadStarted() { DownloadStarted.Raise(); }
  virtual void OnDownloadPercentageChanged() { DownloadPercentageChanged.Raise(); }
  virtual void OnDownloadComplete() { DownloadCompleted.Raise(); }
  virtual void OnDownloadFailed() { DownloadFailed.Raise(); }
  virtual void OnAllDownloadsFinished() { AllDownloadsFinished.Raise(); }
  void OnRemove() override;

 private:
  void QueDownload(BBundleObject request, const std::string& name);
  Routine Download(BBundleObject request, std::string name);
  Routine FetchManifest();
  void Answer(BBundleObject& request);
  void Finish(bool ok);
  void AddAssets(std::vector<BundleAsset> assets);

  std::vector<std::pair<std::string, BundleAsset>> _bundles;
  std::vector<BBundleObject> _que;
  std::vector<std::string> _readyUrls, _pendingUrls;
  std::vector<BBundleObject> _bundledObjects;
  std::vector<std::string> queNames_;  // the bundle name of each queued request
  std::optional<std::vector<BundleEntry>> manifest_;
  bool manifestAsked_ = false;
};

/// The app object's picture operations, which a loader's LoadImage and
/// LoadTexture messages reach (the app object sets them while it lives).
struct BundlePictureTargets {
  std::function<void()> ShowImage, ShowTexture;
};

/// A scene's description of one bundle to load and what to do with it.
class BBundleLoader : public Component, public BundleReceiver {
 public:
  BBundleType BundleType = BBundleType::Object;
  BBundleTextureType BundleTextureType = BBundleTextureType::Regular;
  BBundleAssetType AssetType = BBundleAssetType::PictureTexture;
  BBundleLocationType LocationType = BBundleLocationType::Regular;
  BBundleFTPCacheType FtpCacheType = BBundleFTPCacheType::None;
  /// The message for the caller (FunctionName), here the function called with the asset.
  std::string FunctionName;
  std::function<void(const BundleAsset&)> Caller;
  /// The asset inside the bundle, the bundle's name and its version.
  std::string AssetName, AssetUrl;
  int32_t AssetVersion = 0;
  bool PlatformIndependant = false;
  std::vector<BBundlePlatformItem> PlatformItems;
  /// After a texture is applied: the function called on the other object (OtherFunctionedObject + FunctionToCallOnOther).
  std::function<void()> OtherFunctionedObject;
  std::string FunctionToCallOnOther;
  /// An audio bundle: the clip is handed to `playAudio` when LoadAudioClip is set, to play when AutostartAudioClip is.
  bool LoadAudioClip = false, LoopAudio = false, AutostartAudioClip = false;
  std::function<void(const BundleAsset& clip, bool play)> playAudio;
  /// Scene settings the loader does not read.
  bool DestroyOnLoaded = false, AssetTypeDetermined = false, CallFunctionAfter = true;
  std::string ExtraOptions, AssetLoadedFunction;
  /// A texture bundle: the picture the loader's object shows (its image's sprite source).
  const BundleAsset* loadedTexture = nullptr;

  void LoadedAsset() override;
  /// Scene message targets: the app object's ShowImage and ShowTexture, and one that does nothing.
  void LoadImage();
  void LoadTexture();
  void OnLoadBundle() {}
  /// The request this loader describes (also made by the app object from its loader).
  BBundleObject Request();

 protected:
  void OnFirstFrame() override;
};

class BBundleTextAssetLoader : public BBundleLoader {
 public:
  EventHub<const std::string&> OnLoadedTextAsset;
  std::string TextAssetName;
  std::string Data;

  void LoadedAsset() override;

 protected:
  void OnFirstFrame() override;
};

/// A loaded picture on an object: the asset named AssetName when it is exactly a texture, else none.
class TexturedObject : public Component, public BundleReceiver {
 public:
  std::string AssetName;
  const BundleAsset* texture = nullptr;
  void LoadedAsset() override { LoadedTexture(); }
  void LoadedTexture();
};

/// Writes the manager's events to the log.
class BBundleEventListener : public Component {
 protected:
  void OnActivate() override;
  void OnDeactivate() override;

 private:
  std::vector<int64_t> ids_;
};

/// Loads the next scene when every download has finished: `levelName`, or the current scene's name + "1".
class BBundleSceneSwitcher : public Component {
 public:
  std::string levelName;

 protected:
  void OnActivate() override;
  void OnDeactivate() override;

 private:
  int64_t started_ = 0, finished_ = 0;
};

/// "Loading N% ..." and the bar of the running download.
class ProgressUI : public Component {
 public:
  Text* percent = nullptr;
  Image* scroll = nullptr;

 protected:
  void OnFrame() override;
};

}  // namespace pool
