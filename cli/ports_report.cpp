// SPDX-License-Identifier: MIT
#include "ports_report.h"

namespace {

using tarnwick::ListedPort;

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
