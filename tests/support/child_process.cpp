// SPDX-License-Identifier: MIT
// child_process.cpp - a built program as a child of the test, on pipes or on a terminal.
#include "child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>

namespace tarnwick::test {

namespace {

double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

void CloseFd(int* fd) {
  if (*fd >= 0) close(*fd);
  *fd = -1;
}

// In the child, between fork and exec: only calls that are safe there.
[[noreturn]] void StartProgram(const std::vector<std::string>& argv, const ChildOptions& options,
                               int in, int out, int err) {
  if (options.terminal != nullptr) {
    setsid();
    const int fd = open(options.terminal->SlavePath().c_str(), O_RDWR);  // controlling terminal
    if (fd < 0) _exit(126);
    in = out = err = fd;
  }
  // The test program may run with a standard stream closed (`<&-`): a pipe end may then be
  // descriptor 0, 1 or 2 already, where dup2 would keep its close-on-exec flag or another
  // stream would overwrite it. Lifted above 2 first, each lands where it belongs, open.
  const int sources[3] = {in, out, err};
  int lifted[3];
  for (int fd = 0; fd < 3; ++fd) lifted[fd] = fcntl(sources[fd], F_DUPFD_CLOEXEC, 3);
  for (int fd = 0; fd < 3; ++fd) {
    if (lifted[fd] < 0 || dup2(lifted[fd], fd) < 0) _exit(126);
  }
  for (const auto& [name, value] : options.environment) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
  if (options.runAsUser) {
    const uid_t user = *options.runAsUser;
    if (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0) _exit(125);
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execv(args[0], args.data());
  _exit(127);
}

}  // namespace

std::string ProgramPath(const std::string& name) {
  const char* bin = std::getenv("TARNWICK_BIN");
  return std::string(bin != nullptr ? bin : "build/bin") + "/" + name;
}

double MonotonicSeconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const ChildOptions& options)
    : terminal_(options.terminal), start_(MonotonicSeconds()) {
  int in[2] = {-1, -1};
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  if (terminal_ == nullptr &&
      (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)) {
    return;
  }
  pid_ = fork();
  if (pid_ == 0) {
    StartProgram(argv, options, options.inputFd >= 0 ? options.inputFd : in[0], out[1], err[1]);
  }
  CloseFd(&in[0]);
  CloseFd(&out[1]);
  CloseFd(&err[1]);
  input_ = in[1];
  output_ = out[0];
  errors_ = err[0];
  if (pid_ < 0) {
    CloseFd(&input_);
    CloseFd(&output_);
    CloseFd(&errors_);
    return;
  }
  if (input_ >= 0) {
    // Small inputs fit the pipe; a prompt reads them when it gets there.
    if (options.inputFd < 0 && !options.input.empty()) {
      ssize_t ignored = write(input_, options.input.data(), options.input.size());
      (void)ignored;
    }
    if (!options.keepInputOpen) CloseInput();
  }
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && !ended_) {
    kill(pid_, SIGKILL);
    Reap(true);
  }
  CloseFd(&input_);
  CloseFd(&output_);
  CloseFd(&errors_);
}

bool ChildProcess::ReadSome(double seconds) {
  if (terminal_ != nullptr) {
    const std::string got = terminal_->ReadMaster(65536, static_cast<int>(seconds * 1000));
    raw_ += got;
    for (char c : got) {
      if (c != '\r') result_.output += c;
    }
    return true;  // a terminal has no end of output of its own; the caller watches the child
  }
  pollfd fds[2] = {{output_, POLLIN, 0}, {errors_, POLLIN, 0}};  // -1 entries are ignored
  if (output_ < 0 && errors_ < 0) return false;
  const int ready = poll(fds, 2, static_cast<int>(seconds * 1000) + 1);
  if (ready < 0) return errno == EINTR;
  if (ready == 0) return true;
  int* descriptors[2] = {&output_, &errors_};
  std::string* parts[2] = {&result_.standardOutput, &result_.standardError};
  for (int i = 0; i < 2; ++i) {
    if (fds[i].fd < 0 || fds[i].revents == 0) continue;
    char buffer[4096];
    const ssize_t n = read(*descriptors[i], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      CloseFd(descriptors[i]);
      continue;
    }
    parts[i]->append(buffer, static_cast<std::size_t>(n));
    result_.output.append(buffer, static_cast<std::size_t>(n));
  }
  return output_ >= 0 || errors_ >= 0;
}

bool ChildProcess::Reap(bool wait) {
  if (ended_ || pid_ <= 0) return true;
  int status = 0;
  rusage usage{};
  pid_t done;
  do {
    done = wait4(pid_, &status, wait ? 0 : WNOHANG, &usage);
  } while (done < 0 && errno == EINTR);
  if (done != pid_) return false;
  ended_ = true;
  result_.endedAt = MonotonicSeconds();
  result_.elapsedSeconds = result_.endedAt - start_;
  result_.cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  if (WIFEXITED(status)) {
    result_.exitStatus = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result_.signal = WTERMSIG(status);
    result_.exitStatus = 128 + result_.signal;
  }
  return true;
}

bool ChildProcess::WaitFor(const std::string& text, double seconds) {
  const double deadline = MonotonicSeconds() + seconds;
  for (;;) {
    const std::size_t at = result_.output.find(text, cursor_);
    if (at != std::string::npos) {
      cursor_ = at + text.size();
      return true;
    }
    const double left = deadline - MonotonicSeconds();
    if (left <= 0) return false;
    if (!ReadSome(left < 0.1 ? left : 0.1)) return false;
  }
}

void ChildProcess::Type(const std::string& keys) {
  timespec pause{0, 300 * 1000 * 1000};
  nanosleep(&pause, nullptr);
  if (terminal_ != nullptr) {
    terminal_->WriteMaster(keys);
  } else if (input_ >= 0) {
    ssize_t ignored = write(input_, keys.data(), keys.size());
    (void)ignored;
  }
}

void ChildProcess::CloseInput() { CloseFd(&input_); }

const ChildResult& ChildProcess::Finish(double seconds) {
  const double deadline = MonotonicSeconds() + seconds;
  // Pipes end when every writer has gone, a terminal when the child has ended. A descendant
  // that keeps the pipes open after the child has ended is given one more second.
  double endBy = deadline;
  for (;;) {
    const double now = MonotonicSeconds();
    if (now >= endBy) break;
    const bool more = ReadSome(endBy - now < 0.05 ? endBy - now : 0.05);
    if (Reap(false)) {
      if (terminal_ != nullptr || !more) break;
      if (endBy > now + 1) endBy = now + 1;
    } else if (!more) {
      timespec step{0, 10 * 1000 * 1000};  // output closed, the child still running
      nanosleep(&step, nullptr);
    }
  }
  if (!Reap(false)) {
    result_.timedOut = true;
    kill(pid_, SIGKILL);
    Reap(true);
  }
  if (terminal_ != nullptr) ReadSome(0.05);
  CloseInput();
  return result_;
}

std::string ChildProcess::Output() const { return result_.output; }

ChildResult RunChild(const std::vector<std::string>& argv, const ChildOptions& options) {
  ChildProcess child(argv, options);
  if (!child.Started()) return ChildResult{};
  return child.Finish(options.timeoutSeconds);
}

}  // namespace tarnwick::test
