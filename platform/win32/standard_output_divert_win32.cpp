// SPDX-License-Identifier: MIT
// standard_output_divert_win32.cpp - standard output sent to standard error for a while.
#include <io.h>

#include <cstdio>

#include "standard_output_divert.h"

namespace tarnwick {

StandardOutputDivert::StandardOutputDivert() {
  std::fflush(stdout);
  std::fflush(stderr);
  saved_ = _dup(_fileno(stdout));
  if (saved_ < 0) return;
  if (_dup2(_fileno(stderr), _fileno(stdout)) != 0) {
    _close(saved_);
    saved_ = -1;
  }
}

StandardOutputDivert::~StandardOutputDivert() {
  if (saved_ < 0) return;
  std::fflush(stdout);
  _dup2(saved_, _fileno(stdout));
  _close(saved_);
}

}  // namespace tarnwick
