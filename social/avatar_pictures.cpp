/*
 * Finds the picture for an avatar, table item or cue name and makes it available to images under a
 * sprite name. A custom avatar is looked for in the cache first; on a miss an AvatarLoader polls a
 * download from its frame step and hands the result to OnAvatarLoaded, which caches and shows it
 * or sets the fallback. Table items and cues go from a name to an atlas path, then to a sprite
 * name or a copy of the pixels. Cache and upload work goes through store(), which gives null while
 * there is no HTTP transport, so its callers check for that.
 */
#include "social/avatar_pictures.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/ui/pictures.h"
#include "engine/ui/widgets.h"
#include "match/match_avatars.h"
#include "server/avatar_name.h"
#include "server/global_info.h"
#include "server/request_context.h"
#include "social/social_ports.h"

namespace pool {

// ---- AvatarLoader -------------------------------------------------------------------------------

AvatarLoader& AvatarLoader::Create(Engine& engine) { return engine.CreateObject("AvatarLoader").Add<AvatarLoader>(); }

// Keeps the image's object id rather than the reference, because the image may be gone by the time
// the download ends.
void AvatarLoader::LoadAvatar(const std::string& url, const std::string& name, Image& avatar, Callback1 callback) {
  LoadAvatar(url, name, avatar.object().id(), std::move(callback));
}

void AvatarLoader::LoadAvatar(const std::string& url, const std::string& name, ObjectId avatar, Callback1 callback) {
  _url = url;
  _name = name;
  _avatar = avatar;
  // Callbacks are added to the list and stay there after Finish, so a second load on the same
  // loader calls the earlier ones again. DownloadAvatar creates a new loader for each request.
  if (callback) _callback1.push_back(std::move(callback));
  Start();
}

void AvatarLoader::LoadAvatar(const std::string& url, Callback2 callback) {
  _url = url;
  if (callback) _callback2.push_back(std::move(callback));
  Start();
}

// Begins the transfer that OnFrame then polls. With no transport or an empty address it calls
// Finish at once, so callbacks can run before LoadAvatar returns.
void AvatarLoader::Start() {
  net::HttpTransport* http = engine().Context<GameServerLink>().Http();
  if (http == nullptr || _url.empty()) {
    engine().log().Warning("avatar: no game server to download " + _name + " from");
    Finish(std::nullopt, {});
    return;
  }
  net::HttpRequest r;
  r.url = _url;
  // A lost reply or an endless body would otherwise hold the loader for ever.
  r.timeoutSeconds = kTimeoutSeconds;
  r.maxBodyBytes = kMaxAvatarFileBytes;
  transfer_ = http->Start(std::move(r));
}

void AvatarLoader::OnFrame() {
  if (!transfer_ || !transfer_->finished()) return;
  // The transfer is taken out of the member before the callbacks run, so Busy() is already false
  // inside them and the next frame does not handle the same transfer again.
  std::shared_ptr<const net::HttpTransfer> t = std::move(transfer_);
  transfer_.reset();
  if (!t->ok()) {
    engine().log().Warning("avatar: the download of " + _name + " failed: " + t->ErrorText());
    Finish(std::nullopt, {});
    return;
  }
  std::string why;
  std::optional<Picture> picture = DecodePicture(t->body, &why);
  if (!picture) engine().log().Warning("avatar: the downloaded picture " + _name + " does not read: " + why);
  // The received bytes are passed on only when they decoded, so a reply that is not a picture
  // never reaches the cache through OnAvatarLoaded.
  const std::string png = picture ? t->body : std::string();
  Finish(std::move(picture), png);
}

// Each callback takes its picture by value and so gets its own copy. A callback must not add to
// this loader's lists, since that could invalidate the loop's iterators.
void AvatarLoader::Finish(std::optional<Picture> picture, const std::string& png) {
  for (const Callback1& c : _callback1) c(picture, png, _name, _avatar);
  for (const Callback2& c : _callback2) c(picture);
}

// ---- AvatarPictures -----------------------------------------------------------------------------

AvatarPictures& AvatarPictures::Of(Engine& engine) {
  // A live instance is reused, so the store and the counters stay with one object. The lambdas in
  // this code call Of again when they run instead of holding a pointer to the component.
  if (AvatarPictures* live = engine.FindComponent<AvatarPictures>(true)) return *live;
  SceneObject& o = engine.CreateObject("AvatarPictures");
  engine.KeepAcrossScenes(o);
  return o.Add<AvatarPictures>();
}

void AvatarPictures::OnCreate() {
  // The login reply reaches the cache and the upload through the link.
  Engine& e = engine();
  // The functions are given by position: read a cached file, delete one, save one, upload one from
  // the cache. They hold the engine by reference and find the component at each call.
  e.Context<AvatarFileLink>() = AvatarFileLink{
      [&e](const std::string& name) -> std::optional<std::vector<uint8_t>> {
        AvatarStore* s = Of(e).store();
        auto png = s ? s->LoadPngFile(name) : std::nullopt;
        if (!png) return std::nullopt;
        return std::vector<uint8_t>(png->begin(), png->end());
      },
      [&e](const std::string& name) { Of(e).DeleteTextureFile(name); },
      [&e](const std::string& name, const std::vector<uint8_t>& png) {
        if (AvatarStore* s = Of(e).store()) s->SaveTextureToFile(std::string(png.begin(), png.end()), name);
      },
      [&e](const std::string& name) {
        AvatarPictures& p = Of(e);
        // Only a picture that can be read back from the cache is uploaded; otherwise this does
        // nothing.
        if (auto picture = p.LoadTextureFromFile(name)) p.UploadPNG(*picture, name);
      }};
}

// Empties the link, so that its functions do not outlast the component and make a new one through
// Of.
void AvatarPictures::OnRemove() { engine().Context<AvatarFileLink>() = {}; }

AvatarStore* AvatarPictures::store() {
  const GameServerLink& link = engine().Context<GameServerLink>();
  net::HttpTransport* http = link.Http();
  if (http == nullptr) return nullptr;
  // The account services may be started again (a restart, a test): follow them.
  if (!store_ || storeTransport_ != http) {
    AvatarStore::Settings s;
    s.folder = engine().dataFolder();
    s.scriptRoot = link.Root() + "Corvello/";
    store_ = std::make_unique<AvatarStore>(*http, s, engine().log());
    storeTransport_ = http;
  }
  return store_.get();
}

void AvatarPictures::OnFrame() {
  // Uses store_ directly, so a frame never creates a store just to poll it.
  if (store_ && store_->PendingCount() > 0) store_->Poll();
}

// Checks the name against the atlas lists and reads no file. For "21" in kAvatarsAtlas the result
// is "DynamicAtlases/AvatarsAtlas/21" when that name is listed, and empty when the path or the
// name is unknown.
std::string AvatarPictures::LoadSpriteFromAtlas(const std::string& spriteName, const std::string& path) const {
  auto it = atlases_.sprites.find(path);
  if (it == atlases_.sprites.end()) return {};
  for (const std::string& name : it->second)
    if (name == spriteName) return path + "/" + name;
  return {};
}

// A built-in name becomes an atlas sprite at once. A custom name is shown from the cache at once,
// or else the image keeps its present sprite until OnAvatarLoaded sets the new one or the
// fallback.
void AvatarPictures::LoadAvatarSprite(const std::string& name, Image& avatar, bool isShopAvatar) {
  ProfileOpenStatics& header = engine().Context<ProfileOpenStatics>();
  if (!IsCustomAvatarName(name)) {
    if (header.exists && !isShopAvatar) header.isCustom = false;
    avatar.sprite = LoadSpriteFromAtlas(name, kAvatarsAtlas);
    return;
  }
  if (header.exists && !isShopAvatar) header.isCustom = true;
  if (auto cached = LoadTextureFromFile(name)) {
    ShowPicture(name, *cached);
    avatar.sprite = name;
    return;
  }
  DownloadAvatar(name, avatar.object().id());
}

void AvatarPictures::LoadAvatarPicture(const std::string& name) {
  // A picture already held under this name ends the call before the cache file is read.
  if (!IsCustomAvatarName(name) || HasPicture(name)) return;
  if (auto cached = LoadTextureFromFile(name)) {
    ShowPicture(name, *cached);
    return;
  }
  DownloadAvatar(name, 0);
}

void AvatarPictures::DownloadAvatar(const std::string& name, ObjectId avatar) {
  const std::string root = engine().Context<GameServerLink>().Root();
  // Only uploaded-picture names become download names.
  const std::string url = AvatarStore::IsCacheName(name) ? AvatarDownloadAddress(root + "Corvello/", name) : "";
  if (root.empty() || url.empty()) {
    engine().log().Warning("avatar: the picture \"" + name.substr(0, 40) + "\" is not downloaded");
    // Refused names end in the same place as failed downloads, so the image gets the fallback
    // either way.
    OnAvatarLoaded(std::nullopt, {}, name, avatar);
    return;
  }
  ++downloadsStarted;
  Engine& e = engine();
  // The loader belongs to the current scene while this component is kept across scenes, so leaving
  // the scene drops the request but not the pictures already shown.
  AvatarLoader::Create(e).LoadAvatar(url, name, avatar,
                                     [&e](std::optional<Picture> picture, const std::string& png, const std::string& n,
                                          ObjectId target) { Of(e).OnAvatarLoaded(std::move(picture), png, n, target); });
}

// Keeps a picture only if some found image has its name as sprite at this moment. A picture shown
// before an image was given its name is dropped too, so set the sprite first.
void AvatarPictures::UnloadUnusedResources() {
  // Pictures no live image shows any more are dropped; the cache files stay.
  // The window lets their textures go with them.
  std::vector<Image*> images = engine().FindComponents<Image>(true);
  engine().Context<UiPictures>().DropUnless([&images](const std::string& name) {
    for (const Image* i : images)
      if (i->sprite == name) return true;
    return false;
  });
}

void AvatarPictures::ShowPicture(const std::string& name, const Picture& picture) {
  // The same pixels again (a list drawn anew) need not go to the GPU again.
  if (const UiPictures::Entry* shown = engine().Context<UiPictures>().Find(name);
      shown != nullptr && shown->picture->width == picture.width && shown->picture->height == picture.height &&
      shown->picture->rgba == picture.rgba)
    return;
  RgbaPicture p;
  p.width = picture.width;
  p.height = picture.height;
  p.rgba = picture.rgba;
  if (!engine().Context<UiPictures>().Put(name, std::move(p)))
    engine().log().Warning("avatar: the picture \"" + name.substr(0, 40) + "\" has no pixels to show");
}

void AvatarPictures::DropPicture(const std::string& name) { engine().Context<UiPictures>().Drop(name); }

bool AvatarPictures::HasPicture(const std::string& name) const { return engine().Context<UiPictures>().Has(name); }

// Takes the end of a download, good or bad. Without a picture nothing is cached, so a later
// request for the name tries the download again. With one, it is cached and shown by name even
// when the image is gone.
void AvatarPictures::OnAvatarLoaded(std::optional<Picture> picture, const std::string& png, const std::string& name,
                                    ObjectId avatarObject) {
  // The image captured at the request; its screen may have closed since.
  SceneObject* o = engine().FindById(avatarObject);
  Image* image = o != nullptr ? o->Get<Image>() : nullptr;
  if (!picture) {
    if (image != nullptr) image->sprite = LoadSpriteFromAtlas("21", kFallback);
    return;
  }
  // Stores the bytes as they arrived and does not encode the pixels again.
  if (AvatarStore* s = store()) s->SaveTextureToFile(png, name);
  ShowPicture(name, *picture);
  if (image != nullptr) image->sprite = name;
}

std::optional<Picture> AvatarPictures::LoadTextureFromFile(const std::string& name) {
  AvatarStore* s = store();
  return s ? s->LoadTextureFromFile(name) : std::nullopt;
}

void AvatarPictures::SaveTextureToFile(const Picture& picture, const std::string& name) {
  if (picture.Empty()) return;
  if (AvatarStore* s = store()) s->SaveTextureToFile(EncodePng(picture), name);
}

void AvatarPictures::DeleteTextureFile(const std::string& name) {
  // The shown picture must go along with the file: LoadAvatarPicture returns early while
  // HasPicture is true and would keep the old pixels. This step works without a store as well.
  DropPicture(name);
  if (AvatarStore* s = store()) s->DeleteTextureFile(name);
}

void AvatarPictures::UploadPNG(const Picture& picture, const std::string& name) {
  AvatarStore* s = store();
  if (picture.Empty() || s == nullptr) return;
  ++uploadsStarted;
  const SocialPorts& ports = engine().Context<SocialPorts>();
  // The frame count from SocialPorts wins when one is set; the engine clock is the default.
  const int64_t frames = ports.frameCount ? ports.frameCount() : engine().clock().frameCount();
  // The callback may hold this because the store that runs it is owned by this component. A failed
  // upload leaves uploadsDone as it was.
  s->UploadPNG(EncodePng(picture), name, frames, [this](bool ok) {
    if (ok) ++uploadsDone;
  });
}

// Joins the digits from the whole name, wherever they stand: "frame12" gives "12", and so does
// "a1b2". A name without digits gives an empty text.
std::string AvatarPictures::GetIDFromName(const std::string& itemName) {
  std::string digits;
  for (char c : itemName)
    if (c >= '0' && c <= '9') digits += c;
  return digits;
}

namespace {

constexpr const char* kPatternsAtlas = "DynamicAtlases/PatternsAtlas";
constexpr const char* kCuesAtlas = "DynamicAtlases/CuesAtlas";

// Frames 1 and 2 in atlas 1, 3 and 4 in atlas 2, ...; a text that is no number reads as 0.
std::string FrameAtlasOf(const std::string& id) {
  const long n = std::strtol(id.c_str(), nullptr, 10);
  // For id "5" this is (5 + 1) / 2 = 3. Id "0" gives atlas 0.
  return "DynamicAtlases/FrameAtlas" + std::to_string((n + 1) / 2);
}
// Colours 0 and 1 in atlas 1, 2 and 3 in atlas 2, ...
std::string ColorAtlasOf(const std::string& id) {
  const long n = std::strtol(id.c_str(), nullptr, 10);
  // For id "5" this is 5 / 2 + 1 = 3, with the division rounding down.
  return "DynamicAtlases/ColorAtlas" + std::to_string(n / 2 + 1);
}

// The kind of a table item, decided once in ItemOf so that LoadImage and LoadTexture pick the same
// atlas for a name.
enum class ItemKind { Frame, Color, Pattern };
// What a table item name picks: a frame or colour number written back in
// decimal (leading zeros dropped), else the pattern of the whole name; none
// for a frame or colour name without digits.
std::optional<std::pair<ItemKind, std::string>> ItemOf(const std::string& itemName) {
  const std::string digits = AvatarPictures::GetIDFromName(itemName);
  // The word may stand anywhere in the name, and "frame" wins over "color" when both occur.
  const bool frame = itemName.find("frame") != std::string::npos;
  const bool color = !frame && itemName.find("color") != std::string::npos;
  if (!frame && !color) return std::make_pair(ItemKind::Pattern, itemName);
  // Nine digits at most, so the number always fits.
  if (digits.empty() || digits.size() > 9) return std::nullopt;
  // "frame07" has the digits "07", which become 7 and then "7", the form used for the sprite name
  // and the atlas number.
  return std::make_pair(frame ? ItemKind::Frame : ItemKind::Color, std::to_string(std::stoi(digits)));
}

}  // namespace

// The id serves twice, as the sprite's name and to choose the atlas: "3" looks for "3" in
// "DynamicAtlases/FrameAtlas2".
std::string AvatarPictures::LoadFrame(const std::string& id) const { return LoadSpriteFromAtlas(id, FrameAtlasOf(id)); }

std::string AvatarPictures::LoadTableColorSprite(const std::string& id) const {
  return LoadSpriteFromAtlas(id, ColorAtlasOf(id));
}

std::string AvatarPictures::LoadTablePatternSprite(const std::string& id) const {
  return LoadSpriteFromAtlas(id, kPatternsAtlas);
}

std::string AvatarPictures::LoadImage(const std::string& itemName) const {
  const auto item = ItemOf(itemName);
  if (!item) return {};
  switch (item->first) {
    case ItemKind::Frame: return LoadFrame(item->second);
    case ItemKind::Color: return LoadTableColorSprite(item->second);
    case ItemKind::Pattern: break;
  }
  return LoadTablePatternSprite(item->second);
}

std::optional<Picture> AvatarPictures::AtlasTexture(const std::string& sprite, const std::string& path) const {
  // Names the atlases do not list never reach a file name (SpriteAtlasFiles).
  return SpriteAtlasFiles(engine().Context<AtlasFolder>().folder, atlases_, engine().log()).LoadSprite(sprite, path);
}

std::string AvatarPictures::LoadAtlasPicture(const std::string& sprite, const std::string& path) {
  const std::string name = LoadSpriteFromAtlas(sprite, path);
  if (name.empty()) return name;
  // Without the atlas file the image keeps the name and the window draws it plain.
  if (!HasPicture(name))
    if (std::optional<Picture> pixels = AtlasTexture(sprite, path)) ShowPicture(name, *pixels);
  return name;
}

std::optional<Picture> AvatarPictures::LoadFrameTexture(const std::string& id) const {
  return AtlasTexture(id, FrameAtlasOf(id));
}

std::optional<Picture> AvatarPictures::LoadTableColorTexture(const std::string& id) const {
  return AtlasTexture(id, ColorAtlasOf(id));
}

std::optional<Picture> AvatarPictures::LoadTablePatternTexture(const std::string& id) const {
  return AtlasTexture(id, kPatternsAtlas);
}

// Moves the pixels out of its by-value argument, so a caller that passes an rvalue pays for no
// copy. An empty picture becomes null, just as a missing one does.
std::shared_ptr<const RgbaPicture> ToUiPicture(std::optional<Picture> picture) {
  if (!picture || picture->Empty()) return nullptr;
  auto p = std::make_shared<RgbaPicture>();
  p->width = picture->width;
  p->height = picture->height;
  p->rgba = std::move(picture->rgba);
  return p;
}

void AvatarPictures::LoadTexture(std::shared_ptr<const RgbaPicture>& material, const std::string& itemName) const {
  std::optional<Picture> texture;
  if (const auto item = ItemOf(itemName)) {
    switch (item->first) {
      case ItemKind::Frame: texture = LoadFrameTexture(item->second); break;
      case ItemKind::Color: texture = LoadTableColorTexture(item->second); break;
      case ItemKind::Pattern: texture = LoadTablePatternTexture(item->second); break;
    }
  }
  // No picture leaves the material empty (the window keeps its own look).
  material = ToUiPicture(std::move(texture));
}

std::string AvatarPictures::CuePictureName(const GlobalInfo& info, int32_t cueId) {
  // With 5 cues in the list, id 4 gives the last one and id 5 gives "cue_01". An empty list gives
  // "cue_01" for every id.
  if (info.IsPlayGuest() || cueId < 0 || static_cast<size_t>(cueId) >= info.cue_List.size()) return "cue_01";
  return info.cue_List[static_cast<size_t>(cueId)].fileName;
}

std::string AvatarPictures::LoadCueSprite(int32_t cueId) {
  const std::string sprite = LoadSpriteFromAtlas(CuePictureName(engine().Context<GlobalInfo>(), cueId), kCuesAtlas);
  UnloadUnusedResources();
  return sprite;
}

// The returned pixels are a copy of their own, so the release that follows cannot take them away.
std::optional<Picture> AvatarPictures::LoadCueTexture(int32_t cueId) {
  std::optional<Picture> texture = AtlasTexture(CuePictureName(engine().Context<GlobalInfo>(), cueId), kCuesAtlas);
  UnloadUnusedResources();
  return texture;
}

// The two functions are given by position, load then delete. They keep a reference to the engine,
// which must outlive them, and look the component up at each call.
void ConnectMatchAvatars(Engine& engine) {
  engine.Context<MatchAvatarPictures>() = MatchAvatarPictures{
      [&engine](const std::string& name) { AvatarPictures::Of(engine).LoadAvatarPicture(name); },
      [&engine](const std::string& name) {
        // Only an uploaded picture has a cache file; a built-in name keeps its picture.
        if (IsCustomAvatarName(name)) AvatarPictures::Of(engine).DeleteTextureFile(name);
      }};
}

}  // namespace pool
