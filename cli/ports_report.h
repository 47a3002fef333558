// ports_report.h - what TarnwickCL --ports prints: the serial devices and the COM links.
//
// One line per device and per COM link (port_list.h), with what it is and whether this user
// may open it, then one line on how to use a port: by its path, or through a COM link. A
// terminal in use is marked with what uses it instead of being offered, and never serves as
// the example; a stale COM link is marked with the command that removes it.
#pragma once

#include <string>
#include <vector>

#include "port_list.h"

// The report for ports, whose COM links live in comLinkFolder ("" when there is none).
std::string PortsReport(const std::vector<tarnwick::ListedPort>& ports,
                        const std::string& comLinkFolder);
