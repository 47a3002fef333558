// SPDX-License-Identifier: MIT
#include "command_words.h"

#include <string_view>

#include "adapter_operations.h"
#include "control_characters.h"
#include "value_rules.h"

namespace {

constexpr std::size_t kShownMax = 40;  // bytes of a word shown in a refusal

// A word as a refusal shows it: control characters visible, cut short after whole characters.
std::string Shown(std::string_view word) {
  const std::size_t kept = WholeCharactersWithin(word, kShownMax);
  std::string shown = VisibleText(word.substr(0, kept));
  if (kept < word.size()) shown += "...";
  return shown;
}

}  // namespace

std::string ExtraCommandWord(char** words, int count) {
  if (words == nullptr || count < 1 || words[0] == nullptr) return "";
  const AdapterOperation* operation = FindOperation(words[0]);
  const bool takesName = operation != nullptr && operation->op == Op::kConnect;
  // A name that begins with "-" is an option put after the port (with -d the name would be
  // ignored, and the option with it).
  if (takesName && count > 1 && words[1] != nullptr && words[1][0] == '-') {
    return "\"" + Shown(words[1]) + "\" after " + Shown(words[0]) +
           " is refused: it is no slave's name, and options go before the port";
  }
  const int taken = takesName ? 2 : 1;
  if (count <= taken || words[taken] == nullptr) return "";
  std::string before = Shown(words[0]);
  if (takesName) before += " " + Shown(words[1]);
  return "\"" + Shown(words[taken]) + "\" after " + before + " is refused: " + Shown(words[0]) +
         (takesName ? " takes one name" : " takes no other word") +
         ", and options go before the port";
}

bool IsStandAloneOption(const char* word) {
  if (word == nullptr) return false;
  const std::string_view w = word;
  return w == "--help" || w == "--version" || w == "--ports";
}

std::string ExtraStandAloneWord(int argc, char** argv) {
  if (argc < 2 || !IsStandAloneOption(argv[1])) return "";
  const std::string_view option = argv[1];
  for (int i = 2; i < argc && argv[i] != nullptr; ++i) {
    // The list of ports may be written as JSON.
    if (option == "--ports" && std::string_view(argv[i]) == "--json") continue;
    return "\"" + Shown(argv[i]) + "\" after " + std::string(option) +
           " is refused: " + std::string(option) +
           (option == "--ports" ? " takes no other word than --json" : " takes no other word");
  }
  return "";
}
