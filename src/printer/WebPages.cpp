// SPDX-License-Identifier: GPL-3.0-or-later
#include "WebPages.h"

#include "Access.h"
#include "AddedDevices.h"
#include "DeviceList.h"
#include "Formats.h"
#include "LocalizedText.h"
#include "PrinterStates.h"
#include "RequestLanguage.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <list>
#include <optional>
#include <string>
#include <vector>

namespace printer {
namespace {

constexpr const char* kCuttersPage = "/plotfeed";
constexpr const char* kUploadPage = "/plotfeed/upload";
constexpr const char* kAddPage = "/plotfeed/add";
constexpr const char* kChangePage = "/plotfeed/change";

struct Web {
  pappl_system_t* system;
  std::string stateDir;
  std::list<std::string> strings;  // PAPPL keeps pointers to them
};

// One request for a page, and the language it is answered in: the one the
// browser asks for where the program has it. The page's text goes through
// PAPPL's formatter, which knows no %zu: only %s of escaped text here.
class Page {
 public:
  explicit Page(pappl_client_t* client) : client_(client) {
    const char* asked = httpGetField(papplClientGetHTTP(client), HTTP_FIELD_ACCEPT_LANGUAGE);
    if (const auto language = LanguageForAcceptLanguage(asked ? asked : "")) language_ = *language;
  }
  pappl_client_t* client() const { return client_; }
  // The language's name for LocalizedTextIn: nullptr for the program's own.
  const char* language() const { return language_.empty() ? nullptr : language_.c_str(); }
  // A text of ours, marked with LocalizableText under the page's context.
  const char* Say(const char* text) const { return LocalizedTextIn(language(), "CuttersPage", text); }
  void Text(const std::string& text) const { papplClientHTMLEscape(client_, text.c_str(), text.size()); }
  void Html(const char* html) const { papplClientHTMLPuts(client_, html); }
  // A text of ours, translated, escaped.
  void Words(const char* text) const { Text(Say(text)); }

