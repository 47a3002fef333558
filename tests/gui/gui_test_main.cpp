// SPDX-License-Identifier: MIT
// The dialog tests run inside one QApplication, on the offscreen platform unless another is
// asked for.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QByteArray>
#include <optional>

#include "temp_folder.h"

namespace {

// Every test starts with an empty cache folder, so that no test's search starts where the
// adapter of an earlier test answered (the dialog remembers that per device).
class FreshCacheFolder final : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    folder_.emplace("gui-cache");
    setenv("XDG_CACHE_HOME", folder_->string().c_str(), 1);
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    unsetenv("XDG_CACHE_HOME");
    folder_.reset();
  }

 private:
  std::optional<tarnwick::test::TempFolder> folder_;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshCacheFolder);
  return RUN_ALL_TESTS();
}
