/*
 * Runs the settings reader over tables of literal text, then over real files in the temporary
 * directory. The last test records what the apply callback receives, which shows both the order of
 * the two passes and that a faulty file prevents them. That test also changes the process
 * environment and unsets its variable at the end.
 */
#include "core/settings_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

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

// Blank lines count towards the line number: in the second case the empty line is 2 and "= 2" is
// 3, and "later" is absent because parsing stops there.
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
  // The process id in the name keeps test processes that run at the same time from sharing a file.
  auto path = std::filesystem::temp_directory_path() / ("pool_settings_file_" + std::to_string(::getpid()) + ".conf");
  // The temporary stream is destroyed at the end of the statement, so the text is flushed and the
  // file closed before it is read.
  std::ofstream(path) << "master_key = TESTKEY1\nport = 18080\n";
  std::optional<SettingsText> read = ReadSettingsFile(path);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->values, (Values{{"master_key", "TESTKEY1"}, {"port", "18080"}}));
  std::filesystem::remove(path);
  EXPECT_FALSE(ReadSettingsFile(path));
}

TEST(SettingsFile, ABoundedNumberIsTheWholeTextInItsRange) {
  struct Case {
    const char* text;
    bool ok;
    long long value;
  };
  const Case cases[] = {{"0", true, 0},       {"65535", true, 65535}, {"65536", false, 0}, {"-1", false, 0},
                        {" 80", false, 0},    {"80 ", false, 0},      {"8o", false, 0},    {"", false, 0},
                        {"+80", false, 0},    {"99999999999999999999", false, 0}};
  for (const Case& c : cases) {
    // No accepted case has the value 7, so a write on a refused text would show.
    long long out = 7;
    // The refusals have different causes: 65536 parses but exceeds the upper bound, "8o" stops
    // before the end of the text, from_chars takes no leading blank or plus, and the 20-digit
    // number overflows long long.
    EXPECT_EQ(ParseBoundedNumber(c.text, 0, 65535, &out), c.ok) << c.text;
    EXPECT_EQ(out, c.ok ? c.value : 7) << c.text << ": a refused text leaves the value";
  }
}

TEST(SettingsFile, TheEnvironmentAppliesOverTheFileAndAFaultyFileStopsBoth) {
  auto path = std::filesystem::temp_directory_path() / ("pool_settings_env_" + std::to_string(::getpid()) + ".conf");
  std::ofstream(path) << "port = 1\nhost = file\n";
  const EnvSetting env[] = {{"POOL_SETTINGS_FILE_TEST_PORT", "port"}};
  // The last argument makes setenv replace a value inherited from the shell.
  setenv("POOL_SETTINGS_FILE_TEST_PORT", "2", 1);
  std::vector<Values> applied;
  auto apply = [&](const Values& pairs) {
    applied.push_back(pairs);
    return true;
  };
  std::string error;
  ASSERT_TRUE(ApplySettingsFileAndEnvironment(path.string(), env, apply, &error)) << error;
  // Two separate calls, the file's pairs first. The second holds just the port, so host keeps its
  // value from the file.
  EXPECT_EQ(applied, (std::vector<Values>{{{"host", "file"}, {"port", "1"}}, {{"port", "2"}}}));

  // Opening the file again truncates it, leaving one line without "=".
  std::ofstream(path) << "port 1\n";
  applied.clear();
  EXPECT_FALSE(ApplySettingsFileAndEnvironment(path.string(), env, apply, &error));
  EXPECT_EQ(error, "config line 1 is not key = value");
  // The variable is still set to 2 here, so an empty list shows that the environment was not
  // applied either.
  EXPECT_TRUE(applied.empty());
  std::filesystem::remove(path);
  EXPECT_FALSE(ApplySettingsFileAndEnvironment(path.string(), env, apply, &error));
  // The error string still held the previous message, so this also checks that it is replaced.
  EXPECT_EQ(error, "cannot read config file " + path.string());
  unsetenv("POOL_SETTINGS_FILE_TEST_PORT");
}

}  // namespace
}  // namespace pool
