// SPDX-License-Identifier: MIT
// programming_record.h - which rows the last programming sent, and which it left out because
// the adapter's firmware does not take them.
//
// ProgramDevice (programming.h) starts a new record and notes each row as the adapter
// acknowledges its command, and each chosen row it does not send because the firmware
// interface found at the connection has switched the row off (rows C, K, M and X on older
// firmware). The front ends read the record afterwards: the console tells which chosen rows
// were left out, and the read-back (read_back.h) compares exactly the rows that were sent.
//
// Index
//   ProgrammingRecord                 OperationResult::programmed (operation_result.h)
//   NoteSent(row), NoteUnsupported(row)
//   Sent(row), Unsupported(row), AnySent()
#pragma once

#include <cstdint>

class ProgrammingRecord {
 public:
  void NoteSent(int row) { sent_ |= Bit(row); }
  void NoteUnsupported(int row) { unsupported_ |= Bit(row); }
  bool Sent(int row) const { return (sent_ & Bit(row)) != 0; }
  bool Unsupported(int row) const { return (unsupported_ & Bit(row)) != 0; }
  bool AnySent() const { return sent_ != 0; }

 private:
  // Rows outside the table have no bit: they are never noted.
  static uint32_t Bit(int row) { return row >= 0 && row < 32 ? uint32_t{1} << row : 0; }

  uint32_t sent_ = 0;
  uint32_t unsupported_ = 0;
};
