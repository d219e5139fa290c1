/*
 * Turns a sent text into the form shown on the receiving device through ordered replacements;
 * "[Name]" goes before "Name", otherwise the second step would leave bare brackets and no
 * nickname.
 */
#include "rules/rules_messages.h"

namespace pool::rules_text {

namespace {

void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

}  // namespace

std::string RemoteBottomText(std::string_view text, std::string_view nickname) {
  std::string s(text);
  ReplaceAll(s, "[Name]", nickname);
  ReplaceAll(s, "Name", "");
  ReplaceAll(s, "\n", "");
  ReplaceAll(s, "  ", " ");
  return s;
}

}  // namespace pool::rules_text
