// The headless run: the program on scripted keys, then its outputs written.
#include "frontend/headless.h"

#include <iostream>

#include "app/curvelog.h"
#include "frontend/clock.h"
#include "frontend/figure_files.h"
#include "frontend/files.h"
#include "frontend/headless_host.h"
#include "frontend/key_script.h"
#include "frontend/named_params.h"
#include "frontend/printer.h"
#include "frontend/run.h"
#include "platform/console.h"
#include "platform/machine.h"

namespace frontend {

namespace {

// Hours of typing; an endless input (a device) cannot use up memory.
constexpr std::size_t kMaxKeyScript = std::size_t{4} << 20;

}  // namespace

// Returns 2 when the keys cannot be read or parsed, before any machine is set up. After the run
// the status is the program's own, replaced by 1 when an output could not be written or a print
// job was lost. One failed output does not stop the others from being tried.
int RunHeadless(const Options& options) {
  std::string script;
  // Keys given directly win over a keys file; with neither, the script is empty and only the named
  // parameters are typed.
  if (options.keys) {
    script = *options.keys;
  } else if (options.keysFile) {
    const std::string& path = *options.keysFile;
    std::string reason;
    if (!ReadWholeFile(path, kMaxKeyScript, "a key script", script, reason)) {
      ReportError("cannot read keys file '" + path + "': " + reason);
      return 2;
    }
  }
  // Line breaks are skipped only in a keys file, so it can be split into lines without typing
  // anything extra; in directly given keys a line break goes through the ordinary character path.
  ScriptResult parsed =
      ParseKeyScript(script, options.keysFile.has_value(), options.config.language);
  if (!parsed.error.empty()) {
    ReportError(parsed.error);
    return 2;
  }
  // The named parameters are typed first (checked when they were read).
  ScriptResult named =
      ParseKeyScript(NamedParameterKeys(options.named, {.circuit = options.config.circuit}), false);
  // Must come before the host is built, which takes the whole key list by move.
  parsed.keys.insert(parsed.keys.begin(), named.keys.begin(), named.keys.end());

  HeadlessHost host(std::move(parsed.keys), options.clock.value_or(LocalNow()));
  host.stdErrSink = [](const char* bytes, std::size_t n) { std::cerr.write(bytes, n); };
  host.language = options.config.language;
  host.noteSink = [](const std::string& note) { ReportError(note); };
  PrinterPort port(options.printer, [](const std::string& note) { ReportError(note); });
  port.SetCommandEndMs(PrinterPort::kHeadlessCommandEndMs);
  port.SetPaper(options.paper);
  // The sink holds references to port and host, so both have to stay alive until RunMainProgram
  // returns. Jobs are stamped with the host's virtual time, not the real one.
  host.printJobSink = [&port, &host](const std::string& job) { port.SendJob(job, host.Now()); };

  platform::Machine machine;
  platform::ResetMachine(machine, &host);
  const ProgramOutcome outcome = RunMainProgram(machine, options.config);
  int status = outcome.status;
  // Unread keys are those the host has not delivered plus those still in the machine's queue. They
  // are reported only if the program ended by itself, and the status stays as it was.
  if (outcome.programEnded && host.UnreadKeys() + machine.keys.size() > 0) {
    ReportError("the program ended with " +
                std::to_string(host.UnreadKeys() + machine.keys.size()) +
                " scripted key(s) unread");
  }
  if (options.screenshot) {
    std::string png, reason;
    // A scale of 0 stands for none given and becomes 1. The && order means a failed encoding never
    // reaches the file.
    if (!ScaledScreenshotPng(machine.frame, options.scale == 0 ? 1 : options.scale,
                             options.figureStyle.value_or(figure::Look::screen), png, reason) ||
        !WriteWholeFile(*options.screenshot, png, reason)) {
      ReportError("cannot write " + *options.screenshot + ": " + reason);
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
  // The table function fills csv or returns FALSE when there are no curves; in that case nothing
  // is written and a file already at path stays as it is.
  const auto writeTable = [&](const std::optional<std::string>& path, bool (*table)(std::string&)) {
    if (!path) return;
    std::string csv, reason;
    if (!table(csv)) {
      ReportError("cannot write " + *path + ": " + NoCurves());
      status = 1;
    } else if (!WriteWholeFile(*path, csv, reason)) {
      ReportError("cannot write " + *path + ": " + reason);
      status = 1;
    }
  };
  writeTable(options.csv, curvelog::CurvesCsv);
  writeTable(options.csvReports, curvelog::ReportsCsv);
  // WriteFigures tells its own errors, so only the status is changed here.
  if (!WriteFigures(options)) status = 1;
  // Told when it happened; the run goes on, and ends as a failed one.
  if (port.JobLost()) status = 1;
  return status;
}

}  // namespace frontend
