// SPDX-License-Identifier: MIT
// folder_safety_win32.h - whether a folder's security leaves it to the user alone, on Windows.
//
// Principles of operation
//   A folder of the user's own (file_store.h: StoreFolder::OpenOwn) is one that nobody else
//   may change: on POSIX it is owned by the user and writable by group and others not at all.
//   On Windows the owner and the discretionary access list say the same: the owner must be
//   the user, or the Administrators or the system account (which own what an elevated program
//   or the system made in the user's profile), and no entry that applies to the folder itself
//   may allow anybody else to add, remove or rename files in it or to change its security. A
//   folder without an access list is open to everybody. Denying entries take nothing away from
//   this and count for nothing; entries that only pass on to what is made inside are skipped.
//
//   The rule is a pure function of the security descriptor, so that tests hand it descriptors
//   written in the system's descriptor language.
//
// Index
//   FolderSecurityRefusal(descriptor, user)   "" when the folder is the user's alone; else
//                                             " belongs to another user" or
//                                             " is writable by other users"
//   ProcessUserSid(buffer)                    the running user's SID, in a buffer that holds it
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace tarnwick {

std::string FolderSecurityRefusal(PSECURITY_DESCRIPTOR descriptor, PSID user);

// The SID of the user the process runs as, kept in *buffer; nullptr when it cannot be read.
PSID ProcessUserSid(std::vector<unsigned char>* buffer);

}  // namespace tarnwick
