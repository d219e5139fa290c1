#pragma once
// The start options that open a practice match against the computer from the
// command line ("./play --practice 9 --level high"), and the one-line account
// of a match played headless.

#include <string>
#include <vector>

#include "match/practice_match.h"
#include "rules/ai_levels.h"

namespace pool {

class Log;

/// What the options ask for.
struct PracticeStart {
  bool practice = false;   ///< "--practice" was given
  bool nineBall = false;   ///< "--practice 9"; "--practice 8" or nothing else is eight-ball
  AI_LEVEL level = AI_LEVEL::LOW_LEVEL;  ///< "--level low|medium|high"
};

/// Reads the options; an unknown game or level is logged and the default kept.
PracticeStart ParsePracticeStart(const std::vector<std::string>& args, Log* log = nullptr);

/// "won" or "lost" (or "stalled") with the shots and racks of a match.
std::string PracticeSummary(const PracticeOutcome& outcome);

}  // namespace pool
