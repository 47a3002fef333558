// SPDX-License-Identifier: MIT
// The name a device keeps: its /dev/serial/by-id name when it has one, else its own path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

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
}

}  // namespace
}  // namespace tarnwick::test
