#pragma once
// `--record FILE.mp4`: the window's frames piped into the ffmpeg program, one picture per frame
// of the virtual clock, so a run can be watched afterwards. ffmpeg is started directly (no
// shell) with the file name as one argument.
#include <sys/types.h>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace grapplore {

/// The ffmpeg program on PATH, if there is one.
std::optional<std::filesystem::path> FindFfmpeg();

class VideoRecorder {
 public:
  /// Starts ffmpeg writing `file` from `width` x `height` RGBA frames at `fps`; null with
  /// `error` set when ffmpeg is not installed or cannot be started.
  static std::unique_ptr<VideoRecorder> Start(const std::filesystem::path& file, int width,
                                              int height, double fps, std::string& error);
  ~VideoRecorder();
  VideoRecorder(const VideoRecorder&) = delete;
  VideoRecorder& operator=(const VideoRecorder&) = delete;

  /// One frame, rows top first, 4 bytes a pixel; a frame of another size is refused.
  bool AddFrame(const std::uint8_t* rgba, int width, int height);
  /// Closes the stream and waits for ffmpeg; false with `error` when it failed.
  bool Finish(std::string& error);

  std::int64_t frames() const { return frames_; }
  const std::filesystem::path& file() const { return file_; }

 private:
  VideoRecorder() = default;

  std::filesystem::path file_;
  int width_ = 0, height_ = 0;
  int pipe_ = -1;
  pid_t pid_ = -1;
  std::int64_t frames_ = 0;
  bool broken_ = false;
};

}  // namespace grapplore
