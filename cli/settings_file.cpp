// SPDX-License-Identifier: MIT
#include "settings_file.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "control_characters.h"
#include "file_store.h"
#include "value_rules.h"

namespace {

using Json = nlohmann::json;

constexpr std::size_t kShownMax = 40;  // characters of a value from the file shown in a reason

// The rows a file may set, and whether SettingsInclude must ask for them.
struct CopiedRow {
  int row;
  bool name;    // only with include.name
  bool remote;  // only with include.remote
};
constexpr CopiedRow kCopiedRows[] = {
    {ROW_R, false, false}, {ROW_C, false, false}, {ROW_D, false, true},  {ROW_H, false, false},
    {ROW_K, false, false}, {ROW_L, false, false}, {ROW_M, false, false}, {ROW_N, true, false},
    {ROW_O, false, false}, {ROW_P, false, false}, {ROW_X, false, false},
};

std::string Member(int row, const char* field = nullptr) {
  std::string member = ".settings[\"" + SettingName(row) + "\"]";
  if (field != nullptr) member += std::string(".") + field;
  return member;
}

// A text from the file as a reason shows it: quoted, control characters visible, cut short.
std::string Shown(std::string_view text) {
  std::string shown = VisibleText(text.substr(0, kShownMax));
  if (text.size() > kShownMax) shown += "...";
  return "\"" + shown + "\"";
}

std::string LabelList(int row) {
  const AdapterSetting& setting = InitialAdapterSettings()[row];
  std::string list;
  for (int i = 0; i < setting.valueCount; ++i) {
    if (i > 0) list += ", ";
    list += setting.values[i].label;
  }
  return list;
}

bool Refuse(SettingsFileProblem* problem, std::string member, std::string reason) {
  problem->member = std::move(member);
  problem->reason = std::move(reason);
  return false;
}

// Why a text row's value breaks its rule; "" when it keeps it.
std::string BrokenRule(int row, const std::string& value) {
  switch (row) {
    case ROW_D:
      return CheckRemoteAddress(value.c_str()) == ValueRule::kKept
                 ? ""
                 : "is not a remote address of 12 hexadecimal digits";
    case ROW_N:
      return CheckAdapterName(value.c_str()) == ValueRule::kKept
                 ? ""
                 : "is not a name of 1 to 16 characters";
    case ROW_P:
      return CheckPin(value.c_str()) == ValueRule::kKept ? "" : "is not a PIN of 4 to 8 characters";
    default: return "";
  }
}

// One setting's entry: its value into *out; false with *problem when it is refused.
bool ReadEntry(int row, const Json& entry, SettingsFileValue* out, SettingsFileProblem* problem) {
  const AdapterSetting& setting = InitialAdapterSettings()[row];
  if (!entry.is_object()) return Refuse(problem, Member(row), "is not an object");
  const auto letter = entry.find("letter");
  if (letter != entry.end() && (!letter->is_string() || *letter != setting.letter)) {
    return Refuse(problem, Member(row, "letter"),
                  std::string("is not this setting's letter, ") + setting.letter);
  }
  const auto found = entry.find("value");
  if (found == entry.end() || !found->is_string()) {
    return Refuse(problem, Member(row, "value"), "is missing or not a text");
  }
  const std::string value = found->get<std::string>();
  // Checked before anything else: a carriage return would end the command and start another.
  if (HasControlCharacter(value)) {
    return Refuse(problem, Member(row, "value"), Shown(value) + " holds a control character");
  }
  // A value listed with its control characters made visible stands for a reply that held
  // them: copying the visible form would program other bytes than the golden adapter holds.
  const auto reply = entry.find("reply");
  if (reply != entry.end() && reply->is_string() &&
      HasControlCharacter(reply->get<std::string>())) {
    return Refuse(problem, Member(row, "reply"),
                  Shown(reply->get<std::string>()) + " holds a control character");
  }
  out->row = row;
  if ((setting.flags & SETTING_KIND_MASK) != KIND_ENUM) {
    const std::string broken = BrokenRule(row, value);
    if (!broken.empty()) return Refuse(problem, Member(row, "value"), Shown(value) + " " + broken);
    out->text = value;
    return true;
  }
  // The value holds no NUL (a control character): its C string is the whole value.
  out->index = SettingValueIndex(InitialAdapterSettings(), row, value.c_str());
  if (out->index < 0) {
    return Refuse(problem, Member(row, "value"), Shown(value) + " is not one of " + LabelList(row));
  }
  const auto code = entry.find("code");
  if (code != entry.end() && (!code->is_string() || *code != setting.values[out->index].code)) {
    return Refuse(problem, Member(row, "code"),
                  std::string("is not the code of ") + setting.values[out->index].label + ", " +
                      setting.values[out->index].code);
  }
  return true;
}

}  // namespace

