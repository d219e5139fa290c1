/*
 * Checks masking and level filtering through a sink that collects lines, or through Scrub
 * directly. Each test makes its own Log, so no secret or level carries over.
 */
#include "core/log.h"

#include <gtest/gtest.h>

namespace pool {
namespace {

struct Captured {
  std::vector<std::string> lines;
  // The sink points at this object, which must stay in place while the log can write.
  Log::Sink sink() {
    return [this](LogLevel, const std::string& line) { lines.push_back(line); };
  }
};

TEST(Log, SecretsNeverReachTheSink) {
  Log log;
  Captured out;
  log.SetSink(out.sink());
  log.Protect("TESTKEY1");
  log.Protect("hunter2hunter2");
  log.Info("signing with TESTKEY1 and password hunter2hunter2, again TESTKEY1");
  ASSERT_EQ(out.lines.size(), 1u);
  EXPECT_EQ(out.lines[0], "signing with *** and password ***, again ***");
}

TEST(Log, LevelFiltersLowerLines) {
  Log log;
  Captured out;
  log.SetSink(out.sink());
  log.SetLevel(LogLevel::Warning);
  log.Info("hidden");
  log.Error("shown");
  ASSERT_EQ(out.lines.size(), 1u);
  EXPECT_EQ(out.lines[0], "shown");
}

// The shorter secret is registered first: masking in that order would leave "[xx***xx]".
TEST(Log, ASecretContainingAnotherIsMaskedWhole) {
  Log log;
  log.Protect("abc");
  log.Protect("xxabcxx");
  EXPECT_EQ(log.Scrub("[xxabcxx] [abc]"), "[***] [***]");
}

}  // namespace
}  // namespace pool
