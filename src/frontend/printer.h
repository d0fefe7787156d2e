// Where print jobs go. A job is everything one HardCopy action sends.
//   a path       each job is appended to the file or device
//   |command     each job is piped to a new run of the command (/bin/sh -c)
//   (none)       each job goes to a new hardcopy-YYYYMMDD-HHMMSS.prn in the
//                current folder, with its rendering beside it as .png
// A job that cannot be delivered is kept in the default file instead, and
// the notifier is told either way. A file gets a whole job or none of it.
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
  // TRUE once a job could be written nowhere, not even to the default file.
  bool JobLost() const { return jobLost_; }

 private:
  bool ToDefaultFile(const std::string& bytes, const platform::DateTime& now,
                     const std::string& why);
  std::optional<std::string> destination_;
  Notifier notify_;
  bool jobLost_ = false;
};

}  // namespace frontend
