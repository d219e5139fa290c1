/*
 * Turns command-line words into start options, and a finished match's outcome into one line of
 * text. The parser makes a single pass in which an option may take the next word as its value, so
 * options can come in any order; words it does not know are passed over silently.
 */
#include "app/practice_start.h"

#include "core/log.h"

namespace pool {

PracticeStart ParsePracticeStart(const std::vector<std::string>& args, Log* log) {
  PracticeStart start;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A next word that starts with "--" is another option, not a value: in "--practice --level
    // medium" the game keeps its default and --level is still read.
    const bool hasValue = i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0;
    if (a == "--practice") {
      start.practice = true;
      if (!hasValue) continue;
      const std::string& game = args[++i];
      if (game == "9")
        start.nineBall = true;
      else if (game != "8" && log)
        log->Warning("practice: unknown game '" + game + "', playing 8-ball");
    } else if (a == "--level") {
      if (!hasValue) {
        if (log) log->Warning("practice: --level needs low, medium or high");
        continue;
      }
      const std::string& level = args[++i];
      if (level == "low")
        start.level = AI_LEVEL::LOW_LEVEL;
      else if (level == "medium")
        start.level = AI_LEVEL::MEDIUM_LEVEL;
      else if (level == "high")
        start.level = AI_LEVEL::HIGH_LEVEL;
      else if (log)
        log->Warning("practice: unknown level '" + level + "', keeping " + std::string(LevelName(start.level)));
    }
  }
  return start;
}

std::string PracticeSummary(const PracticeOutcome& outcome) {
  int computer = 0;
  for (const PracticeShot& s : outcome.shots) computer += s.byComputer;
  // A stall is tested first, so win is ignored then; otherwise a win of 0 reads as lost.
  const char* result = outcome.stalled ? "stalled" : outcome.win > 0 ? "won" : "lost";
  return std::string("practice: ") + result + " after " + std::to_string(outcome.shots.size()) + " shots (" +
         std::to_string(computer) + " by the computer), " + std::to_string(outcome.racks) +
         (outcome.racks == 1 ? " rack" : " racks");
}

}  // namespace pool
