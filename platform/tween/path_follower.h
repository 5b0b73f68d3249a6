#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/tween/tween_system.h"

namespace gp {

/// A point of a path: a marker object (followed wherever it is now) or a fixed world position.
struct Waypoint {
  Ref<GameObject> marker;
  Vec3 position{0.f};
  bool followsMarker = false;

  static Waypoint At(const Vec3& worldPosition) { return {{}, worldPosition, false}; }
  static Waypoint Of(GameObject& object) { return {&object, {}, true}; }
};

/// A method called by name when the follower reaches a waypoint (or the end of the path), on
/// every component of `receiver` that exposes it (the follower's own object when empty). Scenes
/// use these to start camera moves and fades at points of an entrance.
struct PathEvent {
  static constexpr int kEndOfPath = -1;
  int waypoint = kEndOfPath;
  std::string method;
  Arg argument;
  Ref<GameObject> receiver;
};

/// Moves its object along the waypoints at `speed` world units per second of game time, from
/// wherever it is when enabled to the first waypoint, then on through the list; it reaches each
/// waypoint in (distance / speed) seconds. A looping follower goes from the last waypoint back
/// to the first forever; otherwise it stops on the last one, disables itself and reports the
/// end. Moved in the tween phase.
class PathFollower : public Component, public TweenDriven {
  GP_COMPONENT(PathFollower)

  std::vector<Waypoint> waypoints;
  float speed = 1.f;
  bool loop = false;
  /// Turns the object to face along the segment it is travelling.
  bool orientToPath = false;
  /// Enabling starts again from the first waypoint; when false, it carries on to the waypoint it
  /// was heading for (a finished path always starts again).
  bool restartOnEnable = true;
  /// Called with the waypoint's index on arrival.
  std::vector<std::function<void(int)>> onWaypointReached;
  /// Called after the last waypoint of a path that does not loop.
  std::vector<std::function<void()>> onFinished;
  std::vector<PathEvent> events;

  void AddWaypoint(const Vec3& worldPosition) { waypoints.push_back(Waypoint::At(worldPosition)); }
  void AddWaypoint(GameObject& marker) { waypoints.push_back(Waypoint::Of(marker)); }
  /// Calls `method` on `receiver` (own object when null) when `waypoint` is reached.
  void AddEvent(int waypoint, std::string method, Arg argument = {},
                GameObject* receiver = nullptr);

  /// Index of the waypoint being headed for.
  int nextWaypoint() const { return next_; }
  bool finished() const { return finished_; }
  /// World distance covered since the path started.
  float distanceTravelled() const { return static_cast<float>(travelled_); }
  void Restart();

  void OnEnable() override;
  void OnDisable() override;
  void Advance(float dt) override;
  void RemapReferences(const ObjectMap& map) override;
  static void Reflect(ClassInfo& c);

 private:
  bool PointOf(std::size_t index, Vec3& out);
  /// Moves on past waypoint `index`, reporting it when `announce`; false when the follower
  /// stopped (end of path, a looping path of no length, or a callback took over).
  bool Arrive(int index, bool announce);
  void Fire(int index);
  void Rewind();

  int next_ = 0;
  double travelled_ = 0;
  double lapLength_ = 0;
  Vec3 segmentStart_{0.f};
  double segmentDone_ = 0;  // distance covered from segmentStart_ towards the next waypoint
  bool segmentBegun_ = false;
  std::int64_t startFrame_ = -1;
  bool finished_ = false;
  bool warned_ = false;
  std::uint32_t generation_ = 0;  // bumped by every rewind, so a callback that restarts wins
};

}  // namespace gp
