// Writes the table, cue, cup and level-star atlases the game ships
// (assets/atlases): the cloth colours, cloth patterns, table frames, cues,
// the eight tournament cups and the twelve level stars as pictures, each atlas a
// PNG whose sprites sit in the grid social/sprite_atlas_files.h reads. The
// pictures follow the shop's colour tables, so a bought cloth or frame looks
// the same in the card and on the table. Run again after a catalogue change:
//   build/shop/pool_atlas_pictures assets/atlases
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "shop/items/catalogue.h"
#include "shop/table_model.h"
#include "social/avatar_picture.h"
#include "social/sprite_atlas_files.h"

namespace pool {
namespace {

using Rgb = std::array<uint8_t, 4>;

uint32_t Hash(std::string_view s) {
  uint32_t h = 2166136261u;
  for (char c : s) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  return h;
}

void Put(Picture& p, int x, int y, Rgb c, float shade = 1, uint8_t alpha = 255) {
  uint8_t* px = p.At(x, y);
  for (int i = 0; i < 3; ++i) px[i] = static_cast<uint8_t>(std::clamp(c[static_cast<size_t>(i)] * shade, 0.0f, 255.0f));
  px[3] = alpha;
}

// A cloth swatch: the colour with a fine weave.
Picture Cloth(Rgb colour, int side) {
  Picture p(side, side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) Put(p, x, y, colour, ((x + y) % 2 == 0) ? 1.04f : 0.96f);
  return p;
}

// A frame swatch: wood grain in the frame's colour.
Picture Wood(Rgb colour, int side) {
  Picture p(side, side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const float grain = std::sin(y * 0.45f + std::sin(x * 0.08f) * 2.5f);
      Put(p, x, y, colour, 0.88f + 0.12f * grain);
    }
  return p;
}

// A pattern: a faint light motif (a star with more points for each pattern) on clear cloth.
Picture Motif(int index, int side) {
  Picture p(side, side);
  const int points = 3 + index;
  const float c = side / 2.0f;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const float dx = x + 0.5f - c, dy = y + 0.5f - c;
      const float r = std::hypot(dx, dy) / c, a = std::atan2(dy, dx);
      const float edge = 0.55f + 0.25f * std::cos(a * points);
      const bool inside = r < edge && r > 0.12f;
      Put(p, x, y, {255, 255, 255, 255}, 1, inside ? 90 : 0);
    }
  return p;
}

// A cue along x from the tip (left) to the butt (right).
Picture Cue(std::string_view name, int width, int height) {
  Picture p(width, height);
  const bool plain = name == "cue_01";
  const uint32_t h = Hash(name);
  const Rgb shaft{222, 190, 140, 255};
  const Rgb butt = plain ? Rgb{70, 30, 20, 255}
                         : Rgb{static_cast<uint8_t>(40 + h % 180), static_cast<uint8_t>(30 + (h >> 8) % 180),
                               static_cast<uint8_t>(30 + (h >> 16) % 180), 255};
  const Rgb ring{static_cast<uint8_t>(255 - butt[0] / 2), static_cast<uint8_t>(255 - butt[1] / 2),
                 static_cast<uint8_t>(255 - butt[2] / 2), 255};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const float u = (x + 0.5f) / width;
      const float round = 0.8f + 0.2f * std::sin(3.14159f * (y + 0.5f) / height);
      Rgb c = u < 0.02f ? Rgb{70, 110, 160, 255} : u < 0.04f ? Rgb{245, 245, 240, 255} : u < 0.6f ? shaft : butt;
      if (!plain && u > 0.62f && static_cast<int>(u * 40) % 4 == 0) c = ring;
      Put(p, x, y, c, round);
    }
  return p;
}

