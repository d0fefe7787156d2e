// The headless runner: the real program's command line, exit statuses and
// outputs, and the screenshot of a known screen read back from its PNG.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/files.h"
#include "platform/console.h"
#include "platform/raster.h"
#include "platform/runtime.h"
#include "pngfile/pngfile.h"
#include "test_files.h"
#include "test_keys.h"
#include "test_machine.h"

namespace {

using testing_support::ReadFile;
using testing_support::RunResult;
using testing_support::WriteFile;
using Scratch = testing_support::ScratchDir;

// Drives the real binary through its command line and checks exit status, standard output,
// standard error and the files it leaves in a scratch directory. Tests that compare message text
// go through RunTarvelInEnglish, which fixes the locale. The screenshot tests work in process
// instead: they draw on a TestMachine or take a blank frame, write it with
// frontend::WriteScreenshot and read the PNG back as palette indexes. Key scripts are built from
// item names, so they follow the form's rows.
RunResult RunTarvel(const Scratch& scratch, const std::string& args,
                    const std::string& input = "") {
  return testing_support::RunBinary(TARVEL_BINARY, scratch, args, input);
}

// The messages in English, as an English locale gets them (the locale test
// has them in Japanese too).
RunResult RunTarvelInEnglish(const Scratch& scratch, const std::string& args,
                             const std::string& input = "") {
  return testing_support::RunBinary(TARVEL_BINARY, scratch, args, input, "LANG=en_US.UTF-8");
}

TEST(CommandLine, StatusesAndOneLineMessages) {
  struct Case {
    const char* args;
    int status;
    std::string inErr;  // part of the one-line message (empty: no message)
  };
  // Status 2 is a command line refused before the run, 1 a run whose requested output could not be
  // produced, and 0 a finished run. The dates test the edges of the calendar: 29 February is
  // refused in 2021 but accepted in 2000, a leap year, and hour 24 and a year before 1980 are
  // refused.
  const Case cases[] = {
      {"--bogus", 2, "unknown option '--bogus'"},
      {"-xy", 2, "unknown option '-x'"},
      {"--headless=yes", 2, "option '--headless' takes no value"},
      {"--headless --exact=1", 2, "option '--exact' takes no value"},
      {"--headless --exact", 0, ""},
      {"--headless extra", 2, "unexpected argument 'extra'"},
      {"--headless --keys", 2, "option '--keys' needs a value"},
      {"--keys a", 2, "need --headless"},
      {"--csv c.csv", 2, "need --headless"},
      {"--headless --keys a --keys-file k", 2, "cannot be used together"},
      {"--headless --keys '<Foo>'", 2, "key script, character 1: unknown key name <Foo>"},
      {"--headless --keys 'ab<Enter'", 2, "character 3: '<' without a closing '>'"},
      {"--headless --keys '<Wait soon>'", 2, "<Wait N> needs a whole number"},
      {"--headless --keys-file missing.txt", 2, "cannot read keys file 'missing.txt'"},
      {"--headless --keys-file .", 2, "cannot read keys file '.'"},
      {"--headless --clock 2020-13-01T00:00:00", 2, "bad --clock '2020-13-01T00:00:00'"},
      {"--headless --clock 2021-02-29T12:00:00", 2, "bad --clock"},
      {"--headless --clock 2020-+1-01T00:00:00", 2, "bad --clock"},
      {"--headless --clock 2020-01-01T24:00:00", 2, "bad --clock"},
      {"--headless --clock 2020-01-01", 2, "bad --clock"},
      {"--headless --clock 1979-12-31T23:59:59", 2, "bad --clock"},
      {"--headless --scale 2", 2, "--scale needs the window"},
      {"--headless --lang fr", 2, "bad --lang 'fr': expected ja or en"},
      {"--headless --lang", 2, "option '--lang' needs a value"},
      {"--lang EN", 2, "bad --lang 'EN'"},
      {"--headless --lang en", 0, ""},
      {"--headless --printer ''", 2, "--printer needs"},
      {"--headless --printer pdf:", 2, "--printer pdf: needs a file name"},
      {"--headless --paper a5", 2, "bad --paper 'a5': expected a4 or letter"},
      {"--headless --paper", 2, "option '--paper' needs a value"},
      {"--headless --paper Letter --printer lp:", 0, ""},
      {"--headless --paper A4 --printer pdf:p.pdf", 0, ""},
      {"--headless --screenshot /nonexistent-dir/x.png", 1,
       "cannot write /nonexistent-dir/x.png: No such file or directory"},
      {"--headless --text /nonexistent-dir/x.txt", 1,
       "cannot write /nonexistent-dir/x.txt: No such file or directory"},
      {"--headless --csv c.csv", 1, "no curves drawn yet (choose Draw first)"},
      {"--headless --clock 2000-02-29T23:59:59", 0, ""},
      {"--headless", 0, ""},
  };
  Scratch scratch;
  for (const Case& c : cases) {
    const RunResult r = RunTarvelInEnglish(scratch, c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
    // Messages belong on standard error, so standard output stays empty whatever the status.
    EXPECT_EQ(r.out, "") << c.args;
    // An empty inErr demands complete silence, not merely that no particular text is found.
    if (c.inErr.empty()) {
      EXPECT_EQ(r.err, "") << c.args;
    } else {
      EXPECT_NE(r.err.find(c.inErr), std::string::npos) << c.args << "\n" << r.err;
      // Searching backwards from position 0 can match only at the start, so this is a prefix test.
      EXPECT_EQ(r.err.rfind("tarvel: ", 0), 0u) << c.args << "\n" << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << "\n" << r.err;
    }
  }
}

// An overlong form or a surrogate in a keys file is no UTF-8 text: refused
// as such, before the run, not as a character Shift-JIS cannot type.
TEST(CommandLine, AKeyScriptWithAnOverlongFormOrASurrogateIsNotUtf8) {
  Scratch scratch;
  // F0 must be followed by at least 90 in UTF-8, so F0 83 is an overlong form, and ED A0 80 would
  // encode the surrogate U+D800. The letters a and b are characters 1 and 2, which puts the error
  // at character 3.
  for (const std::string& bytes :
       {std::string("ab\xF0\x83\x83\x83"), std::string("ab\xED\xA0\x80")}) {
    const RunResult r = RunTarvelInEnglish(scratch, "--headless --keys-file -", bytes);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.err, "tarvel: key script, character 3: not UTF-8 text\n");
  }
}

TEST(CommandLine, HelpAndVersion) {
  Scratch scratch;
  // Help that was asked for is regular output: it goes to standard output with status 0, and
  // standard error stays empty.
  const RunResult help = RunTarvel(scratch, "--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: tarvel", 0), 0u);
  EXPECT_NE(help.out.find("--headless"), std::string::npos);
  EXPECT_EQ(help.err, "");
  const RunResult version = RunTarvel(scratch, "--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "tarvel 1.0.0\n");
  EXPECT_EQ(version.err, "");
}

// From the memo to Quit, with a line break on the way.
const std::string kQuitKeys = tarveld::KeysTo(tarveld::Item::draw) + "\n" +
                              tarveld::KeysTo(tarveld::Item::draw, tarveld::Item::quit) + "<Enter>";

TEST(CommandLine, KeysFileFromStandardInput) {
  Scratch scratch;
  // Keys typed after Quit are left over and counted: that shows the script
  // was read, with its line breaks ignored.
  RunResult r =
      RunTarvelInEnglish(scratch, "--headless --keys-file -", std::string(kQuitKeys) + "a\nb\n");
  EXPECT_EQ(r.status, 0);
  // Only a and b are counted, although a line break follows each of them. Unread keys bring a
  // message but leave the status at 0.
  EXPECT_EQ(r.err, "tarvel: the program ended with 2 scripted key(s) unread\n");
  // Line breaks are not typed, but they do count in the reported position: x is 1, the break 2 and
  // the '<' 3.
  r = RunTarvelInEnglish(scratch, "--headless --keys-file -", "x\n<Nope>");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "tarvel: key script, character 3: unknown key name <Nope>\n");
  // The same script from a file, found by a relative name because the binary runs in the scratch
  // directory. The last key has no line break after it and is still counted.
  WriteFile(scratch.Path("keys.txt"), std::string(kQuitKeys) + "1\n2\n3");
  r = RunTarvelInEnglish(scratch, "--headless --keys-file keys.txt");
  EXPECT_EQ(r.err, "tarvel: the program ended with 3 scripted key(s) unread\n");
}

