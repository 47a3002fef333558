// SPDX-License-Identifier: MIT
// folder_safety_win32.cpp - the owner and the access list of a folder of the user's own.
#include "win32/folder_safety_win32.h"

namespace tarnwick {
namespace {

// Rights that let somebody put, remove or rename files in a folder, or take the folder over.
constexpr ACCESS_MASK kChangingRights = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD |
                                        WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;

// The user, or an account that stands above every user of the machine anyway.
bool Trusted(PSID sid, PSID user) {
  return EqualSid(sid, user) || IsWellKnownSid(sid, WinLocalSystemSid) ||
         IsWellKnownSid(sid, WinBuiltinAdministratorsSid);
}

}  // namespace

std::string FolderSecurityRefusal(PSECURITY_DESCRIPTOR descriptor, PSID user) {
  PSID owner = nullptr;
  BOOL defaulted = FALSE;
  if (!GetSecurityDescriptorOwner(descriptor, &owner, &defaulted) || owner == nullptr ||
      !Trusted(owner, user)) {
    return " belongs to another user";
  }
  BOOL present = FALSE;
  PACL list = nullptr;
  if (!GetSecurityDescriptorDacl(descriptor, &present, &list, &defaulted) || !present ||
      list == nullptr) {
    return " is writable by other users";  // no list: every right for everybody
  }
  for (DWORD i = 0; i < list->AceCount; ++i) {
    void* entry = nullptr;
    if (!GetAce(list, i, &entry)) return " is writable by other users";
    const auto* header = static_cast<const ACE_HEADER*>(entry);
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE &&
        header->AceType != ACCESS_ALLOWED_CALLBACK_ACE_TYPE) {
      continue;
    }
    if ((header->AceFlags & INHERIT_ONLY_ACE) != 0) continue;  // for what is made inside
    // Both kinds of entry keep the mask and the SID at the same places.
    auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
    if ((allowed->Mask & kChangingRights) != 0 && !Trusted(&allowed->SidStart, user)) {
      return " is writable by other users";
    }
  }
  return std::string();
}

PSID ProcessUserSid(std::vector<unsigned char>* buffer) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return nullptr;
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  buffer->assign(size, 0);
  const bool read = size > 0 && GetTokenInformation(token, TokenUser, buffer->data(), size, &size);
  CloseHandle(token);
  if (!read) return nullptr;
  return reinterpret_cast<TOKEN_USER*>(buffer->data())->User.Sid;
}

}  // namespace tarnwick
