#include "frontend/cli.h"

#include <getopt.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>

#include "frontend/headless_host.h"
#include "frontend/key_script.h"
#include "frontend/png_output.h"
#include "frontend/printer.h"
#include "frontend/run.h"
#include "platform/console.h"
#include "platform/machine.h"

namespace frontend {

const char kUsage[] =
    "usage: tarvel [--printer DEST] [--scale N] [--clock YYYY-MM-DDTHH:MM:SS]\n"
    "       tarvel --headless [--keys SCRIPT | --keys-file FILE] [--screenshot FILE.png]\n"
    "                         [--text FILE.txt] [--printer DEST] [--clock YYYY-MM-DDTHH:MM:SS]\n"
    "       tarvel --help | --version\n"
    "\n"
    "Transient response of a series C-R circuit (R = 2 kOhm, C = 1 uF) to a DC step,\n"
    "a sine and a cut sine, solved by Euler's method.\n"
    "\n"
    "  --headless         run without a window; keys come from a key script\n"
    "  --keys SCRIPT      the keys to type, e.g. '<Down><Enter>5<Enter>'\n"
    "  --keys-file FILE   read the key script from FILE ('-' for standard input)\n"
    "  --screenshot FILE  write the screen as a PNG when the run ends\n"
    "  --text FILE        write the console's text grid (UTF-8) when the run ends\n"
    "  --printer DEST     where print jobs go: a file or device (appended), or\n"
    "                     '|command' (each job piped to the command);\n"
    "                     default: hardcopy-YYYYMMDD-HHMMSS.prn and .png here\n"
    "  --scale N          window scale (1 to 8; default the largest that fits, at most 3)\n"
    "  --clock TIME       fixed start time for the date and time shown\n"
    "  --help             show this help\n"
    "  --version          show the version\n";

const char kVersion[] = "tarvel 1.0.0\n";

std::optional<platform::DateTime> ParseClock(const std::string& text) {
  // Exactly YYYY-MM-DDTHH:MM:SS, digits where the pattern has them.
  static const char kPattern[] = "0000-00-00T00:00:00";
  if (text.size() != sizeof kPattern - 1) return std::nullopt;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (kPattern[i] == '0' ? !digit : text[i] != kPattern[i]) return std::nullopt;
  }
  auto number = [&](std::size_t at, std::size_t len) {
    unsigned n = 0;
    for (std::size_t i = at; i < at + len; ++i) n = n * 10 + static_cast<unsigned>(text[i] - '0');
    return n;
  };
  const unsigned y = number(0, 4), mo = number(5, 2), d = number(8, 2), h = number(11, 2),
                 mi = number(14, 2), s = number(17, 2);
  static const unsigned kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (y < 1980 || y > 2099 || mo < 1 || mo > 12 || d < 1 || d > kDays[mo - 1] || h > 23 ||
      mi > 59 || s > 59) {
    return std::nullopt;
  }
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (mo == 2 && d == 29 && !leap) return std::nullopt;
  return platform::DateTime{static_cast<std::uint16_t>(y), static_cast<std::uint8_t>(mo),
                            static_cast<std::uint8_t>(d), static_cast<std::uint8_t>(h),
                            static_cast<std::uint8_t>(mi), static_cast<std::uint8_t>(s), 0};
}

ParseOutcome ParseCommandLine(int argc, char** argv) {
  ParseOutcome out;
  enum { kHeadless = 256, kKeys, kKeysFile, kScreenshot, kText, kPrinter, kClock, kScale,
         kHelp, kVersionOpt };
  static const option kOptions[] = {
      {"headless", no_argument, nullptr, kHeadless},
      {"keys", required_argument, nullptr, kKeys},
      {"keys-file", required_argument, nullptr, kKeysFile},
      {"screenshot", required_argument, nullptr, kScreenshot},
      {"text", required_argument, nullptr, kText},
      {"printer", required_argument, nullptr, kPrinter},
      {"clock", required_argument, nullptr, kClock},
      {"scale", required_argument, nullptr, kScale},
      {"help", no_argument, nullptr, kHelp},
      {"version", no_argument, nullptr, kVersionOpt},
      {nullptr, 0, nullptr, 0},
  };
  optind = 0;  // a fresh scan (the GNU form, which also resets its state)
  opterr = 0;
  Options& o = out.options;
  int c;
  while ((c = getopt_long(argc, argv, ":", kOptions, nullptr)) != -1) {
    const std::string arg = optarg ? optarg : "";
    switch (c) {
      case kHeadless: o.headless = true; break;
      case kKeys: o.keys = arg; break;
      case kKeysFile: o.keysFile = arg; break;
      case kScreenshot: o.screenshot = arg; break;
      case kText: o.text = arg; break;
      case kPrinter:
        if (arg.empty() || arg == "|") {
          out.error = "--printer needs a file, a device or '|command'";
          return out;
        }
        o.printer = arg;
        break;
      case kClock:
        o.clock = ParseClock(arg);
        if (!o.clock) {
          out.error = "bad --clock '" + arg + "': expected YYYY-MM-DDTHH:MM:SS (1980 to 2099)";
          return out;
        }
        break;
      case kScale: {
        char* end = nullptr;
        const long n = std::strtol(arg.c_str(), &end, 10);
        if (arg.empty() || *end != '\0' || n < 1 || n > 8) {
          out.error = "bad --scale '" + arg + "': expected a whole number from 1 to 8";
          return out;
        }
        o.scale = static_cast<int>(n);
        break;
      }
      case kHelp: o.help = true; break;
      case kVersionOpt: o.version = true; break;
      case ':':
        out.error = std::string("option '") + argv[optind - 1] + "' needs a value";
        return out;
      default: {
        // A short option is named by optopt (it may sit in a group such as
        // -xy); a long one by its argument, and optopt then holds the code
        // of a known option that was given a value it does not take.
        const std::string word = argv[optind - 1];
        if (optopt >= kHeadless) {
          out.error = "option '" + word.substr(0, word.find('=')) + "' takes no value";
        } else if (optopt != 0) {
          out.error = std::string("unknown option '-") + static_cast<char>(optopt) + "'";
        } else {
          out.error = "unknown option '" + word + "'";
        }
        return out;
      }
    }
  }
  if (optind < argc) {
    out.error = std::string("unexpected argument '") + argv[optind] + "'";
    return out;
  }
  if (o.help || o.version) return out;
  if (o.keys && o.keysFile) {
    out.error = "--keys and --keys-file cannot be used together";
  } else if (!o.headless && (o.keys || o.keysFile || o.screenshot || o.text)) {
    out.error = "--keys, --keys-file, --screenshot and --text need --headless";
  } else if (o.headless && o.scale != 0) {
    out.error = "--scale needs the window (not --headless)";
  }
  return out;
}

