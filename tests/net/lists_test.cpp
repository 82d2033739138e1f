// SPDX-License-Identifier: GPL-3.0-or-later
// The device lists of the send programs where the network's part of them,
// the Avahi daemon, is absent or stuck. (Tests here send no multicast: a
// daemon that announces a cutter is not started.)
#include "child_run.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct ListCase {
  const char* name;
  bool busAnswersNever;  // else: no bus at all
  const char* program;
  std::vector<std::string> args;
  friend void PrintTo(const ListCase& row, std::ostream* out) { *out << row.name; }
};

class NetList : public testing::TestWithParam<ListCase> {};

// Without the Avahi daemon the lists have no network cutter, say nothing
// about it and do not wait for it; a bus that takes the connection and then
// never answers costs the browse's limit and no more.
TEST_P(NetList, WithoutTheDaemonListsNoNetworkCutterAndDoesNotHang) {
  const char* tmp = std::getenv("TMPDIR");
  const std::string socketPath = std::string(tmp ? tmp : "/tmp") + "/bus.socket";
  std::optional<support::ChildRun> run;
  int bus = -1;
  if (GetParam().busAnswersNever) {
    bus = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(bind(bus, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(bus, 4), 0);
  }
  support::ChildOptions options;
  options.environment = {{"DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + socketPath}};
  options.limit = 20s;
  std::vector<std::string> argv = {GetParam().program};
  argv.insert(argv.end(), GetParam().args.begin(), GetParam().args.end());
  const auto started = Clock::now();
  run = support::RunChild(argv, options);
  const auto took = Clock::now() - started;
  if (bus >= 0) close(bus);
  ASSERT_TRUE(run->finished);
  EXPECT_EQ(run->status, 0) << run->err;
  EXPECT_LT(took, GetParam().busAnswersNever ? 5s : 1s);
  EXPECT_FALSE(Has(run->out, " net ")) << run->out;
  EXPECT_FALSE(Has(run->out, "network ")) << run->out;
  EXPECT_FALSE(Has(run->err, "vahi")) << run->err;
}

INSTANTIATE_TEST_SUITE_P(Cases, NetList,
                         testing::Values(ListCase{"SenderWithoutBus", false, PLOTFEED_SEND, {"--list"}},
                                         ListCase{"SenderWithAStuckBus", true, PLOTFEED_SEND, {"--list"}},
                                         ListCase{"BackendWithoutBus", false, PLOTFEED_BACKEND, {}},
                                         ListCase{"BackendWithAStuckBus", true, PLOTFEED_BACKEND, {}}),
                         [](const testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

}  // namespace
