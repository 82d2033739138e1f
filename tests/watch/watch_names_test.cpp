// SPDX-License-Identifier: GPL-3.0-or-later
// Anyone who can write into the hot folder names its jobs: the watcher's
// log (often read on a terminal, through journalctl) and its reasons show
// each name with its controls written out, and the job itself is sent and
// moved under its real name.
#include "emulated_serial.h"
#include "emulated_usb.h"
#include "watch_fixture.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace watchtest;

struct HostileName {
  std::string file;
  std::string shown;
};

const HostileName kNames[] = {
    {"a-title\x1B]0;owned\x07.plt", "a-title\\x1B]0;owned\\x07.plt"},
    {"b-csi\xC2\x9B"
     "2J.plt",
     "b-csi\\u009B2J.plt"},
    {"c-raw\x9B"
     "2J.plt",
     "c-raw\\x9B2J.plt"},
    {"d-invoice\xE2\x80\xAE"
     "fdp.plt",
     "d-invoice\\u202Efdp.plt"},
    // A name that would forge a log line of its own.
    {"e-line\n2027-01-04T09:00:00+0000 sent 512 0.1s forged.plt",
     "e-line\\x0A2027-01-04T09:00:00+0000 sent 512 0.1s forged.plt"},
};

bool HasRawControl(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte < 0x20 && byte != '\n') || byte == 0x7F || byte == 0x9B) return true;
    if (text.compare(i, 2, "\xC2\x9B") == 0 || text.compare(i, 3, "\xE2\x80\xAE") == 0) return true;
  }
  return false;
}

TEST(WatchNames, TheLogAndTheReasonsWriteOutWhatANameCouldSteer) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  const std::string folder = MakeFolder("hot");
  std::vector<Bytes> jobs;
  int age = 100;
  for (const HostileName& name : kNames) {
    jobs.push_back(JobBytes(512, unsigned(jobs.size() + 1)));
    WriteFile(folder + "/" + name.file, jobs.back());
    SetAge(folder + "/" + name.file, age--);
  }
  const std::string empty = "f-empty\x1B[2J.plt";
  WriteFile(folder + "/" + empty, {});
  SetAge(folder + "/" + empty, age);

  Watch watch({"--watch", folder, "usb:1-1"}, folder);
  ASSERT_TRUE(watch.WaitUntilWatching());
  const bool allSent = WaitUntil([&] { return Names(folder + "/sent").size() == std::size(kNames); });
  const support::ChildRun run = watch.Stop(SIGTERM);
  ASSERT_TRUE(allSent) << run.out << run.err;
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(cutter.Bytes() == Joined(jobs));

  const std::vector<std::string> sent = LinesWith(run.out, "sent");
  ASSERT_EQ(sent.size(), std::size(kNames)) << run.out;
  for (size_t i = 0; i < sent.size(); ++i) {
    const std::string& line = sent[i];
    EXPECT_EQ(line.substr(line.size() - kNames[i].shown.size() - 1), " " + kNames[i].shown) << line;
  }
  EXPECT_FALSE(HasRawControl(run.out)) << run.out;
  EXPECT_FALSE(HasRawControl(run.err)) << run.err;
  std::vector<std::string> moved;
  for (const HostileName& name : kNames) moved.push_back(name.file);
  std::sort(moved.begin(), moved.end());
  EXPECT_EQ(Names(folder + "/sent"), moved) << "moved under their own names";
  EXPECT_EQ(ReadText(folder + "/failed/" + empty + ".reason"),
            "File \xE2\x80\x9C"
            "f-empty\\x1B[2J.plt\xE2\x80\x9D is empty: nothing was sent.\n");
}

// The folder and the port are named by whoever set the watch up, and the
// log is read on a terminal all the same: the "watching" line writes their
// controls and overrides out, while the watch uses them as they are.
TEST(WatchNames, TheWatchingLineWritesOutTheFolderAndThePortItNames) {
  const std::string portName =
      "ttyUSB\x1B[2J\x7F"
      "4";
  support::EmulatedSerialPort port(support::SerialPortKind::kUsbSerial, portName);
  const std::string folderName =
      "hot\x1B]0;owned\x07\xE2\x80\xAE"
      "dir";
  const std::string folder = MakeFolder(folderName);
  const Bytes job = JobBytes(512, 1);
  WriteFile(folder + "/job.plt", job);

  Watch watch({"--watch", folder, portName}, folder);
  ASSERT_TRUE(watch.WaitUntilWatching());
  std::vector<unsigned char> got;
  const bool sent = WaitUntil([&] {
    for (unsigned char byte : port.ReceiveAvailable()) got.push_back(byte);
    return got.size() >= job.size() && Names(folder + "/sent").size() == 1;
  });
  const support::ChildRun run = watch.Stop(SIGTERM);
  ASSERT_TRUE(sent) << run.out << run.err;
  EXPECT_TRUE(got == std::vector<unsigned char>(job.begin(), job.end()));

  const std::vector<std::string> watching = LinesWith(run.out, "watching");
  ASSERT_EQ(watching.size(), 1u) << run.out;
  const std::string shownFolder =
      folder.substr(0, folder.size() - folderName.size()) + "hot\\x1B]0;owned\\x07\\u202Edir";
  EXPECT_TRUE(watching[0].ends_with(" watching " + shownFolder + " for ttyUSB\\x1B[2J\\x7F4")) << watching[0];
  EXPECT_FALSE(HasRawControl(run.out)) << run.out;
}

}  // namespace