 private:
  pappl_client_t* client_;
  std::string language_;
};

const char* StateWord(ipp_pstate_t state) {
  switch (state) {
    case IPP_PSTATE_IDLE:
      return LocalizableText("CuttersPage", "idle");
    case IPP_PSTATE_PROCESSING:
      return LocalizableText("CuttersPage", "sending a job");
    default:
      return LocalizableText("CuttersPage", "paused");
  }
}

// The job state's key, for the row's class, which stays the same in every
// language.
const char* JobStateKey(ipp_jstate_t state) {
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

const char* JobStateWord(ipp_jstate_t state) {
  switch (state) {
    case IPP_JSTATE_PENDING:
      return LocalizableText("CuttersPage", "pending");
    case IPP_JSTATE_HELD:
      return LocalizableText("CuttersPage", "held");
    case IPP_JSTATE_PROCESSING:
      return LocalizableText("CuttersPage", "sending");
    case IPP_JSTATE_STOPPED:
      return LocalizableText("CuttersPage", "stopped");
    case IPP_JSTATE_CANCELED:
      return LocalizableText("CuttersPage", "cancelled");
    case IPP_JSTATE_ABORTED:
      return LocalizableText("CuttersPage", "aborted");
    default:
      return LocalizableText("CuttersPage", "completed");
  }
}

std::string ReasonWords(const Page& page, pappl_preason_t reasons) {
  std::string words;
  if (reasons & PAPPL_PREASON_OFFLINE) words += std::string(page.Say(LocalizableText("CuttersPage", "offline"))) + " ";
  if (reasons & PAPPL_PREASON_OTHER) words += std::string(page.Say(LocalizableText("CuttersPage", "other"))) + " ";
  return words.empty() ? page.Say(LocalizableText("CuttersPage", "none")) : words.substr(0, words.size() - 1);
}

void JobRow(pappl_job_t* job, void* data) {
  const Page& page = *static_cast<const Page*>(data);
  papplClientHTMLPrintf(page.client(), "<tr><td>%d</td><td>", papplJobGetID(job));
  page.Text(papplJobGetName(job) ? papplJobGetName(job) : "");
  papplClientHTMLPrintf(page.client(), "</td><td class=\"job-%s\">", JobStateKey(papplJobGetState(job)));
  page.Words(JobStateWord(papplJobGetState(job)));
  page.Html("</td><td>");
  page.Text(papplJobGetMessage(job) ? papplJobGetMessage(job) : "");
  page.Html("</td></tr>\n");
}

// A line setting's name on the form, and its values that are words, marked
// for the catalogue; the rest (numbers, "rtscts") read the same everywhere.
const char* LineOptionLabel(const std::string& option) {
  if (option == "baud") return LocalizableText("CuttersPage", "baud");
  if (option == "data-bits") return LocalizableText("CuttersPage", "data-bits");
  if (option == "parity") return LocalizableText("CuttersPage", "parity");
  if (option == "stop-bits") return LocalizableText("CuttersPage", "stop-bits");
  if (option == "handshake") return LocalizableText("CuttersPage", "handshake");
  return option.c_str();
}

const char* LineValueWord(const std::string& value) {
  if (value == "none") return LocalizableText("CuttersPage", "none");
  if (value == "odd") return LocalizableText("CuttersPage", "odd");
  if (value == "even") return LocalizableText("CuttersPage", "even");
  return value.c_str();
}

// An attribute's value in the page's language ("Send" on the button).
void Attribute(const Page& page, const char* name, const char* text) {
  papplClientHTMLPrintf(page.client(), " %s=\"", name);
  page.Words(text);
  page.Html("\"");
}

// The line settings' choices, each with `current` (option to value)
// selected: the form sends them by the names and values of the command line
// and the device URIs; a person reads them in the page's language.
void LineChoices(const Page& page, const std::vector<std::pair<std::string, std::string>>& current) {
  for (const auto& [option, values] : LineOptionChoices()) {
    std::string chosen;
    for (const auto& [name, value] : current)
      if (name == option) chosen = value;
    page.Html(" <label>");
    page.Words(LineOptionLabel(option));
    papplClientHTMLPrintf(page.client(), " <select name=\"%s\">", option.c_str());
    for (const std::string& value : values) {
      const char* shown = page.Say(LineValueWord(value));
      const char* selected = value == chosen ? " selected" : "";
      if (value == shown)
        papplClientHTMLPrintf(page.client(), "<option%s>%s</option>", selected, value.c_str());
      else
        papplClientHTMLPrintf(page.client(), "<option value=\"%s\"%s>%s</option>", value.c_str(), selected, shown);
    }
    page.Html("</select></label>");
  }
}

struct Section {
  const Page& page;
  Web& web;
};

// A serial port added by name: its line as the file has it now, which may
// differ from the URI the printer was made with. Nothing for any other.
std::optional<AddedDevice> ChangeableLine(Web& web, pappl_printer_t* printer) {
  const char* uri = papplPrinterGetDeviceURI(printer);
  auto added = FindAddedDevice(web.stateDir, papplPrinterGetName(printer));
  if (!added || !SameSerialPort(added->uri, uri ? uri : "")) return std::nullopt;
  return added;
}

void ChangeForm(const Page& page, pappl_printer_t* printer, const AddedDevice& added) {
  papplClientHTMLStartForm(page.client(), kChangePage, false);
  papplClientHTMLPrintf(page.client(), "<input type=\"hidden\" name=\"printer\" value=\"%d\"><p class=\"line\">",
                        papplPrinterGetID(printer));
  page.Words(LocalizableText("CuttersPage", "Serial line:"));
  LineChoices(page, LineOptionsOf(added.uri));
  page.Html(" <input type=\"submit\"");
  Attribute(page, "value", LocalizableText("CuttersPage", "Change"));
  page.Html("></p></form>\n");
}

void PrinterSection(pappl_printer_t* printer, void* data) {
  const Section& section = *static_cast<const Section*>(data);
  const Page& page = section.page;
  const std::optional<AddedDevice> line = ChangeableLine(section.web, printer);
  const PrinterNote note = PrinterStates::Of().Get(papplPrinterGetID(printer));
  char path[256];
  papplPrinterGetPath(printer, nullptr, path, sizeof path);
  papplClientHTMLPrintf(page.client(), "<h2 class=\"title\"><a href=\"%s/\">", path);
  page.Text(papplPrinterGetName(printer));
  page.Html("</a></h2>\n<p class=\"printer-state\">");
  // "State: idle. Reasons: none."
  page.Words(LocalizableText("CuttersPage", "State: "));
  page.Words(StateWord(papplPrinterGetState(printer)));
  page.Words(LocalizableText("CuttersPage", ". Reasons: "));
  page.Text(ReasonWords(page, papplPrinterGetReasons(printer)));
  page.Html(".</p>\n");
  if (!note.why.empty()) {
    page.Html("<p class=\"printer-note\">");
    page.Text(note.why);
    page.Html("</p>\n");
  }
  const std::string uri = line ? line->uri : papplPrinterGetDeviceURI(printer) ? papplPrinterGetDeviceURI(printer) : "";
  if (const std::string words = DeviceSnapshot::Describe(uri, page.language()); !words.empty()) {
    page.Html("<p class=\"printer-device\">");
    page.Text(words);
    page.Html("</p>\n");
  }
  page.Html("<p>");
  page.Words(LocalizableText("CuttersPage", "Device: "));
  page.Html("<code>");
  page.Text(uri);
  page.Html("</code></p>\n");
  if (line) ChangeForm(page, printer, *line);
  page.Html("<table class=\"list\"><thead><tr><th>");
  page.Words(LocalizableText("CuttersPage", "Job"));
  page.Html("</th><th>");
  page.Words(LocalizableText("CuttersPage", "Name"));
  page.Html("</th><th>");
  page.Words(LocalizableText("CuttersPage", "State"));
  page.Html("</th><th>");
  page.Words(LocalizableText("CuttersPage", "Outcome"));
  page.Html("</th></tr></thead><tbody>\n");
  papplPrinterIterateAllJobs(printer, JobRow, const_cast<Page*>(&page), 1, 10);
  page.Html("</tbody></table>\n");
}

void PrinterOption(pappl_printer_t* printer, void* data) {
  const Page& page = *static_cast<const Page*>(data);
  papplClientHTMLPrintf(page.client(), "<option value=\"%d\">", papplPrinterGetID(printer));
  page.Text(papplPrinterGetName(printer));
  page.Html("</option>");
}

void Message(const Page& page, const std::string& text) {
  page.Html("<p class=\"message\">");
  page.Text(text);
  page.Html("</p>\n");
}

void ShowCutters(const Page& page, Web& web, const std::string& message) {
  pappl_client_t* client = page.client();
  if (!papplClientRespond(client, HTTP_STATUS_OK, nullptr, "text/html", 0, 0)) return;
  const char* title = page.Say(LocalizableText("CuttersPage", "Cutters"));
  papplClientHTMLHeader(client, title, 10);
  page.Html("<div class=\"content\"><div class=\"row\"><div class=\"col-12\">\n<h1>");
  page.Text(title);
  page.Html("</h1>\n");
  if (!message.empty()) Message(page, message);
  Section section{page, web};
  papplSystemIteratePrinters(web.system, PrinterSection, &section);

  page.Html("<h2 class=\"title\">");
  page.Words(LocalizableText("CuttersPage", "Send a job file"));
  page.Html("</h2>\n");
  papplClientHTMLStartForm(client, kUploadPage, true);
  page.Html("<p><label>");
  page.Words(LocalizableText("CuttersPage", "Printer: "));
  page.Html("<select name=\"printer\">");
  papplSystemIteratePrinters(web.system, PrinterOption, const_cast<Page*>(&page));
  page.Html("</select></label> <input type=\"file\" name=\"job\" required> <input type=\"submit\"");
  Attribute(page, "value", LocalizableText("CuttersPage", "Send"));
  page.Html("></p><p>");
  page.Words(LocalizableText("CuttersPage", "HP-GL or GP-GL, sent byte for byte."));
  page.Html("</p></form>\n");

  page.Html("<h2 class=\"title\">");
  page.Words(LocalizableText("CuttersPage", "Add a serial port or a network cutter"));
  page.Html("</h2>\n");
  papplClientHTMLStartForm(client, kAddPage, false);
  page.Html("<p><label>");
  page.Words(LocalizableText("CuttersPage", "Name: "));
  page.Html("<input type=\"text\" name=\"name\" required></label> <label>");
  page.Words(LocalizableText("CuttersPage", "Device: "));
  page.Html("<input type=\"text\" name=\"device\"");
  Attribute(page, "placeholder", LocalizableText("CuttersPage", "ttyUSB0 or socket://192.168.1.20:9100"));
  page.Html(" required></label></p>\n<p>");
  page.Words(LocalizableText("CuttersPage", "Serial line:"));
  LineChoices(page, {});
  page.Html("</p><p><input type=\"submit\"");
  Attribute(page, "value", LocalizableText("CuttersPage", "Add"));
  page.Html("></p></form>\n</div></div></div>\n");
  papplClientHTMLFooter(client);
}

const char* FormValue(int count, cups_option_t* form, const char* name) { return cupsGetOption(name, count, form); }

// The line settings a form sent, by option name (empty: not sent).
std::vector<std::pair<std::string, std::string>> FormLine(int count, cups_option_t* form) {
  std::vector<std::pair<std::string, std::string>> line;
  for (const auto& [option, values] : LineOptionChoices()) {
    const char* value = FormValue(count, form, option.c_str());
    line.emplace_back(option, value ? value : "");
  }
  return line;
}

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

std::string Upload(const Page& page, Web& web) {
  pappl_client_t* client = page.client();
  if (!MayPrint(client)) return page.Say(LocalizableText("CuttersPage", "Printing is open on localhost only."));
  cups_option_t* form = nullptr;
  const int count = papplClientGetForm(client, &form);
  std::string result;
  const char* id = FormValue(count, form, "printer");
  const char* file = FormValue(count, form, "job");
  pappl_printer_t* printer = id ? papplSystemFindPrinter(web.system, nullptr, std::atoi(id), nullptr) : nullptr;
  if (!papplClientIsValidForm(client, count, form)) {
    result = page.Say(LocalizableText("CuttersPage", "The form was not valid; load the page again."));
  } else if (!printer || !file || !*file) {
    result = page.Say(LocalizableText("CuttersPage", "Choose a printer and a job file."));
  } else {
    unsigned char header[512] = {};
    ssize_t got = 0;
    if (const int fd = open(file, O_RDONLY | O_CLOEXEC); fd >= 0) {
      got = read(fd, header, sizeof header);
      close(fd);
    }
    const char* type = TypeForContent(ClassifyFirstBytes(header, got > 0 ? size_t(got) : 0));
    if (!type) {
      result = PictureRefusal(page.language());
      unlink(file);
    } else if (const std::string spooled = Spool(file, web.stateDir); spooled.empty()) {
      result = page.Say(LocalizableText("CuttersPage", "The job could not be kept for the printer."));
    } else {
      const char* user = papplClientGetUsername(client);
      // The job is named in the language of whoever sent it.
      pappl_job_t* job =
          papplJobCreateWithFile(printer, user && *user ? user : "web", type,
                                 page.Say(LocalizableText("CuttersPage", "Uploaded job")), 0, nullptr, spooled.c_str());
      if (!job) unlink(spooled.c_str());
      result = job ? page.Say(LocalizableText("CuttersPage", "The job was sent to the printer as job ")) +
                         std::to_string(papplJobGetID(job)) + "."
                   : page.Say(LocalizableText("CuttersPage", "The printer did not take the job."));
    }
  }
  cupsFreeOptions(count, form);
  return result;
}

std::string Add(const Page& page, Web& web) {
  pappl_client_t* client = page.client();
  cups_option_t* form = nullptr;
  const int count = papplClientGetForm(client, &form);
  std::string result;
  if (!papplClientIsValidForm(client, count, form)) {
    result = page.Say(LocalizableText("CuttersPage", "The form was not valid; load the page again."));
  } else {
    const auto line = FormLine(count, form);
    const char* name = FormValue(count, form, "name");
    const char* device = FormValue(count, form, "device");
    std::string error;
    const auto added = ResolveAddedDeviceWith(name ? name : "", device ? device : "", line, error);
    if (!added || !AppendAddedDevice(web.stateDir, *added, error))
      result = page.Say(LocalizableText("CuttersPage", "Not added: ")) + error + ".";
    else
      result = page.Say(LocalizableText("CuttersPage", "Added ")) + added->name + " (" + added->uri +
               page.Say(LocalizableText("CuttersPage", "); its printer appears within seconds."));
  }
  cupsFreeOptions(count, form);
  return result;
}

std::string Change(const Page& page, Web& web) {
  pappl_client_t* client = page.client();
  cups_option_t* form = nullptr;
  const int count = papplClientGetForm(client, &form);
  std::string result;
  const char* id = FormValue(count, form, "printer");
  pappl_printer_t* printer = id ? papplSystemFindPrinter(web.system, nullptr, std::atoi(id), nullptr) : nullptr;
  const std::optional<AddedDevice> added = printer ? ChangeableLine(web, printer) : std::nullopt;
  if (!papplClientIsValidForm(client, count, form)) {
    result = page.Say(LocalizableText("CuttersPage", "The form was not valid; load the page again."));
  } else if (!added) {
    result = page.Say(LocalizableText("CuttersPage", "Only a serial port added by name has a line to change."));
  } else {
    const auto line = FormLine(count, form);
    std::string error;
    const auto uri = ChangedLineUri(added->uri, line, error);
    if (!uri || !ChangeAddedDevice(web.stateDir, added->name, *uri, error)) {
      result = page.Say(LocalizableText("CuttersPage", "Not changed: ")) + error + ".";
    } else {
      // The job being sent keeps the line it was started with.
      result = page.Say(LocalizableText("CuttersPage", "Changed ")) + added->name +
               page.Say(LocalizableText("CuttersPage", ": the next job is sent with these settings."));
      if (papplPrinterGetState(printer) == IPP_PSTATE_PROCESSING)
        result += page.Say(LocalizableText("CuttersPage", " The job under way keeps the settings it started with."));
    }
  }
  cupsFreeOptions(count, form);
  return result;
}

bool Serve(pappl_client_t* client, void* data) {
  Web& web = *static_cast<Web*>(data);
  const Page page(client);
  const std::string uri = papplClientGetURI(client);
  std::string message;
  if (papplClientGetMethod(client) == HTTP_STATE_POST) {
    if (uri == kAddPage) {
      // Adding printers needs a login, as PAPPL's own pages do.
      if (!papplClientHTMLAuthorize(client)) return true;
      message = Add(page, web);
    } else if (uri == kChangePage) {
      // As adding: a login in the admin group.
      if (!papplClientHTMLAuthorize(client)) return true;
      message = Change(page, web);
    } else if (uri == kUploadPage) {
      message = Upload(page, web);
    }
  }
  ShowCutters(page, web, message);
  return true;
}

// Our texts that PAPPL shows itself (the link to our page), in PAPPL's
// strings format for each language the program is translated to: PAPPL
// gives them in the language it answers a browser in.
std::string StringsIn(const char* language, std::initializer_list<const char*> texts) {
  auto quoted = [](const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
      if (c == '"' || c == '\\') out += '\\';
      out += c == '\n' ? ' ' : c;
    }
    return out + "\"";
  };
  std::string strings;
  for (const char* text : texts)
    strings += quoted(text) + " = " + quoted(LocalizedTextIn(language, "CuttersPage", text)) + ";\n";
  return strings;
}

}  // namespace

void InstallWebPages(pappl_system_t* system, const std::string& stateDir) {
  // PAPPL 1.3's pages crash in their footer without one.
  const char* footer = LocalizableText("CuttersPage", "Plotfeed: job files sent to cutting plotters byte for byte.");
  papplSystemSetFooterHTML(system, footer);
  const char* link = LocalizableText("CuttersPage", "Cutters");
  // The pages' settings and PAPPL's strings live as long as the program.
  static Web* web = nullptr;
  delete web;
  web = new Web{system, stateDir, {}};
  for (int i = 0; const char* language = TranslatedLanguage(i); ++i) {
    web->strings.push_back(StringsIn(language, {link, footer}));
    papplSystemAddStringsData(system, ("/plotfeed/" + std::string(language) + ".strings").c_str(), language,
                              web->strings.back().c_str());
  }
  for (const char* path : {kCuttersPage, kUploadPage, kAddPage, kChangePage})
    papplSystemAddResourceCallback(system, path, "text/html", Serve, web);
  papplSystemAddLink(system, link, kCuttersPage, PAPPL_LOPTIONS_NAVIGATION | PAPPL_LOPTIONS_STATUS);
}

}  // namespace printer
