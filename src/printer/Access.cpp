// SPDX-License-Identifier: GPL-3.0-or-later
#include "Access.h"

#include "FormatCheck.h"
#include "LocalizedText.h"

#include <grp.h>
#include <pwd.h>
#include <security/pam_appl.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace printer {
namespace {

struct Credentials {
  const char* user;
  const char* password;
};

// Answers PAM's prompts with the user name and the password.
int Converse(int count, const pam_message** messages, pam_response** responses, void* data) {
  const auto* credentials = static_cast<const Credentials*>(data);
  auto* replies = static_cast<pam_response*>(std::calloc(size_t(count), sizeof(pam_response)));
  if (!replies) return PAM_CONV_ERR;
  for (int i = 0; i < count; ++i) {
    replies[i].resp_retcode = PAM_SUCCESS;
    if (messages[i]->msg_style == PAM_PROMPT_ECHO_ON) replies[i].resp = strdup(credentials->user);
    if (messages[i]->msg_style == PAM_PROMPT_ECHO_OFF) replies[i].resp = strdup(credentials->password);
  }
  *responses = replies;
  return PAM_SUCCESS;
}

bool InGroup(const std::string& user, gid_t group) {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwnam_r(user.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return false;
  if (found->pw_gid == group) return true;
  int count = 256;
  std::vector<gid_t> groups(static_cast<size_t>(count));
  if (getgrouplist(user.c_str(), found->pw_gid, groups.data(), &count) < 0) return false;
  for (int i = 0; i < count; ++i)
    if (groups[size_t(i)] == group) return true;
  return false;
}

const AccessRules* sRules = nullptr;
gid_t sAdminGid = gid_t(-1);

http_status_t Authorize(pappl_client_t* client, const char* group, gid_t, void*) {
  http_t* http = papplClientGetHTTP(client);
  const bool local = httpAddrLocalhost(httpGetAddress(http)) != 0;
  // The print group is none: printing, which localhost may always do.
  if (!group || !*group) {
    if (!local && !sRules->remotePrinting) return HTTP_STATUS_FORBIDDEN;
    // As a print server takes it from a client it lets print without a
    // login: the name the request gives, so that its sender may follow and
    // cancel the jobs it sent under that name.
    ipp_attribute_t* name = ippFindAttribute(papplClientGetRequest(client), "requesting-user-name", IPP_TAG_NAME);
    const char* user = name ? ippGetString(name, 0, nullptr) : nullptr;
    const char* known = papplClientGetUsername(client);
    if (user && *user && (!known || !*known)) papplClientSetUsername(client, user);
    RefusePictures(client);
    return HTTP_STATUS_CONTINUE;
  }
  const char* authorization = httpGetField(http, HTTP_FIELD_AUTHORIZATION);
  if (!authorization || std::strncmp(authorization, "Basic ", 6) != 0) return HTTP_STATUS_UNAUTHORIZED;
  authorization += 6;
  while (*authorization == ' ') ++authorization;
  char decoded[512];
  int length = int(sizeof decoded);
  httpDecode64_2(decoded, &length, authorization);
  char* colon = std::strchr(decoded, ':');
  if (!colon) return HTTP_STATUS_BAD_REQUEST;
  *colon = '\0';
  const std::string user = decoded, password = colon + 1;
  std::memset(decoded, 0, sizeof decoded);
  if (!CheckLogin(sRules->pamService, user, password)) {
    papplLogClient(client, PAPPL_LOGLEVEL_INFO, LocalizedText("CutterAccess", "Login of \"%s\" refused."),
                   user.c_str());
    return HTTP_STATUS_UNAUTHORIZED;
  }
  if (!InGroup(user, sAdminGid)) {
    papplLogClient(client, PAPPL_LOGLEVEL_INFO, LocalizedText("CutterAccess", "\"%s\" is not in the group \"%s\"."),
                   user.c_str(), sRules->adminGroup.c_str());
    return HTTP_STATUS_FORBIDDEN;
  }
  papplClientSetUsername(client, user.c_str());
  return HTTP_STATUS_CONTINUE;
}

}  // namespace

bool MayPrint(pappl_client_t* client) {
  return (sRules && sRules->remotePrinting) || httpAddrLocalhost(httpGetAddress(papplClientGetHTTP(client))) != 0;
}

bool CheckLogin(const std::string& service, const std::string& user, const std::string& password) {
  Credentials credentials{user.c_str(), password.c_str()};
  const pam_conv conversation{Converse, &credentials};
  pam_handle_t* handle = nullptr;
  int result = pam_start(service.c_str(), user.c_str(), &conversation, &handle);
  if (result == PAM_SUCCESS) result = pam_authenticate(handle, PAM_SILENT | PAM_DISALLOW_NULL_AUTHTOK);
  if (result == PAM_SUCCESS) result = pam_acct_mgmt(handle, PAM_SILENT);
  if (handle) pam_end(handle, result);
  return result == PAM_SUCCESS;
}

bool InstallAccessRules(pappl_system_t* system, const AccessRules& rules, std::string& error) {
  const group* found = getgrnam(rules.adminGroup.c_str());
  if (!found) {
    error = "there is no group \"" + rules.adminGroup + "\" (--admin-group)";
    return false;
  }
  sAdminGid = found->gr_gid;
  sRules = new AccessRules(rules);
  papplSystemSetAdminGroup(system, rules.adminGroup.c_str());
  papplSystemSetAuthCallback(system, "Basic", Authorize, nullptr);
  return true;
}

}  // namespace printer
