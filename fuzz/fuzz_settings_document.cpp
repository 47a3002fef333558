// SPDX-License-Identifier: MIT
// fuzz_settings_document - the text of a --settings file through the settings-document reader.
//
// The input is the file's text, read four times: with and without the name, with and without
// the remote address (--settings-include). Checked each time: no crash and no exception, and
// either the document is refused with a reason that names what is wrong and shows no control
// character (the reason is printed to a terminal), or it gives at least one row, each a row
// the file may set in table order, an enumerated row's index within its value list, a text
// row's value keeping its rule (12 hexadecimal digits, a name of 1 to 16 characters, a PIN of
// 4 to 8, none holding a control character). The values are then chosen in a table where the
// baud rate was chosen on the command line already: the command buffers stay terminated within
// their size and hold exactly the text read (nothing cut short), the baud rate keeps the
// option's value, and no other row is chosen. Last, what is read with fewer rows included is
// what is read with more, less the rows left out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "adapter_settings.h"
#include "control_characters.h"
#include "settings_document.h"
#include "value_rules.h"

namespace {

// The rows a file may set, by include: name (N) and remote address (D) only when included.
bool MaySet(int row, const SettingsInclude& include) {
  switch (row) {
    case ROW_R:
    case ROW_C:
    case ROW_H:
    case ROW_K:
    case ROW_L:
    case ROW_M:
    case ROW_O:
    case ROW_P:
    case ROW_X: return true;
    case ROW_N: return include.name;
    case ROW_D: return include.remote;
    default: return false;
  }
}

bool KeepsRule(int row, const std::string& text) {
  if (text.find('\0') != std::string::npos || HasControlCharacter(text)) return false;
  switch (row) {
    case ROW_D: return CheckRemoteAddress(text.c_str()) == ValueRule::kKept;
    case ROW_N: return CheckAdapterName(text.c_str()) == ValueRule::kKept;
    case ROW_P: return CheckPin(text.c_str()) == ValueRule::kKept;
    default: return false;
  }
}

void CheckRefusal(const std::vector<SettingsFileValue>& values,
                  const SettingsFileProblem& problem) {
  if (!values.empty() || problem.reason.empty()) std::abort();
  if (HasControlCharacter(problem.member) || HasControlCharacter(problem.reason)) std::abort();
  // Text from the file is cut short in a reason: a huge value does not make a huge message.
  if (problem.member.size() > 64 || problem.reason.size() > 512) std::abort();
}

void CheckValues(const std::vector<SettingsFileValue>& values, const SettingsInclude& include) {
  if (values.empty()) std::abort();
  const AdapterSettings& table = InitialAdapterSettings();
  int previous = -1;
  for (const SettingsFileValue& value : values) {
    if (value.row <= previous || value.row >= kSettingRows) std::abort();
    previous = value.row;
    if (!MaySet(value.row, include)) std::abort();
    const AdapterSetting& row = table[value.row];
    if ((row.flags & SETTING_KIND_MASK) == KIND_ENUM) {
      if (value.index < 0 || value.index >= row.valueCount || !value.text.empty()) std::abort();
    } else if (value.index != -1 || !KeepsRule(value.row, value.text)) {
      std::abort();
    }
  }
}

void CheckBuffer(const char* buffer, std::size_t size) {
  const std::size_t length = strnlen(buffer, size);
  if (length >= size) std::abort();
  if (HasControlCharacter(std::string_view(buffer, length))) std::abort();
}

// The values chosen in a table whose baud rate an option chose already.
void CheckApplied(const std::vector<SettingsFileValue>& values) {
  static AdapterSettings settings;
  settings.Reset();
  ChooseSettingValue(settings, ROW_L, 0);
  ApplySettingsFile(values, settings);
  CheckBuffer(settings.pinCommand, kPinCommandSize);
  CheckBuffer(settings.nameCommand, kNameCommandSize);
  CheckBuffer(settings.remoteCommand, kRemoteCommandSize);
  if (settings[ROW_L].current != 0) std::abort();
  bool given[kSettingRows] = {};
  for (const SettingsFileValue& value : values) {
    given[value.row] = true;
    if (value.row == ROW_L) continue;
    if (!IsSettingChosen(settings, value.row)) std::abort();
    if (value.index >= 0) {
      if (settings[value.row].current != value.index) std::abort();
    } else if (value.text != SettingText(settings, value.row)) {
      std::abort();
    }
  }
  for (int row = 0; row < kSettingRows; ++row) {
    if (row != ROW_L && !given[row] && IsSettingChosen(settings, row)) std::abort();
  }
}

bool SameValue(const SettingsFileValue& a, const SettingsFileValue& b) {
  return a.row == b.row && a.index == b.index && a.text == b.text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Index: bit 0 the name, bit 1 the remote address.
  static std::vector<SettingsFileValue> values[4];
  bool accepted[4];
  for (int i = 0; i < 4; ++i) {
    const SettingsInclude include{.name = (i & 1) != 0, .remote = (i & 2) != 0};
    SettingsFileProblem problem;
    accepted[i] = ParseSettingsDocument(text, include, &values[i], &problem);
    if (accepted[i]) {
      CheckValues(values[i], include);
      CheckApplied(values[i]);
    } else {
      CheckRefusal(values[i], problem);
    }
  }
  // With everything included accepted, fewer rows included give the same rows less those left
  // out, or, when only those were there, a refusal.
  if (accepted[3]) {
    for (int i = 0; i < 3; ++i) {
      const SettingsInclude include{.name = (i & 1) != 0, .remote = (i & 2) != 0};
      std::vector<SettingsFileValue> expected;
      for (const SettingsFileValue& value : values[3]) {
        if (MaySet(value.row, include)) expected.push_back(value);
      }
      if (accepted[i] != !expected.empty()) std::abort();
      if (!accepted[i]) continue;
      if (values[i].size() != expected.size()) std::abort();
      for (std::size_t k = 0; k < expected.size(); ++k) {
        if (!SameValue(values[i][k], expected[k])) std::abort();
      }
    }
  }
  return 0;
}
