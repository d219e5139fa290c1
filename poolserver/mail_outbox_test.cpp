/*
 * Checks the outbox through the files it leaves on disk. One test reads a written mail back byte
 * by byte, one feeds in values that would add a header and expects an error and no file, and one
 * compares a known time with its header text.
 */
#include "poolserver/mail_outbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/net/digest.h"

namespace pool::poolserver {
namespace {

namespace fs = std::filesystem;

// Each test gets a folder with a random name, removed again afterwards.
class Outbox : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = fs::temp_directory_path() / ("pool_outbox_" + net::HexLower(net::RandomBytes(6))); }
  void TearDown() override { fs::remove_all(dir_); }
  // This subfolder is not made by the fixture, so a successful write also shows that missing
  // folders are created.
  std::string Folder() const { return (dir_ / "outbox").string(); }
  fs::path dir_;
};

TEST_F(Outbox, WritesOneDatedMailWithCrLfLines) {
  std::string error;
  auto path = WriteToOutbox(Folder(), {"ann@example.com", "Hello", "line one\nline two\n"}, 0, &error);
  ASSERT_TRUE(path) << error;
  EXPECT_EQ(fs::path(*path).parent_path(), fs::path(Folder()));
  // rfind with position 0 matches only at the start, so the name must begin with the time 0 passed
  // above.
  EXPECT_EQ(fs::path(*path).filename().string().rfind("0-", 0), 0u) << "named by its time, never by the mail";
  // Binary mode keeps the carriage returns that the checks below look for.
  std::ifstream in(*path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.rfind("Date: Thu, 01 Jan 1970 00:00:00 +0000\r\n", 0), 0u) << text;
  EXPECT_NE(text.find("To: <ann@example.com>\r\nSubject: Hello\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\n\r\nline one\r\nline two\r\n"), std::string::npos);
  size_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(Folder())) ++files;
  EXPECT_EQ(files, 1u) << "no part file is left behind";
}

TEST_F(Outbox, RefusesAnAddressOrSubjectThatWouldAddAHeader) {
  struct Case {
    const char* what;
    OutboxMail mail;
  };
  // Each case has exactly one bad value, so its refusal can only come from that value.
  const Case cases[] = {
      {"a line break in the address", {"a@example.com\r\nBcc: b@example.com", "Hi", ""}},
      {"a bare newline in the address", {"a@example.com\nBcc: b@example.com", "Hi", ""}},
      {"an empty address", {"", "Hi", ""}},
      {"a line break in the subject", {"a@example.com", "Hi\r\nBcc: b@example.com", ""}},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(WriteToOutbox(Folder(), c.mail, 0, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  // The folder may be absent altogether, since the values are checked before it is made.
  EXPECT_FALSE(fs::exists(Folder()) && !fs::is_empty(Folder())) << "nothing was written";
}

// 1788256800 is 20697 days of 86400 seconds plus 36000 seconds, hence 10:00:00.
TEST(MailDate, FormatsUtcAsTheDateHeaderDoes) {
  EXPECT_EQ(MailDate(1788256800), "Tue, 01 Sep 2026 10:00:00 +0000");
}

}  // namespace
}  // namespace pool::poolserver
