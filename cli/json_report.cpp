// SPDX-License-Identifier: MIT
#include "json_report.h"

#include <nlohmann/json.hpp>
#include <string_view>
#include <utility>

#include "adapter_session.h"
#include "adapter_settings.h"
#include "control_characters.h"
#include "exit_status.h"
#include "json_text.h"
#include "tarnwick_version.h"

namespace {

using Json = nlohmann::ordered_json;

// Prefixes of the lines that pass through Output. For example, "Connected at: Baudrate:9600
// Parity:N Stopbits:1" gives the baud rate "9600", the parity "N" and the stop bits "1".
constexpr std::string_view kConnected = "Connected at: Baudrate:";
constexpr std::string_view kParity = " Parity:";
constexpr std::string_view kStopBits = " Stopbits:";
constexpr std::string_view kFirmware = "Firmware interface used - Version: ";
constexpr std::string_view kNotRead = "***Could not read***";
constexpr char kInvalidRead[] = "***Invalid Argument Read";

// An unknown value becomes JSON null, so that a reader can tell it from a value read as empty.
Json TextOrNull(bool known, const std::string& text) { return known ? Json(text) : Json(nullptr); }

}  // namespace

// Each status of the table in exit_status.h has its words here; any other number reads "unknown".
const char* ExitStatusMeaning(int status) {
  switch (status) {
    case EXIT_STATUS_SUCCESS: return "success";
    case EXIT_STATUS_USAGE: return "usage text printed";
    case EXIT_STATUS_INVALID_OPTION: return "invalid option";
    case EXIT_STATUS_ADAPTER_FAILED: return "the adapter did not take a command";
    case EXIT_STATUS_NO_ADAPTER: return "no adapter found";
    case EXIT_STATUS_PORT_NOT_OPENED: return "the port could not be opened";
    case EXIT_STATUS_DEVICE_GONE: return "the device has gone";
    case EXIT_STATUS_MULTIPAIR_FILE: return "MultiPair.ini could not be read or written";
    case EXIT_STATUS_CONNECT_NAME: return "no adapter name, or the name is not in MultiPair.ini";
    case EXIT_STATUS_CANCELLED: return "cancelled at a prompt";
    case EXIT_STATUS_OUTPUT_LOST: return "the output was lost";
    case EXIT_STATUS_NOT_VERIFIED: return "programmed but not verified";
    default: return "unknown";
  }
}

// Each line is passed on to next_ first, so the report only listens; raw output and a null text
// are not looked at.
void JsonReport::Output(const char* text, bool raw) {
  next_.Output(text, raw);
  if (raw || text == nullptr) return;
  const std::string_view line = text;
  if (line.starts_with(kConnected)) {
    const std::size_t parity = line.find(kParity);
    const std::size_t stop = line.find(kStopBits);
    // A line that lacks either field, or has Stopbits before Parity, is ignored and leaves the
    // characteristics noted before.
    if (parity == std::string_view::npos || stop == std::string_view::npos || stop < parity) {
      return;
    }
    connected_ = true;
    baud_ = line.substr(kConnected.size(), parity - kConnected.size());
    parity_ = line.substr(parity + kParity.size(), stop - parity - kParity.size());
    stopBits_ = line.substr(stop + kStopBits.size());
  } else if (line.starts_with(kFirmware)) {
    haveFirmware_ = true;
    interface_ = line.substr(kFirmware.size());
    // The firmware version is the session's last reply at the moment this line is written.
    version_ = Reply();  // the version reply the interface was taken from
  } else if (line.ends_with(kNotRead)) {
    const std::string_view label = line.substr(0, line.size() - kNotRead.size());
    for (int row = 0; row < kSettingRows; ++row) {
      if (label == InitialAdapterSettings()[row].label) {
        NoteSetting({row, std::string(kNotRead), "", "", ""});
        return;
      }
    }
  }
}

