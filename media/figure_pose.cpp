/*
 * Turns the state of the scene's animators into posed bodies made of capsules in world space.
 * AnimatorPose blends the clips of the current and next states, PlacePose carries the result down
 * the skeleton onto a transform, and PoseScene does both for each enabled figure. PoseScene then
 * corrects the bodies together: first pairs are moved to the gap their clips were posed for, then
 * hands reach for what they grip. That order matters, because a hand aims at where the other body
 * stands after the shift. Apart from the set of clips already warned about, no state is kept
 * between calls.
 */
#include "media/figure_pose.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <set>
#include <string>

#include <spdlog/spdlog.h>

namespace gp {
namespace {

constexpr float kPairRange = 2.5f;    // metres: farther apart, two bodies are not a pair
constexpr float kMaxShift = 0.6f;     // a pair closes by at most this much each
constexpr float kGripRange = 2.2f;    // a lone grip (a tag) reaches for bodies this close
constexpr float kLoneGripGap = 0.8f;  // and the two lean in until they stand this far apart,
constexpr float kMaxLean = 0.5f;      // each by this much at most
constexpr float kLeanTime = 0.15f;    // of the clip, to lean in before the grip and back after
constexpr float kDominant = 0.5f;     // the layer that decides the grips

// Closest points between segments p1-q1 and p2-q2 (the usual clamped solution).
float SegmentDistance(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2) {
  const Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  float s = 0.f, t = 0.f;
  constexpr float kEps = 1e-8f;
  // Either segment may have no length, in which case it counts as a point; these branches keep the
  // divisions below away from zero.
  if (a <= kEps && e <= kEps) return glm::length(p1 - p2);
  if (a <= kEps) {
    t = Clamp01(f / e);
  } else {
    const float c = glm::dot(d1, r);
    if (e <= kEps) {
      s = Clamp01(-c / a);
    } else {
      const float b = glm::dot(d1, d2);
      const float denom = a * e - b * b;
      // Parallel segments have no single closest pair, so s starts at 0 and t follows from it.
      s = denom > kEps ? Clamp01((b * f - c * e) / denom) : 0.f;
      t = (b * s + f) / e;
      // Once t is clamped to an end of the second segment, the earlier s no longer fits and is
      // solved again for that end.
      if (t < 0.f) {
        t = 0.f;
        s = Clamp01(-c / a);
      } else if (t > 1.f) {
        t = 1.f;
        s = Clamp01((b - c) / a);
      }
    }
  }
  return glm::length((p1 + d1 * s) - (p2 + d2 * t));
}

Vec3 ClosestOnSegment(Vec3 a, Vec3 b, Vec3 p) {
  const Vec3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  if (len2 < 1e-10f) return a;
  return a + ab * Clamp01(glm::dot(p - a, ab) / len2);
}

// Warns once for each clip name, since insert reports true only the first time. The set is shared
// by all callers, hence the lock.
void WarnMissing(const std::string& clip) {
  static std::mutex m;
  static std::set<std::string> warned;
  std::lock_guard lock(m);
  if (warned.insert(clip).second)
    spdlog::warn("figures: no pose sequence for clip \"{}\"; the body stands at rest", clip);
}

// The speed the state moves the body at, signed by whether it goes forward.
float StateSpeed(const Animator& animator, const AnimatorController& c, int state) {
  if (state < 0) return 0.f;
  const RootMotion& rm = c.states[state].rootMotion;
  Vec3 v{0.f};
  if (rm.kind == RootMotion::Kind::Fixed) {
    v = rm.velocity;
  } else if (rm.kind == RootMotion::Kind::Blend2D && rm.parameterX >= 0 && rm.parameterY >= 0) {
    v = rm.Velocity(animator.GetFloat(c.parameters[rm.parameterX].name),
                    animator.GetFloat(c.parameters[rm.parameterY].name));
  }
  const float speed = glm::length(Vec3{v.x, 0.f, v.z});
  // A mostly sideways move counts as forward: (1, 0, -0.05) stays positive, while (1, 0, -0.5)
  // gives about -1.12. AnimatorPose uses the sign to run the walk backwards.
  return v.z < -0.1f * speed ? -speed : speed;
}

// Moves the arm whose hand is `hand` so that the hand's middle is at `target` (as near as the
// arm reaches), the elbow bending the way it already did.
void ReachHand(PosedFigure& f, BodyPart hand, Vec3 target, float weight) {
  const int h = static_cast<int>(hand);
  // Relies on BodyPart listing upper arm, forearm and hand next to each other in that order for
  // both arms.
  PosedPart& upper = f.parts[h - 2];
  PosedPart& fore = f.parts[h - 1];
  PosedPart& palm = f.parts[h];
  const float l1 = glm::length(upper.to - upper.from);
  const float handLen = glm::length(palm.to - palm.from);
  // The target is for the middle of the hand, so the second side of the triangle is the forearm
  // and half the hand.
  const float l2 = glm::length(fore.to - fore.from) + 0.5f * handLen;
  const Vec3 shoulder = upper.from;
  const Vec3 fkMiddle = palm.from + 0.5f * (palm.to - palm.from);
  // A partial weight aims between the posed place and the target, so a grip fades with its layer
  // instead of snapping.
  target = Lerp(fkMiddle, target, weight);
  Vec3 toTarget = target - shoulder;
  float d = glm::length(toTarget);
  if (d < 1e-5f || l1 < 1e-5f || l2 < 1e-5f) return;
  const Vec3 dir = toTarget / d;
  // Keeps the distance where a triangle exists. With sides of 0.3 and 0.35 it stays between 0.051
  // and about 0.6497, so a target out of reach is only approached and the elbow never goes quite
  // straight.
  d = Clamp(d, std::abs(l1 - l2) + 1e-3f, (l1 + l2) * 0.9995f);
  // The elbow's present offset from the shoulder-to-target line decides which way it bends.
  Vec3 pole = upper.to - shoulder;
  pole -= dir * glm::dot(pole, dir);
  if (glm::length(pole) < 1e-4f) {
    // A straight arm has no such offset, so the elbow drops downwards, made square to the line.
    // When the line itself is vertical that vanishes too, and the right-hand axis is used.
    pole = Vec3{0.f, -1.f, 0.f} - dir * -dir.y;
    if (glm::length(pole) < 1e-4f) pole = kRight;
  }
  pole = Normalized(pole);
  // The law of cosines gives the angle at the shoulder: with both sides and d at 0.3 the cosine is
  // 0.5, which puts the elbow 0.15 along the line and about 0.26 out from it.
  const float cosA = Clamp((l1 * l1 + d * d - l2 * l2) / (2.f * l1 * d), -1.f, 1.f);
  const Vec3 elbow = shoulder + dir * (l1 * cosA) + pole * (l1 * std::sqrt(1.f - cosA * cosA));
  const Vec3 middle = shoulder + dir * d;
  const Vec3 foreDir = Normalized(middle - elbow);
  const float foreLen = glm::length(fore.to - fore.from);
  upper.to = elbow;
  fore.from = elbow;
  fore.to = elbow + foreDir * foreLen;
  palm.from = fore.to;
  palm.to = fore.to + foreDir * handLen;
  const Quat upperTurn = LookRotation(Normalized(elbow - shoulder), kUp);
  const Quat foreTurn = LookRotation(foreDir, kUp);
  // The arm's bones run down their own -Y: turn that onto +Z, then onto the new directions.
  const Quat downToForward = Euler(-90.f, 0.f, 0.f);
  upper.rotation = upperTurn * downToForward;
  fore.rotation = foreTurn * downToForward;
  palm.rotation = fore.rotation;
}

// Moves the parts only; a caller that wants the move on record updates `shift` itself.
void Translate(PosedFigure& f, Vec3 by) {
  for (PosedPart& p : f.parts) {
    p.from += by;
    p.to += by;
  }
}

// Each of a pair moves half the difference between their gap and the one their clips were
// posed for; `closeTo` layers count by their weight.
float CloseToGap(const PosedFigure& f, float* weight) {
  float gap = 0.f, w = 0.f;
  for (const PoseLayer& l : f.layers)
    if (l.sequence && l.sequence->closeTo > 0.f) {
      gap += l.sequence->closeTo * l.weight;
      w += l.weight;
    }
  *weight = w;
  // Layers without a gap of their own do not pull the mean but leave the weight below 1: a gap of
  // 0.8 at weight 0.5 beside a solo clip returns 0.8 with weight 0.5, and the pair closes half as
  // far.
  return w > 0.f ? gap / w : 0.f;
}

const PoseLayer* Dominant(const PosedFigure& f) {
  const PoseLayer* best = nullptr;
  for (const PoseLayer& l : f.layers)
    if (l.sequence && (!best || l.weight > best->weight)) best = &l;
  // Below half weight no clip leads, so the hands keep their blended pose. On a tie the earlier
  // layer is kept.
  return best && best->weight >= kDominant ? best : nullptr;
}

Vec3 Flat(Vec3 v) {
  return {v.x, 0.f, v.z};
}

}  // namespace

float PosedFigure::Lowest() const {
  float low = std::numeric_limits<float>::max();
  for (const PosedPart& p : parts) low = std::min(low, std::min(p.from.y, p.to.y) - p.radius);
  return low;
}

std::string_view PosedFigure::clip() const {
  const PoseLayer* best = nullptr;
  for (const PoseLayer& l : layers)
    if (l.sequence && (!best || l.weight > best->weight)) best = &l;
  return best ? std::string_view(best->sequence->clip) : std::string_view();
}

float SurfaceDistance(const PosedPart& a, const PosedPart& b) {
  // Measures between the capsules' surfaces; overlapping ones give 0, not a negative depth.
  return std::max(0.f, SegmentDistance(a.from, a.to, b.from, b.to) - a.radius - b.radius);
}

float SurfaceDistance(const PosedPart& part, const PosedFigure& body) {
  float best = std::numeric_limits<float>::max();
  for (const PosedPart& p : body.parts) best = std::min(best, SurfaceDistance(part, p));
  return best;
}

Pose AnimatorPose(const PoseLibrary& library, const Animator& animator,
                  std::vector<PoseLayer>* layers) {
  const auto& controller = animator.controller();
  if (!controller) return {};
  const AnimatorStateInfo infos[2] = {animator.GetCurrentAnimatorStateInfo(0),
                                      animator.GetNextAnimatorStateInfo(0)};
  const std::vector<AnimatorClipInfo> clips = animator.GetCurrentAnimatorClipInfo(0);
  Pose out;
  float total = 0.f;
  for (int i = 0; i < 2; ++i) {
    if (infos[i].shortName.empty()) continue;
    const int state = controller->FindState(infos[i].shortName);
    if (state < 0) continue;
    const std::string& clipName = controller->states[state].clip.name;
    // When the clip list is shorter than the states, the current state counts in full and the next
    // one not at all.
    const float weight =
        i < static_cast<int>(clips.size()) ? clips[i].weight : (i == 0 ? 1.f : 0.f);
    if (weight <= 0.f) continue;
    const PoseSequence* seq = library.Find(clipName);
    Pose p;
    if (!seq) {
      // The clip still takes its share of the blend with a default pose, so the body eases towards
      // rest instead of ignoring the state.
      WarnMissing(clipName);
    } else {
      const float t = infos[i].normalizedTime;
      p = seq->Sample(t);
      if (!seq->walk.empty())
        if (const PoseSequence* walk = library.Find(seq->walk)) {
          const float speed = StateSpeed(animator, *controller, state);
          // The walk comes in with speed: half of walkSpeed blends it in by half, and walkSpeed or
          // more replaces the clip's own pose.
          const float w = Clamp01(std::abs(speed) / seq->walkSpeed);
          if (w > 0.f) {
            // Going backwards plays the walk in reverse: a phase of 0.25 becomes 0.75.
            const float phase = speed < 0.f ? 1.f - seq->Wrap(t) : seq->Wrap(t);
            p = Blend(p, walk->Sample(phase), w);
            // The walk goes in before its clip, whose layer keeps the state's whole weight. The
            // clip therefore leads until full walking speed, where the two tie and the walk is
            // chosen as the earlier.
            if (layers) layers->push_back({walk, phase, weight * w});
          }
        }
      if (layers) layers->push_back({seq, t, weight});
    }
    total += weight;
    // The first pose is taken as it is and the second mixed in by its share of the total: weights
    // 0.7 and 0.3 blend by 0.3.
    out = total <= weight ? p : Blend(out, p, weight / total);
  }
  return out;
}

PosedFigure PlacePose(const Skeleton& skeleton, const Pose& pose, const Transform& transform,
                      const FigureBuild& build) {
  PosedFigure f;
  const float scale = build.height / std::max(skeleton.height, 1e-3f);
  const Quat body = transform.rotation();
  const Vec3 origin = transform.position();
  f.ground = origin.y;
  std::array<Quat, kBodyParts> rot;
  std::array<Vec3, kBodyParts> at;
  // A part reads its parent's finished rotation and place, so the skeleton must list parents
  // before their children.
  for (int i = 0; i < kBodyParts; ++i) {
    const SkeletonPart& sp = skeleton.parts[i];
    if (sp.parent < 0) {
      // Only a root part takes the transform, the turn and the root offset; the others inherit
      // them down the chain.
      rot[i] = body * pose.turn * pose.joints[i];
      at[i] = origin + body * (pose.root * scale);
    } else {
      rot[i] = rot[sp.parent] * pose.joints[i];
      at[i] = at[sp.parent] + rot[sp.parent] * (sp.joint * scale);
    }
    PosedPart& part = f.parts[i];
    part.from = at[i];
    part.to = at[i] + rot[i] * (sp.bone * scale);
    part.radius = sp.radius * scale * build.bulk;
    part.rotation = rot[i];
  }
  // A body that dips below its transform's height is lifted until its lowest surface touches it,
  // while one above it is left there, so jumps survive.
  const float sink = f.ground - f.Lowest();
  if (sink > 0.f) Translate(f, {0.f, sink, 0.f});
  return f;
}

std::vector<PosedFigure> PoseScene(const Engine& engine, const PoseLibrary& library,
                                   const std::function<FigureBuild(const GameObject&)>& build) {
  std::vector<PosedFigure> figures;
  for (Animator* a : engine.FindObjectsOfType<Animator>()) {
    if (!a->enabled() || !a->controller() || !library.IsFigureController(a->controllerName()))
      continue;
    GameObject& o = a->gameObject();
    std::vector<PoseLayer> layers;
    const Pose pose = AnimatorPose(library, *a, &layers);
    PosedFigure f =
        PlacePose(library.skeleton(), pose, o.transform(), build ? build(o) : FigureBuild{});
    f.object = &o;
    f.layers = std::move(layers);
    figures.push_back(std::move(f));
  }
  const int n = static_cast<int>(figures.size());
  // Measures from the objects' transforms, not the posed parts, so shifts and leans made below do
  // not alter the distances used for later figures.
  auto origin = [&](int i) { return figures[i].object->transform().position(); };

  // Pairs: each two-person body with the nearest other one.
  for (int i = 0; i < n; ++i) {
    float wi = 0.f;
    const float gapI = CloseToGap(figures[i], &wi);
    if (wi <= 0.f) continue;
    // Each body picks its own nearest, so with three close together the choice need not be mutual.
    // `partner` is an index into this vector and holds only while its order does.
    float best = kPairRange;
    for (int j = 0; j < n; ++j) {
      float wj = 0.f;
      if (j == i) continue;
      CloseToGap(figures[j], &wj);
      const float d = glm::length(Flat(origin(j) - origin(i)));
      if (wj > 0.f && d < best) {
        best = d;
        figures[i].partner = j;
      }
    }
    // Two bodies on the same spot give no direction to move in, so they stay partners without a
    // shift.
    if (figures[i].partner < 0 || best < 1e-4f) continue;
    const Vec3 dir = Flat(origin(figures[i].partner) - origin(i)) / best;
    // Standing 1.4 apart with a gap of 0.8 at full weight, each moves 0.3 closer. A negative value
    // pushes them apart.
    const float move = Clamp(0.5f * (best - gapI) * wi, -kMaxShift, kMaxShift);
    figures[i].shift = dir * move;
  }
  for (PosedFigure& f : figures) Translate(f, f.shift);

  // Grips: the heaviest clip's hands reach for the partner, or the nearest body for a lone grip.
  for (int i = 0; i < n; ++i) {
    PosedFigure& f = figures[i];
    const PoseLayer* layer = Dominant(f);
    if (!layer || layer->sequence->grips.empty()) continue;
    int other = f.partner;
    if (other < 0) {
      float best = kGripRange;
      for (int j = 0; j < n; ++j) {
        // Giving the figure itself the current best distance makes it fail the test below, so it
        // never grips itself.
        const float d = j == i ? best : glm::length(Flat(origin(j) - origin(i)));
        if (d < best) {
          best = d;
          other = j;
        }
      }
    }
    if (other < 0) continue;
    if (f.partner < 0) {
      // A hand held out to a body out of an arm's reach: the two lean to each other for the
      // touch, as a partner reaches over the ropes, and back after it.
      const float t = layer->sequence->Wrap(layer->normalizedTime);
      float lean = 0.f;
      // For a grip from 0.4 to 0.6 the lean is 0.5 at t = 0.325, full throughout the grip and 0.5
      // again at 0.675. The largest over the clip's grips counts.
      for (const Grip& g : layer->sequence->grips)
        lean = std::max(lean, std::min(Clamp01((t - g.from + kLeanTime) / kLeanTime),
                                       Clamp01((g.to + kLeanTime - t) / kLeanTime)));
      const Vec3 apart = Flat(origin(other) - origin(i));
      const float d = glm::length(apart);
      // At 1.4 apart and full lean each gives 0.3, and from 1.8 on the cap of 0.5 holds. The test
      // also keeps the division by d away from zero.
      if (d > kLoneGripGap && lean > 0.f) {
        const Vec3 by =
            apart / d * (std::min(kMaxLean, 0.5f * (d - kLoneGripGap)) * lean * layer->weight);
        Translate(f, by);
        f.shift += by;
        Translate(figures[other], -by);
        figures[other].shift -= by;
      }
    }
    for (const Grip& g : layer->sequence->grips) {
      if (!layer->sequence->InGrip(g, layer->normalizedTime)) continue;
      const PosedPart& held = figures[other].part(g.part);
      const PosedPart& hand = f.part(g.hand);
      const Vec3 middle = hand.from + 0.5f * (hand.to - hand.from);
      const Vec3 axis = ClosestOnSegment(held.from, held.to, middle);
      Vec3 out = middle - axis;
      // A hand whose middle lies on the held part's axis has no outward side, so it comes out
      // towards the gripper's own origin.
      if (glm::length(out) < 1e-4f) out = origin(i) - axis;
      // The hand rests on the surface, sunk in by a tenth of its radius so that no gap shows:
      // radii of 0.06 and 0.04 put it 0.096 from the axis.
      const Vec3 target = axis + Normalized(out) * (held.radius + hand.radius * 0.9f);
      ReachHand(f, g.hand, target, layer->weight);
      f.gripping = true;
    }
  }
  return figures;
}

}  // namespace gp
