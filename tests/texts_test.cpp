// The screen's texts in both languages: each fits its slot, an English
// screen holds no Japanese character and every text of it ends inside its
// slot, the Japanese screen is the one it always was, and a refused value
// is said on standard error in the run's language while the screen shows
// nothing of it.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/items.h"
#include "app/sjis.h"
#include "app/texts.h"
#include "escp/escp.h"
#include "platform/encoding.h"
#include "pngfile/pngfile.h"
#include "test_files.h"
#include "test_machine.h"

namespace {

using app::Language;
using tarveld::Item;
using tarveld::KeysTo;
using testing_support::Sjis;

// The code serves both as the value of --lang in RunIn and as the language's name in failure
// messages.
const char* Name(Language language) { return texts::LanguageOf(language).code; }

// Every language of the registry.
std::vector<Language> AllLanguages() {
  std::vector<Language> all;
  // The cast relies on the enumerators counting up from 0 in step with the registry, so a language
  // added to one must be added to the other.
  for (std::size_t i = 0; i < texts::Languages().size(); ++i)
    all.push_back(static_cast<Language>(i));
  return all;
}

TEST(Texts, EveryEntryOfEveryLanguageFitsItsSlot) {
  for (const Language language : AllLanguages()) {
    // Problem describes what is wrong with an entry and is empty for a good one, so a failure
    // prints the reason beside the entry's number and text.
    for (std::size_t i = 0; i < texts::kCount; ++i) {
      const auto id = static_cast<texts::Id>(i);
      EXPECT_EQ(texts::Problem(language, id), "")
          << Name(language) << " entry " << i << ": \"" << texts::Table(language)[i].utf8 << '"';
    }
    for (const tarveld::Parameter& p : tarveld::kParameters)
      EXPECT_EQ(texts::ParameterProblem(language, p), "") << Name(language) << " " << p.name;
  }
}

TEST(LanguageRegistry, CodesNamesAndTheTextsSharedByAllLanguages) {
  // This must hold before the loop, because AllLanguages makes its enumerators from the registry's
  // size.
  ASSERT_EQ(texts::Languages().size(), app::kLanguageCount);
  for (const Language language : AllLanguages()) {
    const texts::LanguageEntry& entry = texts::LanguageOf(language);
    EXPECT_EQ(texts::FindLanguage(entry.code), language) << entry.code;
    EXPECT_NE(std::string(entry.ownName), "") << entry.code;
  }
  EXPECT_EQ(texts::LanguageOf(Language::ja).ownName, std::string("日本語"));
  EXPECT_EQ(texts::LanguageOf(Language::en).ownName, std::string("English"));
  // The lookup takes exact codes: no other case, no locale name such as en_US, no prefix and no
  // empty string.
  for (const char* code : {"", "JA", "en_US", "e", "fr"})
    EXPECT_FALSE(texts::FindLanguage(code)) << code;
  EXPECT_EQ(texts::LanguageCodes(), "ja or en");
  // A text written once is every language's.
  for (const texts::Id id : {texts::Id::labelDraw, texts::Id::tauLabel, texts::Id::hardCopyUsage}) {
    // Compared as strings, so the test asks for equal text and not for one shared pointer.
    const std::string ja = texts::Table(Language::ja)[static_cast<std::size_t>(id)].utf8;
    EXPECT_EQ(texts::Table(Language::en)[static_cast<std::size_t>(id)].utf8, ja);
  }
}

TEST(LanguageRegistry, EveryLanguageHasEveryPageWordOnce) {
  // The Japanese page words are the reference. As a set they hide a repeated key, which the counts
  // below catch for Japanese too.
  std::set<std::string> keys;
  for (const texts::PageText& t : texts::LanguageOf(Language::ja).page) keys.insert(t.key);
  for (const Language language : AllLanguages()) {
    std::map<std::string, int> seen;
    for (const texts::PageText& t : texts::LanguageOf(language).page) {
      ++seen[t.key];
      EXPECT_NE(std::string(t.utf8), "") << Name(language) << " " << t.key;
    }
    // Looking up a missing key inserts it with a count of 0, so it fails here. After this loop
    // seen holds all the reference keys, and a larger size below can then come only from extra
    // words.
    for (const std::string& key : keys) EXPECT_EQ(seen[key], 1) << Name(language) << " " << key;
    EXPECT_EQ(seen.size(), keys.size()) << Name(language) << " has words the others lack";
  }
  EXPECT_EQ(texts::PageWord(Language::en, "loading"), "Loading…");
  EXPECT_EQ(texts::PageWord(Language::ja, "loading"), "読み込み中…");
  EXPECT_EQ(texts::PageWord(Language::ja, "csv"), "CSV");  // shared
}

TEST(Texts, ATextTooLongForItsPlaceIsCaughtNotCutSilently) {
  char four[4];
  // The text takes 8 bytes in Shift-JIS, two for each kanji and four for [ms], so four bytes hold
  // just the two kanji.
  EXPECT_FALSE(app::SetSjis("周期[ms]", four));
  // The cut text fills the array and leaves no terminator, so the length is given explicitly.
  EXPECT_EQ(std::string(four, 4), Sjis("周期"));
  char exact[4];
  // Two bytes for the kanji, one for the letter and one for the terminator make exactly 4; the
  // next case is likewise 8 + 1.
  EXPECT_TRUE(app::SetSjis("周a", exact));
  char room[9];
  EXPECT_TRUE(app::SetSjis("周期[ms]", room));
  EXPECT_EQ(std::string(room), Sjis("周期[ms]"));
}

// ---- The real program ----

struct Screen {
  int status = -1;
  std::string err;
  std::vector<std::string> rows;  // Shift-JIS, so that a byte is a column
  std::vector<std::uint8_t> png;
};

// Runs the program once in a folder of its own and brings back what it left. The files are read
// into the result before scratch goes out of scope and deletes them. The fixed clock keeps the
// head line the same from run to run, so that two pictures can be compared byte for byte.
Screen RunIn(Language language, const std::string& keys, const std::string& options = "") {
  testing_support::ScratchDir scratch;
  testing_support::WriteFile(scratch.Dir() / "keys.txt", keys);
  const testing_support::RunResult r = testing_support::RunBinary(
      TARVEL_BINARY, scratch,
      std::string("--headless --lang ") + Name(language) +
          " --clock 2026-12-20T09:00:00 --keys-file keys.txt --text screen.txt"
          " --screenshot screen.png " +
          options);
  Screen s;
  s.status = r.status;
  s.err = r.err;
  const std::string text = testing_support::ReadFile(scratch.Dir() / "screen.txt");
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    s.rows.push_back(Sjis(text.substr(start, end - start)));
    start = end + 1;
  }
  // Tests index rows by screen row, so the count is fixed at 30 even when the run failed and wrote
  // no text.
  s.rows.resize(30);
  const std::string png = testing_support::ReadFile(scratch.Dir() / "screen.png");
  s.png.assign(png.begin(), png.end());
  return s;
}

