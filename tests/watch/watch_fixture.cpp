// SPDX-License-Identifier: GPL-3.0-or-later
#include "watch_fixture.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace watchtest {

Bytes JobBytes(size_t size, unsigned seed) {
  Bytes job(size);
  for (size_t i = 0; i < size; ++i) job[i] = std::uint8_t(i * (2 * seed + 1) + seed * 13 + i / 251);
  return job;
}

Bytes Joined(const std::vector<Bytes>& jobs) {
  Bytes all;
  for (const Bytes& job : jobs) all.insert(all.end(), job.begin(), job.end());
  return all;
}

std::string StateHome() {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp ? tmp : "/tmp") + "/state";
}

std::string MakeFolder(const std::string& name) {
  const char* tmp = std::getenv("TMPDIR");
  const std::string path = std::string(tmp ? tmp : "/tmp") + "/" + name;
  mkdir(path.c_str(), 0755);
  setenv("XDG_STATE_HOME", StateHome().c_str(), 1);
  return path;
}

void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  DIR* listing = opendir(folder.c_str());
  if (!listing) return names;
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(listing);
  std::sort(names.begin(), names.end());
  return names;
}

void SetAge(const std::string& path, int seconds) {
  timespec times[2];
  clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= seconds;
  times[1] = times[0];
  utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

std::vector<std::string> LinesWith(const std::string& out, const std::string& word) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    const size_t space = line.find(' ');
    const std::string probe = std::string(" ") + kReadyProbe;
    const bool isProbe =
        line.size() >= probe.size() && line.compare(line.size() - probe.size(), probe.size(), probe) == 0;
    if (!isProbe && space != std::string::npos && line.compare(space + 1, word.size() + 1, word + " ") == 0)
      lines.push_back(line);
  }
  return lines;
}

Watch::Watch(std::vector<std::string> args, support::ChildOptions options, std::vector<std::string> runner) {
  const bool settleGiven = std::any_of(args.begin(), args.end(), [](const std::string& arg) {
    return arg.rfind("--settle", 0) == 0 || arg.rfind("--watch-config", 0) == 0;
  });
  if (!settleGiven) args.insert(args.begin(), {"--settle", kTestSettle});
  args.insert(args.begin(), PLOTFEED_SEND);
  args.insert(args.begin(), runner.begin(), runner.end());
  const bool stateGiven = std::any_of(options.environment.begin(), options.environment.end(),
                                      [](const auto& variable) { return variable.first == "XDG_STATE_HOME"; });
  if (!stateGiven) options.environment.emplace_back("XDG_STATE_HOME", StateHome());
  options.limit = std::chrono::seconds(90);
  auto turn = options.onTurn;
  options.onTurn = [this, turn](pid_t pid) {
    pid_ = pid;
    if (turn) turn(pid);
  };
  thread_ = std::thread([this, args, options] {
    run_ = support::RunChild(args, options);
    ended_ = true;
  });
}

Watch::Watch(std::vector<std::string> args, std::string folder)
    : Watch((WriteFile(folder + "/" + kReadyProbe, {}), SetAge(folder + "/" + kReadyProbe, -86400), std::move(args))) {
  folder_ = std::move(folder);
}

bool Watch::WaitUntilWatching() {
  const std::string probe = folder_ + "/failed/" + kReadyProbe;
  if (!WaitUntil([&] { return access((probe + ".reason").c_str(), F_OK) == 0 && access(probe.c_str(), F_OK) == 0; }))
    return false;
  unlink(probe.c_str());
  unlink((probe + ".reason").c_str());
  return true;
}

Watch::~Watch() {
  if (thread_.joinable()) {
    if (!ended_ && pid_ != 0) kill(pid_, SIGKILL);
    thread_.join();
  }
}

pid_t Watch::Pid() {
  WaitUntil([&] { return pid_ != 0 || ended_; });
  return pid_;
}

support::ChildRun Watch::Stop(int signal) {
  WaitUntil([&] { return pid_ != 0 || ended_; });
  if (!ended_) kill(pid_, signal);
  return Wait();
}

support::ChildRun Watch::Wait() {
  if (thread_.joinable()) thread_.join();
  return run_;
}

}  // namespace watchtest
