/*
 * Checks how sprites are read out of atlas pictures: the arithmetic that finds a cell in the grid,
 * the loader that decodes an atlas file and cuts one cell from it, and the table and cue texture
 * loaders on top. The first group of tests builds SpriteAtlasFiles directly over the shipped
 * folder or a scratch one; the second goes through an Engine whose AtlasFolder names the folder to
 * read. The second group's expected textures are cut by the tests themselves from a separately
 * decoded atlas. The shipped folder is a relative path, so the tests have to run from the
 * directory that holds assets/atlases.
 */
#include "social/sprite_atlas_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "engine/engine.h"
#include "server/game_type.h"
#include "server/global_info.h"
#include "shop/items/catalogue.h"
#include "social/avatar_pictures.h"

namespace pool {
namespace {

namespace fs = std::filesystem;

const fs::path kShipped = "assets/atlases";

// A scratch atlas folder, gone with the test.
struct Folder {
  // The process id keeps parallel test runs apart and the counter keeps folders within one run
  // apart. DynamicAtlases is made up front, so a test that writes no file meets a missing file,
  // not a missing directory.
  Folder() : path(fs::temp_directory_path() / ("pool_atlas_" + std::to_string(::getpid()) + "_" + std::to_string(++n))) {
    fs::create_directories(path / "DynamicAtlases");
  }
  ~Folder() { fs::remove_all(path); }
  void Write(const std::string& name, const std::string& bytes) const {
    // An output stream does not create directories, so a name such as "inner/x.png" needs its
    // parent made first.
    fs::create_directories((path / name).parent_path());
    // The stream is a temporary: it is flushed and closed at the end of this statement, before a
    // loader opens the file. Binary mode keeps the picture's bytes from being translated as text.
    std::ofstream(path / name, std::ios::binary) << bytes;
  }
  fs::path path;
  static inline int n = 0;
};

// With shade 10 the bytes run 10, 11, 12, 13 and repeat, so the channels of a pixel differ and a
// mixed-up channel order shows in a comparison.
Picture Filled(int w, int h, uint8_t shade) {
  Picture p(w, h);
  for (size_t i = 0; i < p.rgba.size(); ++i) p.rgba[i] = static_cast<uint8_t>(shade + i % 4);
  return p;
}

// Decodes a whole atlas under the same byte and side limits the tests import for the loader. A
// file that cannot be opened reads as an empty string, which goes to the decoder like any other
// content.
std::optional<Picture> ReadAtlas(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return DecodePicture(bytes, kMaxAtlasFileBytes, kMaxAtlasSide);
}

// Cells are numbered along a row first, then downwards. Index 4 of 15 in 512x512 has 4 columns of
// 128, so it is column 0, row 1, at (0, 128). Index 50 of 51 in 2048x112 has 8 columns and 7 rows
// of 256x16; 50 = 6 * 8 + 2 puts it in column 2, row 6. An uneven side gives no cell instead of a
// rounded one.
TEST(SpriteAtlasFiles, CellsFollowTheGrid) {
  struct Case {
    int index, count, width, height;
    std::optional<AtlasCell> cell;
  } cases[] = {
      {0, 2, 128, 64, AtlasCell{0, 0, 64, 64}},      // two cells side by side
      {1, 2, 128, 64, AtlasCell{64, 0, 64, 64}},
      {0, 1, 64, 64, AtlasCell{0, 0, 64, 64}},       // the last frame atlas holds one
      {4, 15, 512, 512, AtlasCell{0, 128, 128, 128}},  // 4 columns, 4 rows
      {50, 51, 2048, 112, AtlasCell{256 * 2, 16 * 6, 256, 16}},
      {2, 2, 128, 64, std::nullopt},                 // past the last cell
      {-1, 2, 128, 64, std::nullopt},
      {0, 2, 127, 64, std::nullopt},                 // a side that does not divide
      {0, 0, 64, 64, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(CellOf(c.index, c.count, c.width, c.height), c.cell) << c.index << "/" << c.count;
}

// Walks the listing, not the folder, so a listed atlas without a file and a listed name without a
// cell both fail here.
TEST(SpriteAtlasFiles, EveryShippedTableSpriteReads) {
  Log log;
  const SpriteAtlases atlases = SpriteAtlases::Shipped();
  SpriteAtlasFiles files(kShipped, atlases, log);
  for (const std::string& path : SpriteAtlases::FilePaths()) {
    for (const std::string& name : atlases.sprites.at(path)) {
      const std::optional<Picture> sprite = files.LoadSprite(name, path);
      // An assertion and not an expectation, because the sprite is dereferenced right after.
      ASSERT_TRUE(sprite) << path << " " << name;
      // The kind of atlas is read from its path: cue cells are 256x16, pattern cells 128x128 and
      // the rest 64x64.
      const bool cue = path.find("Cues") != std::string::npos, pattern = path.find("Patterns") != std::string::npos;
      EXPECT_EQ(sprite->width, cue ? 256 : pattern ? 128 : 64) << path;
      EXPECT_EQ(sprite->height, cue ? 16 : pattern ? 128 : 64) << path;
    }
  }
}

TEST(SpriteAtlasFiles, ABadFileIsLoggedAndGivesNoPicture) {
  const std::string path = "DynamicAtlases/FrameAtlas2";
  const std::string png = EncodePng(Filled(128, 64, 10));
  // The atlas used here has two cells side by side, and 101 is odd, so the file decodes but its
  // width cannot be split.
  const std::string wrongSize = EncodePng(Filled(101, 64, 10));
  struct Case {
    const char* what;
    std::optional<std::string> bytes;
  } cases[] = {
      {"missing", std::nullopt},
      {"empty", std::string()},
      {"not a picture", std::string("this is no PNG at all")},
      {"cut short", png.substr(0, png.size() / 2)},
      {"a size the grid does not divide", wrongSize},
      {"past the size limit", std::string(kMaxAtlasFileBytes + 1, 'x')},
  };
  const SpriteAtlases atlases = SpriteAtlases::Shipped();
  for (const Case& c : cases) {
    Folder folder;
    // The "missing" case carries no bytes and writes nothing; "empty" does write a file, of length
    // zero.
    if (c.bytes) folder.Write(path + ".png", *c.bytes);
    Log log;
    std::vector<std::string> lines;
    log.SetSink([&](LogLevel, const std::string& line) { lines.push_back(line); });
    EXPECT_FALSE(SpriteAtlasFiles(folder.path, atlases, log).LoadSprite("3", path)) << c.what;
    // Exactly one line: a silent failure and a doubled report both fail.
    EXPECT_EQ(lines.size(), 1u) << c.what;
  }
  // The same file whole gives its cells.
  Folder folder;
  folder.Write(path + ".png", png);
  Log log;
  const auto sprite = SpriteAtlasFiles(folder.path, atlases, log).LoadSprite("4", path);
  ASSERT_TRUE(sprite);
  // "4" is the second name in its atlas, index 1, so its cell starts 64 pixels in.
  EXPECT_EQ(*sprite, CopyCell(Filled(128, 64, 10), {64, 0, 64, 64}));
}

TEST(SpriteAtlasFiles, NamesTheAtlasesDoNotListNeverReachTheFileSystem) {
  // A readable picture where each hostile name would lead, were it a file name.
  Folder folder;
  const std::string png = EncodePng(Filled(64, 64, 50));
  fs::create_directories(folder.path / "inner");
  for (const char* name : {"secret.png", "DynamicAtlases/secret.png", "inner/x.png"}) folder.Write(name, png);
  Log log;
  const SpriteAtlases atlases = SpriteAtlases::Shipped();
  // The loader's root is one level below the scratch folder, so "../secret" leads to secret.png,
  // which exists and decodes. An empty result then comes from the name check and not from an
  // absent file.
  const SpriteAtlasFiles files(folder.path / "inner", atlases, log);
  struct Case {
    const char* sprite;
    const char* path;
  } cases[] = {
      {"21", "../secret"},
      {"21", "../DynamicAtlases/secret"},
      {"21", "x"},
      {"21", "/etc/passwd"},
      {"../../secret", "DynamicAtlases/FrameAtlas1"},
      {"1/../2", "DynamicAtlases/FrameAtlas1"},
      {"", "DynamicAtlases/PatternsAtlas"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(files.LoadSprite(c.sprite, c.path)) << c.sprite << " in " << c.path;
    // Paths that begin with "DynamicAtlases/" are listed atlases with a bad sprite name, so only
    // the other paths are expected to have no file. "../DynamicAtlases/secret" has the text at
    // position 3, not 0, and is checked too.
    if (std::string(c.path).find("DynamicAtlases/") != 0) {
      EXPECT_FALSE(files.FileOf(c.path)) << c.path;
    }
  }
}

// The app object's table and cue loaders over the shipped pictures.
struct Loaders {
  // The folder is set before any picture is asked for. The cue list is filled because cue textures
  // are looked up through the names in it; the count that comes back is not used.
  Loaders() {
    engine.Context<AtlasFolder>().folder = kShipped;
    GlobalInfo& g = engine.Context<GlobalInfo>();
    int32_t cueCn = 0;
    LoadCueList(g.cue_List, g.tournamentCue, cueCn);
  }
  // Builds the expected picture without the loaders under test. The number of names listed for the
  // atlas decides its grid, so it has to go into CellOf along with the picture's size.
  Picture Cell(const std::string& path, int index) {
    const auto atlas = ReadAtlas(kShipped / (path + ".png"));
    EXPECT_TRUE(atlas) << path;
    const int count = static_cast<int>(SpriteAtlases::Shipped().sprites.at(path).size());
    return CopyCell(*atlas, *CellOf(index, count, atlas->width, atlas->height));
  }
  std::optional<Picture> Item(const std::string& name) {
    // Starts with a non-null material, so a null one afterwards proves that the loader emptied it.
    std::shared_ptr<const RgbaPicture> material = std::make_shared<RgbaPicture>();
    pictures().LoadTexture(material, name);
    if (!material) return std::nullopt;
    Picture p(material->width, material->height);
    p.rgba = material->rgba;
    return p;
  }
  AvatarPictures& pictures() { return AvatarPictures::Of(engine); }
  Engine engine;
};

// Frames are numbered from 1 and colors from 0, two to an atlas. Frame 3 is therefore the first
// cell of FrameAtlas2, while color 3 is the second cell of ColorAtlas2.
TEST(TablePictureLoaders, TexturesAreTheCellsOfTheirAtlases) {
  Loaders t;
  AvatarPictures& p = t.pictures();
  EXPECT_EQ(p.LoadFrameTexture("3"), t.Cell("DynamicAtlases/FrameAtlas2", 0));
  EXPECT_EQ(p.LoadFrameTexture("21"), t.Cell("DynamicAtlases/FrameAtlas11", 0));
  EXPECT_EQ(p.LoadTableColorTexture("3"), t.Cell("DynamicAtlases/ColorAtlas2", 1));
  EXPECT_EQ(p.LoadTableColorTexture("0"), t.Cell("DynamicAtlases/ColorAtlas1", 0));
  EXPECT_EQ(p.LoadTablePatternTexture("lion"), t.Cell("DynamicAtlases/PatternsAtlas", 2));
  // Two cells of one atlas must differ; a loader that returned the whole atlas or a fixed cell
  // would fail here.
  EXPECT_NE(p.LoadFrameTexture("3"), p.LoadFrameTexture("4"));
  // By item name: the digits in order, leading zeros dropped.
  EXPECT_EQ(t.Item("tableframe05"), p.LoadFrameTexture("5"));
  EXPECT_EQ(t.Item("color12"), p.LoadTableColorTexture("12"));
  EXPECT_EQ(t.Item("jocker"), p.LoadTablePatternTexture("jocker"));
  // No picture empties the material.
  for (const char* none : {"frame", "colorless", "frame99", "nosuchpattern", "../../etc/passwd", "frame1234567890"})
    EXPECT_FALSE(t.Item(none)) << none;
  // "22" is one past the last frame; the others are not names in the listing at all.
  for (const char* id : {"22", "-1", "../1", ""}) EXPECT_FALSE(p.LoadFrameTexture(id)) << id;
}

TEST(TablePictureLoaders, TheCuePictureIsThePlainCueInPracticeAndOutsideTheCatalogue) {
  Loaders t;
  AvatarPictures& p = t.pictures();
  GlobalInfo& g = t.engine.Context<GlobalInfo>();
  const std::vector<std::string> cues = SpriteAtlases::Shipped().sprites.at("DynamicAtlases/CuesAtlas");
  // A cue's cell index is the position of its name in the atlas listing, not its id in the
  // catalogue.
  const auto cellOf = [&](const std::string& name) {
    return t.Cell("DynamicAtlases/CuesAtlas", static_cast<int>(std::find(cues.begin(), cues.end(), name) - cues.begin()));
  };
  EXPECT_EQ(p.LoadCueTexture(0), cellOf(g.cue_List[0].fileName));
  EXPECT_EQ(p.LoadCueSprite(0), "DynamicAtlases/CuesAtlas/" + g.cue_List[0].fileName);
  const int32_t size = static_cast<int32_t>(g.cue_List.size());
  // One id below the range, the first one past its end, and one further out.
  for (int32_t id : {-1, size, size + 5}) {
    EXPECT_EQ(AvatarPictures::CuePictureName(g, id), "cue_01") << id;
    EXPECT_EQ(p.LoadCueTexture(id), cellOf("cue_01")) << id;
  }
  // In this game type the catalogue entry is ignored, so cue 0 gives the plain cue although its id
  // is valid.
  g.game_type = static_cast<int32_t>(GameType::PlayAsGuest);
  EXPECT_EQ(p.LoadCueSprite(0), "DynamicAtlases/CuesAtlas/cue_01");
  EXPECT_EQ(p.LoadCueTexture(0), cellOf("cue_01"));
  // A cue the catalogue names but the atlas lacks gives none.
  g.game_type = static_cast<int32_t>(GameType::Player1Vs1);
  // The id stays valid and only the name is unknown to the atlas, so there is no fallback to
  // "cue_01": the texture is missing and the sprite name is empty.
  g.cue_List[0].fileName = "../../etc/passwd";
  EXPECT_FALSE(p.LoadCueTexture(0));
  EXPECT_EQ(p.LoadCueSprite(0), "");
}

TEST(TablePictureLoaders, WithoutTheAtlasFilesThereAreNoTexturesAndNothingElseChanges) {
  Loaders t;
  Folder empty;
  // Replaces the shipped folder set by Loaders, before the first texture is loaded.
  t.engine.Context<AtlasFolder>().folder = empty.path;
  AvatarPictures& p = t.pictures();
  EXPECT_FALSE(p.LoadFrameTexture("3"));
  EXPECT_FALSE(p.LoadCueTexture(0));
  // The sprite names stay what they are.
  EXPECT_EQ(p.LoadFrame("3"), "DynamicAtlases/FrameAtlas2/3");
  EXPECT_EQ(p.LoadImage("tableframe05"), "DynamicAtlases/FrameAtlas3/5");
}

}  // namespace
}  // namespace pool