TEST(CommandLine, OutputsAreWrittenWhenTheRunEnds) {
  Scratch scratch;
  const RunResult r =
      RunTarvel(scratch,
                "--headless --clock 1993-05-12T10:20:00 --screenshot shot.png --text screen.txt");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string text = ReadFile(scratch.Path("screen.txt"));
  // Every row ends in a line break, blank rows too, so the count is the number of rows on the
  // screen.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 30);
  EXPECT_EQ(text.rfind("C-R 回路に正弦波のかけら印加  '93-05-12 10:20\n\n*memo\n", 0), 0u) << text;
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
  std::string error;
  // The reader returns one palette index per pixel, not a colour, so the checks below compare with
  // 0, 7 and 14.
  ASSERT_TRUE(pngfile::ReadPalettePng(scratch.Path("shot.png"), width, height, pixels, error))
      << error;
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  // The form's text is grey and its marker yellow; nothing else is drawn.
  for (std::uint8_t p : pixels) ASSERT_TRUE(p == 0 || p == 7 || p == 14) << int(p);
  // The loop above would also accept a wholly black picture; this requires the marker to be there.
  EXPECT_TRUE(std::any_of(pixels.begin(), pixels.end(), [](std::uint8_t p) { return p == 14; }));
  // One output failing does not keep the other from being written.
  const RunResult bad = RunTarvel(
      scratch,
      "--headless --clock 1993-05-12T10:20:00 --screenshot /nonexistent-dir/x.png --text t2.txt");
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("/nonexistent-dir/x.png"), std::string::npos) << bad.err;
  // The clock is the same as in the first run and neither has a key script, so the two texts must
  // be identical.
  EXPECT_EQ(ReadFile(scratch.Path("t2.txt")), text);
}

