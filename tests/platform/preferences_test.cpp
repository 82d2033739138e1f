// SPDX-License-Identifier: GPL-3.0-or-later
// The preferences file: what the reader takes and refuses, the writer's
// round trip and safe replacement, and the CFPreferences calls over it.
#include "CoreFoundation.h"
#include "corefoundation/preferences_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

namespace {

namespace prefs = platform::preferences;

// A file's text and what Parse should make of it. The values are compared only when usable is
// true; a refused file has none.
struct ParseCase {
  const char* name;
  std::string text;
  bool usable;
  prefs::Values values;  // when usable
};
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class PreferencesParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(PreferencesParse, TakesTheWholeFileOrNothing) {
  const ParseCase& c = GetParam();
  const std::optional<prefs::Values> parsed = prefs::Parse(c.text);
  // This has to be fatal: the comparison below dereferences the optional, which must hold a value
  // by then.
  ASSERT_EQ(parsed.has_value(), c.usable);
  if (c.usable) {
    EXPECT_EQ(*parsed, c.values);
  }
}

// One bad line refuses the whole text: "k = 1" followed by "k = 2" gives no values at all, not the
// first or the last one. The smallest number is written as -9223372036854775807LL - 1 because its
// positive counterpart does not fit a long long. "a\x01" and "b" are separate literals because a
// hex escape would otherwise swallow the b. The oversized text is one long comment, so its length,
// one byte over the limit, is what gets it refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, PreferencesParse,
    ::testing::Values(
        ParseCase{"Empty", "", true, {}},
        ParseCase{"CommentsAndBlankLines", "# a comment\n\n   \n# another\n", true, {}},
        ParseCase{"NumbersStringsAndCrLf",
                  "baudRate = 17\r\nserialPort = \"/dev/ttyUSB0\"\nneg=-5\r\n",
                  true,
                  {{"baudRate", SInt64(17)}, {"serialPort", std::string("/dev/ttyUSB0")}, {"neg", SInt64(-5)}}},
        ParseCase{"SpacesAroundTheSign",
                  "baudRate   =   17\n\tserialPort=\"/dev/ttyUSB0\"  \n",
                  true,
                  {{"baudRate", SInt64(17)}, {"serialPort", std::string("/dev/ttyUSB0")}}},
        ParseCase{"Escapes", "a = \"q\\\"b\\\\s\\nn\\tt\\x41\"\n", true, {{"a", std::string("q\"b\\s\nn\ttA")}}},
        ParseCase{"LargestAndSmallestNumbers",
                  "max = 9223372036854775807\nmin = -9223372036854775808\n",
                  true,
                  {{"max", SInt64(9223372036854775807LL)}, {"min", SInt64(-9223372036854775807LL - 1)}}},
        ParseCase{"NoFinalNewline", "k = 1", true, {{"k", SInt64(1)}}},
        ParseCase{"Garbage", "\x01\x02garbage\xff\xfe", false, {}},
        ParseCase{"NoEqualsSign", "baudRate 17\n", false, {}}, ParseCase{"KeyTwice", "k = 1\nk = 2\n", false, {}},
        ParseCase{"KeyStartsWithDigit", "1k = 1\n", false, {}}, ParseCase{"KeyWithSlash", "a/b = 1\n", false, {}},
        ParseCase{"EmptyKey", " = 1\n", false, {}}, ParseCase{"NumberTooLarge", "k = 9223372036854775808\n", false, {}},
        ParseCase{"PlusSign", "k = +1\n", false, {}}, ParseCase{"LeadingZero", "k = 017\n", false, {}},
        ParseCase{"NumberWithTail", "k = 17x\n", false, {}}, ParseCase{"EmptyValue", "k =\n", false, {}},
        ParseCase{"UnclosedString", "k = \"abc\n", false, {}}, ParseCase{"QuoteInside", "k = \"a\"b\"\n", false, {}},
        ParseCase{"UnknownEscape", "k = \"\\q\"\n", false, {}},
        ParseCase{"ShortHexEscape", "k = \"\\x4\"\n", false, {}},
        ParseCase{"EscapedNul", "k = \"a\\x00b\"\n", false, {}},
        ParseCase{"RawControlCharacter",
                  "k = \"a\x01"
                  "b\"\n",
                  false,
                  {}},
        ParseCase{"NotUtf8", "k = \"\xC3\x28\"\n", false, {}},
        ParseCase{"EscapedNotUtf8", "k = \"\\xff\"\n", false, {}},
        ParseCase{"TooLarge", std::string(prefs::kMaxFileSize + 1, '#'), false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PreferencesFile, FormatReadsBackAndLeavesOutWhatCannotBeKept) {
  // The folder name holds a quote, a backslash, a newline, a tab and the control byte 0x7f, so
  // Format has to escape them for Parse to give back the same string.
  const prefs::Values values{{"baudRate", SInt64(17)},
                             {"lastFolder", std::string("/home/u/jobs \"new\"\\\n\t\x7f")},
                             {"negative", SInt64(-1)}};
  EXPECT_EQ(prefs::Parse(prefs::Format(values)), values);

  prefs::Values withBad = values;
  // Parse refuses a key with a space and a string that is not UTF-8, and it refuses the whole file
  // with them. Format therefore has to drop these two entries, or the three good ones would be
  // lost on the next read.
  withBad["bad key"] = SInt64(1);
  withBad["notText"] = std::string("\xff");
  EXPECT_EQ(prefs::Parse(prefs::Format(withBad)), values);
}

// Points XDG_CONFIG_HOME at a folder under TMPDIR, so that the code under test finds the same
// settings file as Path(). TMPDIR must be set, since its value goes straight into a std::string.
// The folder name is fixed and the fixture does not remove it, so each test needs a fresh TMPDIR:
// one of them, for example, expects that no settings file exists yet.
class PreferencesOnDisk : public ::testing::Test {
 protected:
  PreferencesOnDisk() : config(std::string(std::getenv("TMPDIR")) + "/prefs-config") {
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  }
  std::string Path() const { return config + "/plotfeed/settings"; }
  // Writes the bytes directly, without prefs::Write, so that a test can plant a damaged file. The
  // stream is a temporary, so the file is flushed and closed before the function returns.
  void WriteText(const std::string& text) {
    std::filesystem::create_directories(config + "/plotfeed");
    std::ofstream(Path(), std::ios::binary) << text;
  }
  std::string ReadText() const {
    std::ifstream in(Path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string config;
};

struct PathCase {
  const char* name;
  const char* xdg;   // nullptr: unset
  const char* home;  // nullptr: unset
  const char* application;
  std::optional<std::string> path;
};
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class PreferencesPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(PreferencesPath, FollowsTheBaseDirectoryRules) {
  const PathCase& c = GetParam();
  // The environment has to be in place before FilePath is called. The changes last for the rest of
  // the process, so each case sets or unsets both variables itself.
  if (c.xdg)
    setenv("XDG_CONFIG_HOME", c.xdg, 1);
  else
    unsetenv("XDG_CONFIG_HOME");
  if (c.home)
    setenv("HOME", c.home, 1);
  else
    unsetenv("HOME");
  const std::optional<std::string> path = prefs::FilePath(c.application);
  if (!c.home && !c.path) {
    EXPECT_FALSE(path.has_value());
  } else if (!c.home) {
    // From the password database: somewhere under an absolute folder.
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(path->front(), '/');
  } else {
    // Both sides are optionals, so this also covers the refused names: an expected nullopt matches
    // only a missing path.
    EXPECT_EQ(path, c.path);
  }
}

// XDG_CONFIG_HOME counts only when it is an absolute path. Unset, empty or relative, as with
// "rel/config", it gives way to .config under HOME. The application name has to be a single folder
// name, so an empty one, ".." and one with a slash give no path.
INSTANTIATE_TEST_SUITE_P(
    Environments, PreferencesPath,
    ::testing::Values(PathCase{"XdgSet", "/x/config", "/home/u", "plotfeed", "/x/config/plotfeed/settings"},
                      PathCase{"XdgUnset", nullptr, "/home/u", "plotfeed", "/home/u/.config/plotfeed/settings"},
                      PathCase{"XdgEmpty", "", "/home/u", "plotfeed", "/home/u/.config/plotfeed/settings"},
                      PathCase{"XdgRelative", "rel/config", "/home/u", "plotfeed", "/home/u/.config/plotfeed/settings"},
                      PathCase{"ApplicationWithSlash", "/x", "/home/u", "../evil", std::nullopt},
                      PathCase{"ApplicationDotDot", "/x", "/home/u", "..", std::nullopt},
                      PathCase{"ApplicationEmpty", "/x", "/home/u", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferencesOnDisk, WriteMakesThePrivateFolderAndReplacesTheFileWhole) {
  const prefs::Values values{{"baudRate", SInt64(17)}};
  // Neither the configuration folder nor the one inside it has been made by the test, so Write has
  // to create them.
  ASSERT_TRUE(prefs::Write(Path(), values));
  EXPECT_EQ(prefs::Read(Path()), values);
  struct stat info {};
  ASSERT_EQ(stat(Path().c_str(), &info), 0);
  // The mask drops the file type bits. 0600 lets only the owner read and write the file, and 0700
  // below keeps the folder to the owner as well.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(stat((config + "/plotfeed").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  // A damaged file is replaced, and no temporary file is left beside it.
  WriteText("garbage\n");
  ASSERT_TRUE(prefs::Write(Path(), {{"k", SInt64(2)}}));
  // Only the new value is there: Write stores exactly the values it is given and merges nothing
  // from the old file.
  EXPECT_EQ(prefs::Read(Path()), (prefs::Values{{"k", SInt64(2)}}));
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(config + "/plotfeed")) {
    // Uses the loop variable, which is needed only for counting, so that the compiler does not
    // warn about it.
    static_cast<void>(entry);
    ++files;
  }
  EXPECT_EQ(files, 1);
}

// The rename fails (a non-empty folder holds the file's name): what was there
// stays, and the temporary file goes.
TEST_F(PreferencesOnDisk, WriteFailureLeavesWhatWasThereAndNoTemporaryFile) {
  std::filesystem::create_directories(Path());
  std::ofstream(Path() + "/kept") << "x";
  EXPECT_FALSE(prefs::Write(Path(), {{"k", SInt64(2)}}));
  EXPECT_TRUE(std::filesystem::exists(Path() + "/kept"));
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(config + "/plotfeed")) {
    static_cast<void>(entry);
    ++entries;
  }
  // The one entry is the folder that holds the file's name. The iterator does not go down into it,
  // so "kept" is not counted.
  EXPECT_EQ(entries, 1);
}

TEST_F(PreferencesOnDisk, ReadRefusesWhatIsNotAFileOfUsableSize) {
  std::filesystem::create_directories(config + "/plotfeed");
  EXPECT_FALSE(prefs::Read(Path()).has_value());  // absent
  // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here, so
  // a reader without a guard would hang the test.
  ASSERT_EQ(mkfifo(Path().c_str(), 0600), 0);
  EXPECT_FALSE(prefs::Read(Path()).has_value());  // a FIFO: refused at once, never waited on
  // The FIFO has to go first, because the folder takes the same name.
  std::filesystem::remove(Path());
  std::filesystem::create_directory(Path());
  EXPECT_FALSE(prefs::Read(Path()).has_value());  // a folder
}

TEST_F(PreferencesOnDisk, CFPreferencesKeepValuesUntilSynchronizeWritesThem) {
  CFStringRef app = CFSTR("plotfeed");
  CFStringRef key = CFSTR("baudRate");
  long rate = 17;
  CFNumberRef number = CFNumberCreate(kCFAllocatorDefault, kCFNumberLongType, &rate);
  CFPreferencesSetAppValue(key, number, app);
  // The number came from a Create call, so the test owns it. Releasing it before the synchronize
  // shows that the pending value does not depend on the caller's reference.
  CFRelease(number);
  EXPECT_FALSE(std::filesystem::exists(Path()));
  ASSERT_TRUE(CFPreferencesAppSynchronize(app));
  EXPECT_EQ(prefs::Read(Path()), (prefs::Values{{"baudRate", SInt64(17)}}));

  // With nothing pending, synchronizing reads the file again: a damaged one
  // gives no values, and the next change replaces it.
  WriteText("\x01garbage");
  // Synchronizing reports success even though the file cannot be used; the damage shows only as
  // missing values.
  ASSERT_TRUE(CFPreferencesAppSynchronize(app));
  EXPECT_EQ(CFPreferencesCopyAppValue(key, app), nullptr);
  CFPreferencesSetAppValue(CFSTR("serialPort"), CFSTR("/dev/ttyUSB1"), app);
  ASSERT_TRUE(CFPreferencesAppSynchronize(app));
  // baudRate is gone: the reread above dropped it from memory, so only the value set since then is
  // written.
  EXPECT_EQ(prefs::Read(Path()), (prefs::Values{{"serialPort", std::string("/dev/ttyUSB1")}}));

  CFPropertyListRef port = CFPreferencesCopyAppValue(CFSTR("serialPort"), app);
  ASSERT_NE(port, nullptr);
  EXPECT_TRUE(CFEqual(port, CFSTR("/dev/ttyUSB1")));
  // Copy hands over a reference that the caller must release, unlike the CFSTR constants used as
  // names and values here.
  CFRelease(port);

  // An application name that would leave the folder is refused.
  EXPECT_FALSE(CFPreferencesAppSynchronize(CFSTR("../plotfeed")));
}

}  // namespace
