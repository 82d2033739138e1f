// SPDX-License-Identifier: GPL-3.0-or-later
// The hot folder and a file that is plainly no cutter job: moved into
// failed/ with the reason and never sent, while the jobs around it go; with
// --force it is sent as any job.
#include "emulated_usb.h"
#include "watch_fixture.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace watchtest;

const std::string kPdf = "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< /Type /Catalog >>\nendobj\n";

bool Has(const std::string& folder, const std::string& name) {
  const std::vector<std::string> names = Names(folder);
  return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(WatchNoCutterJob, APdfGoesToFailedWithTheReasonAndTheNextJobGoes) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  const std::string folder = MakeFolder("hot");
  WriteFile(folder + "/a-design.pdf", Bytes(kPdf.begin(), kPdf.end()));
  SetAge(folder + "/a-design.pdf", 20);
  const Bytes job = JobBytes(512, 1);
  WriteFile(folder + "/b-job.plt", job);
  SetAge(folder + "/b-job.plt", 10);
  Watch watch({"--watch", folder, "usb:1-1"}, folder);
  ASSERT_TRUE(watch.WaitUntilWatching());
  ASSERT_TRUE(WaitUntil([&] { return Has(folder + "/sent", "b-job.plt"); }));
  const support::ChildRun run = watch.Stop(SIGTERM);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(cutter.Bytes() == job) << "only the job went";
  EXPECT_TRUE(Has(folder + "/failed", "a-design.pdf"));
  EXPECT_EQ(ReadText(folder + "/failed/a-design.pdf.reason")
                .rfind("File \xE2\x80\x9C"
                       "a-design.pdf\xE2\x80\x9D is a PDF document, not a "
                       "cutter job. A cutter takes every byte",
                       0),
            0u)
      << ReadText(folder + "/failed/a-design.pdf.reason");
  EXPECT_EQ(LinesWith(run.out, "refused").size(), 1u) << run.out;
  EXPECT_TRUE(run.err.find("is a PDF document, not a cutter job.") != std::string::npos) << run.err;
}

TEST(WatchNoCutterJob, WithForceItIsSentAsAnyJob) {
  support::EmulatedUsb usb;
  support::EmulatedCutter& cutter = usb.Add(support::RolandCutter());
  const std::string folder = MakeFolder("hot");
  Watch watch({"--force", "--watch", folder, "usb:1-1"}, folder);
  ASSERT_TRUE(watch.WaitUntilWatching());
  WriteFile(folder + "/design.pdf", Bytes(kPdf.begin(), kPdf.end()));
  ASSERT_TRUE(WaitUntil([&] { return Has(folder + "/sent", "design.pdf"); }));
  const support::ChildRun run = watch.Stop(SIGTERM);
  EXPECT_EQ(run.status, 0) << run.err;
  Bytes expected(kPdf.begin(), kPdf.end());
  expected.resize((expected.size() + 31) / 32 * 32, 0);
  EXPECT_TRUE(cutter.Bytes() == expected) << cutter.Bytes().size() << " bytes";
}

}  // namespace
