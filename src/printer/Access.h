// SPDX-License-Identifier: GPL-3.0-or-later
// Who may do what. Printing: anyone on localhost; from elsewhere only when
// the program was opened to a network (--listen). Adding or changing
// printers, pausing and resuming: always a login, a user in the admin group
// checked through PAM, over an encrypted connection unless on localhost
// (PAPPL asks for the upgrade before it asks us).
#pragma once

#include <pappl/pappl.h>

#include <string>

namespace printer {

struct AccessRules {
  bool remotePrinting = false;  // --listen given
  std::string pamService;       // the PAM service that checks a login
  std::string adminGroup;       // the group whose members may administer
};

// Sets the admin group and the check on `system`. False when the group does
// not exist (then nobody could administer).
bool InstallAccessRules(pappl_system_t* system, const AccessRules& rules, std::string& error);

// True when `client` may print: on localhost, or anywhere when opened to a
// network.
bool MayPrint(pappl_client_t* client);

// Checks a user name and password through PAM service `service`.
bool CheckLogin(const std::string& service, const std::string& user, const std::string& password);

}  // namespace printer
