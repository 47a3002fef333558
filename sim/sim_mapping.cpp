// SPDX-License-Identifier: MIT
// sim_mapping.cpp - the seralto/comN links of TarnwickSim and its runtime folder.
#include "sim_mapping.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "device_map.h"
#include "posix/system_calls_posix.h"
#include "posix/terminal_in_use_posix.h"
#include "posix/terminal_users_posix.h"
#include "user_folders.h"

namespace tarnwick {
namespace {

std::string SysError(const std::string& what) { return what + ": " + std::strerror(errno); }

bool MakeDir(const std::string& path, mode_t mode) {
  if (mkdir(path.c_str(), mode) == 0) return true;
  if (errno != EEXIST) return false;
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// mkdir -p for the folders above a file of ours.
bool MakeDirs(const std::string& path) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    if (!MakeDir(path.substr(0, slash), 0755)) return false;
  }
  return MakeDir(path, 0755);
}

bool ReadLinkText(const std::string& path, std::string* target) {
  // readlink is no interruptible call (it never waits).
  char buffer[4096];
  const ssize_t n = readlink(path.c_str(), buffer, sizeof buffer - 1);
  if (n < 0) return false;
  target->assign(buffer, static_cast<std::size_t>(n));
  return true;
}

std::string ComName(int com) { return "com" + std::to_string(com); }

bool ReadSmallFile(const std::string& path, std::string* text) {
  const int fd =
      RetryOnInterrupt([&] { return open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW); });
  if (fd < 0) return false;
  char buffer[4200];
  std::size_t used = 0;
  for (;;) {
    const ssize_t n = ReadSome(fd, buffer + used, sizeof buffer - used);
    if (n <= 0) break;
    used += static_cast<std::size_t>(n);
    if (used == sizeof buffer) break;
  }
  close(fd);
  text->assign(buffer, used);
  return true;
}

bool WriteSmallFile(const std::string& path, const std::string& text) {
  const int fd = RetryOnInterrupt([&] {
    return open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  });
  if (fd < 0) return false;
  const bool ok = WriteAll(fd, text.data(), text.size());
  return close(fd) == 0 && ok;
}

// The decimal number that is all of text (no sign, at most 9 digits); -1 otherwise.
long WholeNumber(std::string_view text) {
  if (text.empty() || text.size() > 9) return -1;
  long value = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

// A record is "PID TEXT\n": the process that made it and what it made (a link's target, a
// temporary folder). False when text is no such record.
bool ParseRecord(const std::string& text, long* pid, std::string* what) {
  const std::size_t space = text.find(' ');
  if (space == std::string::npos) return false;
  *pid = WholeNumber(std::string_view(text).substr(0, space));
  *what = text.substr(space + 1);
  if (!what->empty() && what->back() == '\n') what->pop_back();
  return *pid > 0 && !what->empty() && what->find('\n') == std::string::npos;
}

std::string RunRecordPath(const std::string& runtimeDir) {
  return runtimeDir + "/run-" + std::to_string(getpid()) + ".dir";
}

// The temporary folder of a run that was killed: removed with all it holds, but only when it
// is what PrivateMapping makes (an absolute path ending in tarnwicksim-XXXXXX, a real folder
// of this user), so a forged record cannot make us remove anything else.
void RemoveRunFolder(const std::string& folder) {
  const std::size_t slash = folder.rfind('/');
  if (folder.empty() || folder[0] != '/' || slash == std::string::npos ||
      folder.compare(slash + 1, 12, "tarnwicksim-") != 0 || folder.size() != slash + 1 + 18 ||
      folder.find("/..") != std::string::npos) {
    return;
  }
  struct stat st {};
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) return;
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);  // does not follow symbolic links
}

}  // namespace

bool IsRunningSimulator(long pid) {
  return pid > 0 && ProcessNameOf("/proc", pid) == kSimulatorName;
}

void CleanStaleSimFiles(const std::string& runtimeDir, const std::function<bool(long)>& running) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(runtimeDir.c_str())) {
    while (const dirent* entry = readdir(dir)) names.emplace_back(entry->d_name);
    closedir(dir);
  }
  const long self = static_cast<long>(getpid());
  // Whatever carries our own pid was left by an earlier process that had it: we made nothing
  // yet.
  auto gone = [&](long pid) { return pid == self || !running(pid); };
  auto endsWith = [](const std::string& name, std::string_view end) {
    return name.size() > end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
  };
  for (const std::string& name : names) {
    const std::string path = runtimeDir + "/" + name;
    if (name.rfind("com", 0) == 0 && endsWith(name, ".sock")) {
      // comN-PID.sock
      const std::size_t dash = name.find('-');
      const long pid =
          dash == std::string::npos
              ? -1
              : WholeNumber(std::string_view(name).substr(dash + 1, name.size() - dash - 6));
      if (pid > 0 && gone(pid)) unlink(path.c_str());
    } else if (name.rfind("com", 0) == 0 && endsWith(name, ".link")) {
      // comN.link: the user's COM link goes with it when it still points where it was made to.
      const long com = WholeNumber(std::string_view(name).substr(3, name.size() - 8));
      std::string text;
      long pid = 0;
      std::string target;
      if (com < 1 || !ReadSmallFile(path, &text) || !ParseRecord(text, &pid, &target) ||
          !gone(pid)) {
        continue;
      }
      const std::string folder = ComLinkFolder();
      std::string existing;
      const std::string link = folder + "/" + ComName(static_cast<int>(com));
      if (!folder.empty() && ReadLinkText(link, &existing) && existing == target) {
        unlink(link.c_str());
      }
      unlink(path.c_str());
    } else if (name.rfind("run-", 0) == 0 && endsWith(name, ".dir")) {
      // run-PID.dir: the temporary config folder of a run.
      const long pid = WholeNumber(std::string_view(name).substr(4, name.size() - 8));
      std::string text;
      long recorded = 0;
      std::string folder;
      if (pid < 1 || !gone(pid)) continue;
      if (ReadSmallFile(path, &text) && ParseRecord(text, &recorded, &folder) && recorded == pid) {
        RemoveRunFolder(folder);
      }
      unlink(path.c_str());
    }
  }
}

