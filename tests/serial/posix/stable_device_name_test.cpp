// SPDX-License-Identifier: MIT
// The name a device keeps: its /dev/serial/by-id name when it has one, else its own path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "device_map.h"
#include "port_backend.h"
#include "port_naming.h"
#include "temp_folder.h"

namespace tarnwick::test {
namespace {

namespace fs = std::filesystem;

TEST(StableDeviceName, PrefersTheByIdName) {
  TempFolder temp("characteristics");
  const std::string device = (temp / "ttyUSB0").string();
  std::ofstream(device).close();
  fs::create_directories(temp / "by-id");
  fs::create_symlink(device, temp / "by-id/usb-Maker_Cable_0042-if00-port0");
  const std::string byId = (temp / "by-id").string();
  fs::create_symlink(device, temp / "com3");

  EXPECT_EQ(StableDeviceName(PortAddress(device), byId), byId + "/usb-Maker_Cable_0042-if00-port0");
  EXPECT_EQ(StableDeviceName(PortAddress((temp / "com3").string()), byId),
            byId + "/usb-Maker_Cable_0042-if00-port0");  // through a link to the same device
  const std::string other = (temp / "ttyS4").string();
  std::ofstream(other).close();
  EXPECT_EQ(StableDeviceName(PortAddress(other), byId), other);
  EXPECT_EQ(StableDeviceName(PortAddress(other), (temp / "none").string()), other);

  // A device with several names keeps the first in order, however the folder lists them.
  const std::string modem = (temp / "ttyACM0").string();
  std::ofstream(modem).close();
  for (const char* name : {"if03", "if01", "if02", "if00"}) {
    fs::create_symlink(modem, temp / "by-id" / (std::string("usb-Maker_Modem_9-") + name));
  }
  EXPECT_EQ(StableDeviceName(PortAddress(modem), byId), byId + "/usb-Maker_Modem_9-if00");

  // A port with no device has no name, not that of a by-id link that leads nowhere.
  fs::create_symlink(temp / "gone", temp / "by-id/usb-Gone-if00");
  EXPECT_EQ(StableDeviceName(PortAddress(kMaxComNumber + 1), byId), "");
}

}  // namespace
}  // namespace tarnwick::test
