// SPDX-License-Identifier: MIT
// standard_output_divert.h - standard output sent to standard error for a while.
//
// Principles of operation
//   A program that reports to another program on its standard output (one JSON document)
//   still has a human reader for its progress lines. For the lifetime of a
//   StandardOutputDivert everything written to standard output (by stdio or straight to
//   descriptor 1) goes to standard error instead; at its end standard output is its own
//   again, and what the program writes then reaches the original standard output. Both
//   streams are flushed at each switch so that no text crosses to the wrong side.
#pragma once

namespace tarnwick {

class StandardOutputDivert {
 public:
  StandardOutputDivert();
  ~StandardOutputDivert();
  StandardOutputDivert(const StandardOutputDivert&) = delete;
  StandardOutputDivert& operator=(const StandardOutputDivert&) = delete;

  // False when standard output could not be kept aside (it then stays where it was).
  bool Active() const { return saved_ >= 0; }

 private:
  int saved_ = -1;  // a duplicate of the original standard output
};

}  // namespace tarnwick
