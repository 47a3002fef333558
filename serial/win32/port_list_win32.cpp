// SPDX-License-Identifier: MIT
// port_list_win32.cpp - the COM ports of a Windows machine, from the registry.
//
// Every serial driver enters the ports it serves under the registry key
// HKEY_LOCAL_MACHINE\HARDWARE\DEVICEMAP\SERIALCOMM: the value's name is the kernel device
// (\Device\Serial0 for a built-in UART, \Device\VCP0 or \Device\USBSER000 for USB adapters), its
// data the port's name (COM3). The list gives each port by its COM name, with the kernel device as
// its target, built-in ports before the others, each group in the order of the COM number. The
// roots of the Linux list have no meaning here and are ignored.
#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <string>

#include "port_list.h"
#include "win32/wide_text_win32.h"

namespace tarnwick {
namespace {

constexpr wchar_t kSerialCommKey[] = L"HARDWARE\\DEVICEMAP\\SERIALCOMM";
constexpr wchar_t kBuiltInPrefix[] = L"\\Device\\Serial";

// The number of a name COMn (n from 1 to 9999, no leading zero); 0 for other names.
int ComNumber(const std::wstring& name) {
  if (name.size() < 4 || name.size() > 7) return 0;
  if (std::towupper(name[0]) != L'C' || std::towupper(name[1]) != L'O' ||
      std::towupper(name[2]) != L'M' || name[3] == L'0') {
    return 0;
  }
  int number = 0;
  for (std::size_t i = 3; i < name.size(); ++i) {
    if (name[i] < L'0' || name[i] > L'9') return 0;
    number = number * 10 + (name[i] - L'0');
  }
  return number;
}

}  // namespace

std::vector<ListedPort> ListSerialPorts(const PortListRoots& /*roots*/) {
  std::vector<ListedPort> ports;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSerialCommKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return ports;
  }
  for (DWORD index = 0;; ++index) {
    wchar_t valueName[256];
    DWORD nameLength = 256;
    wchar_t data[64] = {};
    DWORD dataBytes = sizeof data - sizeof(wchar_t);  // room for a terminating NUL
    DWORD type = 0;
    const LONG result = RegEnumValueW(key, index, valueName, &nameLength, nullptr, &type,
                                      reinterpret_cast<BYTE*>(data), &dataBytes);
    if (result == ERROR_NO_MORE_ITEMS) break;
    if (result != ERROR_SUCCESS || type != REG_SZ) continue;  // too long, or not a name
    const std::wstring name(data, wcsnlen(data, dataBytes / sizeof(wchar_t)));
    const int com = ComNumber(name);
    if (com == 0) continue;
    const std::wstring device(valueName, nameLength);
    ListedPort port;
    port.kind =
        device.rfind(kBuiltInPrefix, 0) == 0 ? ListedPort::Kind::kBuiltIn : ListedPort::Kind::kUsb;
    port.path = "COM" + std::to_string(com);
    port.com = com;
    port.target = Utf8FromWide(device);
    port.present = true;
    // Every user may open a COM port on Windows. Whether another program holds it now is only
    // found out by opening it, which would raise DTR on a port that is not ours: not done.
    port.mayOpen = true;
    ports.push_back(port);
  }
  RegCloseKey(key);
  std::sort(ports.begin(), ports.end(), [](const ListedPort& a, const ListedPort& b) {
    if (a.kind != b.kind) return a.kind == ListedPort::Kind::kBuiltIn;
    return a.com < b.com;
  });
  return ports;
}

// COMn is the name Windows gives the port itself.
bool ComPortsAreLinks() { return false; }

}  // namespace tarnwick
