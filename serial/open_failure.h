// SPDX-License-Identifier: MIT
// open_failure.h - why a port could not be opened, and what usually fixes it.
//
// Both programs show the same line when PortOpen or PortOpenPath fails: TarnwickCL on standard
// error, Tarnwick as the detail of its error box. The line names the port word, the device it
// stands for and the system's reason, and adds the usual fix:
//   permission denied   the device's group and the command that adds the user to it
//   busy                another program holds the port, or the device is a terminal in use:
//                       the system console or the controlling terminal of a named process
//   no such device      where the machine's serial ports are listed (the caller's hint)
//   input/output error  no hardware behind the device (a placeholder port)
//   not a terminal      the path is no serial device
//   A COM link to a pseudo-terminal that no running TarnwickSim serves is called stale, with
//   the command that removes it.
//
//   The library knows no program that lists the ports: the caller hands in that hint ("the
//   serial ports of this machine are listed by TarnwickCL --ports"), which is added where a
//   port is missing or has no hardware behind it.
//
// Index
//   OpenFailureText(address, error, listHint)   the line for a positive errno value, without a
//                                               line end
#pragma once

#include <string>

#include "port_backend.h"

namespace tarnwick {

std::string OpenFailureText(const PortAddress& address, int error, const std::string& listHint);

}  // namespace tarnwick
