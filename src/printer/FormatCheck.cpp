// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormatCheck.h"

#include "Formats.h"

namespace printer {
namespace {

bool CheckOperation(pappl_client_t* client, void*) {
  const ipp_op_t operation = papplClientGetOperation(client);
  if (operation != IPP_OP_PRINT_JOB && operation != IPP_OP_SEND_DOCUMENT && operation != IPP_OP_VALIDATE_JOB &&
      operation != IPP_OP_VALIDATE_DOCUMENT && operation != IPP_OP_PRINT_URI && operation != IPP_OP_SEND_URI)
    return false;
  ipp_attribute_t* format = ippFindAttribute(papplClientGetRequest(client), "document-format", IPP_TAG_ZERO);
  const char* type = format ? ippGetString(format, 0, nullptr) : nullptr;
  if (!type || !IsPictureFormat(type)) return false;
  papplLogClient(client, PAPPL_LOGLEVEL_INFO, "Refused a job of format %s: not a cutter's language.", type);
  ipp_t* response =
      papplClientRespondIPP(client, IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED, "%s", PictureRefusal());
  ipp_attribute_t* unsupported =
      ippAddString(response, IPP_TAG_UNSUPPORTED_GROUP, IPP_TAG_MIMETYPE, "document-format", nullptr, type);
  (void)unsupported;
  return true;
}

const char* TypeFromFirstBytes(const unsigned char* header, size_t size, void*) {
  return TypeForContent(ClassifyFirstBytes(header, size));
}

}  // namespace

void InstallFormatCheck(pappl_system_t* system) {
  papplSystemSetOperationCallback(system, CheckOperation, nullptr);
  papplSystemSetMIMECallback(system, TypeFromFirstBytes, nullptr);
}

}  // namespace printer
