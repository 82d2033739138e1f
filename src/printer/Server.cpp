// SPDX-License-Identifier: GPL-3.0-or-later
#include "Server.h"

#include "Access.h"
#include "CutterDriver.h"
#include "CutterScheme.h"
#include "CutterWatch.h"
#include "FormatCheck.h"
#include "FilledText.h"
#include "LocalizedText.h"
#include "WebPages.h"

#include <pappl/pappl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#ifndef PLOTFEED_VERSION
#define PLOTFEED_VERSION "0"
#endif

namespace printer {
namespace {

pappl_loglevel_t LogLevel(const std::string& name) {
  if (name == "debug") return PAPPL_LOGLEVEL_DEBUG;
  if (name == "warn") return PAPPL_LOGLEVEL_WARN;
  if (name == "error") return PAPPL_LOGLEVEL_ERROR;
  return PAPPL_LOGLEVEL_INFO;
}

// SIGTERM, SIGINT and SIGHUP end the run as PAPPL's own shutdown does, with
// the state saved: they are blocked in every thread and taken by one of
// ours, which asks the system to shut down.
class StopSignals {
 public:
  StopSignals() {
    sigemptyset(&signals_);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&signals_, signal);
    pthread_sigmask(SIG_BLOCK, &signals_, nullptr);
  }
  void Watch(pappl_system_t* system) {
    thread_ = std::thread([this, system] {
      int signal = 0;
      sigwait(&signals_, &signal);
      if (!done_) {
        papplLog(system, PAPPL_LOGLEVEL_INFO, LocalizedText("CutterJobs", "Stopping on signal %d."), signal);
        papplSystemShutdown(system);
      }
    });
  }
  // After the run: ends the watch if no signal came.
  void Finish() {
    done_ = true;
    if (thread_.joinable()) {
      pthread_kill(thread_.native_handle(), SIGTERM);
      thread_.join();
    }
  }

 private:
  sigset_t signals_;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

// "cannot read the state folder FOLDER: why", from a text of the catalogue
// with a %s for the folder and one for why.
std::string FolderError(const char* format, const std::string& folder, const std::string& why) {
  return FilledText(LocalizedText("PrinterCommand", format), {folder, why});
}

}  // namespace

std::string PrepareStateDir(const std::string& dir) {
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error)
    return FolderError(LocalizableText("PrinterCommand", "cannot make the state folder %s: %s"), dir, error.message());
  struct stat info {};
  if (lstat(dir.c_str(), &info) != 0)
    return FolderError(LocalizableText("PrinterCommand", "cannot read the state folder %s: %s"), dir,
                       std::strerror(errno));
  if (!S_ISDIR(info.st_mode)) return dir + LocalizedText("PrinterCommand", " is not a folder");
  if (info.st_uid != geteuid())
    return LocalizedText("PrinterCommand", "the state folder ") + dir +
           LocalizedText("PrinterCommand", " belongs to another user");
  // The jobs' files, the printers and their devices: the service user's alone.
  if ((info.st_mode & 077) != 0 && chmod(dir.c_str(), 0700) != 0)
    return FolderError(LocalizableText("PrinterCommand", "cannot make the state folder %s private: %s"), dir,
                       std::strerror(errno));
  const std::string spool = dir + "/spool";
  if (mkdir(spool.c_str(), 0700) != 0 && errno != EEXIST)
    return FolderError(LocalizableText("PrinterCommand", "cannot make the spool folder %s: %s"), spool,
                       std::strerror(errno));
  return {};
}

int RunServer(const PrinterOptions& options) {
  const std::string stateDir = options.stateDir;
  if (const std::string why = PrepareStateDir(stateDir); !why.empty()) {
    std::fprintf(stderr, "plotfeed-printer: %s\n", why.c_str());
    return 1;
  }
  const std::string spool = stateDir + "/spool";
  const std::string stateFile = stateDir + "/printers.state";

  // Before any thread starts: every thread inherits the blocked signals.
  StopSignals stopSignals;
  AddCutterScheme();
  const pappl_soptions_t soptions = PAPPL_SOPTIONS_MULTI_QUEUE | PAPPL_SOPTIONS_WEB_INTERFACE | PAPPL_SOPTIONS_WEB_LOG |
                                    (options.listen.empty() ? PAPPL_SOPTIONS_NONE : PAPPL_SOPTIONS_WEB_REMOTE);
  pappl_system_t* system = papplSystemCreate(
      soptions, "Plotfeed cutters", options.port, "_print,_universal", spool.c_str(), "-", LogLevel(options.logLevel),
      options.authService.empty() ? nullptr : options.authService.c_str(), false);
  if (!system) {
    std::fputs(LocalizedText("PrinterCommand", "plotfeed-printer: cannot start the printer system\n"), stderr);
    return 1;
  }
  // On localhost only, unless --listen opens more.
  bool listening = papplSystemAddListeners(system, "localhost");
  for (const std::string& address : options.listen)
    listening = papplSystemAddListeners(system, address.c_str()) && listening;
  if (!listening) {
    std::fprintf(stderr, LocalizedText("PrinterCommand", "plotfeed-printer: cannot listen on port %d\n"), options.port);
    papplSystemDelete(system);
    return 1;
  }
  AccessRules rules;
  rules.remotePrinting = !options.listen.empty();
  rules.pamService = options.authService;
  rules.adminGroup = options.adminGroup;
  if (std::string error; !InstallAccessRules(system, rules, error)) {
    std::fprintf(stderr, "plotfeed-printer: %s\n", error.c_str());
    papplSystemDelete(system);
    return 1;
  }
  pappl_version_t version{};
  std::snprintf(version.name, sizeof version.name, "plotfeed-printer");
  std::snprintf(version.sversion, sizeof version.sversion, "%s", PLOTFEED_VERSION);
  papplSystemSetVersions(system, 1, &version);
  papplSystemSetMaxClients(system, 32);
  InstallCutterDriver(system, stateDir);
  InstallFormatCheck(system);
  InstallWebPages(system, stateDir);

  papplSystemLoadState(system, stateFile.c_str());
  papplSystemSetSaveCallback(
      system, [](pappl_system_t* sys, void* data) { return papplSystemSaveState(sys, static_cast<const char*>(data)); },
      const_cast<char*>(stateFile.c_str()));

  WatchSettings watch;
  watch.stateDir = stateDir;
  watch.uriBase = "ipp://localhost:" + std::to_string(options.port);
  StartCutterWatch(system, watch, options.rescanSeconds);

  // PAPPL looks at a shutdown only when its loop wakes: a timer wakes it
  // every second, so a stop takes a second, not a minute.
  papplSystemAddTimerCallback(
      system, 0, 1, [](pappl_system_t*, void*) { return true; }, nullptr);
  stopSignals.Watch(system);
  papplSystemRun(system);
  stopSignals.Finish();
  StopCutterWatch();
  papplSystemSaveState(system, stateFile.c_str());
  papplSystemDelete(system);
  return 0;
}

}  // namespace printer
