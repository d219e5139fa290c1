/*
 * Keeps avatar pictures as PNG files in one folder and moves them to and from the server over
 * HTTP. Loading, saving and deleting all get their path from PathOf, so one gate refuses bad names
 * and an unset folder. Downloads and uploads wait together in pending_ until a Poll finds their
 * transfer finished and runs the callback, so the owner must keep calling Poll. A downloaded
 * picture is not written to the cache here; the callback gets its bytes and may save them.
 */
#include "social/avatar_store.h"

#include <fstream>
#include <sstream>

#include "server/avatar_name.h"

namespace pool {

bool AvatarStore::IsCacheName(std::string_view name) {
  return IsSafeAvatarName(name) && name.substr(0, 7) == "avatar_";
}

AvatarStore::AvatarStore(net::HttpTransport& transport, Settings settings, Log& log)
    : transport_(transport), settings_(std::move(settings)), log_(log) {}

std::optional<std::filesystem::path> AvatarStore::PathOf(std::string_view name) const {
  if (settings_.folder.empty() || !IsCacheName(name)) return std::nullopt;
  return settings_.folder / (std::string(name) + ".png");
}

std::optional<std::string> AvatarStore::LoadPngFile(std::string_view name) const {
  auto path = PathOf(name);
  if (!path) return std::nullopt;
  std::error_code ec;
  const auto size = std::filesystem::file_size(*path, ec);
  // A missing file shows up as an error in ec, so missing and empty files end the same way,
  // without a log line.
  if (ec || size == 0) return std::nullopt;
  // The size is tested before the read, so an oversized file is never pulled into memory.
  if (size > kMaxAvatarFileBytes) {
    log_.Warning("avatar: the cached picture " + std::string(name) + " is larger than the limit; not read");
    return std::nullopt;
  }
  std::ifstream in(*path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (!in) return std::nullopt;
  return bytes.str();
}

std::optional<Picture> AvatarStore::LoadTextureFromFile(std::string_view name) const {
  auto png = LoadPngFile(name);
  if (!png) return std::nullopt;
  std::string why;
  auto picture = DecodePicture(*png, &why);
  if (!picture) log_.Warning("avatar: the cached picture " + std::string(name) + " does not read: " + why);
  return picture;
}

bool AvatarStore::SaveTextureToFile(std::string_view png, std::string_view name) const {
  auto path = PathOf(name);
  if (!path || png.empty()) return false;
  std::error_code ec;
  // The result needs no test of its own: without the folder the stream below cannot open, and the
  // save returns false.
  std::filesystem::create_directories(settings_.folder, ec);
  // Beside first, then renamed: a crash leaves the old file or the new one,
  // never half of one (and an empty file counts as missing anyway).
  std::filesystem::path temp = *path;
  temp += ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    if (!out) {
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  // The rename replaces an older picture of the same name; the temporary file lies in the same
  // folder, so no copy between file systems is involved.
  std::filesystem::rename(temp, *path, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

void AvatarStore::DeleteTextureFile(std::string_view name) const {
  auto path = PathOf(name);
  if (!path) return;
  std::error_code ec;
  std::filesystem::remove(*path, ec);
}

void AvatarStore::DownloadAvatar(const std::string& name, Downloaded done) {
  // A name that fails the check gives an empty address, so one branch below handles every refusal.
  const std::string url = IsCacheName(name) ? AvatarDownloadAddress(settings_.scriptRoot, name) : std::string();
  if (url.empty()) {
    log_.Warning("avatar: the picture name \"" + name.substr(0, 40) + "\" is refused; not downloaded");
    // Here the callback runs before DownloadAvatar returns, so the caller's state must be ready
    // before the call.
    if (done) done(std::nullopt, {});
    return;
  }
  net::HttpRequest r;
  r.url = url;
  r.timeoutSeconds = settings_.timeoutSeconds;
  r.maxBodyBytes = kMaxAvatarFileBytes;
  // The empty last member leaves only the download callback set, which is how Poll tells the two
  // kinds apart.
  pending_.push_back({transport_.Start(std::move(r)), name, std::move(done), {}});
}

void AvatarStore::UploadPNG(const std::string& png, const std::string& name, int64_t frameCount,
                            std::function<void(bool)> done) {
  if (png.empty() || png.size() > kMaxAvatarFileBytes || !IsCacheName(name)) {
    log_.Warning("avatar: nothing to upload for \"" + name.substr(0, 40) + "\"");
    if (done) done(false);
    return;
  }
  net::HttpRequest r;
  r.url = settings_.scriptRoot + "upload.php";
  r.method = net::HttpMethod::PostMultipart;
  r.parts.push_back({"frameCount", std::to_string(frameCount), "", ""});
  r.parts.push_back({"fileUpload", png, name, "image/png"});
  r.timeoutSeconds = settings_.timeoutSeconds;
  // This limits the reply, not the picture sent; Poll looks only at whether the upload succeeded.
  r.maxBodyBytes = 64 * 1024;
  pending_.push_back({transport_.Start(std::move(r)), name, {}, std::move(done)});
}

void AvatarStore::Poll() {
  // Callbacks may start new transfers; take the finished ones out first.
  std::vector<Transfer> finished;
  // Starting a transfer pushes onto pending_, which may move its storage and would break these
  // iterators if callbacks ran inside this loop.
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->transfer->finished()) {
      finished.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  for (Transfer& p : finished) {
    const net::HttpTransfer& t = *p.transfer;
    // An upload may have no callback at all, so a missing download callback also marks an upload.
    if (p.uploaded || !p.downloaded) {
      if (t.ok()) log_.Debug("Finished Uploading Avatar");
      else log_.Warning("avatar: the upload of " + p.name + " failed: " + t.ErrorText());
      if (p.uploaded) p.uploaded(t.ok());
      continue;
    }
    if (!t.ok()) {
      log_.Warning("avatar: the download of " + p.name + " failed: " + t.ErrorText());
      p.downloaded(std::nullopt, {});
      continue;
    }
    std::string why;
    std::optional<Picture> picture = DecodePicture(t.body, &why);
    if (!picture) log_.Warning("avatar: the downloaded picture " + p.name + " does not read: " + why);
    // The bytes go out only when they decoded, so a caller that saves them cannot cache an error
    // page.
    const std::string png = picture ? t.body : std::string();
    p.downloaded(std::move(picture), png);
  }
}

}  // namespace pool
