// tarvel: program start. The floating-point unit truncates from the very
// start, as the system's arithmetic expects.
#include <csignal>
#include <iostream>

#include "frontend/cli.h"
#include "frontend/headless.h"
#include "platform/arith.h"
#ifdef TARVEL_HAVE_WINDOW
#include "frontend/window.h"
#endif

int main(int argc, char** argv) {
  // A file that reaches the size limit fails its write, which is reported,
  // instead of ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  const frontend::ParseOutcome parsed =
      frontend::ParseCommandLine(argc, argv, frontend::LocaleLanguage());
  if (!parsed.error.empty()) {
    std::cerr << frontend::UsageErrorLine(parsed);
    return 2;
  }
  const frontend::Options& options = parsed.options;
  if (options.help) {
    std::cout << frontend::Usage();
    return 0;
  }
  if (options.version) {
    std::cout << frontend::kVersion;
    return 0;
  }
  if (options.headless) return frontend::RunHeadless(options);
#ifdef TARVEL_HAVE_WINDOW
  return frontend::RunWindow(options);
#else
  std::cerr << "tarvel: this build has no window; run it with --headless\n";
  return 1;
#endif
}
