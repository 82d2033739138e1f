// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormatCheck.h"

#include "Formats.h"
#include "LocalizedText.h"

#include <strings.h>

#include <cstring>
#include <string>

namespace printer {
namespace {

const char* TypeFromFirstBytes(const unsigned char* header, size_t size, void*) {
  const char* type = TypeForContent(ClassifyFirstBytes(header, size));
  // A picture PAPPL did not type itself: named so that no callback takes it.
  return type ? type : "application/pdf";
}

}  // namespace

void RefusePictures(pappl_client_t* client) {
  const ipp_op_t operation = papplClientGetOperation(client);
  if (operation != IPP_OP_PRINT_JOB && operation != IPP_OP_SEND_DOCUMENT && operation != IPP_OP_VALIDATE_JOB) return;
  ipp_t* request = papplClientGetRequest(client);
  ipp_attribute_t* format = ippFindAttribute(request, "document-format", IPP_TAG_MIMETYPE);
  const char* type = format ? ippGetString(format, 0, nullptr) : nullptr;
  // MIME types are the same in any case, and CUPS sends them in lower case;
  // PAPPL compares them as they are.
  for (const char* known : {kHpglType, kGpglType})
    if (type && strcasecmp(type, known) == 0 && std::strcmp(type, known) != 0) {
      ippSetString(request, &format, 0, known);
      type = known;
    }
  std::string named = type ? type : kOctetStreamType;
  bool picture = IsPictureFormat(named);
  if (!picture && named == kOctetStreamType && operation != IPP_OP_VALIDATE_JOB) {
    // The job's first bytes, left for PAPPL to read after us.
    unsigned char header[64] = {};
    const ssize_t got = httpPeek(papplClientGetHTTP(client), reinterpret_cast<char*>(header), sizeof header);
    picture = got > 0 && ClassifyFirstBytes(header, size_t(got)) == Content::kPicture;
  }
  if (!picture) return;
  papplLogClient(client, PAPPL_LOGLEVEL_INFO,
                 LocalizedText("CutterFormats", "Refused a job of format %s: not a cutter's language."), named.c_str());
  // The reason in the language of the request, as IPP has a status message.
  const char* language =
      ippGetString(ippFindAttribute(request, "attributes-natural-language", IPP_TAG_LANGUAGE), 0, nullptr);
  ipp_t* response = papplClientRespondIPP(client, IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED, "%s",
                                          PictureRefusal(language ? language : "en"));
  if (format) {
    ipp_attribute_t* unsupported = ippCopyAttribute(response, format, 0);
    ippSetGroupTag(response, &unsupported, IPP_TAG_UNSUPPORTED_GROUP);
  }
}

void InstallFormatCheck(pappl_system_t* system) { papplSystemSetMIMECallback(system, TypeFromFirstBytes, nullptr); }

}  // namespace printer
