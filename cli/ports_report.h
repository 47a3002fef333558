// SPDX-License-Identifier: MIT
// ports_report.h - what TarnwickCL --ports prints: the serial devices and the COM links.
//
// One line per device and per COM link (port_list.h), with what it is and whether this user
// may open it, then one line on how to use a port: by its path, or through a COM link. A
// terminal in use is marked with what uses it instead of being offered, and never serves as
// the example; a stale COM link is marked with the command that removes it. Where the system
// names its COM ports itself (Windows: ComPortsAreLinks() is false), the ports are listed by
// those names, and a name is how to use one.
//
// With --json the same list is one JSON document instead (PortsDocument), for scripts:
//
//   {"program":"TarnwickCL","version":"1.4.0.0","formatVersion":1,
//    "comLinkFolder":"/home/me/.config/seralto",
//    "ports":[{"name":"COM3","kind":"com-link","path":"/home/me/.config/seralto/com3",
//              "device":"/dev/ttyUSB0","present":true,"mayOpen":false,"group":"dialout",
//              "inUse":null,"stale":false}, ...]}
//
//   name is what to type as the port word, device where the path leads. A text that is no
//   valid UTF-8 cannot be a JSON string as it is: it is written with its bad bytes replaced,
//   and a member of the same name with "Bytes" appended (pathBytes, ...) holds its exact bytes
//   in hexadecimal, two lower-case digits a byte; so does a text that holds U+FFFD itself.
#pragma once

#include <string>
#include <vector>

#include "port_list.h"

// The report for ports, whose COM links live in comLinkFolder ("" when there is none).
std::string PortsReport(const std::vector<tarnwick::ListedPort>& ports,
                        const std::string& comLinkFolder);

// The report where COM ports are the system's own names: one line per port, then how to use one.
std::string ComPortsReport(const std::vector<tarnwick::ListedPort>& ports);

// The shape of the --ports --json document: raised when a member is removed or renamed, or its
// type or meaning changes; a new member leaves it as it is.
inline constexpr int kPortsFormatVersion = 1;

// The --ports list as one JSON document, one line ending in "\n"; comLinkFolder is null in it
// when it is "" (no folder known, or COM ports are the system's own names).
std::string PortsDocument(const std::vector<tarnwick::ListedPort>& ports,
                          const std::string& comLinkFolder);

// What a failed open adds where a port is missing (open_failure.h): this report lists them.
inline const std::string kPortListHint =
    "the serial ports of this machine are listed by TarnwickCL --ports";
