/*
 * Finds a sprite's pixels by its position in a list of names. LoadSprite looks up the name's index
 * under its path, CellOf turns that index and the list's length into a rectangle, and CopyCell
 * cuts it out of the decoded picture. The order and length of each list must therefore match the
 * PNG: inserting a name shifts the later cells and can change the grid. No decoded atlas is kept,
 * so each successful call reads its whole file again.
 */
#include "social/sprite_atlas_files.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "shop/items/catalogue.h"

namespace pool {

SpriteAtlases SpriteAtlases::Shipped() {
  SpriteAtlases a;
  auto& avatars = a.sprites["DynamicAtlases/AvatarsAtlas"];
  for (int i = 0; i <= 40; ++i) avatars.push_back(std::to_string(i));
  for (const char* s : {"-1", "-2", "Crons_0", "Crons_1", "Crons_2"}) avatars.push_back(s);
  // Frames pair up from 1: 1 and 2 go to atlas 1, 3 and 4 to atlas 2.
  for (int n = 1; n <= catalogue::kFrameCount; ++n)
    a.sprites["DynamicAtlases/FrameAtlas" + std::to_string((n + 1) / 2)].push_back(std::to_string(n));
  // The table shows colour id n as picture n + 1; picture 0 is the atlas's own first.
  for (int n = 0; n <= catalogue::kColorCount; ++n)
    a.sprites["DynamicAtlases/ColorAtlas" + std::to_string(n / 2 + 1)].push_back(std::to_string(n));
  for (const ItemRow& p : catalogue::Patterns()) a.sprites["DynamicAtlases/PatternsAtlas"].push_back(std::string(p.fileName));
  auto& cues = a.sprites["DynamicAtlases/CuesAtlas"];
  // Takes cell 0, so the catalogue's cue i sits in cell i + 1.
  cues.push_back("cue_01");
  for (const CueRow& c : catalogue::Cues()) cues.push_back(std::string(c.fileName));
  a.sprites["Images/Avatars/21"] = {"21"};
  auto& cups = a.sprites[kCupsAtlas];
  for (int n = 1; n <= 8; ++n) cups.push_back("CupsAtlas1_" + std::to_string(n));
  auto& stars = a.sprites[kLevelStarsAtlas];
  for (int n = 0; n < 12; ++n) stars.push_back("LevelStar" + std::to_string(n));
  return a;
}

std::vector<std::string> SpriteAtlases::FilePaths() {
  std::vector<std::string> paths;
  // Picks by substring, so a new atlas is listed only if its path contains one of these words; the
  // avatar paths contain none.
  for (const auto& [path, names] : Shipped().sprites)
    if (path.find("Frame") != std::string::npos || path.find("Color") != std::string::npos ||
        path.find("Patterns") != std::string::npos || path.find("Cues") != std::string::npos ||
        path.find("Cups") != std::string::npos || path.find("LevelStars") != std::string::npos)
      paths.push_back(path);
  return paths;
}

std::pair<int, int> AtlasGrid(int count) {
  // Keeps the division below from running with zero columns.
  if (count <= 0) return {0, 0};
  int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
  // Rounds up: 12 names give 4 columns and 3 rows, 8 names give 3 by 3 with the last cell unused.
  int rows = (count + cols - 1) / cols;
  return {cols, rows};
}

std::optional<AtlasCell> CellOf(int index, int count, int width, int height) {
  // The index checks also imply count >= 1, so the grid has no zero side to divide by.
  if (index < 0 || index >= count || width <= 0 || height <= 0) return std::nullopt;
  const auto [cols, rows] = AtlasGrid(count);
  if (width % cols != 0 || height % rows != 0) return std::nullopt;
  const int w = width / cols, h = height / rows;
  // Cells run row by row: index 5 of 12 in a 400 x 300 picture is column 1, row 1, so x 100, y
  // 100, 100 x 100.
  return AtlasCell{(index % cols) * w, (index / cols) * h, w, h};
}

Picture CopyCell(const Picture& atlas, const AtlasCell& cell) {
  Picture out(cell.width, cell.height);
  // Copies row by row, 4 bytes a pixel, because a cell's rows are not contiguous in a wider atlas.
  // The cell must lie inside the atlas; nothing here checks it.
  for (int y = 0; y < cell.height; ++y) {
    const uint8_t* from = atlas.At(cell.x, cell.y + y);
    std::copy(from, from + static_cast<size_t>(cell.width) * 4, out.At(0, y));
  }
  return out;
}

// Keeps references to the atlases and the log, so both must outlive this object.
SpriteAtlasFiles::SpriteAtlasFiles(std::filesystem::path folder, const SpriteAtlases& atlases, Log& log)
    : folder_(std::move(folder)), atlases_(atlases), log_(log) {}

std::optional<std::filesystem::path> SpriteAtlasFiles::FileOf(std::string_view path) const {
  if (folder_.empty() || atlases_.sprites.find(path) == atlases_.sprites.end()) return std::nullopt;
  // The listed paths are the app's own fixed texts.
  return folder_ / (std::string(path) + ".png");
}

std::optional<Picture> SpriteAtlasFiles::LoadSprite(std::string_view sprite, std::string_view path) const {
  auto listed = atlases_.sprites.find(path);
  if (listed == atlases_.sprites.end()) return std::nullopt;
  const std::vector<std::string>& names = listed->second;
  int index = -1;
  for (size_t i = 0; i < names.size() && index < 0; ++i)
    if (names[i] == sprite) index = static_cast<int>(i);
  if (index < 0) return std::nullopt;
  const std::optional<std::filesystem::path> file = FileOf(path);
  if (!file) return std::nullopt;
  const std::string where(path);
  std::error_code ec;
  // The error code makes a missing file a logged miss instead of an exception, and the size is
  // known before any bytes are read.
  const auto size = std::filesystem::file_size(*file, ec);
  if (ec || size == 0) {
    log_.Warning("atlas: the picture of " + where + " is missing");
    return std::nullopt;
  }
  if (size > kMaxAtlasFileBytes) {
    log_.Warning("atlas: the picture of " + where + " is larger than the limit");
    return std::nullopt;
  }
  std::ifstream in(*file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  std::string why;
  const std::optional<Picture> atlas = DecodePicture(bytes.str(), kMaxAtlasFileBytes, kMaxAtlasSide, &why);
  if (!atlas) {
    log_.Warning("atlas: the picture of " + where + " does not read: " + why);
    return std::nullopt;
  }
  // The grid comes from the number of names, not from the picture, so a wrong picture size fails
  // for every sprite of the atlas.
  const std::optional<AtlasCell> cell = CellOf(index, static_cast<int>(names.size()), atlas->width, atlas->height);
  if (!cell) {
    log_.Warning("atlas: the picture of " + where + " does not fit its " + std::to_string(names.size()) + " cells");
    return std::nullopt;
  }
  return CopyCell(*atlas, *cell);
}

}  // namespace pool
