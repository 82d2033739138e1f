// SPDX-License-Identifier: GPL-3.0-or-later
#include "WebPages.h"

#include "Access.h"
#include "AddedDevices.h"
#include "DeviceList.h"
#include "Formats.h"
#include "PrinterStates.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace printer {
namespace {

constexpr const char* kCuttersPage = "/plotfeed";
constexpr const char* kUploadPage = "/plotfeed/upload";
constexpr const char* kAddPage = "/plotfeed/add";

struct Web {
  pappl_system_t* system;
  std::string stateDir;
};

// The page's text goes through PAPPL's formatter, which knows no %zu: only
// %s of escaped text here.
void Text(pappl_client_t* client, const std::string& text) { papplClientHTMLEscape(client, text.c_str(), text.size()); }

const char* StateWord(ipp_pstate_t state) {
  switch (state) {
    case IPP_PSTATE_IDLE:
      return "idle";
    case IPP_PSTATE_PROCESSING:
      return "sending a job";
    default:
      return "paused";
  }
}

const char* JobStateWord(ipp_jstate_t state) {
  switch (state) {
    case IPP_JSTATE_PENDING:
      return "pending";
    case IPP_JSTATE_HELD:
      return "held";
    case IPP_JSTATE_PROCESSING:
      return "sending";
    case IPP_JSTATE_STOPPED:
      return "stopped";
    case IPP_JSTATE_CANCELED:
      return "cancelled";
    case IPP_JSTATE_ABORTED:
      return "aborted";
    default:
      return "completed";
  }
}

std::string ReasonWords(pappl_preason_t reasons) {
  std::string words;
  if (reasons & PAPPL_PREASON_OFFLINE) words += "offline ";
  if (reasons & PAPPL_PREASON_OTHER) words += "other ";
  return words.empty() ? "none" : words.substr(0, words.size() - 1);
}

void JobRow(pappl_job_t* job, void* data) {
  auto* client = static_cast<pappl_client_t*>(data);
  papplClientHTMLPrintf(client, "<tr><td>%d</td><td>", papplJobGetID(job));
  Text(client, papplJobGetName(job) ? papplJobGetName(job) : "");
  papplClientHTMLPrintf(client, "</td><td class=\"job-%s\">%s</td><td>", JobStateWord(papplJobGetState(job)),
                        JobStateWord(papplJobGetState(job)));
  Text(client, papplJobGetMessage(job) ? papplJobGetMessage(job) : "");
  papplClientHTMLPuts(client, "</td></tr>\n");
}

void PrinterSection(pappl_printer_t* printer, void* data) {
  auto* client = static_cast<pappl_client_t*>(data);
  const PrinterNote note = PrinterStates::Of().Get(papplPrinterGetID(printer));
  char path[256];
  papplPrinterGetPath(printer, nullptr, path, sizeof path);
  papplClientHTMLPrintf(client, "<h2 class=\"title\"><a href=\"%s/\">", path);
  Text(client, papplPrinterGetName(printer));
  papplClientHTMLPuts(client, "</a></h2>\n<p class=\"printer-state\">State: ");
  papplClientHTMLPuts(client, StateWord(papplPrinterGetState(printer)));
  papplClientHTMLPuts(client, ". Reasons: ");
  papplClientHTMLPuts(client, ReasonWords(papplPrinterGetReasons(printer)).c_str());
  papplClientHTMLPuts(client, ".</p>\n");
  if (!note.why.empty()) {
    papplClientHTMLPuts(client, "<p class=\"printer-note\">");
    Text(client, note.why);
    papplClientHTMLPuts(client, "</p>\n");
  }
  const std::string uri = papplPrinterGetDeviceURI(printer) ? papplPrinterGetDeviceURI(printer) : "";
  if (const std::string words = DeviceSnapshot::Describe(uri); !words.empty()) {
    papplClientHTMLPuts(client, "<p class=\"printer-device\">");
    Text(client, words);
    papplClientHTMLPuts(client, "</p>\n");
  }
  papplClientHTMLPuts(client, "<p>Device: <code>");
  Text(client, uri);
  papplClientHTMLPuts(client,
                      "</code></p>\n<table class=\"list\"><thead><tr><th>Job</th><th>Name</th><th>State</th>"
                      "<th>Outcome</th></tr></thead><tbody>\n");
  papplPrinterIterateAllJobs(printer, JobRow, client, 1, 10);
  papplClientHTMLPuts(client, "</tbody></table>\n");
}

void PrinterOption(pappl_printer_t* printer, void* data) {
  auto* client = static_cast<pappl_client_t*>(data);
  papplClientHTMLPrintf(client, "<option value=\"%d\">", papplPrinterGetID(printer));
  Text(client, papplPrinterGetName(printer));
  papplClientHTMLPuts(client, "</option>");
}

void Message(pappl_client_t* client, const std::string& text) {
  papplClientHTMLPuts(client, "<p class=\"message\">");
  Text(client, text);
  papplClientHTMLPuts(client, "</p>\n");
}

void ShowCutters(pappl_client_t* client, Web& web, const std::string& message) {
  if (!papplClientRespond(client, HTTP_STATUS_OK, nullptr, "text/html", 0, 0)) return;
  papplClientHTMLHeader(client, "Cutters", 10);
  papplClientHTMLPuts(client, "<div class=\"content\"><div class=\"row\"><div class=\"col-12\">\n<h1>Cutters</h1>\n");
  if (!message.empty()) Message(client, message);
  papplSystemIteratePrinters(web.system, PrinterSection, client);

  papplClientHTMLPuts(client, "<h2 class=\"title\">Send a job file</h2>\n");
  papplClientHTMLStartForm(client, kUploadPage, true);
  papplClientHTMLPuts(client, "<p><label>Printer: <select name=\"printer\">");
  papplSystemIteratePrinters(web.system, PrinterOption, client);
  papplClientHTMLPuts(client,
                      "</select></label> <input type=\"file\" name=\"job\" required> "
                      "<input type=\"submit\" value=\"Send\"></p><p>HP-GL or GP-GL, sent byte for byte.</p></form>\n");

  papplClientHTMLPuts(client, "<h2 class=\"title\">Add a serial port or a network cutter</h2>\n");
  papplClientHTMLStartForm(client, kAddPage, false);
  papplClientHTMLPuts(client,
                      "<p><label>Name: <input type=\"text\" name=\"name\" required></label> "
                      "<label>Device: <input type=\"text\" name=\"device\" placeholder=\"ttyUSB0 or "
                      "socket://192.168.1.20:9100\" required></label></p>\n<p>Serial line:");
  for (const auto& [option, values] : LineOptionChoices()) {
    papplClientHTMLPrintf(client, " <label>%s <select name=\"%s\">", option.c_str(), option.c_str());
    for (const std::string& value : values) papplClientHTMLPrintf(client, "<option>%s</option>", value.c_str());
    papplClientHTMLPuts(client, "</select></label>");
  }
  papplClientHTMLPuts(client, "</p><p><input type=\"submit\" value=\"Add\"></p></form>\n</div></div></div>\n");
  papplClientHTMLFooter(client);
}

const char* FormValue(int count, cups_option_t* form, const char* name) { return cupsGetOption(name, count, form); }

// The uploaded file goes when the request ends: a copy in the spool folder
// is the job's, removed with the job.
std::string Spool(const char* file, const std::string& stateDir) {
  std::string path = stateDir + "/spool/upload-XXXXXX";
  const int out = mkostemp(path.data(), O_CLOEXEC);
  if (out < 0) return {};
  const int in = open(file, O_RDONLY | O_CLOEXEC);
  bool good = in >= 0;
  char buffer[65536];
  for (ssize_t got; good && (got = read(in, buffer, sizeof buffer)) != 0;)
    good = got > 0 && write(out, buffer, size_t(got)) == got;
  if (in >= 0) close(in);
  good = close(out) == 0 && good;
  if (!good) {
    unlink(path.c_str());
    return {};
  }
  return path;
}

std::string Upload(pappl_client_t* client, Web& web) {
  if (!MayPrint(client)) return "Printing is open on localhost only.";
  cups_option_t* form = nullptr;
  const int count = papplClientGetForm(client, &form);
  std::string result;
  const char* id = FormValue(count, form, "printer");
  const char* file = FormValue(count, form, "job");
  pappl_printer_t* printer = id ? papplSystemFindPrinter(web.system, nullptr, std::atoi(id), nullptr) : nullptr;
  if (!papplClientIsValidForm(client, count, form)) {
    result = "The form was not valid; load the page again.";
  } else if (!printer || !file || !*file) {
    result = "Choose a printer and a job file.";
  } else {
    unsigned char header[512] = {};
    ssize_t got = 0;
    if (const int fd = open(file, O_RDONLY | O_CLOEXEC); fd >= 0) {
      got = read(fd, header, sizeof header);
      close(fd);
    }
    const char* type = TypeForContent(ClassifyFirstBytes(header, got > 0 ? size_t(got) : 0));
    if (!type) {
      result = PictureRefusal();
      unlink(file);
    } else if (const std::string spooled = Spool(file, web.stateDir); spooled.empty()) {
      result = "The job could not be kept for the printer.";
    } else {
      const char* user = papplClientGetUsername(client);
      pappl_job_t* job = papplJobCreateWithFile(printer, user && *user ? user : "web", type, "Uploaded job", 0, nullptr,
                                                spooled.c_str());
      if (!job) unlink(spooled.c_str());
      result = job ? "The job was sent to the printer as job " + std::to_string(papplJobGetID(job)) + "."
                   : "The printer did not take the job.";
    }
  }
  cupsFreeOptions(count, form);
  return result;
}

std::string Add(pappl_client_t* client, Web& web) {
  cups_option_t* form = nullptr;
  const int count = papplClientGetForm(client, &form);
  std::string result;
  if (!papplClientIsValidForm(client, count, form)) {
    result = "The form was not valid; load the page again.";
  } else {
    std::vector<std::pair<std::string, std::string>> line;
    for (const auto& [option, values] : LineOptionChoices()) {
      const char* value = FormValue(count, form, option.c_str());
      line.emplace_back(option, value ? value : "");
    }
    const char* name = FormValue(count, form, "name");
    const char* device = FormValue(count, form, "device");
    std::string error;
    const auto added = ResolveAddedDeviceWith(name ? name : "", device ? device : "", line, error);
    if (!added || !AppendAddedDevice(web.stateDir, *added, error))
      result = "Not added: " + error + ".";
    else
      result = "Added " + added->name + " (" + added->uri + "); its printer appears within seconds.";
  }
  cupsFreeOptions(count, form);
  return result;
}

bool Serve(pappl_client_t* client, void* data) {
  Web& web = *static_cast<Web*>(data);
  const std::string uri = papplClientGetURI(client);
  std::string message;
  if (papplClientGetMethod(client) == HTTP_STATE_POST) {
    if (uri == kAddPage) {
      // Adding printers needs a login, as PAPPL's own pages do.
      if (!papplClientHTMLAuthorize(client)) return true;
      message = Add(client, web);
    } else if (uri == kUploadPage) {
      message = Upload(client, web);
    }
  }
  ShowCutters(client, web, message);
  return true;
}

}  // namespace

void InstallWebPages(pappl_system_t* system, const std::string& stateDir) {
  // PAPPL 1.3's pages crash in their footer without one.
  papplSystemSetFooterHTML(system, "Plotfeed: job files sent to cutting plotters byte for byte.");
  // The pages' settings live as long as the program.
  static Web* web = nullptr;
  delete web;
  web = new Web{system, stateDir};
  for (const char* path : {kCuttersPage, kUploadPage, kAddPage})
    papplSystemAddResourceCallback(system, path, "text/html", Serve, web);
  papplSystemAddLink(system, "Cutters", kCuttersPage, PAPPL_LOPTIONS_NAVIGATION | PAPPL_LOPTIONS_STATUS);
}

}  // namespace printer
