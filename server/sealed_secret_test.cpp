/*
 * Exercises key files and sealing against real files in a temporary directory, then the URL form
 * of Base64 on its own. The fixture gives each test a fresh directory and collects log lines, so a
 * test can also check what was logged.
 */
#include "server/sealed_secret.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/net/digest.h"
#include "server/base64_text.h"

namespace pool {
namespace {

class SealedSecret : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/sealed_secret_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    log_.SetSink([this](LogLevel, const std::string& line) { lines_.push_back(line); });
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const char* name) const { return dir_ + "/" + name; }

  std::string dir_;
  Log log_;
  std::vector<std::string> lines_;
};

TEST_F(SealedSecret, KeyFileIsMadeForItsOwnerOnlyAndReadBackTheSame) {
  auto first = InstallKey::LoadOrCreate(Path("install.key"), log_);
  ASSERT_TRUE(first);
  struct stat st {};
  ASSERT_EQ(stat(Path("install.key").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 32);

  std::string sealed = first->Seal("hunter2 \xC3\xA4", "pass");
  auto second = InstallKey::LoadOrCreate(Path("install.key"), log_);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->Open(sealed, "pass"), "hunter2 \xC3\xA4");
  // Neither making the key nor reading back a file with mode 0600 logs anything.
  EXPECT_TRUE(lines_.empty());
}

TEST_F(SealedSecret, SealedTextHoldsNoClearTextAndDiffersEachTime) {
  InstallKey key(std::array<unsigned char, 32>{1, 2, 3});
  std::string a = key.Seal("correct horse battery", "pass"), b = key.Seal("correct horse battery", "pass");
  EXPECT_TRUE(InstallKey::LooksSealed(a));
  EXPECT_NE(a, b) << "a fresh nonce each time";
  EXPECT_EQ(a.find("correct"), std::string::npos);
  // Skips the five characters of "gcm1:". Base64 would hide the words from the search above, so
  // the decoded bytes are searched too.
  auto box = net::Base64Decode(a.substr(5));
  ASSERT_TRUE(box);
  EXPECT_EQ(box->find("correct"), std::string::npos);
  // An empty text still makes a 28-byte box and opens as an empty string, which differs from
  // nullopt.
  EXPECT_EQ(key.Open(key.Seal("", "pass"), "pass"), "");
}

TEST_F(SealedSecret, OpeningRefusesOtherKeysLabelsAndChanges) {
  InstallKey key(std::array<unsigned char, 32>{7});
  InstallKey other(std::array<unsigned char, 32>{8});
  std::string sealed = key.Seal("secret", "pass");
  std::string flipped = sealed;
  // Index 10 lies past the prefix, in the part that encodes the nonce. The choice between A and B
  // makes sure that the character really changes.
  flipped[10] = flipped[10] == 'A' ? 'B' : 'A';
  struct Case { const char* what; std::string text; const InstallKey* by; const char* label; };
  // The cases stop at different checks: clear text lacks the prefix, the cut text keeps 15 Base64
  // characters and so under 28 bytes, and a wrong key or label fails on the tag.
  const Case cases[] = {
      {"another install's key", sealed, &other, "pass"},
      {"another preference key", sealed, &key, "username"},
      {"a changed byte", flipped, &key, "pass"},
      {"cut short", sealed.substr(0, 20), &key, "pass"},
      {"clear text", "secret", &key, "pass"},
      {"not base64", "gcm1:!!!!", &key, "pass"},
  };
  for (const Case& c : cases) EXPECT_FALSE(c.by->Open(c.text, c.label)) << c.what;
}

TEST_F(SealedSecret, KeyFileOpenToOthersIsNarrowedAndBadFilesGiveNoKey) {
  auto made = InstallKey::LoadOrCreate(Path("k"), log_);
  ASSERT_TRUE(made);
  chmod(Path("k").c_str(), 0644);
  EXPECT_TRUE(InstallKey::LoadOrCreate(Path("k"), log_));
  struct stat st {};
  stat(Path("k").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Counted before the bad files below, which log lines of their own. The one line is the
  // narrowing warning.
  ASSERT_EQ(lines_.size(), 1u);

  std::ofstream(Path("short")) << "too short";
  EXPECT_FALSE(InstallKey::LoadOrCreate(Path("short"), log_));
  std::filesystem::create_directory(Path("dir"));
  EXPECT_FALSE(InstallKey::LoadOrCreate(Path("dir"), log_));
  // The parent directory does not exist, so creation fails with an error other than EEXIST.
  EXPECT_FALSE(InstallKey::LoadOrCreate(Path("missing/k"), log_));
  // The target must be a good key file, so that the refusal below comes from the link itself.
  ASSERT_TRUE(std::filesystem::exists(Path("k")));
  symlink(Path("k").c_str(), Path("link").c_str());
  EXPECT_FALSE(InstallKey::LoadOrCreate(Path("link"), log_)) << "a link is not followed";
}

TEST(Base64Text, UrlAlphabetRoundTripsAndRefusesStrayCharacters) {
  // Lengths 0 to 6 cover each remainder modulo 3. The last sample needs its explicit length
  // because it starts with a zero byte.
  const std::string samples[] = {"", "f", "fo", "foo", "foob", "fooba", "foobar", std::string("\0\xFF\x10", 3)};
  for (const std::string& s : samples) EXPECT_EQ(base64_text::DecodeUrl(base64_text::EncodeUrl(s)), s);
  // The bits of FB FF split into 62, 63 and 60, which are "-", "_" and "8", with no padding.
  EXPECT_EQ(base64_text::EncodeUrl("\xFB\xFF"), "-_8");
  EXPECT_EQ(base64_text::DecodeUrl("Zm8="), "fo");
  EXPECT_FALSE(base64_text::DecodeUrl("+/8"));
  EXPECT_FALSE(base64_text::DecodeUrl("Zm9v YmFy"));
  // One character carries 6 bits, too few for a byte.
  EXPECT_FALSE(base64_text::DecodeUrl("Z"));
}

}  // namespace
}  // namespace pool
