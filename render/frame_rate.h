#pragma once
// The frame rate a player saw: how many frames a window showed over how long, the longest gap
// between two of them and how many came late. The window logs it when it closes, so a run under
// a desktop or a virtual display can be read for its frame rate without a benchmark.
#include <cstdint>
#include <string>

namespace render {

class FrameRate {
 public:
  /// `budgetSeconds` is a frame's share of the pace; a frame shown more than one and a half
  /// budgets after the one before it counts as late.
  explicit FrameRate(double budgetSeconds) : budget_(budgetSeconds) {}

  /// A frame was shown at `now`, in seconds of a steady clock; `sceneLoaded` when a scene was
  /// built in it, which makes its gap and the next one (the new scene's first picture, with
  /// everything it draws for the first time) a load's rather than the game's pace.
  void Shown(double now, bool sceneLoaded = false);

  std::int64_t frames() const { return frames_; }
  /// From the first frame shown to the last.
  double seconds() const { return frames_ > 1 ? last_ - first_ : 0.0; }
  /// Frames a second between the first and the last (0 until two were shown).
  double fps() const;
  /// The longest time between two frames shown one after the other.
  double slowestSeconds() const { return slowest_; }
  /// The same, leaving out the frames of a scene load.
  double slowestPlayedSeconds() const { return slowestPlayed_; }
  std::int64_t late() const { return late_; }
  double lateAfterSeconds() const { return budget_ * 1.5; }

  /// One line for the log; empty until two frames were shown.
  std::string Summary() const;

 private:
  double budget_;
  std::int64_t frames_ = 0, late_ = 0;
  int loadFramesLeft_ = 0;
  double first_ = 0, last_ = 0, slowest_ = 0, slowestPlayed_ = 0;
};

}  // namespace render
