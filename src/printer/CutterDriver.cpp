// SPDX-License-Identifier: GPL-3.0-or-later
#include "CutterDriver.h"

#include "AddedDevices.h"
#include "Formats.h"
#include "LocalizedText.h"
#include "PrinterSend.h"
#include "PrinterStates.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace printer {
namespace {

// The job's and the printer's messages are kept and shown to every client:
// they are in the program's own language (its locale's).
std::string SizeText(std::uint64_t bytes) {
  char text[48];
  std::snprintf(text, sizeof text, LocalizedText("CutterJobs", "%llu bytes"), static_cast<unsigned long long>(bytes));
  return text;
}

// PAPPL's own formatter knows no %zu: every text goes preformatted.
void JobMessage(pappl_job_t* job, const std::string& text) { papplJobSetMessage(job, "%s", text.c_str()); }

void JobLog(pappl_job_t* job, pappl_loglevel_t level, const std::string& text) {
  papplLogJob(job, level, "%s", text.c_str());
}

// "MFG:Roland;MDL:Test Cutter;" gives "Roland Test Cutter".
std::string MakeAndModel(const char* deviceId) {
  auto value = [&](const char* key) -> std::string {
    if (!deviceId) return {};
    const char* at = std::strstr(deviceId, key);
    if (!at) return {};
    at += std::strlen(key);
    const char* end = std::strchr(at, ';');
    return end ? std::string(at, end) : std::string(at);
  };
  std::string make = value("MFG:"), model = value("MDL:");
  std::string text = make.empty() ? "Cutting plotter" : make;
  if (!model.empty()) text += " " + model;
  return text;
}

// The raster callbacks PAPPL wants of every driver. A cutter cannot cut a
// raster; such jobs are refused before they are accepted, and these only
// stand in case one gets here.
bool RefuseRaster(pappl_job_t* job, pappl_pr_options_t*, pappl_device_t*) {
  JobMessage(job, PictureRefusal());
  return false;
}
bool RefuseRasterPage(pappl_job_t* job, pappl_pr_options_t*, pappl_device_t*, unsigned) {
  JobMessage(job, PictureRefusal());
  return false;
}
bool RefuseRasterLine(pappl_job_t*, pappl_pr_options_t*, pappl_device_t*, unsigned, const unsigned char*) {
  return false;
}

bool PrintFile(pappl_job_t* job, pappl_pr_options_t*, pappl_device_t* device) { return SendJob(job, device); }

// A GP-GL job goes to the cutter as it came, as an HP-GL one does.
bool PassThrough(pappl_job_t* job, pappl_device_t* device, void*) { return SendJob(job, device); }

bool DriverData(pappl_system_t*, const char*, const char*, const char* deviceId, pappl_pr_driver_data_t* data, ipp_t**,
                void*) {
  data->printfile_cb = PrintFile;
  data->rendjob_cb = RefuseRaster;
  data->rendpage_cb = RefuseRasterPage;
  data->rstartjob_cb = RefuseRaster;
  data->rstartpage_cb = RefuseRasterPage;
  data->rwriteline_cb = RefuseRasterLine;
  data->format = kHpglType;
  std::snprintf(data->make_and_model, sizeof data->make_and_model, "%s", MakeAndModel(deviceId).c_str());
  // PAPPL drops a driver whose ppm is 0, or whose defaults are not in its
  // own lists.
  data->ppm = 1;
  data->kind = PAPPL_KIND_ROLL;
  data->color_supported = PAPPL_COLOR_MODE_MONOCHROME;
  data->color_default = PAPPL_COLOR_MODE_MONOCHROME;
  data->raster_types = PAPPL_PWG_RASTER_TYPE_BLACK_1;
  data->sides_supported = PAPPL_SIDES_ONE_SIDED;
  data->sides_default = PAPPL_SIDES_ONE_SIDED;
  data->num_resolution = 1;
  data->x_resolution[0] = data->y_resolution[0] = 1016;  // HP-GL's 40 units a millimetre
  data->x_default = data->y_default = 1016;
  data->num_media = 1;
  data->media[0] = "roll_max_610x50000mm";
  data->num_source = 1;
  data->source[0] = "main-roll";
  data->num_type = 1;
  data->type[0] = "other";
  pappl_media_col_t& media = data->media_default;
  std::snprintf(media.size_name, sizeof media.size_name, "%s", data->media[0]);
  media.size_width = 61000;
  media.size_length = 5000000;
  std::snprintf(media.source, sizeof media.source, "%s", data->source[0]);
  std::snprintf(media.type, sizeof media.type, "%s", data->type[0]);
  data->media_ready[0] = media;
  return true;
}

// Set once, before the system runs.
std::string sStateDir;

pappl_pr_driver_t kDrivers[] = {{kDriverName, "Cutting plotter (HP-GL, GP-GL)", nullptr, nullptr}};

// Tells the printer why its job waits, once for each new reason.
void ShowWaiting(pappl_job_t* job, pappl_printer_t* printer, bool busy, const std::string& why) {
  const int id = papplPrinterGetID(printer);
  PrinterNote note = PrinterStates::Of().Get(id);
  if (note.why != why || note.busy != busy || note.absent == busy) {
    const std::string text = LocalizedText("CutterJobs", "Waiting for the cutter: ") + why;
    JobLog(job, PAPPL_LOGLEVEL_WARN, text);
    JobMessage(job, text);
  }
  note.busy = busy;
  note.absent = !busy;
  note.why = why;
  PrinterStates::Of().Set(id, note);
  papplPrinterSetReasons(printer, busy ? PAPPL_PREASON_OTHER : PAPPL_PREASON_OFFLINE,
                         busy ? PAPPL_PREASON_OFFLINE : PAPPL_PREASON_OTHER);
}

void ClearWaiting(pappl_printer_t* printer) {
  const int id = papplPrinterGetID(printer);
  PrinterNote note = PrinterStates::Of().Get(id);
  const bool had = note.absent || note.busy;
  note.absent = note.busy = false;
  if (had) note.why.clear();
  PrinterStates::Of().Set(id, note);
  if (had) papplPrinterSetReasons(printer, PAPPL_PREASON_NONE, PAPPL_PREASON_OFFLINE | PAPPL_PREASON_OTHER);
}

}  // namespace

