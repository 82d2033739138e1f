// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing of the job in its progress dialog, through the whole program:
// an HP-GL job shows its cuts and its size, the part the cutter has taken
// grows with the bytes and is all of it at the end, and the outcome line
// tells the size; a file the reader does not understand shows no drawing
// and goes as before.
#include "two_cutters_fixture.h"

#include "Files.h"
#include "JobDrawingView.h"
#include "JobLook.h"
#include "ProgressDialog.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace plotfeed::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A zigzag of `points` corners, 100 mm wide and (points - 1) / 4 mm high.
Bytes Zigzag(int points) {
  std::string job = "IN;SP1;PU0,0;PD";
  for (int i = 0; i < points; ++i) {
    job += std::to_string(i % 2 == 0 ? 0 : 4000) + "," + std::to_string(i * 10);
    job += i + 1 < points ? "," : ";";
  }
  job += "PU;SP0;";
  return Bytes(job.begin(), job.end());
}

// The drawing item of a progress dialog as shown; null when it has none.
const DialogItemModel* DrawingItem(const WindowModel& window) {
  for (const DialogItemModel& item : window.items)
    if (item.drawing) return &item;
  return nullptr;
}

std::size_t PointsOf(const platform::screen::ItemDrawing& drawing) {
  std::size_t n = 0;
  for (const auto& line : drawing.lines) n += line.size();
  return n;
}

struct DrawingCase {
  const char* name;
  bool viaSerial;
  int corners;
  const char* size;
};
void PrintTo(const DrawingCase& c, std::ostream* os) { *os << c.name; }

class JobDrawingTest : public TwoCuttersFixture, public ::testing::WithParamInterface<DrawingCase> {
 protected:
  JobDrawingTest() {
    // Slow enough for the drawing to follow the job over several repaints.
    cutter.SetLatency(std::chrono::milliseconds(8));
  }

  // Every part done the dialog showed, in order, and the drawing's points.
  void WatchTheDrawing() {
    user.OnEveryWait([this](ScriptedUser&, long) {
      const WindowModel* window = ProgressWindow();
      if (window == nullptr) return;
      itemCount = window->items.size();
      const DialogItemModel* item = DrawingItem(*window);
      if (item == nullptr) return;
      points = PointsOf(*item->drawing);
      if (done.empty() || done.back() != item->drawingDone) done.push_back(item->drawingDone);
      for (const DialogItemModel& other : window->items)
        if (other.kind == platform::screen::ItemKind::kStaticText && other.text.find(" mm") != std::string::npos)
          sizeText = other.text;
    });
  }

  std::vector<std::size_t> done;
  std::size_t points = 0;
  std::size_t itemCount = 0;
  std::string sizeText;
};

TEST_P(JobDrawingTest, MarksThePartTakenAsTheJobGoes) {
  const DrawingCase& c = GetParam();
  const Bytes bytes = Zigzag(c.corners);
  const std::string path = WriteJobFile("zigzag.plt", bytes);
  StartProgram();
  WatchTheDrawing();
  ASSERT_EQ(SendCommand(c.viaSerial, path), noErr);

  Bytes expected = bytes;
  if (!c.viaSerial) expected.resize((expected.size() + 31) / 32 * 32, 0);
  EXPECT_EQ(Received(c.viaSerial), expected) << "the drawing changed the bytes sent";

  // The dialog as it was last shown, before it went.
  ASSERT_FALSE(user.screen().windowsDisposed().empty());
  const DialogItemModel* last = DrawingItem(user.screen().windowsDisposed().back());
  ASSERT_NE(last, nullptr) << "the dialog showed no drawing";
  if (done.empty() || done.back() != last->drawingDone) done.push_back(last->drawingDone);
  ASSERT_GT(points, 1u) << "the dialog showed no drawing";
  EXPECT_EQ(sizeText, c.size);
  ASSERT_FALSE(done.empty());
  for (std::size_t i = 1; i < done.size(); ++i) EXPECT_GT(done[i], done[i - 1]) << "the part done went back";
  EXPECT_EQ(done.back(), points) << "the whole job went, but not all of its drawing is marked";
  const bool partWay = std::any_of(done.begin(), done.end(), [&](std::size_t n) { return n > 0 && n < points; });
  EXPECT_TRUE(partWay) << "the drawing never showed a part of the job done";
  EXPECT_NE(std::string(app->lastOutcome).find(std::string(", ") + c.size + ") to "), std::string::npos)
      << app->lastOutcome;
}

