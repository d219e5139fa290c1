#pragma once
// The atlases shipped with the app as pictures: one PNG file per resource
// path (the atlas folder + "/" + path + ".png"), its sprites laid out in a
// grid of equal cells in the order the atlas lists them. The table and cue
// textures are copied out of these cells; the window draws them on the 3D
// table.
//
// Only the resource paths and sprite names the atlases list ever make a file
// name, so a name that comes from outside (a profile, a room message) never
// reaches the file system.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/log.h"
#include "social/avatar_picture.h"

namespace pool {

/// The sprite names the shipped atlases hold, by resource path, in cell order.
struct SpriteAtlases {
  std::map<std::string, std::vector<std::string>, std::less<>> sprites;
  /// The shipped set: avatars "0".."40", "-1", "-2" and the crowns "Crons_0".."Crons_2"
  /// in "DynamicAtlases/AvatarsAtlas", frames "1".."21" two an atlas
  /// ("DynamicAtlases/FrameAtlas" + ceil(n / 2)), colours "0".."15" two an atlas
  /// ("DynamicAtlases/ColorAtlas" + floor(n / 2) + 1), the patterns by their
  /// file names, the cues by theirs and the plain "cue_01", and the fallback
  /// picture "Images/Avatars/21", the tournament cups "CupsAtlas1_1".."CupsAtlas1_8"
  /// and the level stars "LevelStar0".."LevelStar11".
  static SpriteAtlases Shipped();
  /// The atlases whose pictures ship as files (the table, cue, cup and level-star atlases).
  static std::vector<std::string> FilePaths();
};

inline constexpr const char* kCupsAtlas = "DynamicAtlases/CupsAtlas1";
inline constexpr const char* kLevelStarsAtlas = "DynamicAtlases/LevelStarsAtlas";

/// Where the atlas pictures are, reached as engine.Context<AtlasFolder>(); the
/// app sets it from its build settings. Empty: no atlas has pixels.
struct AtlasFolder {
  std::filesystem::path folder;
};

/// Limits on an atlas file.
inline constexpr size_t kMaxAtlasFileBytes = 4 * 1024 * 1024;
inline constexpr int kMaxAtlasSide = 4096;

/// A sprite's rectangle in its atlas picture, in pixels from the top left.
struct AtlasCell {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const AtlasCell&) const = default;
};

/// The grid of `count` cells: ceil(sqrt(count)) columns, as many rows as needed.
std::pair<int, int> AtlasGrid(int count);
/// Cell `index` of `count` in a picture of the given size; none when the
/// picture's sides are not whole multiples of the grid.
std::optional<AtlasCell> CellOf(int index, int count, int width, int height);

/// A new picture holding the pixels of `cell` of `atlas`.
Picture CopyCell(const Picture& atlas, const AtlasCell& cell);

/// Reads the atlas pictures from a folder.
class SpriteAtlasFiles {
 public:
  SpriteAtlasFiles(std::filesystem::path folder, const SpriteAtlases& atlases, Log& log);
  /// The pixels of `sprite` in the atlas at `path`: none, with a log line, when
  /// the atlases list no such sprite there, the file is missing, empty, too
  /// large or does not decode, or its size does not fit its grid.
  std::optional<Picture> LoadSprite(std::string_view sprite, std::string_view path) const;
  /// The file an atlas path reads; none for a path the atlases do not list.
  std::optional<std::filesystem::path> FileOf(std::string_view path) const;

 private:
  std::filesystem::path folder_;
  const SpriteAtlases& atlases_;
  Log& log_;
};

}  // namespace pool
