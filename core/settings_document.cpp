// SPDX-License-Identifier: MIT
#include "settings_document.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>
#include <vector>

#include "control_characters.h"
#include "file_store.h"
#include "json_text.h"
#include "status_document.h"
#include "value_rules.h"

namespace {

using Json = nlohmann::json;

constexpr std::size_t kShownMax = 40;  // characters of a value from the file shown in a reason
constexpr std::size_t kPathMax = 60;   // bytes of a member's path shown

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

// The text of an entry's member, or "" when it has none.
std::string MemberText(const Json& entry, const char* name) {
  const auto found = entry.find(name);
  return found != entry.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The adapter's reply that an entry shows, byte for byte: from "bytes" when the entry has it
// (the reply was no valid UTF-8), else the shown text itself. For a text row the value shows
// the reply, for an enumerated row "reply" does. False with *problem when "bytes" is no text
// of hexadecimal digits or is not what the entry shows, or when the shown text holds a
// replacement character without "bytes" to tell what the adapter held there.
bool ExactReply(int row, const Json& entry, bool text, std::string* exact,
                SettingsFileProblem* problem) {
  const char* field = text ? "value" : "reply";
  const std::string shown = MemberText(entry, field);
  const auto bytes = entry.find("bytes");
  if (bytes == entry.end()) {
    if (text && HasReplacementCharacter(shown)) {
      return Refuse(problem, Member(row, field),
                    Shown(shown) +
                        " holds U+FFFD, which stands for a byte that was no UTF-8, and the "
                        "entry has no \"bytes\" to tell which");
    }
    *exact = shown;
    return true;
  }
  if (!bytes->is_string() || !BytesOfHex(bytes->get<std::string>(), exact)) {
    return Refuse(problem, Member(row, "bytes"),
                  "is not a text of hexadecimal digits, two for each byte");
  }
  // The report shows the bytes with their control characters visible (a text row's value)
  // and each byte that is no UTF-8 as U+FFFD: what it shows must be what the bytes say.
  const std::string expected = JsonReadable(text ? VisibleText(*exact) : *exact);
  if (entry.find(field) == entry.end() || shown != expected) {
    return Refuse(problem, Member(row, "bytes"), std::string("is not what .") + field + " shows");
  }
  return true;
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
  const bool text = (setting.flags & SETTING_KIND_MASK) != KIND_ENUM;
  // A name, PIN or address is sent as the adapter's bytes, never as the report's U+FFFD.
  std::string exact;
  if (!ExactReply(row, entry, text, &exact, problem)) return false;
  const std::string value = text ? exact : found->get<std::string>();
  const bool fromBytes = entry.contains("bytes");
  // Checked before anything else: a carriage return would end the command and start another.
  if (HasControlCharacter(value)) {
    return Refuse(problem, Member(row, fromBytes && text ? "bytes" : "value"),
                  Shown(value) + " holds a control character");
  }
  // A value listed with its control characters made visible stands for a reply that held
  // them: copying the visible form would program other bytes than the golden adapter holds.
  const std::string reply = fromBytes ? exact : MemberText(entry, "reply");
  if (HasControlCharacter(reply)) {
    return Refuse(problem, Member(row, fromBytes ? "bytes" : "reply"),
                  Shown(reply) + " holds a control character");
  }
  out->row = row;
  if (text) {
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

// A member's name as a step of a jq path: .name for a plain word, else ["name"] (always so
// for a setting, as Member writes it), cut short when it is long.
std::string PathStep(const std::string& path, const std::string& name) {
  bool word = !name.empty() && path != ".settings";
  for (std::size_t i = 0; i < name.size() && word; ++i) {
    const char c = name[i];
    word = c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           (i > 0 && c >= '0' && c <= '9');
  }
  if (word) return "." + name;
  std::string shown = name.substr(0, WholeCharactersWithin(name, kShownMax));
  if (shown.size() < name.size()) shown += "...";
  return "[" + Json(shown).dump(-1, ' ', false, Json::error_handler_t::replace) + "]";
}

// Notes, while the parser reads a document, the first member that an object holds twice:
// the reader of a file would not know which of the two counts.
class DuplicateMembers {
 public:
  // The parser's callback: every event, in document order. Keeps every value.
  bool operator()(int /*depth*/, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
      case Json::parse_event_t::array_start:
        NextElement();
        frames_.push_back({event == Json::parse_event_t::object_start, {}, {}, -1});
        break;
      case Json::parse_event_t::object_end:
      case Json::parse_event_t::array_end:
        if (!frames_.empty()) frames_.pop_back();
        break;
      case Json::parse_event_t::key:
        if (!frames_.empty() && parsed.is_string()) {
          Frame& frame = frames_.back();
          frame.key = parsed.get<std::string>();
          if (!frame.keys.insert(frame.key).second && duplicate_.empty()) duplicate_ = Path();
        }
        break;
      case Json::parse_event_t::value: NextElement(); break;
    }
    return true;
  }

  // The path of the first member given twice; "" when there is none.
  const std::string& Duplicate() const { return duplicate_; }

 private:
  struct Frame {
    bool object;
    std::set<std::string> keys;  // the members read so far
    std::string key;             // the member being read
    long index;                  // the element being read, of an array
  };
  void NextElement() {
    if (!frames_.empty() && !frames_.back().object) ++frames_.back().index;
  }
  // The path in jq's notation, cut short when it is long (a deep or wordy document).
  std::string Path() const {
    std::string path;
    for (const Frame& frame : frames_) {
      path += frame.object ? PathStep(path, frame.key) : "[" + std::to_string(frame.index) + "]";
      if (path.size() > kPathMax) break;
    }
    const std::size_t kept = WholeCharactersWithin(path, kPathMax);
    return kept < path.size() ? path.substr(0, kept) + "..." : path;
  }

  std::vector<Frame> frames_;
  std::string duplicate_;
};

// Whether the result is as --json writes it, {"exitStatus":<integer>,"meaning":<text>}; else
// false with *problem, since the document then is no status document.
bool CheckResult(const Json& result, SettingsFileProblem* problem) {
  const char kNotStatus[] = ", so the document is no status document";
  if (!result.is_object()) {
    return Refuse(problem, ".result", std::string("is not an object") + kNotStatus);
  }
  const auto exit = result.find("exitStatus");
  if (exit == result.end() || !exit->is_number_integer()) {
    return Refuse(problem, ".result.exitStatus",
                  std::string("is missing or not a whole number") + kNotStatus);
  }
  // A status run that did not succeed may have read a part of the settings only.
  if (*exit != 0) {
    return Refuse(problem, ".result.exitStatus",
                  "the run that wrote the file did not succeed (exit status " + exit->dump() + ")");
  }
  const auto meaning = result.find("meaning");
  if (meaning == result.end() || !meaning->is_string()) {
    return Refuse(problem, ".result.meaning", std::string("is missing or not a text") + kNotStatus);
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
  // The parser takes a NUL byte for the end of its input; whatever follows would go unread.
  const std::size_t nul = text.find('\0');
  if (nul != std::string_view::npos) {
    return Refuse(problem, "", "is not JSON (a NUL byte at byte " + std::to_string(nul + 1) + ")");
  }
  Json document;
  DuplicateMembers duplicates;
  try {
    document = Json::parse(text.begin(), text.end(), std::ref(duplicates));
  } catch (const Json::parse_error& error) {
    return Refuse(problem, "", "is not JSON (error at byte " + std::to_string(error.byte) + ")");
  } catch (const Json::out_of_range&) {
    // A number beyond what a double holds (1e400), anywhere in the document: the parser
    // throws this instead of a parse error.
    return Refuse(problem, "", "holds a number too large to read");
  }
  if (!duplicates.Duplicate().empty()) {
    return Refuse(problem, duplicates.Duplicate(), "is given twice, and only one can count");
  }
  const char kNotSettings[] =
      "is not a settings document (TarnwickCL --json PORT status writes one)";
  if (!document.is_object()) return Refuse(problem, "", kNotSettings);
  const auto settings = document.find("settings");
  if (settings == document.end() || !settings->is_object()) {
    return Refuse(problem, "", kNotSettings);
  }
  // A document of another format may mean other things by the same members: it is not
  // guessed at. One without formatVersion (written by hand) is read as this format.
  const auto format = document.find("formatVersion");
  if (format != document.end()) {
    if (!format->is_number_integer()) {
      return Refuse(problem, ".formatVersion", "is not an integer");
    }
    if (*format != kStatusFormatVersion) {
      return Refuse(problem, ".formatVersion",
                    "is " + format->dump() + ", and this version reads format " +
                        std::to_string(kStatusFormatVersion) + " only");
    }
  }
  const auto result = document.find("result");
  if (result != document.end() && !CheckResult(*result, problem)) return false;

  std::vector<SettingsFileValue> taken;
  for (const CopiedRow& copied : kCopiedRows) {
    if (!SettingsDocumentCopies(copied.row, include)) continue;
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

bool SettingsDocumentCopies(int row, const SettingsInclude& include) {
  for (const CopiedRow& copied : kCopiedRows) {
    if (copied.row == row)
      return (!copied.name || include.name) && (!copied.remote || include.remote);
  }
  return false;
}

bool ReadSettingsFileText(const std::string& path, std::string* text,
                          SettingsFileProblem* problem) {
  text->clear();
  std::string reason;
  // One byte more than the largest file read tells a larger file, which is not read further.
  const tarnwick::FileReadResult read =
      tarnwick::ReadFileShared(path, kSettingsFileMax + 1, nullptr, text, &reason);
  if (read != tarnwick::FileReadResult::kRead) {
    text->clear();
    return Refuse(problem, "", "cannot be read: " + reason);
  }
  if (text->size() > kSettingsFileMax) {
    text->clear();
    return Refuse(problem, "", "is larger than " + std::to_string(kSettingsFileMax) + " bytes");
  }
  return true;
}

bool ReadSettingsFile(const std::string& path, const SettingsInclude& include,
                      std::vector<SettingsFileValue>* values, SettingsFileProblem* problem) {
  values->clear();
  std::string text;
  if (!ReadSettingsFileText(path, &text, problem)) return false;
  return ParseSettingsDocument(text, include, values, problem);
}

std::string SettingsFileRefusal(const std::string& path, const SettingsFileProblem& problem) {
  return VisibleText(path) + ": " +
         (problem.member.empty() ? std::string() : problem.member + ": ") + problem.reason;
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
