// SPDX-License-Identifier: MIT
// sim_control.cpp - the control socket of TarnwickSim, server and client.
#include "sim_control.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "posix/system_calls_posix.h"

namespace tarnwick {
namespace {

// Also bounds each wait for room to send in WriteAll, so a client that stops reading holds the
// server at most this long per wait.
constexpr int kRequestWaitMs = 500;  // a connected client has this long to send its line
constexpr int kAnswerWaitMs = 5000;  // the client waits this long for the answer
constexpr std::size_t kRequestMax = 200;
constexpr std::size_t kAnswerMax = 1 << 16;

// Fails when the path plus its terminating NUL does not fit sun_path; the copy takes size()+1
// bytes so that NUL is included.
bool FillAddress(const std::string& path, sockaddr_un* address) {
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  if (path.size() >= sizeof address->sun_path) return false;
  std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
  return true;
}

void CloseFd(int fd) {
  if (fd >= 0) close(fd);
}

// Reads until the peer closes, the limit passes, or max bytes (or a newline when line is set).
std::string ReadWithin(int fd, int limitMs, std::size_t max, bool line) {
  // limitMs bounds each single wait rather than the whole read; on a timeout, error or close,
  // whatever has arrived so far is returned.
  std::string text;
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    const int ready = RetryOnInterrupt([&] { return poll(&p, 1, limitMs); });
    if (ready <= 0) return text;
    char buffer[512];
    const ssize_t n = ReadSome(fd, buffer, sizeof buffer);
    // A readable socket can still yield EAGAIN, so it polls again instead of ending.
    if (n < 0 && errno == EAGAIN) continue;
    if (n <= 0) return text;
    text.append(buffer, static_cast<std::size_t>(n));
    // One read can overshoot, so the text is cut back to exactly max bytes.
    if (text.size() >= max) return text.substr(0, max);
    // Returns with anything that followed the newline; the caller trims it.
    if (line && text.find('\n') != std::string::npos) return text;
  }
}

void WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    // MSG_NOSIGNAL makes a vanished peer an error return instead of a SIGPIPE that would end the
    // process.
    const ssize_t n = RetryOnInterrupt(
        [&] { return send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL); });
    if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      if (RetryOnInterrupt([&] { return poll(&p, 1, kRequestWaitMs); }) <= 0) return;
      continue;
    }
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// Returns the descriptor, or -1 with errno holding the reason; SendControlRequest reads that
// errno.
int Connect(const std::string& path) {
  sockaddr_un address{};
  if (!FillAddress(path, &address)) return -1;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  int rc = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  if (rc < 0 && errno == EINTR) {
    // The interrupted connect goes on by itself; calling it again would only report EALREADY.
    // Wait until it has ended and take its result.
    pollfd p{fd, POLLOUT, 0};
    int error = 0;
    socklen_t length = sizeof error;
    rc = RetryOnInterrupt([&] { return poll(&p, 1, kAnswerWaitMs); }) == 1 &&
                 getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0
             ? 0
             : -1;
    // Hands the socket's own connect error on as errno.
    if (rc < 0 && error != 0) errno = error;
  }
  if (rc < 0) {
    // close may overwrite errno, so the connect error is saved around it.
    const int saved = errno;
    close(fd);
    errno = saved;
    return -1;
  }
  return fd;
}

}  // namespace

// The pid in the name keeps simulators serving the same COM apart: COM 3 in process 4321 listens
// on com3-4321.sock.
bool ControlServer::Open(const std::string& runtimeDir, int com, std::string* error) {
  const std::string path =
      runtimeDir + "/com" + std::to_string(com) + "-" + std::to_string(getpid()) + ".sock";
  sockaddr_un address{};
  if (!FillAddress(path, &address)) {
    *error = "socket path too long: " + path;
    return false;
  }
  unlink(path.c_str());  // a left-over of an earlier process with our pid
  // Non-blocking, so accept4 in ServeOne returns at once when no client is waiting.
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(fd, 4) != 0) {
    *error = std::string("cannot listen on ") + path + ": " + std::strerror(errno);
    CloseFd(fd);
    return false;
  }
  // fd_ and path_ are set only on success, so the destructor unlinks only a socket this server
  // bound.
  fd_ = fd;
  path_ = path;
  return true;
}

ControlServer::~ControlServer() {
  if (fd_ >= 0) {
    close(fd_);
    unlink(path_.c_str());
  }
}

void ControlServer::ServeOne(
    const std::function<std::string(const std::string& request)>& handler) {
  if (fd_ < 0) return;
  const int client = RetryOnInterrupt([&] { return accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC); });
  if (client < 0) return;
  std::string request = ReadWithin(client, kRequestWaitMs, kRequestMax, true);
  // Only the first line is passed on: "plug 2\r\n" becomes "plug 2".
  const std::size_t end = request.find_first_of("\r\n");
  if (end != std::string::npos) request.resize(end);
  WriteAll(client, handler(request));
  close(client);
}

bool SendControlRequest(const std::string& runtimeDir, int com, const std::string& request,
                        std::string* answer, std::string* error) {
  // The dash stops COM 2 from also matching com21-*.sock; with com 0 every comN-PID.sock counts.
  const std::string prefix = com > 0 ? "com" + std::to_string(com) + "-" : "com";
  std::vector<std::string> alive;
  if (DIR* dir = opendir(runtimeDir.c_str())) {
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name.rfind(prefix, 0) != 0 || name.size() < 5 ||
          name.compare(name.size() - 5, 5, ".sock") != 0) {
        continue;
      }
      const std::string path = runtimeDir + "/" + name;
      // Each candidate is probed by connecting and closing at once.
      const int fd = Connect(path);
      if (fd < 0) {
        // Only a refused connect removes the file; other failures just skip it.
        if (errno == ECONNREFUSED) unlink(path.c_str());  // its server has ended
        continue;
      }
      close(fd);
      alive.push_back(name);
    }
    closedir(dir);
  }
  if (alive.empty()) {
    *error = com > 0 ? "no TarnwickSim is serving COM" + std::to_string(com)
                     : std::string("no TarnwickSim is running");
    return false;
  }
  if (alive.size() > 1) {
    *error = "several TarnwickSim are running (";
    for (std::size_t i = 0; i < alive.size(); ++i) {
      *error += (i > 0 ? ", " : "") + alive[i].substr(0, alive[i].size() - 5);
    }
    *error += "); name the port, e.g. COM1";
    // With a COM number given, this shorter message replaces the list built above.
    if (com > 0) *error = "several TarnwickSim are serving COM" + std::to_string(com);
    return false;
  }
  const int fd = Connect(runtimeDir + "/" + alive[0]);
  if (fd < 0) {
    *error = std::string("cannot reach TarnwickSim: ") + std::strerror(errno);
    return false;
  }
  // The trailing newline ends the server's line read without waiting for its time limit.
  WriteAll(fd, request + "\n");
  const std::string reply = ReadWithin(fd, kAnswerWaitMs, kAnswerMax, false);
  close(fd);
  const std::size_t newline = reply.find('\n');
  // Without any newline the whole reply becomes the status and the answer stays empty.
  const std::string status = reply.substr(0, newline);
  *answer = newline == std::string::npos ? std::string() : reply.substr(newline + 1);
  if (status == "ok") return true;
  *error = status == "error" ? *answer : std::string("no answer from TarnwickSim");
  if (!error->empty() && error->back() == '\n') error->pop_back();
  // On failure *answer is always emptied, so callers read only *error.
  answer->clear();
  return false;
}

}  // namespace tarnwick
