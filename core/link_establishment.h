// SPDX-License-Identifier: MIT
// link_establishment.h - finding the adapter: its serial characteristics and its firmware.
//
// The PC does not know at which of the 54 combinations of baud rate, parity and stop bits the
// adapter runs. FindPortCharacteristics tries them in a fixed order (stop bits outermost,
// parity, baud rate innermost, each in its settings row's order) until "AT\r" is
// acknowledged. DeviceReset asks the operator to prepare the adapter, sends "ATZ0\r" at every
// combination and looks for the adapter at 19200 baud, no parity, one stop bit after each.
// DetectFirmwareInterface reads the firmware version and switches rows C, K, M and X of the
// settings table on or off. ConnectToAdapter combines them; every adapter operation calls it
// first.
//
// Index
//   FirmwareInterfaces[]            the 11 firmware version texts, "SPP_02" to "v4.22"
//   kRecoveryAdvice                 the instruction DeviceReset shows (framed by 73 asterisks
//                                   on the console)
//   FindPortCharacteristics(session)   LINK_OK, LINK_NO_ADAPTER, LINK_ABORTED; LINK_FAILED as
//                                   soon as the device has gone (PortDeviceGone)
//   DeviceReset(session)               Ok; kNoAdapter (LINK_FAILED) when no combination reached
//                                   the adapter after the reset; LINK_FAILED (the device has
//                                   gone), LINK_ABORTED or the prompt's result
//   DetectFirmwareInterface(session)   LINK_OK or the status of the version query
//   ConnectToAdapter(session)          LINK_OK, LINK_NO_ADAPTER, LINK_FAILED, LINK_ABORTED;
//                                   LINK_NO_ADAPTER_UNANSWERED when nobody could answer the
//                                   recovery advice (PROMPT_UNANSWERED)
#pragma once

#include <cstdint>

#include "adapter_session.h"
#include "link_constants.h"
#include "operation_status.h"

inline constexpr int kFirmwareInterfaceCount = 11;
extern const char* const FirmwareInterfaces[kFirmwareInterfaceCount];

extern const char kRecoveryAdvice[];
inline constexpr int kRecoveryAdviceStars = 73;

int32_t FindPortCharacteristics(AdapterSession& session);
OperationStatus DeviceReset(AdapterSession& session);
int32_t DetectFirmwareInterface(AdapterSession& session);
int32_t ConnectToAdapter(AdapterSession& session);
