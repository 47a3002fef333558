// SPDX-License-Identifier: MIT
// The COM Port field of the main dialog: a device path typed instead of an item opens that
// device, the tooltip names the device behind the item or path, and the box of a port that
// cannot be opened says why in its detail.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <string>

#include "dialog_fixture.h"
#include "open_failure.h"
#include "port_backend.h"
#include "sandbox.h"

namespace tarnwick::test {
namespace {

using tarnwick::PortAddress;
using tarnwick::PortBackend;
using tarnwick::PortOpener;
using tarnwick::SetPortOpener;

constexpr char kByIdName[] = "/dev/serial/by-id/usb-Maker_Serial_Cable_0042-if00-port0";

// The fixture's simulated adapter also answers under a device path.
class AlsoByPath {
 public:
  AlsoByPath() : install_(nullptr) {
    const PortOpener comOnly = install_.Previous();
    SetPortOpener(
        [comOnly](const PortAddress& address, int* error) -> std::unique_ptr<PortBackend> {
          if (address.IsPath() && address.path == kByIdName) return comOnly(PortAddress(1), error);
          return comOnly(address, error);
        });
  }

 private:
  tarnwick::ScopedPortOpener install_;
};

TEST(GuiComPortField, ADevicePathOpensThatDeviceAndStaysInTheField) {
  DialogFixture f;
  AlsoByPath byPath;
  auto* com = f.Control<QComboBox>(IDC_COM_PORT);
  com->setEditText(kByIdName);
  f.answers.Press(QMessageBox::Ok);
  f.Click(IDC_GET_INFO);
  EXPECT_EQ(f.answers.Texts(), QStringList{"Device query successful"});
  EXPECT_EQ(com->currentText(), kByIdName);  // the load exchange keeps the path
  EXPECT_EQ(f.dialog->Fields().m_devicePath, kByIdName);

  // Back to an item: COM1 again.
  com->setCurrentIndex(0);
  f.answers.Press(QMessageBox::Ok);
  f.Click(IDC_GET_INFO);
  EXPECT_EQ(f.answers.Texts(), (QStringList{"Device query successful", "Device query successful"}));
  EXPECT_TRUE(f.dialog->Fields().m_devicePath.isEmpty());
}

TEST(GuiComPortField, TheErrorBoxSaysWhyInItsDetail) {
  struct Case {
    const char* typed;
    QString text;
    PortAddress address;
  };
  const Case cases[] = {
      {"COM12", "Error #2 opening COM12", PortAddress(12)},
      {"/dev/ttyUSB-not-here", "Error #2 opening /dev/ttyUSB-not-here",
       PortAddress(std::string("/dev/ttyUSB-not-here"))},
  };
  tarnwick::test::ScopedSandbox home("comfield");  // no COM links but the test's
  ASSERT_TRUE(home.Ok());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    DialogFixture f;
    SetPortOpener(nullptr);  // the devices of this machine
    f.Control<QComboBox>(IDC_COM_PORT)->setEditText(c.typed);
    QString detail;
    f.answers.OkNotingDetail(&detail);
    f.Click(IDC_GET_INFO);
    EXPECT_EQ(f.answers.Texts(), QStringList{c.text});
    EXPECT_EQ(detail.toStdString(),
              tarnwick::OpenFailureText(
                  c.address, ENOENT,
                  "the serial ports of this machine are listed by TarnwickCL --ports"));
    EXPECT_EQ(f.Button(IDC_EXIT)->text(), "Exit");
  }
}

TEST(GuiComPortField, TheTooltipNamesTheDeviceAndWhetherItIsThere) {
  tarnwick::test::ScopedSandbox home("comfield");
  ASSERT_TRUE(home.Ok());
  ASSERT_TRUE(home.LinkCom(3, "/dev/null"));
  DialogFixture f;
  auto* com = f.Control<QComboBox>(IDC_COM_PORT);
  struct Case {
    const char* typed;
    QString tip;
  };
  const Case cases[] = {
      {"COM3",
       QString::fromStdString("COM3 (" + home.LinkFolder() + "/com3 -> /dev/null): present")},
      {"COM250", "COM250 (/dev/ttyS249): not present"},
      {"/dev/null", "/dev/null: present"},
      {"/dev/ttyUSB-not-here", "/dev/ttyUSB-not-here: not present"},
      {"COMx", "COMx names no port: choose COM1 to COM255 or type a device path"},
  };
  for (const Case& c : cases) {
    com->setEditText(c.typed);
    EXPECT_EQ(com->toolTip(), c.tip) << c.typed;
  }
}

}  // namespace
}  // namespace tarnwick::test
