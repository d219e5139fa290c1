#include "core/settings_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace pool {
namespace {

using Values = std::map<std::string, std::string>;

TEST(SettingsFile, ReadsKeyValueLines) {
  struct Case { const char* what; const char* text; Values values; };
  const Case cases[] = {
      {"blanks around key and value", "  host =  127.0.0.1 \r\nport=8080", {{"host", "127.0.0.1"}, {"port", "8080"}}},
      {"comments and empty lines skipped", "# shared\n\n   \n  # indented\nkey = v\n", {{"key", "v"}}},
      {"the last of a repeated key", "k = 1\nk = 2\n", {{"k", "2"}}},
      {"an empty value", "ca_file =\n", {{"ca_file", ""}}},
      {"only the first = splits", "url = a=b\n", {{"url", "a=b"}}},
      {"no text", "", {}},
  };
  for (const auto& c : cases) {
    SettingsText s = ParseSettingsText(c.text);
    EXPECT_TRUE(s.ok()) << c.what;
    EXPECT_EQ(s.values, c.values) << c.what;
  }
}

TEST(SettingsFile, RefusesALineThatIsNotKeyValue) {
  struct Case { const char* what; const char* text; int badLine; Values before; };
  const Case cases[] = {
      {"no =", "ok = 1\nserver_host 127.0.0.1\n", 2, {{"ok", "1"}}},
      {"an empty key", "ok = 1\n\n= 2\nlater = 3\n", 3, {{"ok", "1"}}},
      {"a blank key", "  \t = 2\n", 1, {}},
  };
  for (const auto& c : cases) {
    SettingsText s = ParseSettingsText(c.text);
    EXPECT_FALSE(s.ok()) << c.what;
    EXPECT_EQ(s.badLine, c.badLine) << c.what;
    EXPECT_EQ(s.values, c.before) << c.what << ": nothing after the bad line is read";
  }
}

TEST(SettingsFile, ReadsAFileAndReportsAMissingOne) {
  auto path = std::filesystem::temp_directory_path() / ("pool_settings_file_" + std::to_string(::getpid()) + ".conf");
  std::ofstream(path) << "master_key = TESTKEY1\nport = 18080\n";
  std::optional<SettingsText> read = ReadSettingsFile(path);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->values, (Values{{"master_key", "TESTKEY1"}, {"port", "18080"}}));
  std::filesystem::remove(path);
  EXPECT_FALSE(ReadSettingsFile(path));
}

}  // namespace
}  // namespace pool
