// SPDX-License-Identifier: GPL-3.0-or-later
// The main of every test binary: each process gets a TMPDIR of its own (with
// its XDG_CONFIG_HOME and XDG_STATE_HOME inside), so
// that umockdev testbeds and temporary files of one test case never meet
// those of another, and an aborted case leaves its mess in one place; after
// every test, nothing made through the platform may be left over.
#include "leftover_check.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

class PrivateTmpDir : public testing::Environment {
 public:
  void SetUp() override {
    std::string base = std::filesystem::temp_directory_path().string() + "/plotfeed-test-XXXXXX";
    if (char* made = mkdtemp(base.data())) {
      dir_ = made;
      setenv("TMPDIR", made, 1);
      // Settings the program saves land here, never in the user's own.
      setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
      // So does the job history.
      setenv("XDG_STATE_HOME", (dir_ + "/state").c_str(), 1);
    }
  }
  void TearDown() override {
    if (!dir_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(dir_, ignored);
    }
  }

 private:
  std::string dir_;
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::AddGlobalTestEnvironment(new PrivateTmpDir);
  support::CheckForLeftoversAfterEveryTest();
  return RUN_ALL_TESTS();
}
