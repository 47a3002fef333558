// SPDX-License-Identifier: MIT
// sandbox.cpp - throw-away user folders for a test.
#include "sandbox.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace tarnwick::test {

namespace fs = std::filesystem;

Sandbox::Sandbox(const std::string& name) : folder_(name) {
  if (folder_.Path().empty()) return;
  std::error_code error;
  fs::create_directories(LinkFolder(), error);
  if (!error) fs::create_directories(Runtime(), error);
  if (!error) fs::permissions(Runtime(), fs::perms::owner_all, error);
  if (!error) fs::create_directories(Temporary(), error);
  ok_ = !error;
}

std::map<std::string, std::optional<std::string>> Sandbox::Environment() const {
  return {{"HOME", Root()},
          {"XDG_CONFIG_HOME", ConfigHome()},
          {"XDG_CACHE_HOME", CacheHome()},
          {"XDG_RUNTIME_DIR", Runtime()},
          {"TMPDIR", Temporary()},
          {"XDG_DOCUMENTS_DIR", std::nullopt}};
}

bool Sandbox::LinkCom(int com, const std::string& target) const {
  if (!ok_) return false;
  const std::string link = LinkFolder() + "/com" + std::to_string(com);
  std::error_code error;
  fs::remove(link, error);
  return symlink(target.c_str(), link.c_str()) == 0;
}

void Sandbox::WriteFile(const std::string& bytes) const {
  fs::create_directories(Documents());
  std::ofstream(FilePath(), std::ios::binary | std::ios::trunc) << bytes;
}

std::optional<std::string> Sandbox::ReadFile() const {
  std::ifstream in(FilePath(), std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

ScopedSandbox::ScopedSandbox(const std::string& name) : Sandbox(name) {
  if (!Ok()) return;
  // Only what the serial library and the documents folder read: a runtime or temporary folder
  // changed in this process would outlive the sandbox in libraries that keep them.
  for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DOCUMENTS_DIR"}) {
    environment_.Change(variable, Environment().at(variable));
  }
}

}  // namespace tarnwick::test
