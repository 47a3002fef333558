// SPDX-License-Identifier: MIT
// The security of a folder of the user's own on Windows, judged from descriptors written in the
// system's descriptor language: the owner, and who may change what is in the folder.
#include "win32/folder_safety_win32.h"

#include <gtest/gtest.h>
#include <sddl.h>
#include <windows.h>

#include <string>

namespace tarnwick::test {
namespace {

// Two user SIDs that differ only in their last part; descriptors built from them are only
// converted from text and checked, never applied to a folder.
constexpr char kUser[] = "S-1-5-21-1-2-3-1001";
constexpr char kOtherUser[] = "S-1-5-21-1-2-3-1002";

// text with every "U" SID field (after ';' or ':') standing for the user: "O:U", ";;;U)".
std::wstring Descriptor(std::string text) {
  // Each ";U)" has its single U replaced. The search restarts from the beginning each time, and
  // the loop still ends because kUser contains no "U".
  for (std::size_t at = text.find(";U)"); at != std::string::npos; at = text.find(";U)")) {
    text.replace(at + 1, 1, kUser);
  }
  // The owner is rewritten only when the text begins with "O:U ". For example, "O:U D:(A;;FA;;;U)"
  // becomes "O:S-1-5-21-1-2-3-1001D:(A;;FA;;;S-1-5-21-1-2-3-1001)" once the spaces are stripped.
  if (text.starts_with("O:U ")) text.replace(2, 1, kUser);
  std::string spaceless;
  for (char c : text) {
    if (c != ' ') spaceless += c;
  }
  // Widening char by char is correct only because every text here is ASCII.
  return std::wstring(spaceless.begin(), spaceless.end());
}

TEST(FolderSecurity, OnlyAFolderLeftToTheUserIsTheUsersOwn) {
  const std::string other = kOtherUser;
  struct Case {
    const char* name;
    std::string descriptor;
    const char* refusal;
  };
  // An empty refusal means the folder is accepted. Administrators, the system or the user may own
  // it, and inherit-only or deny entries do not count. An owner of everybody, another user or none
  // is refused. Any allow entry for others with add-file (0x2), generic write, 0x40 or WD rights
  // is also refused.
  const Case cases[] = {
      {"the user's, for the user alone", "O:U D:(A;;FA;;;U)", ""},
      {"made by an elevated program", "O:BA D:(A;;FA;;;BA)(A;;FA;;;SY)(A;;FA;;;U)", ""},
      {"the system's", "O:SY D:(A;;FA;;;SY)(A;;FA;;;U)", ""},
      {"everybody may read and enter", "O:U D:(A;;FA;;;U)(A;;0x1200a9;;;WD)", ""},
      {"only what is made inside is everybody's", "O:U D:(A;;FA;;;U)(A;OICIIO;FA;;;WD)", ""},
      {"a denying entry", "O:U D:(D;;FA;;;WD)(A;;FA;;;U)", ""},
      {"another user's", "O:" + other + " D:(A;;FA;;;U)", " belongs to another user"},
      {"everybody's", "O:WD D:(A;;FA;;;U)", " belongs to another user"},
      {"no owner", "D:(A;;FA;;;U)", " belongs to another user"},
      {"everybody may add a file", "O:U D:(A;;FA;;;U)(A;;0x2;;;WD)", " is writable by other users"},
      {"the users may write", "O:U D:(A;;FA;;;U)(A;;GW;;;BU)", " is writable by other users"},
      {"another user may remove files", "O:U D:(A;;FA;;;U)(A;;0x40;;;" + other + ")",
       " is writable by other users"},
      {"another user may change its security", "O:U D:(A;;FA;;;U)(A;;WD;;;" + other + ")",
       " is writable by other users"},
  };
  PSID user = nullptr;
  // The SID text is widened from the narrow constant without its terminating null.
  ASSERT_TRUE(ConvertStringSidToSidW(std::wstring(kUser, kUser + sizeof kUser - 1).c_str(), &user));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(
        Descriptor(c.descriptor).c_str(), SDDL_REVISION_1, &descriptor, nullptr))
        << GetLastError();
    EXPECT_EQ(FolderSecurityRefusal(descriptor, user), c.refusal);
    // The converted descriptor is freed with LocalFree, as the conversion call requires.
    LocalFree(descriptor);
  }
  // No access list at all: every right for everybody.
  SECURITY_DESCRIPTOR open{};
  ASSERT_TRUE(InitializeSecurityDescriptor(&open, SECURITY_DESCRIPTOR_REVISION));
  // The owner is the user, so only the null access list can cause the refusal below.
  ASSERT_TRUE(SetSecurityDescriptorOwner(&open, user, FALSE));
  ASSERT_TRUE(SetSecurityDescriptorDacl(&open, TRUE, nullptr, FALSE));
  EXPECT_EQ(FolderSecurityRefusal(&open, user), " is writable by other users");
  LocalFree(user);
}

TEST(FolderSecurity, TheProcessUserIsKnown) {
  std::vector<unsigned char> buffer;
  // The buffer is passed in and stays in scope through the IsValidSid check below.
  const PSID user = ProcessUserSid(&buffer);
  ASSERT_NE(user, nullptr);
  EXPECT_TRUE(IsValidSid(user));
}

}  // namespace
}  // namespace tarnwick::test