// Kana, kanji and the full-width forms; the Greek τ and π of the formulas
// are not Japanese.
bool HasJapanese(const std::string& sjisRow) {
  // The row is turned into UTF-8 and decoded by hand into code points, because the ranges below
  // are Unicode ones.
  const std::string utf8 = platform::SjisToUtf8(sjisRow);
  for (std::size_t i = 0; i < utf8.size();) {
    // At least one byte is consumed, so a byte that starts no valid character cannot stall the
    // loop.
    const std::size_t n = std::max<std::size_t>(platform::Utf8CharLength(utf8.substr(i)), 1);
    char32_t c = static_cast<unsigned char>(utf8[i]);
    if (n > 1) {
      // Strips the length bits of the lead byte. For 周, E5 91 A8, n is 3 and the mask 0x0F leaves
      // 5; the two following bytes add six bits each, giving 0x151 and then 0x5468.
      c &= 0x3F >> (n - 1);
      for (std::size_t k = 1; k < n; ++k)
        c = c << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    // The first range holds the kana and the ideographic punctuation, the second the kanji, the
    // third the full-width and half-width forms. τ and π lie near 0x3C0, below them all.
    if ((c >= 0x3000 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x9FFF) ||
        (c >= 0xFF00 && c <= 0xFFEF)) {
      return true;
    }
    i += n;
  }
  return false;
}

// The keys start from the memo, where the marker stands in a fresh form, and bring it back there.
// That is what lets these pieces be joined in any order; a piece that ended elsewhere would send
// the next one's arrows to the wrong item.
std::string SetRow(Item item, const std::string& value) {
  return KeysTo(item) + "<Enter>" + value + "<Enter>" + KeysTo(item, Item::memo);
}
const std::string kDraw = KeysTo(Item::draw) + "<Enter>" + KeysTo(Item::draw, Item::memo);
const std::string kGuide = KeysTo(Item::guide) + "<Enter>" + KeysTo(Item::guide, Item::memo);

TEST(EnglishScreen, HoldsNoJapaneseAndEndsEveryLineByColumn78) {
  const std::string sessions[] = {
      "",
      kDraw,
      kGuide,
      kDraw + kGuide,
      SetRow(Item::period, "0.05") + SetRow(Item::end, "1000") + kDraw,
      SetRow(Item::period, "0") + kDraw,
      SetRow(Item::start, "20") + kDraw,
      SetRow(Item::tick, "0.001") + kDraw,
      // The prompt of a number and the memo's line editor, left open.
      KeysTo(Item::period) + "<Enter>",
      "<Enter>",
  };
  // Each session is a new run of the program, so nothing typed in one reaches the next.
  for (const std::string& keys : sessions) {
    const Screen s = RunIn(Language::en, keys);
    ASSERT_EQ(s.status, 0) << keys << ": " << s.err;
    for (std::size_t row = 0; row < s.rows.size(); ++row) {
      EXPECT_FALSE(HasJapanese(s.rows[row])) << keys << " row " << row << ": " << s.rows[row];
      // The head line may fill its row; the others end by column 78.
      if (row > 0) {
        // A row of 79 bytes fills columns 0 to 78.
        EXPECT_LE(s.rows[row].size(), 79u) << keys << " row " << row;
      }
    }
  }
}

TEST(EnglishScreen, LabelsEndBeforeTheWidestValueAndCaptionsEndInTheValueColumn) {
  // This sets the language of the test's own process, so that texts::Label and texts::Caption give
  // the words to expect; the program under test gets its language from --lang.
  texts::Init(Language::en);
  // Every row, the circuit's too, and every number at its widest fixed form
  // (0.0500, from column 17).
  tarveld::SetShape({.circuit = true});
  std::string keys;
  for (const tarveld::Parameter& p : tarveld::kParameters) keys += SetRow(p.item, "0.05");
  // The option gives the program the same shape that SetShape gave this process. The two must
  // agree, since the keys and screen rows are worked out here and used on the program's form.
  const Screen s = RunIn(Language::en, keys, "--circuit");
  ASSERT_EQ(s.status, 0) << s.err;
  for (std::uint16_t i = 1; i < tarveld::kItemCount; ++i) {
    const auto item = static_cast<Item>(i);
    const std::string& row = s.rows[tarveld::ScreenRow(item)];
    const std::string label = texts::Label(item).data();
    EXPECT_EQ(row.substr(1, label.size()), label) << row;
    // Columns 0 to 22 make 23 bytes. It is an ASSERT because the checks below cut the row at fixed
    // columns, and substr throws when its start lies past the end.
    ASSERT_EQ(row.size(), 23u) << "the value or caption ends in column 22: " << row;
    if (tarveld::ParameterOf(item)) {
      EXPECT_EQ(row.substr(17), "0.0500") << row;
      // The label starts in column 1, after the marker's column, so 16 bytes take it to column 16,
      // just before the value in 17.
      EXPECT_LE(label.size(), 16u) << row;
    } else {
      const std::string caption = texts::Caption(item).data();
      // Captions are aligned to the right: one of 4 bytes starts in column 19 and ends in 22.
      EXPECT_EQ(row.substr(23 - caption.size()), caption) << row;
      EXPECT_EQ(row.substr(1 + label.size(), 2), "  ") << row;
    }
  }
  // The shape outlives the test, so the default is put back for later tests that work out keys or
  // rows in this process.
  tarveld::SetShape({});
}

TEST(EnglishScreen, ARefusedDrawSaysWhyInEnglishOnTheInformationLine) {
  texts::Init(Language::en);
  struct Case {
    std::string keys;
    texts::Id message;
  } const cases[] = {
      {SetRow(Item::period, "0"), texts::Id::limitPeriod},
      {SetRow(Item::end, "0"), texts::Id::limitCalcEnd},
      {SetRow(Item::start, "20"), texts::Id::limitStartEnd},
      {SetRow(Item::period, "0.0001"), texts::Id::limitPeriods},
      {SetRow(Item::tick, "0"), texts::Id::limitTimeScale},
      {SetRow(Item::tick, "0.001"), texts::Id::limitTicks},
  };
  // Every case changes a single value of a fresh form and then asks for the drawing, so the
  // message is known to come from that value.
  for (const Case& c : cases) {
    const Screen s = RunIn(Language::en, c.keys + kDraw);
    ASSERT_EQ(s.status, 0) << s.err;
    // After the value in column 22 and a blank.
    const std::string& info = s.rows[tarveld::kScreenLayout.infoRow];
    const std::string& below = s.rows[tarveld::ScreenRow(Item::angle)];
    // The comparison runs to the end of the row, so a message cut short fails, and so does
    // anything left standing behind it.
    EXPECT_EQ(info.substr(tarveld::kScreenLayout.infoColumn + 1),
              std::string(" ") + texts::Get(c.message).data());
    // A search backwards from position 0 can match only there, so this asks whether the row still
    // begins with its own label and was not overwritten by the message.
    EXPECT_EQ(below.rfind(" Cond. angle[deg]", 0), 0u) << below;
  }
}

TEST(JapaneseScreen, IsTheDefaultAndUnchanged) {
  // This run has no --lang, and RunBinary gives it LANG=C.UTF-8, which names neither language, so
  // the program has to fall back on its default. The picture alone is needed for the comparison.
  const Screen byDefault = [] {
    testing_support::ScratchDir scratch;
    testing_support::WriteFile(scratch.Dir() / "keys.txt", kGuide);
    testing_support::RunBinary(TARVEL_BINARY, scratch,
                               "--headless --clock 2026-12-20T09:00:00 --keys-file keys.txt "
                               "--text screen.txt --screenshot screen.png");
    Screen s;
    const std::string png = testing_support::ReadFile(scratch.Dir() / "screen.png");
    s.png.assign(png.begin(), png.end());
    return s;
  }();
  const Screen s = RunIn(Language::ja, kGuide);
  ASSERT_EQ(s.status, 0) << s.err;
  EXPECT_EQ(s.png, byDefault.png) << "--lang ja is the default";
  // Without this check a HasJapanese that always answered no would let the English tests pass.
  EXPECT_TRUE(HasJapanese(s.rows[tarveld::ScreenRow(Item::period)]))
      << "the English screens' check sees Japanese";
  const char* const expected[] = {
      "C-R 回路に正弦波のかけら印加  '26-12-20 09:00",
      "",
      "*memo",
      " 周期[ms]          2.00",
      " 導通角[deg]        180",
      " 計算時間終了[ms]  13.0",
      " 計算時間開始[ms]     0",
      " 時間軸目盛[ms]    2.00",
      " Draw          図を描く",
      " Erase         図を消す",
      " Guide             概要",
      " HardCopy",
      " Init    データを初期化",
      " Quit              終了",
      "",
      "C-R 回路に 切断正弦波 印加時の過渡現象をオイラー法で解く ",
      "  緑： DC 10[V] 印可時の応答 ",
      "  赤、橙：正弦波とその応答、 空色、黄：切断印加波形とその応答 ",
      "  fc=1/(2πCR) である ",
      "  切換え時のＣの電圧を左下に表示する ",
      "  定常状態を見る計算時間は緑が整定する迄で良いだろう ",
      "  ステップ幅は最低 50 個/周期 を保証する ",
      "  計算の開始、終了時刻を指定出来る ",
      "  任意の項目を変更出来る, Enter をタイプすると可能  ",
      "  HardCopy Printer は ESC/P を使う  ",
  };
  for (std::size_t row = 0; row < std::size(expected); ++row) {
    // The expected lines keep the blanks of the program's texts, while the rows of the text file
    // end at their last visible character.
    std::string want = Sjis(expected[row]);
    while (!want.empty() && want.back() == ' ') want.pop_back();
    EXPECT_EQ(s.rows[row], want) << "row " << row;
  }
}

TEST(EnglishScreen, PrintsAsItIsShown) {
  // The Guide, then HardCopy: the printout is the English screen, dot for
  // pixel, right of the five-column margin (90 dots). A fixed clock: the
  // head line's seconds must not tick between the print and the picture.
  testing_support::ScratchDir scratch;
  // kGuide leaves the marker on the memo, which is where the arrows to HardCopy are counted from.
  testing_support::WriteFile(scratch.Dir() / "keys.txt",
                             kGuide + KeysTo(Item::hardCopy) + "<Enter>");
  const testing_support::RunResult r = testing_support::RunBinary(
      TARVEL_BINARY, scratch,
      "--headless --clock 2026-12-20T12:00:00 --lang en --keys-file keys.txt --printer out.prn "
      "--screenshot screen.png --text screen.txt");
  ASSERT_EQ(r.status, 0) << r.err;
  const escp::Rendering printout =
      escp::Render(testing_support::ReadFile(scratch.Dir() / "out.prn"));
  // A printout with rendering problems is rejected first, because a dot comparison would then say
  // little about the screen.
  ASSERT_TRUE(printout.problems.empty());
  int width = 0, height = 0;
  std::vector<std::uint8_t> screen;
  std::string error;
  ASSERT_TRUE(pngfile::ReadPalettePng(scratch.Path("screen.png"), width, height, screen, error))
      << error;
  int differing = 0;
  // One pixel of the 640 by 480 screen is one dot on the page, and any colour but 0 prints black.
  // With cells of 8 by 16 pixels, the one left out covers x 192 to 199 and y 352 to 367.
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      // After the print the form's first blank lands where the blanking
      // left the cursor (column 24 of row 22), so that cell differs.
      if (y / 16 == 22 && x / 8 == 24) continue;
      // The counter is reached only for a pixel that differs, so all differences are counted but
      // just the first is reported.
      if (printout.page.Black(90 + x, y) != (screen[y * 640 + x] != 0) && differing++ == 0) {
        ADD_FAILURE() << "first difference at " << x << "," << y;
      }
    }
  }
  EXPECT_EQ(differing, 0);
  // And what it prints is English: the Guide from row 15.
  const std::string text = testing_support::ReadFile(scratch.Dir() / "screen.txt");
  // The leading line break ties the sentence to the start of a row.
  EXPECT_NE(text.find("\nTransients of a C-R circuit under a cut sine"), std::string::npos) << text;
}

