// `--record`: frames piped to the ffmpeg program found on PATH, the file name handed over as one
// argument, a clear error without ffmpeg, and a real video when ffmpeg is installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/video_record.h"

namespace grapplore {
namespace {

// Runs VideoRecorder against a shell script named ffmpeg that saves its arguments and its input to
// files, and once against the installed program. Each test gets its own directory with an empty
// bin folder, and PATH is put back afterwards. A recording goes through Start, AddFrame and Finish
// in that order, and the tests read what was saved only after Finish.
class VideoRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        std::filesystem::temp_directory_path() / ("grapplore_record_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "bin");
    const char* p = std::getenv("PATH");
    // getenv may return null, which a std::string cannot be built from, so an unset PATH is kept
    // as an empty string.
    oldPath_ = p ? p : "";
  }
  void TearDown() override {
    setenv("PATH", oldPath_.c_str(), 1);
    std::filesystem::remove_all(dir_);
  }
  // An ffmpeg stand-in that keeps its arguments and what it was sent.
  void FakeFfmpeg(int exitCode = 0) {
    const auto script = dir_ / "bin" / "ffmpeg";
    // One argument goes on each line, so a name with spaces still reads back as one entry. cat
    // runs until the pipe is closed, so the exit code comes only after the last frame. The
    // temporary stream closes the script before anything runs it.
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '"
                          << (dir_ / "args").string() << "'\ncat > '" << (dir_ / "frames").string()
                          << "'\nexit " << exitCode << "\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    setenv("PATH", ((dir_ / "bin").string() + ":" + oldPath_).c_str(), 1);
  }
  std::vector<std::string> Args() {
    std::ifstream in(dir_ / "args");
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  std::filesystem::path dir_;
  std::string oldPath_;
};

TEST_F(VideoRecord, FramesGoToFfmpegAtTheClocksRateWithTheFileAsOneArgument) {
  FakeFfmpeg();
  std::string error;
  const auto file = dir_ / "out dir" / "a match; rm -rf x.mp4";
  auto r = VideoRecorder::Start(file, 4, 2, 60.0, error);
  ASSERT_NE(r, nullptr) << error;
  std::vector<std::uint8_t> frame(4 * 2 * 4);
  for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint8_t>(i);
  EXPECT_TRUE(r->AddFrame(frame.data(), 4, 2));
  EXPECT_TRUE(r->AddFrame(frame.data(), 4, 2));
  EXPECT_FALSE(r->AddFrame(frame.data(), 2, 2)) << "a frame of another size";
  ASSERT_TRUE(r->Finish(error)) << error;
  EXPECT_EQ(r->frames(), 2);

  const std::vector<std::string> args = Args();
  ASSERT_FALSE(args.empty());
  EXPECT_EQ(args.back(), file.string());
  auto after = [&](const std::string& flag) {
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
      if (args[i] == flag) return args[i + 1];
    return std::string("<none>");
  };
  EXPECT_EQ(after("-s"), "4x2");
  EXPECT_EQ(after("-r"), "60");
  EXPECT_EQ(after("-pix_fmt"), "rgba");
  std::ifstream sent(dir_ / "frames", std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(sent)), {});
  ASSERT_EQ(bytes.size(), 2 * frame.size());
  // The second frame starts at byte 32 (4 x 2 pixels of 4 bytes), so byte 37 is its byte 5: frames
  // follow each other with nothing between them.
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[frame.size() + 5]), 5);
}

TEST_F(VideoRecord, ANameLikeAnOptionIsPassedAsAFileAndAFailingFfmpegIsReported) {
  FakeFfmpeg(1);
  // The name below is relative, so it starts with a dash; the "./" put before it stops ffmpeg from
  // reading it as an option.
  std::filesystem::current_path(dir_);
  std::string error;
  auto r = VideoRecorder::Start("-i.mp4", 2, 2, 30.0, error);
  ASSERT_NE(r, nullptr) << error;
  EXPECT_FALSE(r->Finish(error));
  EXPECT_NE(error.find("ffmpeg failed"), std::string::npos) << error;
  EXPECT_EQ(Args().back(), "./-i.mp4");
}

TEST_F(VideoRecord, WithoutFfmpegTheErrorSaysSo) {
  // This replaces PATH instead of adding to it, so an installed ffmpeg is hidden too.
  setenv("PATH", (dir_ / "bin").c_str(), 1);  // empty
  std::string error;
  EXPECT_EQ(VideoRecorder::Start(dir_ / "x.mp4", 2, 2, 60.0, error), nullptr);
  EXPECT_NE(error.find("needs the ffmpeg program"), std::string::npos) << error;
  EXPECT_EQ(VideoRecorder::Start(dir_ / "x.mp4", 0, 2, 60.0, error), nullptr);
}

TEST_F(VideoRecord, TheRealFfmpegWritesAnMp4) {
  if (!FindFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
  std::string error;
  const auto file = dir_ / "real.mp4";
  auto r = VideoRecorder::Start(file, 64, 48, 60.0, error);
  ASSERT_NE(r, nullptr) << error;
  std::vector<std::uint8_t> frame(64 * 48 * 4, 200);
  for (int i = 0; i < 30; ++i) {
    // Clears the first byte of one more pixel each time, so no two frames are equal.
    frame[static_cast<std::size_t>(i) * 4] = 0;
    ASSERT_TRUE(r->AddFrame(frame.data(), 64, 48));
  }
  ASSERT_TRUE(r->Finish(error)) << error;
  ASSERT_TRUE(std::filesystem::exists(file));
  std::ifstream in(file, std::ios::binary);
  char head[12] = {};
  in.read(head, 12);
  // An MP4 file opens with a four-byte box size followed by the box type.
  EXPECT_EQ(std::string(head + 4, 4), "ftyp");
}

}  // namespace
}  // namespace grapplore
