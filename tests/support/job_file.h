// SPDX-License-Identifier: GPL-3.0-or-later
// A job file for a program under test, in the test's own temporary folder
// ($TMPDIR, which each test gets; /tmp without it).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace support {

// Writes `job` as `name` there; returns its path.
inline std::string WriteJob(const std::vector<std::uint8_t>& job, const char* name = "job.plt") {
  const char* tmp = std::getenv("TMPDIR");
  const std::string path = std::string(tmp ? tmp : "/tmp") + "/" + name;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(job.data()), std::streamsize(job.size()));
  return path;
}

}  // namespace support