void JsonReport::ShowSetting(int valueIndex, int row) {
  next_.ShowSetting(valueIndex, row);
  // An out-of-range row has still been passed on; it is only left out of the report.
  if (row < 0 || row >= kSettingRows) return;
  const AdapterSetting& setting = InitialAdapterSettings()[row];
  const std::string reply = Reply();
  if ((setting.flags & SETTING_KIND_MASK) != KIND_ENUM) {
    // On this row the non-enumerated reply is also the firmware version.
    if (row == ROW_I) {
      haveFirmware_ = true;
      version_ = reply;
    }
    // The value as the listing shows it, a control character as \xNN (so that a reader of the
    // object does not send it to a terminal); the bytes themselves in reply.
    std::string listed = VisibleText(reply);
    // The reply member is set only when VisibleText changed something; shown keeps the raw bytes
    // for the "bytes" member.
    NoteSetting({row, listed, "", listed == reply ? "" : reply, reply});
    return;
  }
  // An enumerated row: the value the reply names, or the reply itself where it named none
  // (listed as the invalid-argument text, or as the label alone for a text such as ERROR).
  const int decoded = DecodeEnumReply(InitialAdapterSettings(), row, reply.c_str());
  // The decoded value counts only when it agrees with the valueIndex the caller chose; valueIndex
  // equal to valueCount is the caller marking an invalid argument.
  if (decoded >= 0 && decoded == valueIndex && setting.values != nullptr) {
    NoteSetting({row, setting.values[decoded].label, setting.values[decoded].code, "", ""});
  } else if (valueIndex == setting.valueCount) {
    NoteSetting({row, kInvalidRead, "", reply, reply});
  } else {
    NoteSetting({row, "", "", reply, reply});
  }
}

std::string JsonReport::Reply() const { return session_ != nullptr ? session_->link.reply : ""; }

// Keeps one entry per row: a later report of the same row replaces the earlier one in its first
// position.
void JsonReport::NoteSetting(Setting setting) {
  for (Setting& known : settings_) {
    if (known.row == setting.row) {
      known = std::move(setting);
      return;
    }
  }
  settings_.push_back(std::move(setting));
}

void JsonReport::SetPort(const std::string& word, const std::string& path,
                         const std::string& device) {
  // Set even when all three strings are empty, so the port appears as an object and not as null.
  havePort_ = true;
  portWord_ = word;
  portPath_ = path;
  portDevice_ = device;
}

std::string JsonReport::Document(int exitStatus) const {
  // ordered_json keeps the members in the order they are inserted here.
  Json document;
  document["program"] = "TarnwickCL";
  document["version"] = TARNWICK_VERSION;
  document["formatVersion"] = kStatusFormatVersion;
  if (havePort_) {
    document["port"] = {{"word", portWord_}, {"path", portPath_}, {"device", portDevice_}};
  } else {
    document["port"] = nullptr;
  }
  document["command"] = TextOrNull(!command_.empty(), command_);
  if (connected_) {
    document["characteristics"] = {
        {"baudrate", baud_}, {"parity", parity_}, {"stopbits", stopBits_}};
  } else {
    document["characteristics"] = nullptr;
  }
  // The interface is null when it is empty, even if the version is known.
  document["firmware"] = {{"version", TextOrNull(haveFirmware_, version_)},
                          {"interface", TextOrNull(!interface_.empty(), interface_)}};
  Json settings = Json::object();
  for (const Setting& s : settings_) {
    Json entry = {{"letter", InitialAdapterSettings()[s.row].letter},
                  {"value", JsonReadable(s.value)}};
    if (!s.code.empty()) entry["code"] = s.code;
    if (!s.reply.empty()) entry["reply"] = JsonReadable(s.reply);
    // The adapter's bytes themselves, where the texts above could not hold them all.
    if (NeedsExactBytes(s.shown)) entry["bytes"] = HexBytes(s.shown);
    settings[SettingName(s.row)] = std::move(entry);
  }
  document["settings"] = std::move(settings);
  // Without a read-back the "verify" member is null; a row that was not read gets null for "read".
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
  // dump(-1) writes one compact line, and the replace handler puts U+FFFD in place of invalid
  // UTF-8 rather than throwing; the line end is added.
  return document.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}