// A tournament cup: bowl, stem and foot, a metal of its own for each cup.
Picture Cup(int index, int side) {
  static constexpr Rgb kMetals[] = {{232, 190, 60, 255},  {200, 200, 210, 255}, {205, 127, 50, 255},
                                    {120, 200, 230, 255}, {230, 120, 160, 255}, {150, 220, 120, 255},
                                    {180, 140, 230, 255}, {250, 240, 200, 255}};
  const Rgb metal = kMetals[index % 8];
  Picture p(side, side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const float u = (x + 0.5f) / side - 0.5f, v = (y + 0.5f) / side;
      const float bowl = 0.34f * std::sqrt(std::max(0.0f, 1 - (v - 0.12f) / 0.5f));
      const bool inBowl = v > 0.12f && v < 0.55f && std::fabs(u) < bowl;
      const bool handle = v > 0.18f && v < 0.4f && std::fabs(std::hypot(std::fabs(u) - 0.32f, v - 0.29f) - 0.08f) < 0.025f;
      const bool stem = v >= 0.55f && v < 0.8f && std::fabs(u) < 0.05f;
      const bool foot = v >= 0.8f && v < 0.9f && std::fabs(u) < 0.22f;
      const bool inside = inBowl || handle || stem || foot;
      Put(p, x, y, metal, 0.75f + 0.5f * (0.5f - std::fabs(u)), inside ? 255 : 0);
    }
  return p;
}

// A level star: five points, one colour for each band of levels.
Picture Star(int index, int side) {
  const float hue = index / 12.0f * 6.0f;
  const auto channel = [hue](float offset) {
    const float k = std::fmod(offset + hue, 6.0f);
    return static_cast<uint8_t>(255 * (1 - std::max(0.0f, std::min({k, 4 - k, 1.0f}))) * 0.6f + 90);
  };
  const Rgb colour{channel(5), channel(3), channel(1), 255};
  Picture p(side, side);
  const float c = side / 2.0f;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const float dx = x + 0.5f - c, dy = y + 0.5f - c;
      const float r = std::hypot(dx, dy) / c, a = std::atan2(dy, dx) + 3.14159f / 2;
      const float edge = 0.5f + 0.45f * std::pow(std::fabs(std::cos(a * 2.5f)), 3.0f);
      Put(p, x, y, colour, 1.1f - 0.3f * r, r < edge ? 255 : 0);
    }
  return p;
}

Picture Sprite(const std::string& path, const std::string& name, int index) {
  const int n = std::atoi(name.c_str());
  if (path.find("ColorAtlas") != std::string::npos) {
    // Picture n is the cloth of colour n - 1; picture 0 the standard cloth.
    return Cloth(TableLookOf({n > 0 ? n - 1 : 1, -1, -1}).cloth, 64);
  }
  if (path.find("FrameAtlas") != std::string::npos) {
    // Picture n is the frame whose file name is n.
    int id = -1;
    for (size_t i = 0; i < catalogue::Frames().size(); ++i)
      if (catalogue::Frames()[i].fileName == name) id = static_cast<int>(i);
    return Wood(TableLookOf({1, id, -1}).frame, 64);
  }
  if (path.find("PatternsAtlas") != std::string::npos) return Motif(index, 128);
  if (path.find("CupsAtlas") != std::string::npos) return Cup(index, 64);
  if (path.find("LevelStars") != std::string::npos) return Star(index, 64);
  return Cue(name, 256, 16);
}

}  // namespace
}  // namespace pool

int main(int argc, char** argv) {
  using namespace pool;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const SpriteAtlases atlases = SpriteAtlases::Shipped();
  for (const std::string& path : SpriteAtlases::FilePaths()) {
    const std::vector<std::string>& names = atlases.sprites.at(path);
    const int count = static_cast<int>(names.size());
    Picture first = Sprite(path, names[0], 0);
    const auto [cols, rows] = AtlasGrid(count);
    Picture atlas(first.width * cols, first.height * rows);
    for (int i = 0; i < count; ++i) {
      const Picture cell = Sprite(path, names[static_cast<size_t>(i)], i);
      const AtlasCell at = *CellOf(i, count, atlas.width, atlas.height);
      for (int y = 0; y < cell.height; ++y)
        std::copy(cell.At(0, y), cell.At(0, y) + static_cast<size_t>(cell.width) * 4, atlas.At(at.x, at.y + y));
    }
    const std::filesystem::path file = folder / (path + ".png");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    const std::string png = EncodePng(atlas);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    if (!out) {
      std::fprintf(stderr, "could not write %s\n", file.string().c_str());
      return 1;
    }
  }
  return 0;
}
