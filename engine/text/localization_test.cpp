/*
 * Checks the term table from outside: entries come in as a JSON string, as a file or one by one,
 * and are then looked up by English key and language name. The tests fix what a lookup gives when
 * nothing matches, which entry wins when a key is added twice, and what a bad table reports and
 * leaves in place.
 */
#include "engine/text/localization.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/log.h"

namespace pool::text {
namespace {

constexpr std::string_view kTable = R"({
  "German": {"Please input your email address": "Bitte gib deine E-Mail-Adresse ein", "CustomFont": "DejaVuSans"},
  "Arabic": {"Online": "\u0645\u062A\u0635\u0644"}
})";

TEST(Localization, TranslatesByTermAndFallsBackToTheEnglishKey) {
  Localization terms;
  ASSERT_TRUE(terms.LoadTable(kTable));
  EXPECT_EQ(terms.Translate("Please input your email address", "German"), "Bitte gib deine E-Mail-Adresse ein");
  EXPECT_EQ(terms.Translate("Please input your email address", "English (United States)"),
            "Please input your email address");
  EXPECT_EQ(terms.Translate("Not a term at all", "German"), "Not a term at all");
  // The JSON escapes must come out as UTF-8: U+0645 becomes D9 85, so the four letters give eight
  // bytes.
  EXPECT_EQ(terms.Translate("Online", "Arabic"), "\xD9\x85\xD8\xAA\xD8\xB5\xD9\x84");
  EXPECT_TRUE(terms.HasTranslation("CustomFont", "German"));
  EXPECT_FALSE(terms.HasTranslation("CustomFont", "Arabic"));
  // The names are expected in sorted order, although the table lists German first.
  EXPECT_EQ(terms.Languages(), (std::vector<std::string>{"Arabic", "German"}));
}

TEST(Localization, ALaterEntryReplacesAnEarlierOne) {
  Localization terms;
  terms.AddTerm("French", "Online", "En ligne");
  terms.AddTerm("French", "Online", "Connecte");
  EXPECT_EQ(terms.Translate("Online", "French"), "Connecte");
}

// The error text must be filled for accepted rows too: a wrong entry inside a well-formed object
// is reported without rejecting the table.
struct BadTable { const char* what; const char* json; bool accepted; };

TEST(Localization, ABadTableIsDroppedAndKeepsWhatWasLoaded) {
  const BadTable kTables[] = {
      {"not JSON", "{ nope", false},
      {"a list instead of languages", "[1, 2]", false},
      {"a language that is not a table", R"({"German": "Hallo"})", true},
      {"a text that is a number", R"({"German": {"Online": 5}})", true},
  };
  for (const BadTable& t : kTables) {
    Localization terms;
    terms.AddTerm("German", "Online", "Online");
    std::string error;
    EXPECT_EQ(terms.LoadTable(t.json, &error), t.accepted) << t.what;
    EXPECT_FALSE(error.empty()) << t.what;
    EXPECT_EQ(terms.Translate("Online", "German"), "Online") << t.what;
  }
}

TEST(Localization, TableFilesLoadAndBadOnesAreLoggedAndDropped) {
  // The process id keeps test runs that overlap from sharing, and deleting, one folder.
  const auto folder = std::filesystem::temp_directory_path() / ("pool-terms-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const auto good = (folder / "terms.json").string();
  const auto bad = (folder / "broken.json").string();
  // The temporary stream is destroyed at the end of the statement, so the file is flushed and
  // closed before it is loaded.
  std::ofstream(good) << kTable;
  std::ofstream(bad) << "{\"German\": {\"Online\": ";

  Log log;
  std::vector<std::string> lines;
  log.SetSink([&](LogLevel, const std::string& line) { lines.push_back(line); });
  Localization terms;
  EXPECT_TRUE(terms.LoadTableFile(good, log));
  EXPECT_TRUE(lines.empty());
  EXPECT_FALSE(terms.LoadTableFile(bad, log));
  EXPECT_FALSE(terms.LoadTableFile((folder / "missing.json").string(), log));
  // One line for the cut-short file and one for the missing file; the good file logged nothing.
  EXPECT_EQ(lines.size(), 2u);
  EXPECT_EQ(terms.Translate("Please input your email address", "German"), "Bitte gib deine E-Mail-Adresse ein");
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace pool::text
