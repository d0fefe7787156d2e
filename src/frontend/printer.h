// Where print jobs go. A job is everything one HardCopy action sends.
//   a path       each job is appended to the file or device
//   |command     each job is piped to a new run of the command (/bin/sh -c)
//   (none)       each job goes to a new hardcopy-YYYYMMDD-HHMMSS.prn in the
//                current folder, with its rendering beside it as .png
// A job that cannot be delivered is kept in the default file instead, and
// the notifier is told either way.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/host.h"

namespace frontend {

class PrinterPort {
 public:
  using Notifier = std::function<void(const std::string& message)>;
  PrinterPort(std::optional<std::string> destination, Notifier notify);

  // Delivers one job; returns TRUE when it reached its destination.
  bool SendJob(const std::string& bytes, const platform::DateTime& now);

 private:
  bool ToDefaultFile(const std::string& bytes, const platform::DateTime& now,
                     const std::string& why);
  std::optional<std::string> destination_;
  Notifier notify_;
};

}  // namespace frontend
