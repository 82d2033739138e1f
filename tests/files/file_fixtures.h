// SPDX-License-Identifier: GPL-3.0-or-later
// Real files for the file tests, made in the test's own TMPDIR.
#pragma once

#include "Files.h"
#include "toolbox/file_refs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace files_test {

inline std::string TempPath(const std::string& name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir ? dir : "/tmp") + "/" + name;
}

inline std::string WriteFile(const std::string& name, const std::string& contents) {
  std::string path = TempPath(name);
  std::ofstream(path, std::ios::binary) << contents;
  return path;
}

// A file of `size` bytes that takes no room on disk.
inline std::string SparseFile(const std::string& name, off_t size) {
  std::string path = TempPath(name);
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(::ftruncate(fd, size), 0);
  ::close(fd);
  return path;
}

inline FSRef RefFor(const std::string& path) {
  auto ref = platform::files::MakeFileRef(path);
  EXPECT_TRUE(ref.has_value()) << path;
  return ref.value_or(FSRef{});
}

// Makes a file unreadable for this process. Root reads every file whatever
// its mode, so under root the process also takes the identity of "nobody"
// until the object goes away.
class Unreadable {
 public:
  explicit Unreadable(const std::string& path) {
    ::chmod(path.c_str(), 0);
    if (::geteuid() == 0) {
      // The test's TMPDIR is mode 0700; nobody must still reach the file.
      std::string dir = path.substr(0, path.rfind('/'));
      ::chmod(dir.c_str(), 0755);
      EXPECT_EQ(::seteuid(65534), 0);
      dropped_ = true;
    }
  }
  ~Unreadable() {
    if (dropped_) {
      EXPECT_EQ(::seteuid(0), 0);
    }
  }
  Unreadable(const Unreadable&) = delete;
  Unreadable& operator=(const Unreadable&) = delete;

 private:
  bool dropped_ = false;
};

}  // namespace files_test
