#include "port_characteristics.h"

#include "link_constants.h"
#include "seralto.h"

int ConfigurePcPort(int port, int baudCode, int parity, int stopBits) {
  return PortConfigure(port, baudCode, parity, LinkState.dataBitsCode, stopBits,
                       PORT_FLOW_ARGUMENT);
}

int ConfigurePortFromLinkState(int port) {
  return ConfigurePcPort(port, PortBaudCode(port, BaudRateAt(LinkState.baudIndex)),
                         LinkState.parityIndex, LinkState.stopBitsIndex);
}
