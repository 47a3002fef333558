// SPDX-License-Identifier: MIT
// stream_writes.cpp - writes to the standard streams that may fail (C library only: shared by
// every platform).
#include "stream_writes.h"

#include <cerrno>

namespace tarnwick {
namespace {

// Keeps the first error number that each of standard output and standard error failed with, for
// the whole process. Writes and the final close pass failures to NoteStreamLost, which never
// replaces a nonzero record; StreamLost reads it back until ForgetLostStreams sets both to zero.
int outputLost = 0;
int errorLost = 0;

// The error number behind a failed stdio call; EIO where the library left none.
int FailureError() { return errno != 0 ? errno : EIO; }

void NoteFor(std::FILE* stream, int error) {
  if (stream == stdout) NoteStreamLost(StandardStream::kOutput, error);
  if (stream == stderr) NoteStreamLost(StandardStream::kError, error);
}

}  // namespace

int WriteFlushed(std::FILE* stream, std::string_view text) {
  if (stream == nullptr) return EBADF;
  std::clearerr(stream);
  // errno is cleared before each call so that FailureError sees only what that call set, and falls
  // back to EIO when it set nothing.
  errno = 0;
  int error = 0;
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), stream) != text.size()) {
    error = FailureError();
  }
  errno = 0;
  // The flush runs even after a failed write, but its error counts only when the write had none,
  // so the first failure is the one returned.
  if (std::fflush(stream) != 0 && error == 0) error = FailureError();
  if (error == 0 && std::ferror(stream) != 0) error = EIO;
  if (error != 0) NoteFor(stream, error);
  return error;
}

int StreamLost(StandardStream stream) {
  switch (stream) {
    case StandardStream::kOutput: return outputLost;
    case StandardStream::kError: return errorLost;
    case StandardStream::kInput: break;
  }
  return 0;
}

void NoteStreamLost(StandardStream stream, int error) {
  if (error == 0) return;
  if (stream == StandardStream::kOutput && outputLost == 0) outputLost = error;
  if (stream == StandardStream::kError && errorLost == 0) errorLost = error;
}

void ForgetLostStreams() {
  outputLost = 0;
  errorLost = 0;
  std::clearerr(stdout);
  std::clearerr(stderr);
}

int CloseStandardOutput() {
  errno = 0;
  int error = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) error = FailureError();
  errno = 0;
  // stdout is closed even when its flush failed; the close's error counts only when the flush had
  // none.
  if (std::fclose(stdout) != 0 && error == 0) error = FailureError();
  NoteStreamLost(StandardStream::kOutput, error);
  errno = 0;
  if (std::fflush(stderr) != 0) NoteStreamLost(StandardStream::kError, FailureError());
  return error;
}

}  // namespace tarnwick
