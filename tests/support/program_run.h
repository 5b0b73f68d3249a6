#pragma once
// A built program run as its own process, the way a user starts it: in a directory of the test's
// own, with a bare environment (PATH, the sanitizer build's settings and only what the test
// names), stdout and stderr kept in files, and a time limit so a hung run fails the test with
// what it printed instead of stalling the suite.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

namespace gp::test {

struct ProgramResult {
  int code = -1;   // the exit status; -1 when a signal ended the run
  int signal = 0;  // the signal that ended it, 0 when it exited
  bool timedOut = false;
  std::string out, err;
};

struct ProgramEnv {
  std::map<std::string, std::string> vars;
  std::string wrapper;  // a command the program runs under, e.g. one that changes the user
};

class ProgramDir {
 public:
  static constexpr std::chrono::seconds kRunLimit{240};

  /// A fresh directory named after `prefix`, the running test and the process; removed again.
  ProgramDir(std::filesystem::path program, const std::string& prefix);
  ~ProgramDir();
  ProgramDir(const ProgramDir&) = delete;
  ProgramDir& operator=(const ProgramDir&) = delete;

  const std::filesystem::path& dir() const { return dir_; }
  std::filesystem::path Write(const std::string& name, const std::string& text) const;
  static std::string Read(const std::filesystem::path& file);

  /// Runs the program with `args` (shell words: quote paths with '...') from the directory,
  /// its stdout and stderr in out.txt and err.txt there, and waits for it.
  ProgramResult Run(const std::string& args, const ProgramEnv& env = {},
                    std::chrono::seconds limit = kRunLimit) const;
  /// Starts the same run without waiting. The process id is the program's own, so a signal
  /// sent to it reaches the program. `redirects` says where its output goes.
  pid_t Start(const std::string& args, const ProgramEnv& env = {},
              const std::string& redirects = ">out.txt 2>err.txt") const;
  /// Waits for a started run; past `limit` it is killed and the test fails.
  ProgramResult Wait(pid_t pid, std::chrono::seconds limit = kRunLimit) const;

 private:
  std::filesystem::path program_, dir_;
};

}  // namespace gp::test