platform::DateTime LocalNow() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  return platform::DateTime{static_cast<std::uint16_t>(local.tm_year + 1900),
                            static_cast<std::uint8_t>(local.tm_mon + 1),
                            static_cast<std::uint8_t>(local.tm_mday),
                            static_cast<std::uint8_t>(local.tm_hour),
                            static_cast<std::uint8_t>(local.tm_min),
                            static_cast<std::uint8_t>(local.tm_sec),
                            static_cast<std::uint8_t>(ts.tv_nsec / 10000000)};
}

namespace {

// Reads a file ('-' standard input) of at most limit bytes into text.
// FALSE with the reason.
bool ReadWholeFile(const std::string& path, std::size_t limit, std::string& text,
                   std::string& reason) {
  std::FILE* file = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
  if (!file) {
    reason = std::strerror(errno);
    return false;
  }
  char buffer[4096];
  std::size_t n;
  bool tooLarge = false;
  while (!tooLarge && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    tooLarge = text.size() + n > limit;
    if (!tooLarge) text.append(buffer, n);
  }
  const bool failed = std::ferror(file) != 0;
  const int error = errno;
  if (file != stdin) std::fclose(file);
  if (failed) reason = std::strerror(error);
  if (tooLarge) {
    reason = "larger than " + std::to_string(limit >> 20) + " MiB, the most a key script may be";
  }
  return !failed && !tooLarge;
}

bool WriteWholeFile(const std::string& path, const std::string& text, std::string& reason) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    reason = std::strerror(errno);
    return false;
  }
  struct stat st {};
  const bool regular = ::fstat(::fileno(file), &st) == 0 && S_ISREG(st.st_mode);
  bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  int error = ok ? 0 : errno;
  if (std::fclose(file) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    reason = std::strerror(error);
    if (regular) std::remove(path.c_str());  // a cut text would pass for the screen
  }
  return ok;
}

}  // namespace

// Hours of typing; an endless input (a device) cannot use up memory.
constexpr std::size_t kMaxKeyScript = std::size_t{4} << 20;

int RunHeadless(const Options& options) {
  std::string script;
  if (options.keys) {
    script = *options.keys;
  } else if (options.keysFile) {
    const std::string& path = *options.keysFile;
    std::string reason;
    if (!ReadWholeFile(path, kMaxKeyScript, script, reason)) {
      ReportError("cannot read keys file '" + path + "': " + reason);
      return 2;
    }
  }
  ScriptResult parsed = ParseKeyScript(script, options.keysFile.has_value());
  if (!parsed.error.empty()) {
    ReportError(parsed.error);
    return 2;
  }

  HeadlessHost host(std::move(parsed.keys), options.clock.value_or(LocalNow()));
  host.stdErrSink = [](const char* bytes, std::size_t n) { std::cerr.write(bytes, n); };
  PrinterPort port(options.printer, [](const std::string& note) { ReportError(note); });
  host.printJobSink = [&port, &host](const std::string& job) { port.SendJob(job, host.Now()); };

  platform::Machine machine;
  platform::ResetMachine(machine, &host);
  const ProgramOutcome outcome = RunMainProgram(machine);
  int status = outcome.status;
  if (outcome.programEnded && host.UnreadKeys() + machine.keys.size() > 0) {
    ReportError("the program ended with " + std::to_string(host.UnreadKeys() + machine.keys.size()) +
          " scripted key(s) unread");
  }
  if (options.screenshot) {
    std::string error;
    if (!WriteScreenshot(*options.screenshot, machine.frame, error)) {
      ReportError(error);
      status = 1;
    }
  }
  if (options.text) {
    std::string reason;
    if (!WriteWholeFile(*options.text, platform::TextGridUtf8(machine), reason)) {
      ReportError("cannot write " + *options.text + ": " + reason);
      status = 1;
    }
  }
  // Told when it happened; the run goes on, and ends as a failed one.
  if (port.JobLost()) status = 1;
  return status;
}

}  // namespace frontend