// The longest wait a script can ask for moves the clock by as much (the
// head line after the Draw shows it), and the run still ends: a program that
// only polls for keys meanwhile costs no time of its own.
TEST(VirtualTime, TheLongestWaitMovesTheClockByItsWholeLength) {
  Scratch scratch;
  const RunResult r = RunTarvel(scratch,
                                "--headless --clock 2026-12-20T09:00:00 --text t.txt --keys "
                                "'<Wait 4294967295>" +
                                    testing_support::Keys("{draw}<Enter>") + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  // 4294967.295 s is 49 days 17:02:47.
  const std::string text = ReadFile(scratch.Path("t.txt"));
  // 09:00:00 plus 17:02:47 is 02:02:47 on the next day. 49 days after 20 December is 7 February,
  // so the clock reads 8 February 1927 + 100 years, shown as '27-02-08 02:02.
  EXPECT_NE(text.substr(0, text.find('\n')).find("'27-02-08 02:02"), std::string::npos) << text;
  EXPECT_NE(text.find("f/fc=6.28"), std::string::npos) << "the Draw ran after the wait";
}

TEST(Screenshot, IsThePaletteImageOfTheFramebuffer) {
  Scratch scratch;
  // The platform calls below draw into this machine's frame, so it has to exist before the
  // graphics mode is set.
  testing_support::TestMachine tm;
  ASSERT_TRUE(platform::SetGraphicsMode(platform::kModeGraphics));
  // Each colour gets a slanted line in a strip of its own, 40 pixels wide, and 16 strips fill the
  // 640 columns. Colour 15 runs from x 600 on the bottom row to x 639 on row 300.
  for (int colour = 0; colour < 16; ++colour) {
    platform::DrawLine(colour * 40, 479, colour * 40 + 39, 300, colour);
  }
  // A single pixel in the top right corner tells a mirrored or upside-down picture from a right
  // one.
  platform::PlotPixel(639, 0, 15);
  // The escape sequence moves the cursor to row 2, column 3. The length of 12 is its six bytes
  // plus the six letters.
  platform::WriteText(platform::ConstText("\x1b[2;3fTarvel", 12));
  const std::string path = scratch.Path("known.png");
  std::string error;
  ASSERT_TRUE(frontend::WriteScreenshot(path, tm.machine.frame, error)) << error;

  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
  std::vector<platform::Rgb> palette;
  ASSERT_TRUE(pngfile::ReadPalettePng(path, width, height, pixels, error, &palette)) << error;
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  // Fatal, because the loop below indexes 16 entries.
  ASSERT_EQ(palette.size(), 16u);
  // The standard 16-colour VGA palette. Colour 6 is brown, with its green at 55 rather than the AA
  // that the pattern of the other dark colours would give.
  const platform::Rgb vga[16] = {{0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00},
                                 {0x00, 0xAA, 0xAA}, {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA},
                                 {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA}, {0x55, 0x55, 0x55},
                                 {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
                                 {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55},
                                 {0xFF, 0xFF, 0xFF}};
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(palette[i].r, vga[i].r) << i;
    EXPECT_EQ(palette[i].g, vga[i].g) << i;
    EXPECT_EQ(palette[i].b, vga[i].b) << i;
  }
  // std::equal takes its length from the first range alone, so with unequal sizes it could read
  // past the end of the frame.
  ASSERT_EQ(pixels.size(), tm.machine.frame.size());
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), tm.machine.frame.begin()));
  // Pixels are stored row by row from the top, 640 to a row, so index 639 is the corner pixel. The
  // next check looks at x 600 on row 479, where the line of colour 15 starts.
  EXPECT_EQ(pixels[639], 15);
  EXPECT_EQ(pixels[479 * 640 + 15 * 40], 15);
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 7) > 20, true) << "the console text";
}

TEST(Screenshot, FailuresNameTheFile) {
  Scratch scratch;
  const std::vector<std::uint8_t> frame(640 * 480, 0);
  std::string error;
  EXPECT_FALSE(frontend::WriteScreenshot("/nonexistent-dir/x.png", frame, error));
  EXPECT_EQ(error, "cannot write /nonexistent-dir/x.png: No such file or directory");
  // A span of 100 bytes is not a full frame of 640 by 480. It must be refused with an error that
  // names the file, even though the directory is writable.
  EXPECT_FALSE(
      frontend::WriteScreenshot(scratch.Path("short.png"), std::span(frame).first(100), error));
  EXPECT_NE(error.find("short.png"), std::string::npos);

  WriteFile(scratch.Path("not.png"), "plain text, not an image");
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
  // A file that exists but is no PNG and a file that does not exist both return false, and the
  // error text tells them apart.
  EXPECT_FALSE(pngfile::ReadPalettePng(scratch.Path("not.png"), width, height, pixels, error));
  EXPECT_EQ(error.rfind("cannot read " + scratch.Path("not.png") + ": ", 0), 0u) << error;
  EXPECT_FALSE(pngfile::ReadPalettePng(scratch.Path("none.png"), width, height, pixels, error));
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

}  // namespace
