// The avatar cache, download and upload over a transport the test answers by
// hand: which names may touch the file system, what a download and an upload
// send, and what a bad reply leaves behind.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "server/fake_http_transport.h"
#include "social/avatar_store.h"

namespace pool {
namespace {

namespace fs = std::filesystem;

// Neighbouring bytes differ, so a shifted or swapped byte shows in a comparison. The cast wraps at
// 256: index 37 gives 259, stored as 3.
Picture Fixture() {
  Picture p(16, 16);
  for (size_t i = 0; i < p.rgba.size(); ++i) p.rgba[i] = static_cast<uint8_t>(i * 7);
  return p;
}

// Gives each test its own folder, named by process and test so parallel runs do not meet. The
// cache lies one level below root, so a name that climbs out of it would land where a test can see
// it.
class AvatarStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("pool_avatar_store_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "cache");
    // Refusals and failures are expected here, so their log lines are swallowed.
    log.SetSink([](LogLevel, const std::string&) {});
  }
  void TearDown() override { fs::remove_all(root); }
  // The store holds references to http and log, so it must not outlive the fixture. Requests end
  // up in the fake transport's list; the address is not contacted.
  AvatarStore Store() { return AvatarStore(http, {root / "cache", "http://127.0.0.1:1/Corvello/", 15}, log); }
  // Folders count as well as files, so a stray subfolder would also be noticed.
  size_t FilesUnder(const fs::path& dir) {
    size_t n = 0;
    for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) ++n;
    return n;
  }

  fs::path root;
  FakeHttpTransport http;
  Log log;
};

TEST_F(AvatarStoreTest, AHostileNameNeverTouchesTheFileSystem) {
  AvatarStore store = Store();
  const std::string png = EncodePng(Fixture());
  std::ofstream(root / "keep.png") << "a file beside the cache";
  // The names probe each part of the rule: climbing paths, a missing prefix, no digits, a letter
  // after the digits, and 21 digits where 20 is the most.
  for (const char* name : {"../keep", "../../etc/passwd", "a/b", "avatar_1/../../keep", "..", "", "avatar_",
                           "avatar_12a", "12", "-1", "avatar_1\\x", "avatar_123456789012345678901"}) {
    EXPECT_FALSE(store.SaveTextureToFile(png, name)) << name;
    EXPECT_FALSE(store.LoadPngFile(name)) << name;
    store.DeleteTextureFile(name);
    bool called = false;
    // A refusal answers at once, so the local flag can be checked without a Poll.
    store.DownloadAvatar(name, [&](std::optional<Picture> p, const std::string&) {
      called = true;
      EXPECT_FALSE(p);
    });
    EXPECT_TRUE(called) << name;
    store.UploadPNG(png, name, 1);
  }
  EXPECT_TRUE(http.sent.empty()) << "no request for a refused name";
  EXPECT_EQ(FilesUnder(root / "cache"), 0u);
  // The name "../keep" would lead to this file, so its survival shows that the delete was refused
  // too.
  EXPECT_TRUE(fs::exists(root / "keep.png"));
}

TEST_F(AvatarStoreTest, TheCacheKeepsAPictureUnderItsNameAndEmptyOrHugeFilesCountAsMissing) {
  AvatarStore store = Store();
  const std::string png = EncodePng(Fixture());
  ASSERT_TRUE(store.SaveTextureToFile(png, "avatar_1043"));
  EXPECT_TRUE(fs::exists(root / "cache" / "avatar_1043.png"));
  EXPECT_EQ(store.LoadPngFile("avatar_1043"), png);
  auto picture = store.LoadTextureFromFile("avatar_1043");
  ASSERT_TRUE(picture);
  EXPECT_EQ(*picture, Fixture());
  store.DeleteTextureFile("avatar_1043");
  EXPECT_FALSE(store.LoadPngFile("avatar_1043"));

  // The unnamed stream closes at the end of the statement, so the file is on disk before the load
  // looks for it.
  std::ofstream(root / "cache" / "avatar_5.png");  // empty
  EXPECT_FALSE(store.LoadPngFile("avatar_5"));
  // One byte over the limit is the smallest size that must be refused.
  std::ofstream(root / "cache" / "avatar_6.png") << std::string(kMaxAvatarFileBytes + 1, 'x');
  EXPECT_FALSE(store.LoadPngFile("avatar_6"));
  // This file passes the size checks, so it is the decoder that has to turn it down.
  std::ofstream(root / "cache" / "avatar_7.png") << "<html>not a picture</html>";
  EXPECT_FALSE(store.LoadTextureFromFile("avatar_7"));
}

