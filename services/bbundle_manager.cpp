/*
 * Takes load requests, brings in one bundle at a time, checks its bytes against the manifest's
 * digest and tells the requesting scene objects. LoadBundle answers, parks or queues a request;
 * FlushQue starts a Download routine for the front of the queue; Finish removes that front,
 * answers the requests and calls FlushQue again. `_que` and `queNames_` run in parallel and must
 * change together. Loaders send their request on their first frame and look their asset up by name
 * once LoadedAsset arrives.
 */
#include "services/bbundle_manager.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "core/log.h"
#include "engine/engine.h"
#include "engine/net/digest.h"
#include "engine/net/http.h"
#include "engine/ui/widgets.h"
#include "server/request_context.h"

namespace pool {

namespace {

constexpr size_t kMostBundleBytes = 64u << 20;

// A file that cannot be opened gives nullopt. An empty one gives an empty string, which the digest
// check in Download then judges.
std::optional<std::string> ReadCached(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Contains(const std::vector<std::string>& list, const std::string& s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

}  // namespace

// ---- The manager -------------------------------------------------------------------------------

BBundleManager* BBundleManager::Instance(Engine& engine) {
  Statics& s = engine.Context<Statics>();
  if (s._instance != nullptr) return s._instance;
  // Nothing in this class clears the flag again, so after the manager's removal callers get null
  // and must check for it.
  if (s._beingDestroyed) return nullptr;
  SceneObject& o = engine.CreateObject("BBundle Manager");
  engine.KeepAcrossScenes(o);
  s._instance = &o.Add<BBundleManager>();
  return s._instance;
}

void BBundleManager::OnRemove() {
  Statics& s = engine().Context<Statics>();
  s._beingDestroyed = true;
  // Another manager component may hold the slot; only the registered one empties it.
  if (s._instance == this) s._instance = nullptr;
  _bundles.clear();
}

void BBundleManager::LoadBundle(BBundleObject request) {
  const std::string name = request._url;
  const std::string root = engine().Context<GameServerLink>().Root();
  request._url = BundleAddress(root.empty() ? "https://localhost/" : root, name);
  const std::string url = request.Url();
  if (Contains(_readyUrls, url)) {
    Answer(request);
    return;
  }
  // The bundle being downloaded stays at the front of `_que` until Finish, so a request for it is
  // parked here too instead of downloading it twice.
  if (std::any_of(_que.begin(), _que.end(), [&](BBundleObject& q) { return q.Url() == url; })) {
    _bundledObjects.push_back(std::move(request));
    return;
  }
  QueDownload(std::move(request), name);
}

void BBundleManager::QueDownload(BBundleObject request, const std::string& name) {
  // A dropped request raises no event and its object is not told; the log line is the only sign.
  if (!IsBundleName(name)) {
    engine().log().Warning("bundles: \"" + name + "\" is not a bundle name; the request is dropped");
    return;
  }
  _que.push_back(std::move(request));
  queNames_.push_back(name);
  FlushQue();
}

void BBundleManager::FlushQue() {
  // The all-finished event comes from here, so calling this with an empty queue raises it even if
  // nothing was downloaded.
  if (_que.empty()) {
    OnAllDownloadsFinished();
    return;
  }
  if (BundleDownloading) return;
  DownloadPercent = 0;
  // Set before the routine starts, so a request made by a DownloadStarted listener only joins the
  // queue.
  BundleDownloading = true;
  DownloadingAsset.clear();
  // The routine takes copies, because Finish erases both front elements while it is still running.
  StartRoutine(Download(_que.front(), queNames_.front()));
}

Routine BBundleManager::FetchManifest() {
  // Stays set when there is no server or the manifest cannot be parsed, so those cases are not
  // tried again; only a failed transfer clears it.
  manifestAsked_ = true;
  GameServerLink& link = engine().Context<GameServerLink>();
  net::HttpTransport* http = link.Http();
  if (http == nullptr) {
    engine().log().Warning("bundles: no game server; the manifest is not read");
    co_return;
  }
  net::HttpRequest get;
  get.url = BundleManifestAddress(link.Root());
  get.timeoutSeconds = 20;
  get.maxBodyBytes = 1u << 20;
  std::shared_ptr<const net::HttpTransfer> t = http->Start(std::move(get));
  // `t` lives in the routine's frame and keeps the transfer alive while the wait polls it through
  // `raw`.
  const net::HttpTransfer* raw = t.get();
  co_await Until([raw] { return raw->finished(); });
  if (!raw->ok()) {
    engine().log().Warning("bundles: the manifest did not come: " + raw->ErrorText());
    manifestAsked_ = false;  // asked again with the next download
    co_return;
  }
  manifest_ = ReadManifest(raw->body, engine().log());
}

Routine BBundleManager::Download(BBundleObject request, std::string name) {
  OnDownloadStarted();
  // Because of this wait, even a cached bundle is not finished inside the LoadBundle call that
  // queued it.
  co_await EndOfFrame();
  DownloadingAsset = request.Url();
  if (!manifest_ && !manifestAsked_) co_await FetchManifest();
  const BundleEntry* entry = nullptr;
  if (manifest_)
    for (const BundleEntry& e : *manifest_)
      if (e.name == name) entry = &e;
  if (entry == nullptr) {
    engine().log().Warning("bundles: \"" + name + "\" is not in the server's manifest");
    Finish(false);
    co_return;
  }
  // The digest alone decides which bytes are accepted; the version numbers of request and manifest
  // are not compared. It is matched as text against lower-case hex, so the manifest must use lower
  // case. An empty cacheFolder leaves `cached` empty, which skips both reading and writing the
  // cache.
  const std::string want = entry->sha256;
  const std::filesystem::path cached = cacheFolder.empty() ? std::filesystem::path() : cacheFolder / (name + ".bundle");
  std::optional<std::string> bytes;
  if (!cached.empty()) {
    bytes = ReadCached(cached);
    if (bytes && net::HexLower(net::Sha256(*bytes)) != want) bytes.reset();  // an older version
  }
  if (!bytes) {
    GameServerLink& link = engine().Context<GameServerLink>();
    net::HttpTransport* http = link.Http();
    if (http == nullptr) {
      Finish(false);
      co_return;
    }
    net::HttpRequest get;
    get.url = DownloadingAsset;
    get.timeoutSeconds = 60;
    get.maxBodyBytes = kMostBundleBytes;
    std::shared_ptr<const net::HttpTransfer> t = http->Start(std::move(get));
    const net::HttpTransfer* raw = t.get();
    co_await Until([raw] { return raw->finished(); });
    // Checked before the cache is written, so a body with the wrong digest is neither stored nor
    // loaded.
    if (!raw->ok() || net::HexLower(net::Sha256(raw->body)) != want) {
      engine().log().Warning("bundles: " + DownloadingAsset + " did not come whole: " +
                             (raw->ok() ? std::string("its digest differs") : raw->ErrorText()));
      Finish(false);
      co_return;
    }
    bytes = raw->body;
    if (!cached.empty()) {
      // Cache errors are ignored, since the bytes in memory are enough to go on. A file left
      // incomplete fails the digest check next time and is downloaded again.
      std::error_code ec;
      std::filesystem::create_directories(cacheFolder, ec);
      std::ofstream(cached, std::ios::binary | std::ios::trunc) << *bytes;
    }
  }
  // Progress goes from 0 straight to 1, with one event per download, whether the bytes came from
  // the cache or the server. It is raised before the bundle is unpacked, so a failure can still
  // follow.
  if (DownloadPercent != 1.0f) {
    DownloadPercent = 1.0f;
    OnDownloadPercentageChanged();
  }
  std::optional<std::vector<BundleAsset>> assets = ReadBundle(*bytes, engine().log());
  if (!assets) {
    Finish(false);
    co_return;
  }
  engine().log().Info("bundles: loaded " + DownloadingAsset + " (" + std::to_string(assets->size()) + " assets)");
  // The assets must be in the table before Finish, because receivers look them up during
  // LoadedAsset.
  AddAssets(std::move(*assets));
  Finish(true);
}

void BBundleManager::AddAssets(std::vector<BundleAsset> assets) {
  for (BundleAsset& a : assets) {
    std::string key = a.name;
    // Compares against the assets of all loaded bundles, not just this one. With "ball" taken, a
    // further "ball" of type "Texture2D" gets the key "ballTexture2D", while its own name field
    // stays "ball".
    const bool taken = std::any_of(_bundles.begin(), _bundles.end(), [&](const auto& b) { return b.first == key; });
    if (taken) {
      engine().log().Warning("Asset bundle has two assets with the same name (" + a.name +
                             ") , please check your asset bundle!");
      key += a.type;
    }
    _bundles.emplace_back(std::move(key), std::move(a));
  }
}

// Ends the download at the front of the queue, so it must run once for each Download. The request
// is copied out first because its element is erased.
void BBundleManager::Finish(bool ok) {
  BBundleObject request = _que.front();
  const std::string url = request.Url();
  std::erase(_pendingUrls, url);
  _que.erase(_que.begin());
  queNames_.erase(queNames_.begin());
  if (!ok) {
    // Cleared before the event, so a listener that requests another bundle can start it at once;
    // the FlushQue below then finds it running and returns.
    BundleDownloading = false;
    OnDownloadFailed();
    FlushQue();
    return;
  }
  // Recorded before answering, so a receiver that asks for this bundle again from LoadedAsset is
  // answered immediately. BundleDownloading is still true at that point, so a request for a new
  // bundle waits for the FlushQue at the end.
  _readyUrls.push_back(url);
  Answer(request);
  // Counts bundles, cached ones included, not the assets inside them.
  ++DownloadedAssets;
  for (auto it = _bundledObjects.begin(); it != _bundledObjects.end();) {
    if (Contains(_readyUrls, it->Url())) {
      BBundleObject waiting = *it;
      it = _bundledObjects.erase(it);
      Answer(waiting);
    } else {
      ++it;
    }
  }
  BundleDownloading = false;
  OnDownloadComplete();
  FlushQue();
}

void BBundleManager::Answer(BBundleObject& request) {
  SceneObject* o = engine().FindById(request.Object);
  if (o == nullptr) return;  // the object went meanwhile
  // Every receiver on the object is told, whichever of them made the request, and the call does
  // not say which bundle came.
  for (const auto& c : o->components())
    if (auto* receiver = dynamic_cast<BundleReceiver*>(c.get())) receiver->LoadedAsset();
}

const BundleAsset* BBundleManager::GetAssetOfType(const std::string& name, std::string_view type) const {
  for (const auto& [key, asset] : _bundles) {
    // Undoes the suffix AddAssets may have added: for type "Texture2D", the key "ballTexture2D" is
    // also tried as "ball". The whole key is compared as well, for assets whose own name ends in
    // the type. The type test passes over a "ball" of another type, and the earliest loaded match
    // wins.
    std::string bare = key;
    if (bare.size() > type.size() && bare.compare(bare.size() - type.size(), type.size(), type) == 0)
      bare.resize(bare.size() - type.size());
    if ((bare == name || key == name) && asset.type == type) return &asset;
  }
  return nullptr;
}

// ---- The scene loaders -------------------------------------------------------------------------

BBundleObject BBundleLoader::Request() {
  BBundleObject r;
  r.Object = object().id();
  // This is the bundle's name; LoadBundle turns it into the address.
  r._url = AssetUrl;
  r.Version = AssetVersion;
  r.Location = LocationType;
  r.FTPCache = FtpCacheType;
  r.PlatformIndependant = PlatformIndependant;
  if (PlatformIndependant) r.PlatformItems = PlatformItems;
  return r;
}

void BBundleLoader::OnFirstFrame() {
  if (AssetUrl.empty()) {
    engine().log().Info("Asset doesn't have a URL, destroying this for it has no purpose in the scene");
    engine().Remove(*this);
    // Return at once, since the component has just been removed.
    return;
  }
  if (BBundleManager* m = BBundleManager::Instance(engine())) m->LoadBundle(Request());
}

void BBundleLoader::LoadedAsset() {
  BBundleManager* m = BBundleManager::Instance(engine());
  if (m == nullptr) return;
  switch (BundleType) {
    case BBundleType::Texture:
      loadedTexture = m->GetAssetOfType(AssetName, kTextureType);
      if (loadedTexture == nullptr) {
        engine().log().Warning("Missing texture in asset bundle: " + AssetName + " (Regular) for object " + name());
      } else if (OtherFunctionedObject && !FunctionToCallOnOther.empty()) {
        // FunctionToCallOnOther is only tested for being set; what runs is this function.
        OtherFunctionedObject();
      }
      break;
    case BBundleType::AudioClip:
    case BBundleType::Object: {
      // Leaves the case before playAudio too, so an audio loader needs a FunctionName even if it
      // has no Caller.
      if (FunctionName.empty()) {
        engine().log().Info("Asset was loaded, but there was no object attached to send the asset to");
        break;
      }
      // Object bundles are looked up as text assets.
      const std::string_view type = BundleType == BBundleType::AudioClip ? kAudioClipType : kTextAssetType;
      const BundleAsset* asset = m->GetAssetOfType(AssetName, type);
      if (Caller && asset != nullptr) Caller(*asset);
      if (BundleType == BBundleType::AudioClip && LoadAudioClip && playAudio && asset != nullptr)
        playAudio(*asset, AutostartAudioClip);
      break;
    }
    case BBundleType::Template:
    case BBundleType::TemplateSet: break;
  }
}

void BBundleLoader::LoadImage() {
  if (const auto& show = engine().Context<BundlePictureTargets>().ShowImage) show();
}

void BBundleLoader::LoadTexture() {
  if (const auto& show = engine().Context<BundlePictureTargets>().ShowTexture) show();
}

// Unlike the base class, does not remove itself when AssetUrl is empty; the manager then refuses
// the empty name with a warning.
void BBundleTextAssetLoader::OnFirstFrame() {
  if (BBundleManager* m = BBundleManager::Instance(engine())) m->LoadBundle(Request());
}

void BBundleTextAssetLoader::LoadedAsset() {
  BBundleManager* m = BBundleManager::Instance(engine());
  const BundleAsset* text = m != nullptr ? m->GetAssetOfType(TextAssetName, kTextAssetType) : nullptr;
  // A missing asset gives an empty string and the event is still raised, so listeners cannot tell
  // it from an empty text.
  Data = text != nullptr ? text->data : std::string();
  OnLoadedTextAsset.Raise(Data);
}

// Sends no request itself: it relies on a loader whose request names the same object, as Answer
// tells every receiver there.
void TexturedObject::LoadedTexture() {
  BBundleManager* m = BBundleManager::Instance(engine());
  texture = m != nullptr ? m->GetAssetOfType(AssetName, kTextureType) : nullptr;
}

void BBundleEventListener::OnActivate() {
  BBundleManager* m = BBundleManager::Instance(engine());
  if (m == nullptr) return;
  Log* log = &engine().log();
  // The order matters: OnDeactivate removes the handlers by their index here.
  ids_ = {m->DownloadStarted.Add([log] { log->Info("Download Started"); }),
          m->DownloadPercentageChanged.Add(
              [log, m] { log->Info("Download Percent: " + std::to_string(m->DownloadPercent)); }),
          m->DownloadCompleted.Add([log] { log->Info("Download Finished"); }),
          m->DownloadFailed.Add([log] { log->Info("Download Failed"); }),
          m->AllDownloadsFinished.Add([log] { log->Info("All Downloads Finished"); })};
}

void BBundleEventListener::OnDeactivate() {
  // Reads the slot directly, because Instance could create a new manager just to unsubscribe from
  // it.
  BBundleManager* m = engine().Context<BBundleManager::Statics>()._instance;
  if (m != nullptr && ids_.size() == 5) {
    m->DownloadStarted.Remove(ids_[0]);
    m->DownloadPercentageChanged.Remove(ids_[1]);
    m->DownloadCompleted.Remove(ids_[2]);
    m->DownloadFailed.Remove(ids_[3]);
    m->AllDownloadsFinished.Remove(ids_[4]);
  }
  ids_.clear();
}

void BBundleSceneSwitcher::OnActivate() {
  BBundleManager* m = BBundleManager::Instance(engine());
  if (m == nullptr) return;
  started_ = m->DownloadStarted.Add([] {});
  // The handler holds `this`, so OnDeactivate must remove it before the component goes. With
  // levelName empty, the scene "Table" leads to "Table1".
  finished_ = m->AllDownloadsFinished.Add([this] {
    const std::string next = levelName.empty() ? engine().activeSceneName() + "1" : levelName;
    engine().LoadScene(next);
  });
}

void BBundleSceneSwitcher::OnDeactivate() {
  if (BBundleManager* m = engine().Context<BBundleManager::Statics>()._instance) {
    m->DownloadStarted.Remove(started_);
    m->AllDownloadsFinished.Remove(finished_);
  }
}

void ProgressUI::OnFrame() {
  // Drawing progress does not create a manager; without one the bar shows 0. The percentage is
  // cut, not rounded.
  BBundleManager* m = engine().Context<BBundleManager::Statics>()._instance;
  const float p = m != nullptr ? m->DownloadPercent : 0.0f;
  if (percent != nullptr) percent->text = "Loading " + std::to_string(static_cast<int>(p * 100)) + "% ...";
  if (scroll != nullptr) scroll->fillAmount = p;
}

}  // namespace pool
