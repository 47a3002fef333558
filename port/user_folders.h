// user_folders.h - the user's home folder and configuration folder.
//
// Principles of operation
//   Every program of this project finds the user's folders the same way, so that TarnwickCL,
//   Tarnwick and TarnwickSim agree on where the COM links and MultiPair.ini are, also when HOME
//   is not set (a service, a cron job, env -i):
//   - home: $HOME when it is an absolute path, else the home folder of this user in the
//     password database;
//   - configuration: $XDG_CONFIG_HOME when it is an absolute path (a relative one is ignored, as
//     the base-directory convention asks), else <home>/.config.
//   Nothing is created here.
//
// Index
//   AbsoluteEnvironmentPath(name)   the variable's value when it is an absolute path, else ""
//   UserHomeFolder()                the home folder; "" when neither source names one
//   UserConfigFolder()              the configuration folder; "" without a home folder
#pragma once

#include <string>

namespace tarnwick {

std::string AbsoluteEnvironmentPath(const char* name);
std::string UserHomeFolder();
std::string UserConfigFolder();

}  // namespace tarnwick
