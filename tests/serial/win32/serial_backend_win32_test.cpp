// SPDX-License-Identifier: MIT
// The COM-port backend on Windows: line settings as the port's DCB, the errors a port open
// meets in the terms and texts of the Linux build, and ports that cannot be opened.
#include "win32/serial_backend_win32.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <string>

#include "device_map.h"
#include "open_failure.h"
#include "port_list_hint.h"
#include "port_naming.h"
#include "seralto.h"
#include "win32/system_errors_win32.h"

namespace tarnwick::test {
namespace {

// What the calling program adds where a port is missing.

TEST(Win32SerialBackend, LineSettingsBecomeTheDcbFields) {
  struct Case {
    LineSettings settings;
    DWORD baud;
    BYTE byteSize, parity, stopBits;
    bool parityChecked;
  };
  for (const Case& c : {
           Case{{19200, 0, 8, 1}, 19200, 8, NOPARITY, ONESTOPBIT, false},
           Case{{9600, 1, 7, 2}, 9600, 7, ODDPARITY, TWOSTOPBITS, true},
           Case{{115200, 2, 8, 1}, 115200, 8, EVENPARITY, ONESTOPBIT, true},
           Case{{300, 0, 6, 2}, 300, 6, NOPARITY, TWOSTOPBITS, false},
           // Windows refuses 5 data bits with 2 stop bits; a UART sends 1.5 for them.
           Case{{1200, 2, 5, 2}, 1200, 5, EVENPARITY, ONE5STOPBITS, true},
           Case{{921600, 0, 5, 1}, 921600, 5, NOPARITY, ONESTOPBIT, false},
       }) {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    dcb.fOutxCtsFlow = TRUE;  // untouched: flow control is set when the port opens
    ApplyLineSettings(c.settings, &dcb);
    EXPECT_EQ(dcb.BaudRate, c.baud) << c.settings.baud;
    EXPECT_EQ(dcb.ByteSize, c.byteSize) << c.settings.baud;
    EXPECT_EQ(dcb.Parity, c.parity) << c.settings.baud;
    EXPECT_EQ(dcb.StopBits, c.stopBits) << c.settings.baud;
    EXPECT_EQ(dcb.fParity != 0, c.parityChecked) << c.settings.baud;
    EXPECT_TRUE(dcb.fOutxCtsFlow);
  }
}

TEST(Win32SerialBackend, SettingsOutsideWhatLinuxTakesAreRefused) {
  for (const LineSettings& good :
       {LineSettings{50, 0, 8, 1}, LineSettings{230400, 2, 7, 2}, LineSettings{921600, 1, 5, 1}}) {
    EXPECT_TRUE(LineSettingsSupported(good)) << good.baud;
  }
  for (const LineSettings& bad :
       {LineSettings{14400, 0, 8, 1}, LineSettings{0, 0, 8, 1}, LineSettings{-9600, 0, 8, 1},
        LineSettings{9600, 3, 8, 1}, LineSettings{9600, -1, 8, 1}, LineSettings{9600, 0, 4, 1},
        LineSettings{9600, 0, 9, 1}, LineSettings{9600, 0, 8, 0}, LineSettings{9600, 0, 8, 3}}) {
    EXPECT_FALSE(LineSettingsSupported(bad))
        << bad.baud << " " << bad.parity << " " << bad.dataBits << " " << bad.stopBits;
  }
}

TEST(Win32SerialBackend, SystemErrorsMapToTheErrnoValuesOfLinux) {
  struct Case {
    DWORD code;
    int error;
  };
  for (const Case& c : {Case{ERROR_FILE_NOT_FOUND, ENOENT}, Case{ERROR_PATH_NOT_FOUND, ENOENT},
                        Case{ERROR_ACCESS_DENIED, EBUSY}, Case{ERROR_SHARING_VIOLATION, EBUSY},
                        Case{ERROR_GEN_FAILURE, EIO}, Case{ERROR_INVALID_FUNCTION, ENOTTY},
                        Case{ERROR_TOO_MANY_OPEN_FILES, EMFILE}, Case{ERROR_ARENA_TRASHED, EIO}}) {
    EXPECT_EQ(ErrnoFromSystemError(c.code), c.error) << c.code;
  }
  // The texts the Linux build shows, not those of the Windows C library.
  EXPECT_EQ(ErrnoText(EBUSY), "Device or resource busy");
  EXPECT_EQ(ErrnoText(ENOENT), "No such file or directory");
  EXPECT_EQ(ErrnoText(ENOTTY), "Inappropriate ioctl for device");
  EXPECT_FALSE(SystemErrorText(ERROR_ACCESS_DENIED).empty());
  EXPECT_NE(SystemErrorText(ERROR_ACCESS_DENIED).back(), '\n');
}

TEST(Win32SerialBackend, OneClaimOfAPortAtATime) {
  int error = -1;
  HANDLE first = ClaimComPort(9871, &error);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(ClaimComPort(9871, &error), nullptr);
  EXPECT_EQ(error, EBUSY);
  HANDLE other = ClaimComPort(9872, &error);  // another port is another claim
  EXPECT_NE(other, nullptr);
  CloseHandle(other);
  CloseHandle(first);
  HANDLE again = ClaimComPort(9871, &error);  // released with its handle
  EXPECT_NE(again, nullptr);
  CloseHandle(again);
}

TEST(Win32SerialBackend, PortWordsAreComNumbersOnly) {
  std::string path;
  EXPECT_EQ(DevicePathForCom(12, &path), 0);
  EXPECT_EQ(path, "\\\\.\\COM12");
  EXPECT_EQ(DevicePathForCom(0, &path), ENOENT);
  EXPECT_EQ(DevicePathForCom(kMaxComNumber + 1, &path), ENOENT);
  EXPECT_EQ(ComLinkFolder(), "");
  EXPECT_EQ(ComDevicePath(10), L"\\\\.\\COM10");
  EXPECT_EQ(PortWord(PortAddress(3)), "COM3");
  EXPECT_EQ(PortDevicePath(PortAddress(0)), "");
  EXPECT_EQ(PortOpenPath("/dev/ttyUSB0", 64, 64), -ENOENT);
  EXPECT_EQ(PortOpenPath("C:\\somefile.txt", 64, 64), -ENOENT);
}

TEST(Win32SerialBackend, PortsThatCannotBeOpenedSayWhyAndWhatHelps) {
  // No machine has COM9876: the open fails as for a missing device on Linux.
  EXPECT_EQ(PortOpen(9876, 64, 64), -ENOENT);
  EXPECT_EQ(PortOpen(0, 64, 64), -ENOENT);
  EXPECT_EQ(OpenFailureText(PortAddress(9876), ENOENT, kListHint),
            "COM9876 (\\\\.\\COM9876): No such file or directory; " + std::string(kListHint));
  EXPECT_EQ(OpenFailureText(PortAddress(10000), ENOENT, kListHint),
            "COM10000: no such port (COM numbers run from 1 to 9999)");
  EXPECT_EQ(OpenFailureText(PortAddress(std::string("/dev/ttyS0")), ENOENT, kListHint),
            "/dev/ttyS0: no such port (on Windows a port is named COM1, COM2, ...)");
  const std::string busy = OpenFailureText(PortAddress(9876), EBUSY, kListHint);
  EXPECT_NE(busy.find("Device or resource busy; another program holds the port"), std::string::npos)
      << busy;
}

}  // namespace
}  // namespace tarnwick::test
