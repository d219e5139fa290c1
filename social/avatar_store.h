#pragma once
// The avatar pictures of other players and of the player: the PNG cache in
// the app's data folder, the download from the game server and the upload of
// the player's own picture. Plain C++ over an HTTP transport; the device's
// AvatarPictures (avatar_pictures.h) runs it in the frame loop.
//
// Only uploaded-picture names ("avatar_" and digits) ever become file names
// or download names; anything else is refused before it reaches a path. A
// download and an upload each have a time limit and a size limit, and a
// picture is decoded only after its size has been checked.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/log.h"
#include "engine/net/http.h"
#include "social/avatar_picture.h"

namespace pool {

class AvatarStore {
 public:
  struct Settings {
    /// The cache folder (the app's data folder); empty: nothing is cached.
    std::filesystem::path folder;
    /// The server's picture scripts' folder, ending in "/" (root + "Corvello/").
    std::string scriptRoot;
    /// Seconds a download or an upload may take.
    double timeoutSeconds = 15;
  };

  /// A name that may be a cache file or a download: "avatar_" and 1..20 digits.
  static bool IsCacheName(std::string_view name);

  AvatarStore(net::HttpTransport& transport, Settings settings, Log& log);

  // ---- the cache: data folder + "/" + name + ".png" ----
  /// The cached PNG bytes of a name; nothing when missing, empty, too large or
  /// the name is refused.
  std::optional<std::string> LoadPngFile(std::string_view name) const;
  /// The cached picture, decoded; nothing as above or when it does not decode.
  std::optional<Picture> LoadTextureFromFile(std::string_view name) const;
  /// Writes the PNG (beside, then renamed); false when refused or not written.
  bool SaveTextureToFile(std::string_view png, std::string_view name) const;
  void DeleteTextureFile(std::string_view name) const;

  // ---- transfers ----
  /// What a finished download gives: the picture and its PNG bytes, or nothing.
  using Downloaded = std::function<void(std::optional<Picture>, const std::string& png)>;
  /// Starts the download of a name; `done` runs from Poll (or at once, with
  /// nothing, for a refused name).
  void DownloadAvatar(const std::string& name, Downloaded done);
  /// Posts the PNG as "fileUpload" (file name = the name, "image/png") after the
  /// "frameCount" field; `done` gets the outcome. Refused names and empty
  /// pictures send nothing (done gets false).
  void UploadPNG(const std::string& png, const std::string& name, int64_t frameCount,
                 std::function<void(bool)> done = {});
  /// Finishes the transfers that are done (the transport is polled by its owner).
  void Poll();
  /// Transfers still under way.
  size_t PendingCount() const { return pending_.size(); }

 private:
  std::optional<std::filesystem::path> PathOf(std::string_view name) const;
  struct Transfer {
    std::shared_ptr<const net::HttpTransfer> transfer;
    std::string name;
    Downloaded downloaded;
    std::function<void(bool)> uploaded;
  };
  net::HttpTransport& transport_;
  Settings settings_;
  Log& log_;
  std::vector<Transfer> pending_;
};

}  // namespace pool
