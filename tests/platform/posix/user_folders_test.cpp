// SPDX-License-Identifier: MIT
// The home, configuration and cache folders from the environment, and from the password
// database when HOME is not usable.
#include "user_folders.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "scoped_environment.h"

namespace tarnwick::test {
namespace {

using Value = std::optional<std::string>;

// Whenever HOME is unset, empty or relative, the expected home comes from the current user's entry
// in the password database. The ASSERT ends the test if getpwuid finds no entry for the user.
TEST(UserFolders, EnvironmentFirstThenThePasswordDatabase) {
  const passwd* user = getpwuid(getuid());
  ASSERT_NE(user, nullptr);
  const std::string database = user->pw_dir;
  struct Case {
    Value home;
    Value config;  // XDG_CONFIG_HOME, and XDG_CACHE_HOME with "cache" for "config"
    std::string homeFolder;
    std::string configFolder;
    std::string cacheFolder;
  };
  // The cases check each fallback. An absolute XDG_CONFIG_HOME is used as it is. An unset or
  // relative one gives the home plus "/.config". An unset, empty or relative HOME gives the
  // database folder. A home of "/" gives "/.config", with no doubled slash.
  const Case cases[] = {
      {"/home/someone", "/etc/xdg-test/config", "/home/someone", "/etc/xdg-test/config",
       "/etc/xdg-test/cache"},
      {"/home/someone", std::nullopt, "/home/someone", "/home/someone/.config",
       "/home/someone/.cache"},
      {"/home/someone", "relative/config", "/home/someone", "/home/someone/.config",
       "/home/someone/.cache"},
      {std::nullopt, std::nullopt, database, database + "/.config", database + "/.cache"},
      {"", "", database, database + "/.config", database + "/.cache"},
      {"relative/home", "/etc/xdg-test/config", database, "/etc/xdg-test/config",
       "/etc/xdg-test/cache"},
      {"/", std::nullopt, "/", "/.config", "/.cache"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.home.value_or("(unset)") + " " + c.config.value_or("(unset)"));
    // The environment object is declared inside the loop, so its scope ends with each case.
    test::ScopedEnvironment env;
    env.Change("HOME", c.home);
    env.Change("XDG_CONFIG_HOME", c.config);
    // The cache variable is derived from the config value. "/etc/xdg-test/config" ends with
    // "config", so its last 6 characters are replaced and it becomes "/etc/xdg-test/cache".
    // Likewise "relative/config" becomes "relative/cache". An empty or unset value passes through
    // unchanged, so both variables are always unset, empty or set together.
    Value cache = c.config;
    if (cache && cache->ends_with("config")) cache->replace(cache->size() - 6, 6, "cache");
    env.Change("XDG_CACHE_HOME", cache);
    EXPECT_EQ(UserHomeFolder(), c.homeFolder);
    EXPECT_EQ(UserConfigFolder(), c.configFolder);
    EXPECT_EQ(UserCacheFolder(), c.cacheFolder);
  }
}

TEST(UserFolders, OnlyAbsolutePathsCountFromTheEnvironment) {
  test::ScopedEnvironment env;
  env.Set("XDG_RUNTIME_DIR", "/run/user/1000");
  EXPECT_EQ(AbsoluteEnvironmentPath("XDG_RUNTIME_DIR"), "/run/user/1000");
  // Unset, empty and relative values all give the same empty string, so the result alone does not
  // tell them apart.
  for (const Value& ignored : {Value(), Value(""), Value("run/user")}) {
    env.Change("XDG_RUNTIME_DIR", ignored);
    EXPECT_EQ(AbsoluteEnvironmentPath("XDG_RUNTIME_DIR"), "");
  }
}

}  // namespace
}  // namespace tarnwick::test
