#pragma once
// The game's pace on the browser's animation frames. The page is called once per display
// refresh; the game plays one frame of its fixed frame time on a call that is due and skips the
// others, so a 120 Hz display plays the game at its speed, not twice as fast. A display that
// falls behind plays every call (the game slows down, as the desktop window's does) and the
// beat starts again from there.
namespace web {

class FramePacer {
 public:
  /// `period`: real seconds a game frame lasts; `slack`: how early a call may come and still be
  /// due (a display's beat wanders by a millisecond or two).
  explicit FramePacer(double period, double slack = 0.004) : period_(period), slack_(slack) {}

  /// The browser's call at `now` (seconds of a steady clock): true when a frame is due.
  bool Due(double now) {
    if (!started_ || now > next_ + period_) {
      started_ = true;
      next_ = now + period_;
      return true;
    }
    if (now + slack_ < next_) return false;
    next_ += period_;
    return true;
  }

 private:
  double period_, slack_;
  double next_ = 0;
  bool started_ = false;
};

}  // namespace web
