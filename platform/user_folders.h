// SPDX-License-Identifier: MIT
// user_folders.h - the user's home, configuration, cache and documents folders.
//
// Principles of operation
//   Every program of this project finds the user's folders the same way, so that TarnwickCL,
//   Tarnwick and TarnwickSim agree on where the COM links and MultiPair.ini are, also when HOME
//   is not set (a service, a cron job, env -i):
//   - home: $HOME when it is an absolute path, else the home folder of this user in the
//     password database;
//   - configuration: $XDG_CONFIG_HOME when it is an absolute path (a relative one is ignored, as
//     the base-directory convention asks), else <home>/.config;
//   - cache: $XDG_CACHE_HOME by the same rule, else <home>/.cache;
//   - documents: where the system keeps a Documents folder of its own (the known folder of
//     Windows), that one; on Linux "", and the caller follows the XDG user-dirs rules.
//   On Windows configuration and cache are both the user's local application data
//   (%LOCALAPPDATA%). Nothing is created here.
//
// Index
//   AbsoluteEnvironmentPath(name)   the variable's value when it is an absolute path, else ""
//   UserHomeFolder()                the home folder; "" when neither source names one
//   UserConfigFolder()              the configuration folder; "" without a home folder
//   UserCacheFolder()               the cache folder; "" without a home folder
//   PathInFolder(folder, name)      name inside folder, with the system's separator
//   SystemDocumentsFolder()         the system's own Documents folder; "" where it has none
#pragma once

#include <string>

namespace tarnwick {

std::string AbsoluteEnvironmentPath(const char* name);
std::string UserHomeFolder();
std::string UserConfigFolder();
std::string UserCacheFolder();
std::string PathInFolder(const std::string& folder, const std::string& name);
std::string SystemDocumentsFolder();

}  // namespace tarnwick
