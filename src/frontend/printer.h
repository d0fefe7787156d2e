// Where print jobs go. A job is everything one HardCopy action sends.
//   a path       each job is appended to the file, or written to the device
//                or FIFO
//   |command     each job is piped to a new run of the command (/bin/sh -c)
//   lp:QUEUE     each job is rendered as a PDF page and submitted to the
//                print queue through lp (lp: the system's default queue)
//   pdf:FILE     each job is rendered as a PDF page written as FILE
//   (none)       each job goes to a new hardcopy-YYYYMMDD-HHMMSS.prn in the
//                current folder (-2, -3, ... when taken), with its rendering
//                beside it as .png
// A job that cannot be delivered is kept in the default file instead, and
// the notifier is told either way. A file gets a whole job or none of it:
// an append holds an advisory lock (flock) on the file, and undoes only its
// own bytes when it fails. Nothing waits without end: a FIFO that nobody
// reads within a few seconds, or a destination that stops taking bytes, is
// given up, and a command that runs on a while after it took the whole job
// is left to finish; while a job waits, the front end's wait keeps it alive. A job
// that a killed run left cut in a file is taken back out before the next
// one (the file is marked while a job is appended).
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pdfpage/pdfpage.h"
#include "platform/host.h"

namespace frontend {

class PrinterPort {
 public:
  using Notifier = std::function<void(const std::string& message)>;
  // Waits up to ms milliseconds while the front end stays alive (the window
  // drawn, its events taken); FALSE when the user wants the waiting to end
  // (the window closed). By default a plain sleep.
  using Waiter = std::function<bool(int ms)>;
  PrinterPort(std::optional<std::string> destination, Notifier notify, Waiter wait = {});
  ~PrinterPort();
  PrinterPort(const PrinterPort&) = delete;
  PrinterPort& operator=(const PrinterPort&) = delete;

  // The paper of the PDF pages; without it, a queue's own default paper,
  // or the locale's.
  void SetPaper(std::optional<pdfpage::Paper> paper) { paper_ = paper; }

  // Delivers one job; returns TRUE when it reached its destination.
  bool SendJob(const std::string& bytes, const platform::DateTime& now);
  // TRUE once a job could be written nowhere, not even to the default file.
  bool JobLost() const { return jobLost_; }

  // How long a FIFO may go without a reader, and a destination without
  // taking a byte, before the job is given up; how long a printer command
  // may run on after it took the whole job.
  static constexpr int kReaderWaitMs = 3000;
  static constexpr int kStallMs = 10000;
  static constexpr int kCommandEndMs = 60000;
  // A run without a window to keep drawing waits a short time only: the
  // command has the whole job in its pipe, and finishes on its own.
  static constexpr int kHeadlessCommandEndMs = 3000;
  // How long the spooler may take to list its queues.
  static constexpr int kQueueListMs = 3000;
  void SetCommandEndMs(int ms) { commandEndMs_ = ms; }

  // The destinations that take a job as a PDF page.
  static constexpr char kQueuePrefix[] = "lp:";
  static constexpr char kPdfPrefix[] = "pdf:";

 private:
  bool ToDefaultFile(const std::string& bytes, const platform::DateTime& now,
                     const std::string& why);
  bool ToCommand(const std::string& command, const std::string& bytes, std::string& why);
  bool ToPath(const std::string& path, const std::string& bytes, std::string& why);
  // Under the file's lock: a job that a killed run left cut is taken back
  // out before the next one, saying so.
  void TakeBackCutJob(int fd, const std::string& path);
  bool ToQueue(const std::string& queue, const std::string& bytes, const platform::DateTime& now,
               std::string& done, std::string& why);
  bool ToPdfFile(const std::string& path, const std::string& bytes, const platform::DateTime& now,
                 std::string& done, std::string& why);
  // Runs a program found on PATH with input on its standard input, without
  // a shell; FALSE with the reason unless it ran to its end. status is its
  // exit status, -1 when a signal ended it.
  bool RunProgram(const std::vector<std::string>& argv, const std::string& input, std::string& out,
                  std::string& err, int& status, std::string& why, int endMs = kCommandEndMs);
  // The print queue that has the name dest, when dest is a bare name (a
  // file in the current folder); empty when none has.
  std::string QueueNamed(const std::string& dest);
  pdfpage::Paper QueuePaper(const std::string& queue);
  bool Wait(int ms);
  void ReapCommands();
  std::optional<std::string> destination_;
  Notifier notify_;
  Waiter wait_;
  std::optional<pdfpage::Paper> paper_;
  bool jobLost_ = false;
  int commandEndMs_ = kCommandEndMs;
  std::vector<pid_t> running_;  // commands that took a job and ran on
};

}  // namespace frontend
