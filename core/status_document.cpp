// SPDX-License-Identifier: MIT
#include "status_document.h"

#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "adapter_settings.h"
#include "control_characters.h"
#include "json_text.h"
#include "outcome_texts.h"
#include "tarnwick_version.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr char kNotRead[] = "***Could not read***";
constexpr char kInvalidRead[] = "***Invalid Argument Read";

Json TextOrNull(bool known, const std::string& text) { return known ? Json(text) : Json(nullptr); }

// One setting as the document lists it.
struct ListedSetting {
  int row;
  std::string value;
  std::string code;   // the value's command code, for a value decoded from the reply
  std::string reply;  // the adapter's reply, when it named no value or the value shows it
                      // otherwise
  std::string shown;  // the reply that value or reply show ("" for a label the reply named)
};

ListedSetting ListSetting(const SettingReading& reading) {
  const int row = reading.row;
  if (!reading.read) return {row, kNotRead, "", "", ""};
  const AdapterSetting& setting = InitialAdapterSettings()[row];
  const std::string& reply = reading.reply;
  if ((setting.flags & SETTING_KIND_MASK) != KIND_ENUM) {
    // The value as the listing shows it, a control character as \xNN (so that a reader of the
    // object does not send it to a terminal); the bytes themselves in reply.
    std::string listed = VisibleText(reply);
    const bool same = listed == reply;
    return {row, std::move(listed), "", same ? "" : reply, reply};
  }
  // An enumerated row: the value the reply names, or the reply itself where it named none
  // (listed as the invalid-argument text, or as the label alone for a text such as ERROR).
  const int decoded = DecodeEnumReply(InitialAdapterSettings(), row, reply.c_str());
  if (decoded >= 0 && decoded == reading.valueIndex && setting.values != nullptr) {
    return {row, setting.values[decoded].label, setting.values[decoded].code, "", ""};
  }
  if (reading.valueIndex == setting.valueCount) return {row, kInvalidRead, "", reply, reply};
  return {row, "", "", reply, reply};
}

}  // namespace

void StatusDocument::SetPort(const std::string& word, const std::string& path,
                             const std::string& device) {
  havePort_ = true;
  portWord_ = word;
  portPath_ = path;
  portDevice_ = device;
}

std::string StatusDocument::Document(int exitStatus) const {
  Json document;
  document["program"] = "TarnwickCL";
  document["version"] = TARNWICK_VERSION;
  document["formatVersion"] = kStatusFormatVersion;
  if (havePort_) {
    Json port = {{"word", portWord_}, {"path", portPath_}, {"device", portDevice_}};
    // A word or path that is no UTF-8 (a folder named in another encoding) exactly as well.
    for (const auto& [name, text] :
         {std::pair{"wordBytes", &portWord_}, std::pair{"pathBytes", &portPath_},
          std::pair{"deviceBytes", &portDevice_}}) {
      if (NeedsExactBytes(*text)) port[name] = HexBytes(*text);
    }
    document["port"] = std::move(port);
  } else {
    document["port"] = nullptr;
  }
  document["command"] = TextOrNull(!command_.empty(), command_);
  if (readings_.link) {
    document["characteristics"] = {{"baudrate", readings_.link->baudrate},
                                   {"parity", readings_.link->parity},
                                   {"stopbits", readings_.link->stopBits}};
  } else {
    document["characteristics"] = nullptr;
  }
  // The version reply: the listing's row I where it was read, else the connection's.
  const SettingReading* versionRow = readings_.Setting(ROW_I);
  const bool haveVersion = (versionRow != nullptr && versionRow->read) || readings_.firmware;
  const std::string version = versionRow != nullptr && versionRow->read ? versionRow->reply
                              : readings_.firmware ? readings_.firmware->version
                                                   : std::string();
  const std::string interface = readings_.firmware ? readings_.firmware->interface : "";
  document["firmware"] = {{"version", TextOrNull(haveVersion, version)},
                          {"interface", TextOrNull(!interface.empty(), interface)}};
  if (haveVersion && NeedsExactBytes(version)) {
    document["firmware"]["versionBytes"] = HexBytes(version);
  }
  // Each row once, where it was first listed, as it was listed last.
  std::vector<ListedSetting> listed;
  for (const SettingReading& reading : readings_.settings) {
    if (reading.row < 0 || reading.row >= kSettingRows) continue;
    ListedSetting entry = ListSetting(reading);
    bool known = false;
    for (ListedSetting& earlier : listed) {
      if (earlier.row == entry.row) {
        earlier = entry;
        known = true;
      }
    }
    if (!known) listed.push_back(std::move(entry));
  }
  Json settings = Json::object();
  for (const ListedSetting& s : listed) {
    Json entry = {{"letter", InitialAdapterSettings()[s.row].letter},
                  {"value", JsonReadable(s.value)}};
    if (!s.code.empty()) entry["code"] = s.code;
    if (!s.reply.empty()) entry["reply"] = JsonReadable(s.reply);
    // The adapter's bytes themselves, where the texts above could not hold them all.
    if (NeedsExactBytes(s.shown)) entry["bytes"] = HexBytes(s.shown);
    settings[SettingName(s.row)] = std::move(entry);
  }
  document["settings"] = std::move(settings);
  if (readBack_) {
    Json rows = Json::object();
    for (const ReadBackRow& row : readBack_->rows) {
      // As the listing shows text from the adapter: its control characters visible.
      Json entry = {{"letter", InitialAdapterSettings()[row.row].letter},
                    {"sent", JsonReadable(row.sent)},
                    {"read", row.read ? Json(JsonReadable(VisibleText(row.value))) : Json()},
                    {"same", row.same}};
      if (NeedsExactBytes(row.sent)) entry["sentBytes"] = HexBytes(row.sent);
      if (row.read && NeedsExactBytes(row.value)) entry["readBytes"] = HexBytes(row.value);
      rows[SettingName(row.row)] = std::move(entry);
    }
    document["verify"] = {{"verified", readBack_->Verified()},
                          {"answered", readBack_->answered},
                          {"settings", std::move(rows)}};
  } else {
    document["verify"] = nullptr;
  }
  document["result"] = {{"exitStatus", exitStatus}, {"meaning", ExitStatusMeaning(exitStatus)}};
  return document.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}
