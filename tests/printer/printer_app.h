// SPDX-License-Identifier: GPL-3.0-or-later
// plotfeed-printer as a child of the test: started in the foreground on a
// free loopback port with a state folder under the test's TMPDIR, under the
// same umockdev testbed and preload as the test (so it sees the test's
// emulated cutters), ended by SIGTERM. ipptool runs against it.
#pragma once

#include "child_run.h"

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <string>
#include <vector>

namespace printer_test {

using namespace std::chrono_literals;

class PrinterApp {
 public:
  // Starts the program with `args` added to --port and --state (and
  // --rescan 1). `stateDir` empty: a new folder.
  explicit PrinterApp(std::vector<std::string> args = {}, std::string stateDir = "");
  ~PrinterApp();
  PrinterApp(const PrinterApp&) = delete;
  PrinterApp& operator=(const PrinterApp&) = delete;

  int port() const { return port_; }
  pid_t pid() const { return pid_; }
  const std::string& stateDir() const { return stateDir_; }
  // Waits until a "printer NAME URI" line names `name`; its URI, or empty.
  std::string WaitForPrinter(const std::string& name, std::chrono::milliseconds limit = 20s);
  // Every printer line so far: name to URI.
  std::map<std::string, std::string> Printers();
  std::string Out();
  std::string Log() const;
  // SIGTERM, then its exit status (nullopt: it had to be killed).
  std::optional<int> Stop();

 private:
  std::string stateDir_;
  std::string outFile_, errFile_;
  int port_ = 0;
  pid_t pid_ = -1;
};

// A new state folder under TMPDIR with the serial port `tty` (emulated by
// the test) added as the printer `name` at `baud`, as `plotfeed-printer add`
// adds it; empty, with a test failure, when the program refused it.
std::string StateWithSerialPort(const std::string& name, const std::string& tty, const std::string& baud);

// ipptool with `args` (its preload cleared: it talks to the program only).
support::ChildRun Ipptool(const std::vector<std::string>& args);

// One attribute of an ipptool -v answer: the text after "NAME (TYPE) = ",
// empty when it is not there.
std::string IppValue(const std::string& ipptoolOutput, const std::string& name);

// The test's own ipptool files (tests/printer/ipp).
std::string IppFile(const std::string& name);

// Waits until `done` is true, looking every 20 ms; false when `limit` passed.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

// A job file of `size` bytes under TMPDIR.
std::string WriteFile(const std::string& name, const std::string& bytes);

// A network cutter on 127.0.0.1: takes connections one after another on a
// thread of its own and keeps every byte.
class SocketCutter {
 public:
  SocketCutter();
  ~SocketCutter();
  SocketCutter(const SocketCutter&) = delete;
  SocketCutter& operator=(const SocketCutter&) = delete;
  int port() const { return port_; }
  std::string Bytes() const;
  int Connections() const;
  bool Closed() const;  // the last connection was closed by the sender

 private:
  void Serve();
  int listener_ = -1;
  int port_ = 0;
  int stop_[2] = {-1, -1};
  mutable std::mutex mutex_;
  std::string bytes_;
  int connections_ = 0;
  bool closed_ = false;
  std::thread thread_;
};

}  // namespace printer_test
