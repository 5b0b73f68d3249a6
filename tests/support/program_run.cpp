/*
 * Runs a program through /bin/sh in a scratch directory and hands back how it ended and what it
 * printed. A start step builds one shell command and spawns it; a wait step polls the process id,
 * kills it past the limit, and then reads the two files that the default redirects fill.
 */
#include "tests/support/program_run.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace gp::test {

namespace fs = std::filesystem;

ProgramDir::ProgramDir(fs::path program, const std::string& prefix) : program_(std::move(program)) {
  // Outside a running test there is no test info, so the name falls back to "run". The process id
  // keeps test processes that run side by side apart.
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  dir_ = fs::temp_directory_path() /
         (prefix + "-" + (info ? info->name() : "run") + "-" + std::to_string(getpid()));
  fs::remove_all(dir_);
  fs::create_directories(dir_);
}

ProgramDir::~ProgramDir() {
  std::error_code ec;
  // The error_code overload does not throw on a failed removal, which would end the process from
  // inside a destructor.
  fs::remove_all(dir_, ec);
}

fs::path ProgramDir::Write(const std::string& name, const std::string& text) const {
  const fs::path p = dir_ / name;
  std::ofstream(p, std::ios::binary) << text;
  return p;
}

std::string ProgramDir::Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

pid_t ProgramDir::Start(const std::string& args, const ProgramEnv& env,
                        const std::string& redirects) const {
  // Each step execs the next, so the shell's process becomes the program's.
  std::string command = "cd '" + dir_.string() + "' && exec env -i PATH=/usr/bin:/bin";
  // The sanitizer build's settings reach the program too (the window runs skip the leak check).
  for (const char* keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
    if (const char* v = std::getenv(keep)) command += std::string(" ") + keep + "='" + v + "'";
  // Values, like the paths, sit between single quotes, so they must hold none themselves. The
  // wrapper and `args` go in bare, for the shell to split.
  for (const auto& [k, v] : env.vars) command += " " + k + "='" + v + "'";
  if (!env.wrapper.empty()) command += " " + env.wrapper;
  command += " '" + program_.string() + "' " + args + " " + redirects;
  std::vector<char*> argv = {const_cast<char*>("/bin/sh"), const_cast<char*>("-c"), command.data(),
                             nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv.data(), environ) != 0) {
    ADD_FAILURE() << "cannot start /bin/sh for " << program_;
    return -1;
  }
  return pid;
}

ProgramResult ProgramDir::Wait(pid_t pid, std::chrono::seconds limit) const {
  ProgramResult r;
  if (pid <= 0) return r;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    // An id that cannot be waited for, such as one already reaped, gives the default result: code
    // -1, signal 0, no output.
    if (done < 0) return r;
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid, SIGKILL);
      // The blocking wait reaps the killed child and fills `status`, which the decoding below
      // needs.
      waitpid(pid, &status, 0);
      r.timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (WIFEXITED(status)) r.code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
  r.out = Read(dir_ / "out.txt");
  r.err = Read(dir_ / "err.txt");
  if (r.timedOut)
    ADD_FAILURE() << program_.filename() << " still ran after " << limit.count()
                  << " s and was killed; it printed:\n"
                  << r.err.substr(0, 2000);
  return r;
}

ProgramResult ProgramDir::Run(const std::string& args, const ProgramEnv& env,
                              std::chrono::seconds limit) const {
  return Wait(Start(args, env), limit);
}

}  // namespace gp::test
