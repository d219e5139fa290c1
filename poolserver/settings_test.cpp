/*
 * Checks the settings code in three stages: parsing text, applying single pairs, and loading a
 * real file together with the environment. The loading test writes a temporary file and changes
 * this process's own environment, so it has to undo both.
 */
#include "poolserver/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace pool::poolserver {
namespace {

TEST(ParseConfigText, KeyValueLinesWithComments) {
  std::string error;
  // One text covers a comment, an empty line, a missing blank around "=", a CRLF ending and
  // surplus blanks on both sides of a value.
  auto pairs = ParseConfigText("# a comment\n\nhost = 0.0.0.0\nport=9000\r\n  master_key =  ABCDEFGH  \n", &error);
  ASSERT_TRUE(pairs);
  EXPECT_EQ(pairs->at("host"), "0.0.0.0");
  EXPECT_EQ(pairs->at("port"), "9000");
  EXPECT_EQ(pairs->at("master_key"), "ABCDEFGH");
  EXPECT_FALSE(ParseConfigText("host\n", &error));
  EXPECT_NE(error.find("line 1"), std::string::npos);
  EXPECT_FALSE(ParseConfigText("ok = 1\n= 2\n", &error));
  EXPECT_NE(error.find("line 2"), std::string::npos);
}

TEST(ApplySettings, BadNumbersAreRefusedAndForeignKeysLeftAlone) {
  struct Case {
    const char* key;
    const char* value;
    bool ok;
  };
  const Case cases[] = {
      {"port", "0", true},       {"port", "65535", true},  {"port", "65536", false}, {"port", "-1", false},
      {"port", "80x", false},    {"threads", "0", false},  {"threads", "16", true},  {"pbkdf2_iterations", "10", false},
      {"server_url", "http://127.0.0.1:1/", true},
  };
  for (const Case& c : cases) {
    // Fresh settings for each case, so no earlier value carries over.
    Settings s;
    std::string error;
    EXPECT_EQ(ApplySettings({{c.key, c.value}}, &s, &error), c.ok) << c.key << "=" << c.value;
  }
}

TEST(LoadSettings, TheEnvironmentWinsOverTheFile) {
  auto path = std::filesystem::temp_directory_path() / ("poolserver_settings_" + std::to_string(::getpid()) + ".conf");
  std::ofstream(path) << "port = 9000\nmaster_key = FILEKEY1\ndata_dir = /tmp/x\n";
  ::setenv("POOLSERVER_PORT", "9100", 1);
  std::string error;
  auto s = LoadSettings(path.string(), &error);
  ::unsetenv("POOLSERVER_PORT");
  // The variable is already unset here, because a failed ASSERT leaves the test at once and would
  // pass the port on to later tests.
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(s->port, 9100);
  EXPECT_EQ(s->master_key, "FILEKEY1");
  EXPECT_EQ(s->data_dir, "/tmp/x");

  struct Case {
    const char* what;
    const char* text;
  };
  // Each text trips one check: "TWO WORDS" has 9 characters, so it passes the length rule and
  // fails on its blank, while "ABCDEFGH" just meets the minimum of 8.
  const Case bad[] = {
      {"no master key", "port = 1\n"},
      {"a short master key", "master_key = SHORT\n"},
      {"a blank in the master key", "master_key = TWO WORDS\n"},
      {"a certificate without its key", "master_key = ABCDEFGH\ntls_cert = c.pem\n"},
  };
  for (const Case& c : bad) {
    // The temporary stream truncates the old text and closes at the end of the statement, so the
    // load reads the complete new file.
    std::ofstream(path) << c.text;
    EXPECT_FALSE(LoadSettings(path.string(), &error)) << c.what;
  }
  std::filesystem::remove(path);
  EXPECT_FALSE(LoadSettings("/no/such/file.conf", &error));
}

}  // namespace
}  // namespace pool::poolserver