INSTANTIATE_TEST_SUITE_P(Jobs, JobDrawingTest,
                         ::testing::Values(DrawingCase{"USB", false, 3001, "100 \u00d7 750 mm"},
                                           DrawingCase{"Serial", true, 241, "100 \u00d7 60 mm"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file the reader does not understand: the dialog of the design's items
// only, the file whole at the cutter, the outcome line as before.
TEST_F(JobDrawingTest, AFileNotUnderstoodShowsNoDrawingAndGoesAsBefore) {
  const Bytes bytes = JobBytes(5000);
  const std::string path = WriteJobFile("job.bin", bytes);
  StartProgram();
  WatchTheDrawing();
  ASSERT_EQ(SendCommand(false, path), noErr);
  Bytes expected = bytes;
  expected.resize((expected.size() + 31) / 32 * 32, 0);
  EXPECT_EQ(cutter.Bytes(), expected);
  EXPECT_GT(itemCount, 0u) << "the dialog was never seen";
  EXPECT_TRUE(sizeText.empty()) << sizeText;
  EXPECT_TRUE(done.empty());
  EXPECT_NE(std::string(app->lastOutcome).find("(4.9 KB) to "), std::string::npos) << app->lastOutcome;
}

struct PreviewCase {
  const char* name;
  std::function<std::string()> make;  // the path to preview
  const char* caption;                // "": no preview
};
void PrintTo(const PreviewCase& c, std::ostream* os) { *os << c.name; }

class ChooserPreviewTest : public SendFixture, public ::testing::WithParamInterface<PreviewCase> {};

// The chooser of the Send command offers the preview; asked for a file,
// it gives the drawing and size of a job the reader understands within the
// preview's bytes, and nothing for anything else, at once.
TEST_P(ChooserPreviewTest, ShowsTheDrawingAndSizeOfAJobOnly) {
  const std::string path = GetParam().make();
  StartProgram();
  platform::screen::ChooserPreview shown{nullptr, "not asked"};
  bool offered = false;
  user.WhileNextModalIsOpen([&](ScriptedUser& u) {
    const auto& options = u.screen().choosersShown().back();
    offered = options.allowPreviews && bool(options.preview);
    if (offered) shown = options.preview(path);
  });
  user.CancelChooser();
  FSRef ref;
  EXPECT_EQ(app->DoChooseFile(&ref), userCanceledErr);
  ASSERT_TRUE(offered);
  EXPECT_EQ(shown.caption, GetParam().caption);
  EXPECT_EQ(shown.drawing != nullptr, GetParam().caption[0] != '\0');
}

// Writes `text` to a file of that name in TMPDIR; its path.
std::string Text(const char* name, const std::string& text) {
  const char* dir = std::getenv("TMPDIR");
  const std::string path = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/" + name;
  std::remove(path.c_str());
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

INSTANTIATE_TEST_SUITE_P(
    Files, ChooserPreviewTest,
    ::testing::Values(PreviewCase{"Rectangle",
                                  [] { return Text("rect.plt", "IN;PU0,0;PD4000,0,4000,2000,0,2000,0,0;PU;"); },
                                  "100 \u00d7 50 mm"},
                      PreviewCase{"Pdf", [] { return Text("p.pdf", "%PDF-1.4\n1 0 obj\n"); }, ""},
                      PreviewCase{"NotUnderstood", [] { return Text("notes.txt", "Cut this tomorrow.\n"); }, ""},
                      PreviewCase{"LargerThanThePreviewReads",
                                  [] {
                                    std::string job = "IN;PU0,0;PD";
                                    while (job.size() <= kPreviewLookBounds.maxBytes) job += "4000,2000,0,0,";
                                    return Text("huge.plt", job + "0,0;");
                                  },
                                  ""},
                      PreviewCase{"Fifo",
                                  [] {
                                    const std::string path = Text("fifo.plt", "");
                                    std::remove(path.c_str());  // a FIFO in its place
                                    EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
                                    return path;
                                  },
                                  ""},
                      PreviewCase{"Missing", [] { return std::string("/nonexistent/job.plt"); }, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace plotfeed::testing