// ---- A refused value, said outside the screen ----

TEST(RefusedValue, IsSaidOnStandardErrorInTheRunsLanguageAndNotOnTheScreen) {
  struct Case {
    Language language;
    Item item;
    const char* typed;
    const char* note;  // empty: nothing refused
  } const cases[] = {
      {Language::en, Item::period, "1500",
       "tarvel: period: a number from 0 to 1000 ms (not 1500)\n"},
      {Language::en, Item::period, "0,5",
       "tarvel: period: a number from 0 to 1000 ms ('0,5' is not a number)\n"},
      {Language::en, Item::period, "5ms",
       "tarvel: period: a number from 0 to 1000 ms ('5ms' is not a number)\n"},
      {Language::en, Item::angle, "400",
       "tarvel: conduction angle: a number from 0 to 360 degrees (not 400)\n"},
      {Language::en, Item::tick, "-1", "tarvel: time tick: a number from 0 to 1000 ms (not -1)\n"},
      {Language::ja, Item::period, "1500",
       "tarvel: 周期: 0 から 1000 ms までの数値。1500 は範囲外です\n"},
      {Language::ja, Item::angle, "abc",
       "tarvel: 導通角: 0 から 360 度 までの数値。「abc」は数値ではありません\n"},
      {Language::en, Item::period, "", ""},
      {Language::en, Item::period, "5", ""},
  };
  for (const Case& c : cases) {
    const Screen refused = RunIn(c.language, SetRow(c.item, c.typed));
    ASSERT_EQ(refused.status, 0) << refused.err;
    // The whole of standard error is compared, so an accepted or empty entry must leave it empty
    // and a refused one must give its single line and nothing more.
    EXPECT_EQ(refused.err, c.note) << c.typed;
    if (*c.note) {
      // The screen is the one of an untouched form.
      EXPECT_EQ(refused.png, RunIn(c.language, SetRow(c.item, "")).png) << c.typed;
    }
  }
}

}  // namespace
