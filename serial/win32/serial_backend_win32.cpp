// SPDX-License-Identifier: MIT
// serial_backend_win32.cpp - the COM-port carrier of the serial library on Windows.
#include "win32/serial_backend_win32.h"

#include <cerrno>

#include "device_map.h"
#include "process_clock.h"
#include "win32/system_errors_win32.h"

namespace tarnwick {
namespace {

constexpr int kRates[] = {50,   75,   110,  134,   150,   200,   300,    600,    1200,   1800,
                          2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600};

// How long a write may take beyond the time its bytes need on the wire.
constexpr DWORD kWriteMarginMs = 500;

// The raw line: what the termios backend gets from cfmakeraw with CLOCAL and CREAD.
void MakeRaw(DCB* dcb) {
  dcb->fBinary = TRUE;
  dcb->fParity = FALSE;
  dcb->Parity = NOPARITY;
  dcb->ByteSize = 8;
  dcb->fOutxCtsFlow = FALSE;
  dcb->fOutxDsrFlow = FALSE;
  dcb->fDtrControl = DTR_CONTROL_ENABLE;
  dcb->fDsrSensitivity = FALSE;
  dcb->fTXContinueOnXoff = TRUE;
  dcb->fOutX = FALSE;
  dcb->fInX = FALSE;
  dcb->fErrorChar = FALSE;
  dcb->fNull = FALSE;
  dcb->fRtsControl = RTS_CONTROL_ENABLE;
  dcb->fAbortOnError = FALSE;
}

bool SameLine(const DCB& a, const DCB& b) {
  return a.BaudRate == b.BaudRate && a.ByteSize == b.ByteSize && a.Parity == b.Parity &&
         a.StopBits == b.StopBits && (a.fParity != 0) == (b.fParity != 0);
}

}  // namespace

std::wstring ComDevicePath(int com) { return L"\\\\.\\COM" + std::to_wstring(com); }

HANDLE ClaimComPort(int com, int* error) {
  *error = 0;
  const std::wstring name = L"Tarnwick.COM" + std::to_wstring(com);
  // Global\ reaches the programs of every session; where this process may not make global
  // objects, the claim covers its own session.
  HANDLE claim = CreateMutexW(nullptr, FALSE, (L"Global\\" + name).c_str());
  if (claim == nullptr) claim = CreateMutexW(nullptr, FALSE, (L"Local\\" + name).c_str());
  const DWORD made = GetLastError();
  if (claim != nullptr && made == ERROR_ALREADY_EXISTS) {
    CloseHandle(claim);
    *error = EBUSY;
    return nullptr;
  }
  // Denied an existing object: another user's program holds the claim.
  if (claim == nullptr && made == ERROR_ACCESS_DENIED) *error = EBUSY;
  return claim;
}

bool LineSettingsSupported(const LineSettings& settings) {
  bool rateKnown = false;
  for (int rate : kRates) rateKnown = rateKnown || rate == settings.baud;
  return rateKnown && settings.parity >= 0 && settings.parity <= 2 && settings.dataBits >= 5 &&
         settings.dataBits <= 8 && settings.stopBits >= 1 && settings.stopBits <= 2;
}

void ApplyLineSettings(const LineSettings& settings, DCB* dcb) {
  dcb->BaudRate = static_cast<DWORD>(settings.baud);
  dcb->ByteSize = static_cast<BYTE>(settings.dataBits);
  switch (settings.parity) {
    case 1: dcb->Parity = ODDPARITY; break;
    case 2: dcb->Parity = EVENPARITY; break;
    default: dcb->Parity = NOPARITY; break;
  }
  dcb->fParity = settings.parity != 0 ? TRUE : FALSE;
  if (settings.stopBits == 2) {
    dcb->StopBits = settings.dataBits == 5 ? ONE5STOPBITS : TWOSTOPBITS;
  } else {
    dcb->StopBits = ONESTOPBIT;
  }
}

std::unique_ptr<Win32SerialBackend> Win32SerialBackend::Open(int com, int* error) {
  if (com < 1 || com > kMaxComNumber) {
    *error = ENOENT;
    return nullptr;
  }
  // The claim comes first, so that a program which finds the port taken never touches it.
  HANDLE claim = ClaimComPort(com, error);
  if (claim == nullptr && *error != 0) return nullptr;
  const std::wstring path = ComDevicePath(com);
  // No sharing: the port is this program's alone while it is open.
  HANDLE port = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (port == INVALID_HANDLE_VALUE) {
    *error = ErrnoFromSystemError(GetLastError());
    if (claim != nullptr) CloseHandle(claim);
    return nullptr;
  }
  DCB original{};
  original.DCBlength = sizeof original;
  COMMTIMEOUTS originalTimeouts{};
  if (!GetCommState(port, &original) || !GetCommTimeouts(port, &originalTimeouts)) {
    // Something that opens like a file but has no line settings is no serial port.
    CloseHandle(port);
    if (claim != nullptr) CloseHandle(claim);
    *error = ENOTTY;
    return nullptr;
  }
  std::unique_ptr<Win32SerialBackend> backend(
      new Win32SerialBackend(port, claim, original, originalTimeouts));
  DCB raw = original;
  MakeRaw(&raw);
  if (!SetCommState(port, &raw) || !backend->SetTimeouts(static_cast<int>(raw.BaudRate))) {
    *error = ErrnoFromSystemError(GetLastError());
    return nullptr;  // the destructor restores what was saved and closes the port
  }
  return backend;
}

Win32SerialBackend::~Win32SerialBackend() {
  // Drop pending output first, so that nothing below waits for a peer that no longer reads.
  PurgeComm(port_, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
  SetCommState(port_, &original_);
  SetCommTimeouts(port_, &originalTimeouts_);
  CloseHandle(port_);
  if (claim_ != nullptr) CloseHandle(claim_);
}

bool Win32SerialBackend::SetTimeouts(int baud) {
  COMMTIMEOUTS timeouts{};
  // MAXDWORD with zero totals: ReadFile returns at once with whatever has been received.
  timeouts.ReadIntervalTimeout = MAXDWORD;
  timeouts.ReadTotalTimeoutMultiplier = 0;
  timeouts.ReadTotalTimeoutConstant = 0;
  // Ten bits a character, rounded up to whole milliseconds, plus a margin.
  const DWORD rate = baud > 0 ? static_cast<DWORD>(baud) : 1;
  timeouts.WriteTotalTimeoutMultiplier = (10000 + rate - 1) / rate;
  timeouts.WriteTotalTimeoutConstant = kWriteMarginMs;
  return SetCommTimeouts(port_, &timeouts) != 0;
}

int Win32SerialBackend::Configure(const LineSettings& settings) {
  if (!LineSettingsSupported(settings)) return EINVAL;
  if (dead_) return EIO;
  DCB previous{};
  previous.DCBlength = sizeof previous;
  if (!GetCommState(port_, &previous)) return ErrnoFromSystemError(GetLastError());
  DCB wanted = previous;
  ApplyLineSettings(settings, &wanted);
  if (!SetCommState(port_, &wanted)) {
    const int error = ErrnoFromSystemError(GetLastError());
    SetCommState(port_, &previous);
    return error == EIO ? EINVAL : error;
  }
  // A driver may round a rate or ignore a part: read back and compare every part asked for.
  DCB taken{};
  taken.DCBlength = sizeof taken;
  if (!GetCommState(port_, &taken)) return ErrnoFromSystemError(GetLastError());
  if (!SameLine(taken, wanted)) {
    // Leave the line as it was rather than half configured.
    SetCommState(port_, &previous);
    return EINVAL;
  }
  SetTimeouts(settings.baud);
  return 0;
}

long Win32SerialBackend::Write(const unsigned char* data, std::size_t n) {
  if (dead_) return -1;
  if (n == 0) return 0;
  const DWORD chunk = n > 65536 ? 65536 : static_cast<DWORD>(n);
  DWORD written = 0;
  if (WriteFile(port_, data, chunk, &written, nullptr)) {
    return static_cast<long>(written);  // fewer than asked when the write timeout ended it
  }
  dead_ = true;
  return -1;
}

long Win32SerialBackend::Read(unsigned char* data, std::size_t n) {
  if (dead_) return -1;
  if (n == 0) return 0;
  const DWORD chunk = n > 65536 ? 65536 : static_cast<DWORD>(n);
  DWORD got = 0;
  if (ReadFile(port_, data, chunk, &got, nullptr)) return static_cast<long>(got);
  // A purge in the middle of a read ends it without any fault of the line.
  if (GetLastError() == ERROR_OPERATION_ABORTED) {
    DWORD errors = 0;
    ClearCommError(port_, &errors, nullptr);
    return 0;
  }
  // The device has gone (unplugged) or fails for good: give it up instead of polling it.
  dead_ = true;
  return -1;
}

void Win32SerialBackend::DiscardInput() {
  if (!dead_) PurgeComm(port_, PURGE_RXABORT | PURGE_RXCLEAR);
}

void Win32SerialBackend::DiscardOutput() {
  if (!dead_) PurgeComm(port_, PURGE_TXABORT | PURGE_TXCLEAR);
}

long Win32SerialBackend::InputWaiting() {
  DWORD errors = 0;
  COMSTAT status{};
  if (!ClearCommError(port_, &errors, &status)) return -1;
  return static_cast<long>(status.cbInQue);
}

void Win32SerialBackend::WaitInput(int ms) {
  Clock& clock = ProcessClock();
  if (dead_) {
    clock.WaitReadable(-1, ms);
    return;
  }
  const int64_t deadline = clock.NowMs() + (ms > 0 ? ms : 0);
  for (;;) {
    // -1: the driver cannot tell; the next Read finds out what is wrong.
    if (InputWaiting() != 0) return;
    const int64_t left = deadline - clock.NowMs();
    if (left <= 0) return;
    clock.WaitReadable(-1, left < kInputPollMs ? left : kInputPollMs);
  }
}

std::unique_ptr<PortBackend> OpenPortDevice(const PortAddress& address, int* error) {
  // Windows ports are COM numbers only: a path names no serial port here.
  if (address.IsPath()) {
    *error = ENOENT;
    return nullptr;
  }
  return Win32SerialBackend::Open(address.com, error);
}

}  // namespace tarnwick