void InstallCutterDriver(pappl_system_t* system, const std::string& stateDir) {
  sStateDir = stateDir;
  papplSystemSetPrinterDrivers(system, int(sizeof kDrivers / sizeof kDrivers[0]), kDrivers, nullptr, nullptr,
                               DriverData, nullptr);
  papplSystemAddMIMEFilter(system, kGpglType, kHpglType, PassThrough, nullptr);
}

bool SendJob(pappl_job_t* job, pappl_device_t* device) {
  pappl_printer_t* printer = papplJobGetPrinter(job);
  // Read once: a job under way keeps the line it started with when the
  // settings are changed meanwhile; the next job takes the new ones.
  const std::string uri = CurrentDeviceUri(sStateDir, papplPrinterGetName(printer), papplPrinterGetDeviceURI(printer));
  const char* path = papplJobGetFilename(job);
  SendEvents events;
  events.cancelled = [job] { return papplJobIsCanceled(job); };
  events.waiting = [&](bool busy, const std::string& why) { ShowWaiting(job, printer, busy, why); };
  events.opened = [&] {
    ClearWaiting(printer);
    JobMessage(job, LocalizedText("CutterJobs", "Sending the job to the cutter."));
  };

  SendResult result;
  if (uri.rfind("plotfeed:", 0) == 0) {
    result = SendJobFile(path, uri, events);
  } else {
    // A network cutter: the connection PAPPL opened for the job.
    result = SendJobFileThrough(
        path, [device](const void* bytes, std::size_t size) { return long(papplDeviceWrite(device, bytes, size)); },
        events, LocalizedText("CutterJobs", "Network cutter ") + uri);
    if (result.kind == SendResult::Kind::kCompleted) papplDeviceFlush(device);
  }

  const std::string total = result.total ? LocalizedText("CutterJobs", " of ") + SizeText(*result.total) : "";
  switch (result.kind) {
    case SendResult::Kind::kCompleted:
      JobMessage(job, LocalizedText("CutterJobs", "Sent whole: ") + SizeText(result.sent) + ".");
      JobLog(job, PAPPL_LOGLEVEL_INFO, LocalizedText("CutterJobs", "Sent whole: ") + SizeText(result.sent));
      return true;
    case SendResult::Kind::kCancelled:
      ClearWaiting(printer);
      JobMessage(job, LocalizedText("CutterJobs", "Cancelled after ") + SizeText(result.sent) + total +
                          LocalizedText("CutterJobs", " reached the cutter."));
      JobLog(job, PAPPL_LOGLEVEL_INFO, LocalizedText("CutterJobs", "Cancelled after ") + SizeText(result.sent));
      return true;
    case SendResult::Kind::kNothingSent:
      ClearWaiting(printer);
      JobMessage(job, LocalizedText("CutterJobs", "Not sent: ") + result.message +
                          LocalizedText("CutterJobs", " Nothing reached the cutter."));
      JobLog(job, PAPPL_LOGLEVEL_ERROR, LocalizedText("CutterJobs", "Not sent: ") + result.message);
      return false;
    case SendResult::Kind::kPartSent:
      break;
  }
  // The cutter may hold part of this job: no next job may be cut over it
  // until somebody has cleared the cutter and resumes the printer.
  const std::string text = LocalizedText("CutterJobs", "The job failed after ") + SizeText(result.sent) + total +
                           LocalizedText("CutterJobs", " reached the cutter: ") + result.message +
                           LocalizedText("CutterJobs",
                                         " The cutter may hold part of the job: the printer is paused until the "
                                         "cutter is cleared and the printer is resumed.");
  JobMessage(job, text);
  JobLog(job, PAPPL_LOGLEVEL_ERROR, text);
  const int id = papplPrinterGetID(printer);
  PrinterNote note = PrinterStates::Of().Get(id);
  note.absent = note.busy = false;
  note.holdsPart = true;
  note.why = text;
  PrinterStates::Of().Set(id, note);
  papplPrinterSetReasons(printer, PAPPL_PREASON_OTHER, PAPPL_PREASON_OFFLINE);
  papplPrinterPause(printer);
  return false;
}

}  // namespace printer
