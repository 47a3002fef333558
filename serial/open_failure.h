// SPDX-License-Identifier: MIT
// open_failure.h - why a port could not be opened, and what usually fixes it.
//
// Both programs show the same line when PortOpen or PortOpenPath fails: TarnwickCL on standard
// error, Tarnwick as the detail of its error box. The line names the port word, the device it
// stands for and the system's reason, and adds the usual fix:
//   permission denied   the device's group and the command that adds the user to it
//   busy                another program holds the port, or the device is a terminal in use:
//                       the system console or the controlling terminal of a named process
//   no such device      the port list of TarnwickCL --ports
//   input/output error  no hardware behind the device (a placeholder port)
//   not a terminal      the path is no serial device
//   A COM link to a pseudo-terminal that no running TarnwickSim serves is called stale, with
//   the command that removes it.
//
// Index
//   OpenFailureText(address, error)   the line for a positive errno value, without a line end
#pragma once

#include <string>

#include "port_backend.h"

namespace tarnwick {

std::string OpenFailureText(const PortAddress& address, int error);

}  // namespace tarnwick