TEST_F(AvatarStoreTest, ADownloadHasALimitAndOnlyAGoodPictureComesBack) {
  AvatarStore store = Store();
  const std::string png = EncodePng(Fixture());
  struct Result {
    bool called = false;
    std::optional<Picture> picture;
    std::string png;
  };
  Result good, bad, failed;
  // Each callback writes into its own Result by reference, so the results must live until Poll has
  // run.
  auto into = [](Result& r) {
    return [&r](std::optional<Picture> p, const std::string& bytes) {
      r.called = true;
      r.picture = std::move(p);
      r.png = bytes;
    };
  };
  store.DownloadAvatar("avatar_1043", into(good));
  store.DownloadAvatar("avatar_8", into(bad));
  store.DownloadAvatar("avatar_9", into(failed));
  ASSERT_EQ(http.sent.size(), 3u);
  const net::HttpRequest& r = http.sent[0].request;
  EXPECT_EQ(r.url, "http://127.0.0.1:1/Corvello/download.php?avatar=avatar_1043.png");
  EXPECT_GT(r.timeoutSeconds, 0);
  EXPECT_EQ(r.maxBodyBytes, kMaxAvatarFileBytes);
  // The numbers follow the order of the downloads. Reply 1 arrives well but does not decode, while
  // 2 fails as a transfer, so both failure branches of Poll are run.
  http.Reply(0, png);
  http.Reply(1, "<html>an error page</html>");
  http.Fail(2, "timed out");
  store.Poll();
  ASSERT_TRUE(good.called && bad.called && failed.called);
  ASSERT_TRUE(good.picture);
  EXPECT_EQ(*good.picture, Fixture());
  EXPECT_EQ(good.png, png);
  EXPECT_FALSE(bad.picture);
  EXPECT_FALSE(failed.picture);
  EXPECT_EQ(store.PendingCount(), 0u);
}

TEST_F(AvatarStoreTest, AnUploadSendsTheFrameCountThenThePicture) {
  AvatarStore store = Store();
  const std::string png = EncodePng(Fixture());
  // The optional keeps "not called yet" apart from "called with false".
  std::optional<bool> outcome;
  store.UploadPNG(png, "avatar_77", 1234, [&](bool ok) { outcome = ok; });
  ASSERT_EQ(http.sent.size(), 1u);
  const net::HttpRequest& r = http.sent[0].request;
  EXPECT_EQ(r.url, "http://127.0.0.1:1/Corvello/upload.php");
  EXPECT_EQ(r.method, net::HttpMethod::PostMultipart);
  ASSERT_EQ(r.parts.size(), 2u);
  EXPECT_EQ(r.parts[0].name, "frameCount");
  EXPECT_EQ(r.parts[0].data, "1234");
  EXPECT_EQ(r.parts[1].name, "fileUpload");
  EXPECT_EQ(r.parts[1].fileName, "avatar_77");
  EXPECT_EQ(r.parts[1].contentType, "image/png");
  EXPECT_EQ(r.parts[1].data, png);
  EXPECT_GT(r.timeoutSeconds, 0);
  // A 403 still completes the transfer, so this checks that a refusing status is reported as a
  // failed upload.
  http.Reply(0, "forbidden", 403);
  store.Poll();
  EXPECT_EQ(outcome, false);
  // An empty picture sends nothing.
  store.UploadPNG("", "avatar_77", 1, [&](bool ok) { outcome = ok; });
  // The count is still that of the first upload.
  EXPECT_EQ(http.sent.size(), 1u);
}

}  // namespace
}  // namespace pool
