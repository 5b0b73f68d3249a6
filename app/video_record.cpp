/*
 * Encodes a run as video by feeding raw RGBA frames to an ffmpeg child process over a pipe. Start
 * checks its input, spawns the child and hands the pipe's write end and the pid to the recorder;
 * AddFrame writes one picture; Finish closes the pipe and collects the exit status. A failed write
 * sets broken_, which refuses later frames and makes Finish report the file as incomplete.
 */
#include "app/video_record.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <sstream>
#include <string_view>
#include <vector>

#include <spdlog/spdlog.h>

extern char** environ;

namespace grapplore {

std::optional<std::filesystem::path> FindFfmpeg() {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (dir.empty()) continue;
    const std::filesystem::path candidate = std::filesystem::path(dir) / "ffmpeg";
    // Directories can pass the X_OK check as well, hence the second test.
    if (::access(candidate.c_str(), X_OK) == 0 && std::filesystem::is_regular_file(candidate))
      return candidate;
  }
  return std::nullopt;
}

std::unique_ptr<VideoRecorder> VideoRecorder::Start(const std::filesystem::path& file, int width,
                                                    int height, double fps, std::string& error) {
  // Written as !(fps > 0.0) so that NaN is refused too.
  if (width <= 0 || height <= 0 || !(fps > 0.0)) {
    error = "--record: the window has no size or the frame rate is not positive";
    return nullptr;
  }
  const auto ffmpeg = FindFfmpeg();
  if (!ffmpeg) {
    error = "--record needs the ffmpeg program, which is not installed (apt-get install ffmpeg)";
    return nullptr;
  }
  // A name that starts with '-' would read as an option.
  std::filesystem::path out = file;
  // "-a.mp4" becomes "./-a.mp4", which names the same file.
  if (out.is_relative() && out.string().starts_with("-")) out = std::filesystem::path(".") / out;
  std::error_code ec;
  if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path(), ec);

  int fds[2];
  if (::pipe(fds) != 0) {
    error = std::string("--record: no pipe to ffmpeg: ") + std::strerror(errno);
    return nullptr;
  }
  ::fcntl(fds[1], F_SETFD, FD_CLOEXEC);
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  std::ostringstream rate;
  // The default six digits would turn 59.94005994 into 59.9401; ten keep it whole.
  rate.precision(10);
  rate << fps;
  std::vector<std::string> args = {
      ffmpeg->string(), "-hide_banner", "-loglevel", "error",   "-y",        "-f",
      "rawvideo",       "-pix_fmt",     "rgba",      "-s",      size,        "-r",
      rate.str(),       "-i",           "-",         "-an",     "-c:v",      "libx264",
      "-preset",        "veryfast",     "-pix_fmt",  "yuv420p", out.string()};
  // argv points into the strings of args, so args must stay alive and unchanged until posix_spawn
  // returns. The null entry ends the list.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The pipe's read end becomes the child's standard input, which "-i -" reads.
  posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[0]);
  // posix_spawn returns the error number itself, so the message is built from rc and not from
  // errno.
  if (rc != 0) {
    ::close(fds[1]);
    error = "--record: ffmpeg could not be started: " + std::string(std::strerror(rc));
    return nullptr;
  }
  std::unique_ptr<VideoRecorder> r(new VideoRecorder());
  r->file_ = out;
  r->width_ = width;
  r->height_ = height;
  r->pipe_ = fds[1];
  r->pid_ = pid;
  spdlog::info("Recording {} at {} fps through {}", out.string(), rate.str(), ffmpeg->string());
  return r;
}

// Finishes a recording nobody finished, which blocks until ffmpeg exits. After Finish pid_ is -1
// and nothing is left to do.
VideoRecorder::~VideoRecorder() {
  std::string error;
  if (pid_ > 0 && !Finish(error)) spdlog::warn("{}", error);
}

bool VideoRecorder::AddFrame(const std::uint8_t* rgba, int width, int height) {
  if (broken_ || pipe_ < 0) return false;
  if (width != width_ || height != height_ || !rgba) {
    spdlog::warn("--record: a {}x{} frame in a {}x{} video is left out", width, height, width_,
                 height_);
    return false;
  }
  // The cast comes first so that the whole product is computed in size_t. A 1920x1080 frame makes
  // 8,294,400 bytes.
  const std::size_t total = static_cast<std::size_t>(width) * height * 4;
  std::size_t sent = 0;
  // A closed pipe must not kill the game.
  struct sigaction ignore {
  }, old{};
  // With the signal ignored, writing to a closed pipe returns -1 and takes the n <= 0 branch
  // below. The setting is process-wide, so the old one is put back after the loop.
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &old);
  // One write may take only part of the frame. Raw video has no frame markers, so a frame cut
  // short would shift all that follow; that is why broken_ is never cleared.
  while (sent < total) {
    const ssize_t n = ::write(pipe_, rgba + sent, total - sent);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      broken_ = true;
      break;
    }
    sent += static_cast<std::size_t>(n);
  }
  ::sigaction(SIGPIPE, &old, nullptr);
  if (broken_) {
    spdlog::error("--record: ffmpeg stopped taking frames; {} is incomplete", file_.string());
    return false;
  }
  ++frames_;
  return true;
}

bool VideoRecorder::Finish(std::string& error) {
  if (pid_ <= 0) return !broken_;
  // The pipe must be closed before the wait: ffmpeg ends its file when its input ends, and waiting
  // first would leave both processes waiting for each other.
  if (pipe_ >= 0) ::close(pipe_);
  pipe_ = -1;
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    error = "--record: ffmpeg failed writing " + file_.string();
    return false;
  }
  if (broken_) {
    error = "--record: " + file_.string() + " is incomplete";
    return false;
  }
  spdlog::info("Recorded {} frames to {}", frames_, file_.string());
  return true;
}

}  // namespace grapplore
