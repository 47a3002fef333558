// SPDX-License-Identifier: MIT
// end_by_signal_win32.cpp - ending the process after an interrupt, the Windows way.
//
// Windows has no default action to re-raise: a console program stopped by Ctrl-C, Ctrl-Break or
// the closing of its console ends with STATUS_CONTROL_C_EXIT (0xC000013A), which is what cmd.exe
// and PowerShell recognise as "interrupted". The C library's signal numbers for these events
// are SIGINT, SIGBREAK and SIGTERM.
#include <windows.h>

#include <csignal>

#include "end_by_signal.h"

void EndBySignal(int signalNumber) {
  if (signalNumber == SIGINT || signalNumber == SIGBREAK || signalNumber == SIGTERM) {
    ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
  }
  ExitProcess(static_cast<UINT>(128 + signalNumber));
}
