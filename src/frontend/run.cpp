#include "frontend/run.h"

#include <sys/stat.h>

#include <cstdio>
#include <iostream>

#include "app/tarvel.h"
#include "frontend/headless_host.h"
#include "platform/raster.h"

namespace frontend {

ProgramOutcome RunMainProgram(platform::Machine& machine) {
  ProgramOutcome outcome;
  platform::Install(&machine);
  try {
    tarvel::InitModules();
    tarvel::MainProgram();
  } catch (const EndOfRun&) {
    outcome.programEnded = false;
  } catch (const platform::ProgramStop& stop) {
    outcome.status = stop.status;
  }
  platform::SetGraphicsMode(platform::kModeStartup);
  platform::Install(nullptr);
  return outcome;
}

void ReportError(const std::string& message) { std::cerr << "tarvel: " << message << '\n'; }

namespace {

bool Exists(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

std::string FreshDatedName(const std::string& prefix, const platform::DateTime& t,
                           std::initializer_list<const char*> extensions) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04u%02u%02u-%02u%02u%02u", t.year, t.month, t.day,
                t.hour, t.minute, t.second);
  const std::string base = prefix + "-" + stamp;
  std::string name = base;
  auto taken = [&] {
    for (const char* ext : extensions) {
      if (Exists(name + ext)) return true;
    }
    return false;
  };
  for (int n = 2; taken(); ++n) name = base + "-" + std::to_string(n);
  return name;
}

}  // namespace frontend
