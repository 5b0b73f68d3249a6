/*
 * Moves an object along a list of waypoints by spending a distance budget each frame, segment
 * after segment. OnEnable registers it with the tween system, whose calls to Advance look up each
 * target through PointOf and pass arrivals to Arrive, which fires the callbacks and picks the next
 * index. Those callbacks can stop or restart the follower, so its state is checked again after
 * they have run.
 */
#include "platform/tween/path_follower.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/engine/guard.h"
#include "platform/engine/log.h"

namespace gp {

void PathFollower::AddEvent(int waypoint, std::string method, Arg argument, GameObject* receiver) {
  events.push_back(
      {waypoint, std::move(method), std::move(argument), receiver ? receiver : &gameObject()});
}

// Leaves the object where it stands. With segmentBegun_ cleared, the next step measures from
// wherever the object is by then.
void PathFollower::Rewind() {
  next_ = 0;
  travelled_ = 0;
  lapLength_ = 0;
  segmentBegun_ = false;
  finished_ = false;
  warned_ = false;
  startFrame_ = Time().frameCount();
  ++generation_;
}

void PathFollower::Restart() {
  if (!enabled()) {
    SetEnabled(true);
    // With restartOnEnable set, OnEnable does the rewind; without it, enabling would resume
    // mid-path.
    if (!restartOnEnable) Rewind();
    return;
  }
  Rewind();
}

void PathFollower::OnEnable() {
  // A resumed path keeps its segment start and the distance done, and only skips the frame it was
  // enabled in.
  if (restartOnEnable || finished_)
    Rewind();
  else
    startFrame_ = Time().frameCount();
  engine().GetSystem<TweenSystem>().Register(*this);
}

void PathFollower::OnDisable() {
  if (auto* system = engine().FindSystem<TweenSystem>()) system->Unregister(*this);
}

// A marker's position is read on every call, so a target may move between frames.
bool PathFollower::PointOf(std::size_t index, Vec3& out) {
  const Waypoint& w = waypoints[index];
  if (!w.followsMarker) {
    out = w.position;
    return true;
  }
  if (GameObject* marker = w.marker.Get()) {
    out = marker->transform().position();
    return true;
  }
  spdlog::warn("PathFollower on {}: the marker of waypoint {} is gone; skipping it",
               gameObject().Path(), index);
  return false;
}

void PathFollower::Fire(int index) {
  const auto callbacks = onWaypointReached;
  for (const auto& cb : callbacks) {
    // The end of the path goes to the named events only; Arrive reports it to code through
    // onFinished.
    if (!cb || index == PathEvent::kEndOfPath) continue;
    gp::Guarded(this, "onWaypointReached", [&] { cb(index); });
  }
  // Copied after the callbacks above, so an event they add for this waypoint still fires, while
  // changes made by a receiver cannot disturb the loop.
  const auto list = events;
  for (const PathEvent& ev : list) {
    if (ev.waypoint != index) continue;
    GameObject* target = ev.receiver.Get();
    if (!target) {
      spdlog::warn("PathFollower on {}: the receiver of {} is gone", gameObject().Path(),
                   ev.method);
      continue;
    }
    if (target->SendMessage(ev.method, ev.argument) == 0)
      spdlog::warn("PathFollower on {}: no component of {} exposes {}", gameObject().Path(),
                   target->Path(), ev.method);
  }
}

bool PathFollower::Arrive(int index, bool announce) {
  // Taken before Fire: a callback that restarts the follower leaves it enabled, and only the
  // changed number shows that next_ was reset.
  const std::uint32_t generation = generation_;
  const int last = static_cast<int>(waypoints.size()) - 1;
  if (announce) Fire(index);
  // A callback may have stopped, restarted or deactivated the follower.
  if (generation != generation_ || !isActiveAndEnabled()) return false;
  if (index == last) {
    if (!loop) {
      finished_ = true;
      // Disabling comes before the callbacks, so a Restart made by one of them is not undone
      // afterwards.
      SetEnabled(false);
      Fire(PathEvent::kEndOfPath);
      const auto callbacks = onFinished;
      for (const auto& cb : callbacks) {
        if (!cb) continue;
        gp::Guarded(this, "onFinished", [&] { cb(); });
      }
      return false;
    }
    // Such a loop would report its waypoints every frame without moving. The approach counts
    // towards the first lap: with two waypoints on one spot 3 units away, that lap measures 3, the
    // second 0, and the follower stops there.
    if (lapLength_ < 1e-6) {
      spdlog::warn("PathFollower on {}: the looping path has no length; stopping",
                   gameObject().Path());
      SetEnabled(false);
      return false;
    }
    lapLength_ = 0;
  }
  next_ = (index + 1) % static_cast<int>(waypoints.size());
  return true;
}

void PathFollower::Advance(float dt) {
  if (!isActiveAndEnabled() || Time().frameCount() == startFrame_) return;
  if (waypoints.empty() || !std::isfinite(speed) || speed <= 0.f) {
    if (!warned_) {
      warned_ = true;
      if (waypoints.empty())
        spdlog::warn("PathFollower on {} has no waypoints", gameObject().Path());
      else
        spdlog::warn("PathFollower on {}: speed {} is not usable", gameObject().Path(), speed);
    }
    return;
  }
  const std::size_t n = waypoints.size();
  if (next_ < 0 || static_cast<std::size_t>(next_) >= n) next_ = 0;  // the list shrank
  if (!segmentBegun_) {
    segmentBegun_ = true;
    segmentStart_ = transform().position();
    segmentDone_ = 0;
  }
  // At speed 3 and dt 0.5 the budget is 1.5: a segment with 1 unit left uses 1, and the other 0.5
  // goes into the next segment.
  double budget = static_cast<double>(speed) * dt;
  // At most one lap a frame: on a path shorter than a frame's travel each waypoint still
  // reports once per lap.
  for (std::size_t arrivals = 0; arrivals < n && budget > 0.0; ++arrivals) {
    const int index = next_;
    Vec3 target;
    // A lost marker costs no budget and is not announced, but losing the last one still ends the
    // path or the lap.
    if (!PointOf(static_cast<std::size_t>(index), target)) {
      segmentStart_ = transform().position();
      segmentDone_ = 0;
      if (!Arrive(index, false)) return;
      continue;
    }
    // Progress along the segment is kept in double from the segment's start, so arrivals fall
    // on the frame distance / speed says, however long the path.
    const Vec3 span = target - segmentStart_;
    const double length = glm::length(span);
    const double remaining = length - segmentDone_;
    // The tolerance lets a shortfall from rounding count as an arrival in this frame; it grows
    // with the segment, to 0.001 at length 1000.
    if (remaining > budget + 1e-6 * std::max(1.0, length)) {
      segmentDone_ += budget;
      travelled_ += budget;
      lapLength_ += budget;
      const Vec3 dir = span / static_cast<float>(length);
      transform().SetPosition(segmentStart_ + dir * static_cast<float>(segmentDone_));
      if (orientToPath) transform().SetRotation(LookRotation(dir));
      return;
    }
    // Negative when a marker has moved closer than the distance already covered; the object then
    // lands on it at no cost.
    const double step = std::max(remaining, 0.0);
    budget -= step;
    travelled_ += step;
    lapLength_ += step;
    transform().SetPosition(target);
    if (orientToPath && length > 1e-6) transform().SetRotation(LookRotation(span));
    segmentStart_ = target;
    segmentDone_ = 0;
    if (!Arrive(index, true)) return;
  }
}

void PathFollower::RemapReferences(const ObjectMap& map) {
  for (Waypoint& w : waypoints) map.Remap(w.marker);
  for (PathEvent& ev : events) map.Remap(ev.receiver);
}

void PathFollower::Reflect(ClassInfo& c) {
  c.Method("Restart", &PathFollower::Restart)
      .Field("speed", &PathFollower::speed)
      .Field("loop", &PathFollower::loop)
      .Computed<PathFollower>("nextWaypoint",
                              [](const PathFollower& p) { return p.nextWaypoint(); })
      .Computed<PathFollower>("finished", [](const PathFollower& p) { return p.finished(); })
      .Computed<PathFollower>("enabled", [](const PathFollower& p) { return p.enabled(); });
}

}  // namespace gp
