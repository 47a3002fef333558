// SPDX-License-Identifier: MIT
// ports_report.h - what TarnwickCL --ports prints: the serial devices and the COM links.
//
// One line per device and per COM link (port_list.h), with what it is and whether this user
// may open it, then one line on how to use a port: by its path, or through a COM link. A
// terminal in use is marked with what uses it instead of being offered, and never serves as
// the example; a stale COM link is marked with the command that removes it. Where the system
// names its COM ports itself (Windows: ComPortsAreLinks() is false), the ports are listed by
// those names, and a name is how to use one.
#pragma once

#include <string>
#include <vector>

#include "port_list.h"

// The report for ports, whose COM links live in comLinkFolder ("" when there is none).
std::string PortsReport(const std::vector<tarnwick::ListedPort>& ports,
                        const std::string& comLinkFolder);

// The report where COM ports are the system's own names: one line per port, then how to use one.
std::string ComPortsReport(const std::vector<tarnwick::ListedPort>& ports);

// What a failed open adds where a port is missing (open_failure.h): this report lists them.
inline const std::string kPortListHint =
    "the serial ports of this machine are listed by TarnwickCL --ports";