bool ParseSettingsInclude(std::string_view list, SettingsInclude* include, std::string* error) {
  if (list.empty()) {
    *error = "--settings-include needs a list: name, remote or name,remote";
    return false;
  }
  for (;;) {
    const std::size_t comma = list.find(',');
    const std::string_view word = list.substr(0, comma);
    if (word == "name") {
      include->name = true;
    } else if (word == "remote") {
      include->remote = true;
    } else {
      *error = "--settings-include takes name and remote, not " + Shown(word);
      return false;
    }
    if (comma == std::string_view::npos) return true;
    list.remove_prefix(comma + 1);
  }
}

bool ParseSettingsDocument(std::string_view text, const SettingsInclude& include,
                           std::vector<SettingsFileValue>* values, SettingsFileProblem* problem) {
  values->clear();
  Json document;
  try {
    document = Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& error) {
    return Refuse(problem, "", "is not JSON (error at byte " + std::to_string(error.byte) + ")");
  } catch (const Json::out_of_range&) {
    // A number beyond what a double holds (1e400), anywhere in the document: the parser
    // throws this instead of a parse error.
    return Refuse(problem, "", "holds a number too large to read");
  }
  const char kNotSettings[] =
      "is not a settings document (TarnwickCL --json PORT status writes one)";
  if (!document.is_object()) return Refuse(problem, "", kNotSettings);
  const auto settings = document.find("settings");
  if (settings == document.end() || !settings->is_object()) {
    return Refuse(problem, "", kNotSettings);
  }
  // A status run that did not succeed may have read a part of the settings only.
  const auto result = document.find("result");
  if (result != document.end() && result->is_object()) {
    const auto exit = result->find("exitStatus");
    if (exit != result->end() && exit->is_number() && *exit != 0) {
      return Refuse(
          problem, ".result.exitStatus",
          "the run that wrote the file did not succeed (exit status " + exit->dump() + ")");
    }
  }

  std::vector<SettingsFileValue> taken;
  for (const CopiedRow& copied : kCopiedRows) {
    if ((copied.name && !include.name) || (copied.remote && !include.remote)) continue;
    const auto entry = settings->find(SettingName(copied.row));
    if (entry == settings->end()) continue;
    SettingsFileValue value;
    if (!ReadEntry(copied.row, *entry, &value, problem)) return false;
    taken.push_back(std::move(value));
  }
  if (taken.empty()) {
    return Refuse(problem, ".settings",
                  "holds no setting to program (the name and the remote address are copied "
                  "only with --settings-include)");
  }
  *values = std::move(taken);
  return true;
}

bool ReadSettingsFile(const std::string& path, const SettingsInclude& include,
                      std::vector<SettingsFileValue>* values, SettingsFileProblem* problem) {
  values->clear();
  std::string text;
  std::string reason;
  // One byte more than the largest file read tells a larger file, which is not read further.
  const tarnwick::FileReadResult read =
      tarnwick::ReadFileShared(path, kSettingsFileMax + 1, nullptr, &text, &reason);
  if (read != tarnwick::FileReadResult::kRead) {
    return Refuse(problem, "", "cannot be read: " + reason);
  }
  if (text.size() > kSettingsFileMax) {
    return Refuse(problem, "", "is larger than " + std::to_string(kSettingsFileMax) + " bytes");
  }
  return ParseSettingsDocument(text, include, values, problem);
}

void ApplySettingsFile(const std::vector<SettingsFileValue>& values, AdapterSettings& settings) {
  for (const SettingsFileValue& value : values) {
    if (IsSettingChosen(settings, value.row)) continue;  // an option on the command line
    if (value.index >= 0) {
      ChooseSettingValue(settings, value.row, value.index);
    } else {
      ChooseSettingText(settings, value.row, value.text.c_str());
    }
  }
}
