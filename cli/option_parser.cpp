// SPDX-License-Identifier: MIT
#include "option_parser.h"

#include <cctype>
#include <cstring>
#include <string>
#include <string_view>

#include "adapter_session.h"
#include "adapter_settings.h"
#include "ascii_case.h"
#include "decimal_text.h"
#include "status_codes.h"
#include "trace.h"
#include "value_rules.h"

namespace {

// The message is traced with the rejected-input code; if the session has been aborted by then,
// LINK_ABORTED is returned instead, so the caller exits with the abort rather than the rejection.
int32_t Reject(AdapterSession& session, const char* message) {
  TraceLine(session, message, TRACE_REJECTED_INPUT, 0);
  return session.Aborted() ? LINK_ABORTED : TRACE_REJECTED_INPUT;
}

// An enumerated option: the first label equal to value wins.
int32_t ChooseLabel(AdapterSession& session, int row, const char* value, bool ignoreCase,
                    const char* message) {
  // Labels are tried in table order and only the first equal one is chosen, so a duplicate label
  // later in the row can never be picked; with no match nothing in the table changes.
  const AdapterSetting& setting = session.settings[row];
  for (int i = 0; i < setting.valueCount; ++i) {
    const char* label = setting.values[i].label;
    // Baudrate (-l) is the only enumerated option that passes ignoreCase false, so its value must
    // match a label byte for byte.
    if (ignoreCase ? tarnwick::CompareIgnoringCase(value, label) == 0
                   : std::strcmp(value, label) == 0) {
      ChooseSettingValue(session.settings, row, i);
      return LINK_OK;
    }
  }
  return Reject(session, message);
}

// A text option (-d, -n, -p): its row takes the value when it keeps its rule.
int32_t ChooseText(AdapterSession& session, int row, const char* value, ValueRule broken) {
  // The caller has already checked the value against its rule; any result other than kKept rejects
  // it with that rule's message, and the row keeps its earlier text.
  if (broken != ValueRule::kKept) return Reject(session, RuleMessage(broken));
  ChooseSettingText(session.settings, row, value);
  return LINK_OK;
}

}  // namespace

int32_t ParseOption(AdapterSession& session, const char* word) {
  // A null word, a word not starting with '-', and the bare "-" are all rejected before word[1] is
  // used as the option letter.
  if (word == nullptr || word[0] != '-' || word[1] == '\0')
    return Reject(session, "Invalid Argument");
  // The value is whatever follows the letter and may be empty: "-l115200" gives "115200", "-n"
  // gives "".
  const char* value = word + 2;
  switch (word[1]) {
    case 'c': return ChooseLabel(session, ROW_C, value, true, "Invalid Flow control");
    case 'd': return ChooseText(session, ROW_D, value, CheckRemoteAddress(value));
    case 'k': return ChooseLabel(session, ROW_K, value, true, "Invalid Stopbit");
    case 'l': return ChooseLabel(session, ROW_L, value, false, "Invalid Baudrate");
    case 'm': return ChooseLabel(session, ROW_M, value, true, "Invalid Parity");
    case 'n': return ChooseText(session, ROW_N, value, CheckAdapterName(value));
    case 'o': return ChooseLabel(session, ROW_O, value, true, "Invalid Autoconnect");
    case 'p': return ChooseText(session, ROW_P, value, CheckPin(value));
    case 'r': return ChooseLabel(session, ROW_R, value, true, "Invalid Role");
    case 'x': return ChooseLabel(session, ROW_X, value, true, "Invalid Escape Mode");
    // The -z value is never rejected: whatever DecimalValue makes of the text becomes the debug
    // level.
    case 'z': session.link.debugLevel = DecimalValue(value); return LINK_OK;
    default: return Reject(session, "Invalid Argument");
  }
}

namespace {

// A long option with a value: "--name VALUE" (two words) or "--name=VALUE". The number of words
// taken; 0 when argv[at] is not this option; -1 when the value word is missing.
int ValueOption(int argc, char** argv, int at, const char* name, std::string* value) {
  const std::string_view word = argv[at];
  if (word == name) {
    // The two-word form needs a following word; without one the result is -1, not 0, so the caller
    // can report the missing value.
    if (at + 1 >= argc || argv[at + 1] == nullptr) return -1;
    *value = argv[at + 1];
    return 2;
  }
  // The prefix includes '=', so "--settings-include=LIST" never matches the "--settings" check,
  // and "--settings=" yields an empty value, which PrepareProgram later refuses.
  const std::string prefix = std::string(name) + "=";
  if (word.starts_with(prefix)) {
    *value = std::string(word.substr(prefix.size()));
    return 1;
  }
  return 0;
}

}  // namespace

int ParseLongOption(int argc, char** argv, int at, LongOptions* options, std::string* error) {
  // An index outside argv, or a null word, counts as no long option (0).
  if (at < 0 || at >= argc || argv[at] == nullptr) return 0;
  const std::string_view word = argv[at];
  if (word == "--json") {
    options->json = true;
    return 1;
  }
  if (word == "--forget") {
    options->forget = true;
    return 1;
  }
  if (word == "--verify") {
    options->verify = true;
    return 1;
  }
  int taken = ValueOption(argc, argv, at, "--settings", &options->settingsFile);
  if (taken > 0) options->settings = true;
  // --settings-include is tried only when the word is not --settings at all; a --settings with a
  // missing value (-1) stops here.
  if (taken == 0) {
    taken = ValueOption(argc, argv, at, "--settings-include", &options->includeList);
    if (taken > 0) options->settingsInclude = true;
  }
  // The error text is set only for -1, naming the option word as typed.
  if (taken < 0) *error = std::string(word) + " needs a value in the next word";
  return taken;
}

LongOptions LeadingLongOptions(int argc, char** argv) {
  LongOptions options;
  std::string error;
  // The scan stops at the first word not starting with '-'. A short option such as "-l19200"
  // returns 0 and is stepped over by one word, while a two-word long option also skips its value
  // word, which may not start with '-'.
  for (int i = 1; i < argc && argv[i] != nullptr && argv[i][0] == '-';) {
    const int taken = ParseLongOption(argc, argv, i, &options, &error);
    // A missing value ends the scan, keeping the options found before it.
    if (taken < 0) break;
    i += taken > 0 ? taken : 1;
  }
  return options;
}
