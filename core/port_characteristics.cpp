// SPDX-License-Identifier: MIT
#include "port_characteristics.h"

#include "adapter_session.h"
#include "link_constants.h"
#include "seralto.h"

int ConfigurePcPort(AdapterSession& session, int baudCode, int parity, int stopBits) {
  const int port = session.port;
  // The data-bits code always comes from LinkState; only baud, parity and stop bits vary per call.
  return PortConfigure(port, baudCode, parity, session.link.dataBitsCode, stopBits,
                       PORT_FLOW_ARGUMENT);
}

int ConfigurePortFromLinkState(AdapterSession& session) {
  const int port = session.port;
  // The baud index is turned into a rate from row L and then into the port's baud code. The parity
  // and stop-bit indexes are passed through directly as PortConfigure's numbers.
  return ConfigurePcPort(session,
                         PortBaudCode(port, BaudRateAt(session.settings, session.link.baudIndex)),
                         session.link.parityIndex, session.link.stopBitsIndex);
}
