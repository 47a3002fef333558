// SPDX-License-Identifier: MIT
#include "ports_report.h"

#include <nlohmann/json.hpp>

#include "json_text.h"
#include "tarnwick_version.h"

namespace {

using tarnwick::ListedPort;
using Json = nlohmann::ordered_json;

std::string Kind(const ListedPort& port) {
  switch (port.kind) {
    case ListedPort::Kind::kBuiltIn: return "  built-in serial port";
    case ListedPort::Kind::kUsb: return "  USB serial port";
    case ListedPort::Kind::kById:
    case ListedPort::Kind::kComLink: break;
  }
  return std::string();
}

std::string Access(const ListedPort& port) {
  if (!port.present) return "  (missing)";
  if (!port.inUse.empty()) return "  (in use: " + port.inUse + "; it is not opened)";
  if (port.mayOpen) return "  (you may open it)";
  return "  (you may not open it: group " + port.group + ")";
}

// A link left behind: its device is gone, or is a pseudo-terminal no TarnwickSim serves.
std::string Stale(const ListedPort& port) {
  if (!port.stale) return std::string();
  return "  (stale link: remove it with \"rm " + port.path + "\")";
}

std::string Line(const ListedPort& port) {
  std::string line = "  ";
  line += port.kind == ListedPort::Kind::kComLink ? "COM" + std::to_string(port.com) : port.path;
  if (!port.target.empty()) line += " -> " + port.target;
  return line + Kind(port) + Access(port) + Stale(port) + "\n";
}

}  // namespace

std::string PortsReport(const std::vector<ListedPort>& ports, const std::string& comLinkFolder) {
  std::string devices;
  std::string links;
  std::string example;
  for (const ListedPort& port : ports) {
    if (port.kind == ListedPort::Kind::kComLink) {
      links += Line(port);
    } else {
      devices += Line(port);
      if (example.empty() && port.inUse.empty()) example = port.path;
    }
  }
  std::string report =
      devices.empty() ? "No serial devices found.\n" : "Serial devices:\n" + devices;
  const std::string folder = comLinkFolder.empty() ? "~/.config/seralto" : comLinkFolder;
  if (links.empty()) {
    report += "No COM links in " + folder + " (COMn without a link is /dev/ttyS(n-1)).\n";
  } else {
    report += "COM links in " + folder + ":\n" + links;
  }
  if (example.empty()) example = "/dev/ttyUSB0";
  report += "To use a port, give its path (TarnwickCL " + example +
            " status) or link a COM number to it (mkdir -p " + folder + " && ln -s " + example +
            " " + folder + "/com3).\n";
  return report;
}

std::string ComPortsReport(const std::vector<ListedPort>& ports) {
  std::string lines;
  std::string example;
  for (const ListedPort& port : ports) {
    lines += Line(port);
    if (example.empty()) example = port.path;
  }
  std::string report = lines.empty() ? "No COM ports found.\n" : "COM ports:\n" + lines;
  if (example.empty()) example = "COM3";
  return report + "To use a port, give its name (TarnwickCL " + example + " status).\n";
}

namespace {

const char* KindWord(ListedPort::Kind kind) {
  switch (kind) {
    case ListedPort::Kind::kById: return "by-id";
    case ListedPort::Kind::kBuiltIn: return "built-in";
    case ListedPort::Kind::kUsb: return "usb";
    case ListedPort::Kind::kComLink: return "com-link";
  }
  return "";
}

// Whether the document cannot show text as it is: text that is no valid UTF-8 (only then do the
// replacing and the dropping forms of the dump differ, since each handles a bad byte its own
// way), or that holds U+FFFD itself, which could not be told from a replaced byte.
bool NeedsExactBytes(const std::string& text) {
  const Json string(text);
  return string.dump(-1, ' ', false, Json::error_handler_t::replace) !=
             string.dump(-1, ' ', false, Json::error_handler_t::ignore) ||
         text.find("\xEF\xBF\xBD") != std::string::npos;
}

std::string Hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0F];
  }
  return hex;
}

// name: text, or null for "" when empty means unknown; text that is no UTF-8 also as its exact
// bytes in nameBytes, since the dump replaces its bad bytes (and text holding U+FFFD too).
void PutText(Json& object, const std::string& name, const std::string& text, bool emptyIsNull) {
  if (emptyIsNull && text.empty()) {
    object[name] = nullptr;
    return;
  }
  object[name] = text;
  if (NeedsExactBytes(text)) object[name + "Bytes"] = Hex(text);
}

}  // namespace

std::string PortsDocument(const std::vector<ListedPort>& ports, const std::string& comLinkFolder) {
  Json document;
  document["program"] = "TarnwickCL";
  document["version"] = TARNWICK_VERSION;
  document["formatVersion"] = kPortsFormatVersion;
  PutText(document, "comLinkFolder", comLinkFolder, true);
  Json list = Json::array();
  for (const ListedPort& port : ports) {
    Json entry;
    const bool link = port.kind == ListedPort::Kind::kComLink;
    PutText(entry, "name", link ? "COM" + std::to_string(port.com) : port.path, false);
    entry["kind"] = KindWord(port.kind);
    PutText(entry, "path", port.path, false);
    PutText(entry, "device", port.target.empty() ? port.path : port.target, false);
    entry["present"] = port.present;
    entry["mayOpen"] = port.present && port.mayOpen;
    PutText(entry, "group", port.group, true);
    PutText(entry, "inUse", port.inUse, true);
    entry["stale"] = port.stale;
    list.push_back(std::move(entry));
  }
  document["ports"] = std::move(list);
  return document.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}
