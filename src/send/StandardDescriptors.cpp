// SPDX-License-Identifier: GPL-3.0-or-later
#include "StandardDescriptors.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>

namespace send {

MissingDescriptors OpenStandardDescriptors() {
  bool missing[3] = {};
  for (int fd = 0; fd < 3; ++fd) {
    if (fcntl(fd, F_GETFD) != -1) continue;
    missing[fd] = true;
    // The lowest free number is the missing one. The call goes to the kernel
    // itself: a library put in front of open() (a preload) may open a file
    // of its own first, which would then take the number.
    const long opened = syscall(SYS_openat, AT_FDCWD, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened != fd) _exit(EXIT_FAILURE);  // nothing safe to run on
  }
  return {missing[0], missing[1], missing[2]};
}

}  // namespace send
