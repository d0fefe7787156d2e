// The browser page's own words in every language of the registry: its
// buttons and their tooltips, the labels for screen readers, its notices and
// its help. The page gets them from the program's build (tools/pagetexts
// writes them for the page's script), so that even "Loading…" is in the
// page's language; the program's side of the page takes its notices from
// here too.
//
// Adding a word: one entry with the same key in every language's table, or
// in kShared when it is the same in every language (key caps, the menu's
// names). "{name}" marks where the page puts a value. The texts test checks
// that every language has every key once.
#pragma once

#include <array>
#include <cstddef>

#include "app/texts.h"

namespace page_texts {

using texts::PageText;

// The same in every language: written once.
inline constexpr PageText kShared[] = {
    {"keyArrows", "↑ ↓"},     {"keyEnter", "Enter"},
    {"keyEsc", "Esc"},        {"keyF7", "F7"},
    {"keyF8", "F8"},          {"keyF9", "F9"},
    {"keyF12", "F12"},        {"keyE", "E"},
    {"menuDraw", "Draw"},     {"menuErase", "Erase"},
    {"menuGuide", "Guide"},   {"menuHardCopy", "HardCopy"},
    {"menuInit", "Init"},     {"menuQuit", "Quit"},
    {"csv", "CSV"},           {"figure", "SVG"},
    {"hardcopy", "HardCopy"},
};

// The keys must be the same set as in kEnglishOwn, and none may repeat a key of kShared, since
// WithShared joins the tables without looking for duplicates. Names in braces are part of the
// contract with whoever fills them in: they stay untranslated and spelled as in the English entry,
// though their place in the sentence may change. Other marks, such as the angle brackets in
// scriptWait or the "?keys=" in badKeys, are literal text. Neighbouring string literals join with
// nothing between them, so a space needed at a break must be inside the quotes, as after {files}
// in copyIncomplete.
inline constexpr PageText kJapaneseOwn[] = {
    // The document and its controls.
    {"title", "tarvel — C-R 回路に正弦波のかけら印加"},
    {"loading", "読み込み中…"},
    {"screenLabel", "プログラムの画面 (640 × 480 画素)。画面の文字はページの文字としても続きます"},
    {"toolsLabel", "書き出し"},
    {"screenshot", "画面保存"},
    {"screenshotTip", "画面を PNG 画像で保存 (F12)"},
    {"csvTip", "最後に描いた曲線と切換え時の電圧 (F9)"},
    {"figureTip", "最後に描いた図を凡例つきのベクター図 (SVG) で保存 (F6)"},
    {"hardcopyTip", "画面を印刷: 印刷データとその画像をダウンロード"},
    {"print", "印刷"},
    {"printTip", "画面をブラウザで印刷: 印刷データの画像を 1 ページにして印刷ダイアログを開く"},
    {"printoutLabel", "最後に印刷した画面の画像"},
    {"link", "この図へのリンク"},
    {"linkTip", "今の値で描く図のアドレスをコピー"},
    {"screenTextLabel", "画面の文字"},
    {"progressLabel", "描画の進み具合"},
    {"touchKeysLabel", "キー"},
    {"upLabel", "上へ"},
    {"downLabel", "下へ"},
    {"backspaceLabel", "1 文字消す"},
    {"eTip", "E: 印刷を中止"},
    {"turnHint", "スマートフォンを横向きにすると画面が大きくなります。"},
    {"keysLabel", "キーボード入力"},
    // Notices.
    {"pasteWhere", "貼り付けはメモか数値の編集中に入ります (Enter で編集を始めます)。"},
    {"notSaved", "{name} を保存できません: {error}"},
    {"ended", "プログラムは終了しました。"},
    {"restart", "もう一度始める"},
    {"quitAsk", "プログラムを終了しますか?"},
    {"quitYes", "終了する"},
    {"quitNo", "続ける"},
    {"keysHeld", "アドレスのキーを入力し終わってから、押されたキーを入力します。"},
    {"keysTyping", "アドレスのキーを入力中です。終わってからもう一度どうぞ。"},
    {"keysTooLong", "アドレスの ?keys= は {size} バイトで、{limit} バイトまでなので無視します"},
    {"stopped", "プログラムが止まりました: {what}"},
    {"linkCopied", "この図へのリンクをコピーしました: {link}"},
    {"linkShown", "この図へのリンク (ここからコピーしてください): {link}"},
    {"hardcopyBusy", "HardCopy: 計算中か項目の編集中です。メニューに戻ってからもう一度どうぞ"},
    {"printBusy", "印刷: 計算中か項目の編集中です。メニューに戻ってからもう一度どうぞ"},
    {"printoutSent", "印刷データの画像をブラウザの印刷ダイアログに送りました"},
    {"printoutNotMade", "印刷データの画像を作れません: {error}"},
    {"hardcopyDownloaded", "印刷データを {prn} と {png} としてダウンロードしました"},
    {"renderingProblems", " (画像化: {problems})"},
    {"screenshotDownloaded", "画面を {name} としてダウンロードしました"},
    {"curvesNotSaved", "曲線を保存できません: まだ描いていません (先に Draw を選んでください)"},
    {"curvesRefused", "曲線を保存できません: 最後の Draw は描けませんでした: {why}"},
    {"figureDownloaded", "図を {name} としてダウンロードしました"},
    {"figureNotSaved", "図を保存できません: まだ描いていません (先に Draw を選んでください)"},
    {"figureRefused", "図を保存できません: 最後の Draw は描けませんでした: {why}"},
    {"curvesDownloaded", "曲線を {csv}、切換え時の電圧を {reports} としてダウンロードしました"},
    {"exactOn", "厳密解を表示: 次の Draw から"},
    {"exactOff", "厳密解を消す: 次の Draw から"},
    {"badParameter", "アドレスの ?{name}={value} は使えないので無視します: {reason}"},
    {"badKeys", "アドレスの ?keys= は使えないので無視します: {reason}"},
    {"badClock",
     "アドレスの ?clock= は YYYY-MM-DDTHH:MM:SS (1980 から 2099 年) で指定してください。"
     "ブラウザの時計を使います"},
    {"badLanguage", "?lang= には {codes} を指定してください。ブラウザの言語を使います"},
    {"or", " か "},
    // Why a named value or a key script is refused (the address's, on the
    // page; the command line's are the English ones).
    {"reasonControl", "制御文字を含みます"},
    {"reasonNotSjis", "Shift-JIS で入力できない文字を含みます"},
    {"reasonMemoLong", "メモは Shift-JIS で {max} バイトまでです (これは {size} バイト)"},
    {"reasonNotAValue", "フォームの値ではありません"},
    {"reasonNoValue", "値がありません"},
    {"reasonTooLong", "入力行 ({max} 文字) より長い値です"},
    {"reasonNotNumber", "数値ではありません"},
    {"reasonOutside", "{min} から {max} {unit} の範囲外です"},
    {"scriptError", "キー操作の {at} 文字目: {what}"},
    {"scriptNoClose", "「<」に対応する「>」がありません"},
    {"scriptWait", "<Wait N> にはミリ秒の整数が要ります"},
    {"scriptUnknown", "<{name}> というキーはありません"},
    {"scriptNul", "NUL バイトはどのキーでも入力できません"},
    {"scriptNotUtf8", "UTF-8 の文字ではありません"},
    {"scriptNotSjis", "Shift-JIS で入力できない文字です"},
    {"newVersion", "新しい版のページが用意できました。"},
    {"reload", "再読み込み"},
    {"notKeptNew",
     "サーバーの新しい版をオフライン用に保存できませんでした: {reason}。今の版を使い続けます"},
    {"notKept", "ページをオフライン用に保存できませんでした: {reason}"},
    {"fileDiffers", "サーバーの {file} は別の版です (コピーの途中かもしれません)"},
    {"fileStatus", "{file} にサーバーが {status} と答えました"},
    {"fileUnreachable", "{file} を取得できません"},
    {"copyIncomplete",
     "オフライン用のコピーが不完全です ({files} "
     "がありません)。ネットワークにつないでもう一度開いてください"},
    // The help.
    {"help", "ヘルプ"},
    {"fold", "ヘルプを閉じる"},
    {"intro",
     "直列 C-R 回路 (R = 2 kΩ、C = 1 µF、CR = 2 ms) に DC、正弦波、切断正弦波を"
     "加えたときの過渡現象をオイラー法で計算して描きます。"},
    {"keysTitle", "キー"},
    {"keyArrowsHelp", "黄色の * を項目の上で動かす"},
    {"keyEnterHelp", "数値を変更する (入力して Enter)、またはメニュー項目を実行する"},
    {"keyEscHelp", "入力中の数値を消す、メモを変えずに戻る"},
    {"keyF12Help", "画面をダウンロードする"},
    {"pointerTitle", "マウスとタッチ"},
    {"pointer",
     "項目の行をクリックまたはタップすると、その項目に移って Enter と同じく選びます。"
     "スマートフォンでは画面をタップするとキーボードが出ます。"},
    {"menuTitle", "メニュー"},
    {"menuDrawHelp", "今の値で図を描く (前の図に重ねる)"},
    {"menuEraseHelp", "画面を消す"},
    {"menuGuideHelp", "図の説明"},
    {"menuHardCopyHelp", "画面を ESC/P の印刷データと画像でダウンロード"},
    {"menuInitHelp", "数値を初期値に戻す"},
    {"menuQuitHelp", "終了する"},
    {"curvesTitle", "曲線"},
    {"curveDc", "緑の点"},
    {"curveDcHelp", "DC 10 V を加えたときのコンデンサの電圧"},
    {"curveSine", "赤"},
    {"curveSineHelp", "正弦波 (振幅 10 V)"},
    {"curveSineResponse", "橙"},
    {"curveSineResponseHelp", "正弦波に対するコンデンサの電圧"},
    {"curveCut", "空色"},
    {"curveCutHelp", "切断正弦波: 各周期の導通角の間だけ加わる"},
    {"curveCutResponse", "黄"},
    {"curveCutResponseHelp", "切断正弦波に対するコンデンサの電圧"},
    {"reports",
     "左下: 切断正弦波の切換え時と周期の終わりのコンデンサの電圧。"
     "図の上: τ = CR、周波数 f、遮断周波数 fc = 1/(2πCR)、f/fc。"},
    {"parametersTitle", "パラメータ"},
    {"range", "{min} から {max} {unit}、初期値 {value}"},
    {"refused",
     "数値でない値や範囲外の値は受け付けられません。画面の下の行にその項目の範囲が出ます。"},
    {"language", "言語"},
};

// Facts written out in the sentences do not follow the program: the keys F6, F9 and F12 in the
// tooltips, the years 1980 to 2099 in badClock, the 10 V amplitude, and R, C and CR in the intro
// (2 kΩ times 1 µF is 2 ms). When one of them changes, both tables need the edit. The ranges and
// defaults of the parameters come in through the braces of "range" instead. The space that begins
// renderingProblems and those on both sides of "or" belong to the texts, which are pieces to be
// joined to others; trimming them would run words together.
inline constexpr PageText kEnglishOwn[] = {
    // The document and its controls.
    {"title", "tarvel — a C-R circuit under a cut sine"},
    {"loading", "Loading…"},
    {"screenLabel", "The program's screen, 640 by 480 pixels; its text follows as page text"},
    {"toolsLabel", "Exports"},
    {"screenshot", "Screenshot"},
    {"screenshotTip", "The screen as a PNG (F12)"},
    {"csvTip", "The last Draw's curves and reports (F9)"},
    {"figureTip", "The last Draw's graph as a vector figure with a legend, SVG (F6)"},
    {"hardcopyTip", "Print the screen: the printout and its picture as downloads"},
    {"print", "Print"},
    {"printTip",
     "Print the screen through the browser: its print dialog with the printout's "
     "picture on one page"},
    {"printoutLabel", "The last printout's picture"},
    {"link", "Link to this figure"},
    {"linkTip", "Copy the address of a Draw with the current values"},
    {"screenTextLabel", "Screen text"},
    {"progressLabel", "Drawing"},
    {"touchKeysLabel", "keys"},
    {"upLabel", "Up"},
    {"downLabel", "Down"},
    {"backspaceLabel", "Backspace"},
    {"eTip", "E: abandon the print"},
    {"turnHint", "Turn the phone sideways for a larger picture."},
    {"keysLabel", "keyboard input"},
    // Notices.
    {"pasteWhere",
     "Paste goes into the memo or a value while it is open for editing (Enter opens it)."},
    {"notSaved", "{name} not saved: {error}"},
    {"ended", "The program has ended."},
    {"restart", "Start again"},
    {"quitAsk", "Quit the program?"},
    {"quitYes", "Quit"},
    {"quitNo", "Go on"},
    {"keysHeld", "Your keys wait until the address's keys are in."},
    {"keysTyping", "The address's keys are still being typed: try again when they are in."},
    {"keysTooLong",
     "?keys= in the address is {size} bytes, more than the {limit} it may be: left out"},
    {"stopped", "The program stopped: {what}"},
    {"linkCopied", "link to this figure copied: {link}"},
    {"linkShown", "link to this figure (copy it from here): {link}"},
    {"hardcopyBusy",
     "HardCopy: the program is busy or an item is being edited; try again when the menu waits"},
    {"printBusy",
     "Print: the program is busy or an item is being edited; try again when the menu waits"},
    {"printoutSent", "printout sent to the browser's print dialog"},
    {"printoutNotMade", "printout not made: {error}"},
    {"hardcopyDownloaded", "hard copy downloaded as {prn} and {png}"},
    {"renderingProblems", " (rendering: {problems})"},
    {"screenshotDownloaded", "screenshot downloaded as {name}"},
    {"curvesNotSaved", "curves not saved: no curves drawn yet (choose Draw first)"},
    {"curvesRefused", "curves not saved: the last Draw was refused: {why}"},
    {"figureDownloaded", "figure downloaded as {name}"},
    {"figureNotSaved", "figure not saved: no curves drawn yet (choose Draw first)"},
    {"figureRefused", "figure not saved: the last Draw was refused: {why}"},
    {"curvesDownloaded", "curves downloaded as {csv} and reports as {reports}"},
    {"exactOn", "exact solution on: shown from the next Draw"},
    {"exactOff", "exact solution off: not shown from the next Draw"},
    {"badParameter", "bad ?{name}={value} in the address: {reason}, left out"},
    {"badKeys", "bad ?keys= in the address: {reason}, left out"},
    {"badClock",
     "bad ?clock= in the address: expected YYYY-MM-DDTHH:MM:SS (1980 to 2099); the browser's "
     "clock is used"},
    {"badLanguage", "bad ?lang= in the address: expected {codes}; the browser's language is used"},
    {"or", " or "},
    // Why a named value or a key script is refused (the address's on the
    // page, the command line's).
    {"reasonControl", "it holds a control character"},
    {"reasonNotSjis", "it holds a character that Shift-JIS cannot type"},
    {"reasonMemoLong", "the memo holds at most {max} bytes in Shift-JIS (this takes {size})"},
    {"reasonNotAValue", "not a value of the form"},
    {"reasonNoValue", "no value"},
    {"reasonTooLong", "longer than the input line ({max} characters)"},
    {"reasonNotNumber", "not a number"},
    {"reasonOutside", "outside {min} to {max} {unit}"},
    {"scriptError", "key script, character {at}: {what}"},
    {"scriptNoClose", "'<' without a closing '>'"},
    {"scriptWait", "<Wait N> needs a whole number of milliseconds"},
    {"scriptUnknown", "unknown key name <{name}>"},
    {"scriptNul", "a NUL byte, which no key types"},
    {"scriptNotUtf8", "not UTF-8 text"},
    {"scriptNotSjis", "a character that Shift-JIS cannot type"},
    {"newVersion", "A new version of the page is ready."},
    {"reload", "Reload"},
    {"notKeptNew",
     "A new version on the server could not be kept for offline use: {reason}; this version stays"},
    {"notKept", "The page could not be kept for offline use: {reason}"},
    {"fileDiffers", "{file} on the server is of another build (a copy still under way?)"},
    {"fileStatus", "{file}: the server answered {status}"},
    {"fileUnreachable", "{file} could not be fetched"},
    {"copyIncomplete",
     "The offline copy of the page is incomplete ({files} missing): open it once with a network "
     "connection to keep it again"},
    // The help.
    {"help", "Help"},
    {"fold", "Hide help"},
    {"intro",
     "The transient response of a series C-R circuit (R = 2 kΩ, C = 1 µF, CR = 2 ms), computed "
     "by Euler's method, for a DC step, a sine and a cut sine."},
    {"keysTitle", "Keys"},
    {"keyArrowsHelp", "move the yellow * marker over the form"},
    {"keyEnterHelp", "edit the marked value (type it, then Enter), or run the marked menu item"},
    {"keyEscHelp", "clear the number being typed; leave the memo unchanged"},
    {"keyF12Help", "download a screenshot"},
    {"pointerTitle", "Mouse and touch"},
    {"pointer",
     "Click or tap a row of the form to mark it and choose it, as Enter does. Tap the screen to "
     "bring up the keyboard on a phone or tablet."},
    {"menuTitle", "Menu"},
    {"menuDrawHelp", "draw the curves with the current values (over what is there)"},
    {"menuEraseHelp", "clear the screen"},
    {"menuGuideHelp", "a short description of the curves"},
    {"menuHardCopyHelp", "download the screen as an ESC/P printout and its picture"},
    {"menuInitHelp", "all values back to their defaults"},
    {"menuQuitHelp", "end the program"},
    {"curvesTitle", "Curves"},
    {"curveDc", "green dots"},
    {"curveDcHelp", "the capacitor voltage after a 10 V DC step"},
    {"curveSine", "red"},
    {"curveSineHelp", "the sine source, 10 V amplitude"},
    {"curveSineResponse", "orange"},
    {"curveSineResponseHelp", "the capacitor voltage under the sine"},
    {"curveCut", "cyan"},
    {"curveCutHelp", "the cut sine: on only for the conduction angle of each period"},
    {"curveCutResponse", "yellow"},
    {"curveCutResponseHelp", "the capacitor voltage under the cut sine"},
    {"reports",
     "Lower left: the capacitor voltage at each switch-off and period end of the cut sine. Above "
     "the graph: τ = CR, the frequency f, the cut-off fc = 1/(2πCR) and f/fc."},
    {"parametersTitle", "Parameters"},
    {"range", "{min} to {max} {unit}, default {value}"},
    {"refused",
     "A value that is not a number or out of range is refused; the line under the screen says "
     "what the item takes."},
    {"language", "Language"},
};

// A language's words followed by the shared ones.
template <std::size_t N>
constexpr std::array<PageText, N + std::size(kShared)> WithShared(const PageText (&own)[N]) {
  // N comes from the argument's type, which works because the parameter is a reference to an
  // array; a plain pointer would carry no length and would not match. The result has room for the
  // language's N entries and the 17 shared ones, with no spare element. The braces give every
  // element a value at the start, and the two loops then replace all of them.
  std::array<PageText, N + std::size(kShared)> all{};
  // The language's own entries keep their indices, 0 to N - 1, in the order of their table.
  for (std::size_t i = 0; i < N; ++i) all[i] = own[i];
  // The shared entries start at index N, so keyArrows lands at N and hardcopy, the last, at N +
  // 16. A key present in both tables would simply stand twice in the result, the language's own
  // first; nothing here reports it.
  for (std::size_t i = 0; i < std::size(kShared); ++i) all[N + i] = kShared[i];
  // The size is part of the returned type, so two languages give the same std::array type only
  // while their own tables are equally long. Code that takes any language's table should therefore
  // not be written for one fixed size.
  return all;
}

// The table to read for Japanese: kJapaneseOwn alone lacks the key caps, the menu's names and the
// export names. Being constexpr, it is built at compile time, so there is no start-up order to
// mind, and inline makes it one object for all sources that include this header.
inline constexpr auto kJapanese = WithShared(kJapaneseOwn);
// A key missing here but present in kJapanese still compiles, since each length is deduced on its
// own; the texts test is what finds it. A further language needs its own table and a line like
// this one, and gets the shared words without repeating them.
inline constexpr auto kEnglish = WithShared(kEnglishOwn);

}  // namespace page_texts