bool SimRuntimeDir(std::string* dir, std::string* error) {
  const std::string runtime = AbsoluteEnvironmentPath("XDG_RUNTIME_DIR");
  std::string path;
  if (!runtime.empty()) {
    path = runtime + "/tarnwicksim";
  } else {
    path = "/tmp/tarnwicksim-" + std::to_string(getuid());
  }
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    *error = SysError("cannot create " + path);
    return false;
  }
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) {
    *error = SysError("cannot use " + path);
    return false;
  }
  if (!S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 0077) != 0) {
    *error = path + " is not a private folder of this user; remove it and try again";
    return false;
  }
  *dir = path;
  return true;
}

// ---- PrivateMapping ----------------------------------------------------------------------

bool PrivateMapping::Create(int com, const std::string& target, const std::string& runtimeDir,
                            std::string* error) {
  std::string base = AbsoluteEnvironmentPath("TMPDIR");
  if (base.empty()) base = "/tmp";
  std::string pattern = base + "/tarnwicksim-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    *error = SysError("cannot create a temporary folder in " + base);
    return false;
  }
  dir_ = pattern;
  // Recorded, so that the next TarnwickSim removes the folder if this one gets killed.
  if (!runtimeDir.empty()) {
    const std::string record = RunRecordPath(runtimeDir);
    if (WriteSmallFile(record, std::to_string(getpid()) + " " + dir_ + "\n")) record_ = record;
  }
  const std::string seralto = dir_ + "/seralto";
  if (mkdir(seralto.c_str(), 0700) != 0) {
    *error = SysError("cannot create " + seralto);
    return false;
  }
  seralto_ = seralto;
  const std::string link = seralto + "/" + ComName(com);
  if (symlink(target.c_str(), link.c_str()) != 0) {
    *error = SysError("cannot create " + link);
    return false;
  }
  link_ = link;
  return true;
}

PrivateMapping::~PrivateMapping() {
  // The command may have left files of its own there (it was its config folder); remove the
  // ones we made, and the folders only when empty, so nothing of the user's is lost.
  if (!link_.empty()) unlink(link_.c_str());
  if (!seralto_.empty()) rmdir(seralto_.c_str());
  if (!dir_.empty()) rmdir(dir_.c_str());
  if (!record_.empty()) unlink(record_.c_str());
}

// ---- UserMapping -------------------------------------------------------------------------

bool UserMapping::Create(int com, const std::string& target, const std::string& runtimeDir,
                         std::string* error) {
  // The folder TarnwickCL and Tarnwick look in: both go through ComLinkFolder as well.
  const std::string folder = ComLinkFolder();
  if (folder.empty()) {
    *error = "no home folder to keep the COM link in (HOME is unset and this user has none)";
    return false;
  }
  const std::string link = folder + "/" + ComName(com);
  const std::string record = runtimeDir + "/" + ComName(com) + ".link";
  if (!MakeDirs(folder)) {
    *error = SysError("cannot create " + folder);
    return false;
  }
  struct stat st {};
  if (lstat(link.c_str(), &st) == 0) {
    std::string existing;
    const bool isLink = S_ISLNK(st.st_mode) && ReadLinkText(link, &existing);
    std::string recorded;
    long pid = 0;
    bool ours = false;
    if (isLink && ReadSmallFile(record, &recorded)) {
      const std::size_t space = recorded.find(' ');
      if (space != std::string::npos) {
        pid = std::strtol(recorded.substr(0, space).c_str(), nullptr, 10);
        std::string recordedTarget = recorded.substr(space + 1);
        if (!recordedTarget.empty() && recordedTarget.back() == '\n') recordedTarget.pop_back();
        ours = recordedTarget == existing;
      }
    }
    // A recorded pid that now belongs to another program is no TarnwickSim serving the link.
    if (ours && IsRunningSimulator(pid) && pid != getpid()) {
      *error = link + " is in use by another TarnwickSim (pid " + std::to_string(pid) + ")";
      return false;
    }
    if (!ours) {
      *error = link + " exists" + (isLink ? " (it points to " + existing + ")" : "") +
               " and was not made by TarnwickSim; remove it or serve another COM number";
      return false;
    }
    if (unlink(link.c_str()) != 0) {
      *error = SysError("cannot replace " + link);
      return false;
    }
  }
  if (!WriteSmallFile(record, std::to_string(getpid()) + " " + target + "\n")) {
    *error = SysError("cannot write " + record);
    return false;
  }
  record_ = record;
  if (symlink(target.c_str(), link.c_str()) != 0) {
    *error = SysError("cannot create " + link);
    return false;
  }
  link_ = link;
  target_ = target;
  return true;
}

UserMapping::~UserMapping() {
  std::string existing;
  if (!link_.empty() && ReadLinkText(link_, &existing) && existing == target_) {
    unlink(link_.c_str());
  }
  if (!record_.empty()) unlink(record_.c_str());
}

}  // namespace tarnwick
