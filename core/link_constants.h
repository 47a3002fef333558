// SPDX-License-Identifier: MIT
// link_constants.h - the numbers the link glue shares: firmware indices and the fixed
// arguments of PortConfigure.
#pragma once

// Indices into FirmwareInterfaces (link_establishment.h) that the core treats specially.
inline constexpr int FIRMWARE_SPP_02 = 0;
inline constexpr int FIRMWARE_SPP_03 = 1;
inline constexpr int FIRMWARE_SPP_03_NEW = 2;
inline constexpr int FIRMWARE_V4_18 = 6;    // answers a bare H command without its "OK"
inline constexpr int FIRMWARE_NEWEST = 10;  // also any version text not in the table

// The last argument of every PortConfigure call (the library offers no flow control).
inline constexpr int PORT_FLOW_ARGUMENT = 4;
// The baud code of 19200 bits per second, which the core passes without asking PortBaudCode:
// the adapter's factory speed, used by the reset and a disconnect without a chosen speed.
inline constexpr int PORT_BAUD_CODE_19200 = 8;
