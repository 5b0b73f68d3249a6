#include "match/camera_rig.h"

#include <algorithm>
#include <optional>
#include <typeinfo>

#include "match/fk_manage.h"
#include "match/user_stats.h"
#include "moves/chair_target.h"
#include "moves/combo_state.h"
#include "moves/level_manager.h"
#include "platform/physics/box_collider.h"
#include "platform/render/drawing.h"
#include "platform/render/ring_dressing.h"

namespace grapplore {

namespace {
constexpr float kFightTurn = 0.03f;
constexpr float kComboTurn = 0.015f;
// Rounding room for the quick tests round a solid box: they only ever pass over what the exact
// test would pass over too.
constexpr float kBoundsSlack = 1e-3f;

gp::Vec3 Mid(gp::GameObject* a, gp::GameObject* b) {
  return (a->transform().position() + b->transform().position()) * 0.5f;
}

// What the lens must see of a wrestler, above his feet: his chest lying down, or, as the game
// does not know how a move poses him, the whole height his chest may be at, from stooped or
// sitting to standing.
constexpr float kChestDown = 0.35f;
constexpr float kChestHeights[] = {0.3f, 1.3f};

// Whether the body lies on the mat: a fighter falling, getting up or knocked out, and the
// loser of a round end once the winner has reached him.
bool Down(const gp::GameObject& body, bool loser) {
  if (loser) return true;
  if (const auto* stats = body.GetComponent<User_Stats>(); stats && !stats->Alive) return true;
  const auto* animator = body.GetComponent<gp::Animator>();
  if (!animator || !body.GetComponent<User_Stats>()) return false;
  const gp::AnimatorStateInfo s = animator->GetCurrentAnimatorStateInfo(0);
  return s.IsName("GetUpSupine") || s.IsName("GetUpProne") || s.IsName("Fall");
}
// How wide a chest is, m: a thin thing in front of it (a rope, a post) hides it only when it
// looks at least half as wide from the lens, and it looks the wider the nearer the lens it is.
constexpr float kChestWidth = 0.4f;
// The shares of the way out to the wanted lens tried, outermost first, when it is not clear.
constexpr int kPullSteps = 6;
// The turns round the fighters tried when coming in does not clear the view, degrees, and how
// fast the view swings round to one, degrees a second.
constexpr float kSwings[] = {0.f, 25.f, -25.f, 50.f, -50.f};
constexpr float kSwingRate = 90.f;
// How far the lens may rise over what is in the way before it comes in, m.
constexpr float kRises[] = {0.f, 0.5f, 1.f};
// How fast a pulled-in lens goes back out once the way is clear: shares of the way a second.
constexpr float kPullOutRate = 1.5f;

struct Closest {
  float s = 0.f, t = 0.f;  // along the first and the second segment, 0..1
  float distance = 0.f;
};

// The nearest points of the segments p0-p1 and q0-q1.
Closest ClosestPoints(const gp::Vec3& p0, const gp::Vec3& p1, const gp::Vec3& q0,
                      const gp::Vec3& q1) {
  const gp::Vec3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
  const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  Closest c;
  if (a < 1e-9f && e < 1e-9f) {
    c.distance = glm::length(r);
    return c;
  }
  if (a < 1e-9f) {
    c.t = std::clamp(f / e, 0.f, 1.f);
  } else {
    const float cc = glm::dot(d1, r);
    if (e < 1e-9f) {
      c.s = std::clamp(-cc / a, 0.f, 1.f);
    } else {
      const float b = glm::dot(d1, d2), denom = a * e - b * b;
      c.s = denom > 1e-9f ? std::clamp((b * f - cc * e) / denom, 0.f, 1.f) : 0.f;
      c.t = (b * c.s + f) / e;
      if (c.t < 0.f) {
        c.t = 0.f;
        c.s = std::clamp(-cc / a, 0.f, 1.f);
      } else if (c.t > 1.f) {
        c.t = 1.f;
        c.s = std::clamp((b - cc) / a, 0.f, 1.f);
      }
    }
  }
  c.distance = glm::length((p0 + d1 * c.s) - (q0 + d2 * c.t));
  return c;
}

// Whether a bar `width` across, from a to b, hides a chest at the far end of the sight line
// lens-to: it crosses the line, and from the lens it looks at least half as wide as the chest.
bool BarHides(const gp::Vec3& lens, const gp::Vec3& to, const gp::Vec3& a, const gp::Vec3& b,
              float width) {
  const Closest c = ClosestPoints(lens, to, a, b);
  if (c.distance > width * 0.5f) return false;
  const float length = gp::Distance(lens, to);
  const float near = std::max(1e-3f, c.s * length);
  return width / near >= 0.5f * kChestWidth / length;
}

// The nearest the lens is pulled in to the middle of the wrestlers, m.
constexpr float kNearestShot = 1.6f;

// Whether `o`, or what it hangs on, is one of the roster's bodies.
bool IsRosterBody(const LevelManager* roster, const gp::GameObject* o) {
  if (!roster) return false;
  for (; o; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr)
    for (const std::vector<ObjRef>* side :
         {&roster->players, &roster->enemy, &roster->comboPlayers, &roster->comboEnemy,
          &roster->s_Player, &roster->s_Enemy})
      for (const ObjRef& body : *side)
        if (body.Get() == o) return true;
  return false;
}

float Smooth(float x) {
  x = std::clamp(x, 0.f, 1.f);
  return x * x * (3.f - 2.f * x);
}
}  // namespace

void CameraRig::Reflect(gp::ClassInfo& c) {
  c.Method("WaitForWhile", &CameraRig::StartWaitForWhile)
      .Field("ShakeTimer", &CameraRig::ShakeTimer)
      .Field("ShakeAmount", &CameraRig::ShakeAmount)
      .Field("MoveSpeed", &CameraRig::MoveSpeed)
      .Field("isRotate", &CameraRig::isRotate)
      .Computed<CameraRig>("mode", [](const CameraRig& r) { return r.mode_; });
}

void CameraRig::Start() {
  isRotate = false;
}

void CameraRig::ShakeCamera(float ShakePwr, float ShakeDur) {
  // A new shake replaces the one still running; times and strengths are not added up.
  ShakeTimer = ShakeDur;
  ShakeAmount = ShakePwr;
}

void CameraRig::StartWaitForWhile() {
  StartCoroutine(WaitForWhile());
}

gp::Coroutine CameraRig::WaitForWhile() {
  // One run leaves isRotate false for 1 second, then holds it true for 3. The chair framing turns
  // the rig only while it is false.
  co_await gp::WaitForSeconds(1.0);
  isRotate = true;
  co_await gp::WaitForSeconds(3.0);
  isRotate = false;
}

void CameraRig::EaseTowards(const gp::Vec3& target, float m) {
  gp::Transform& t = transform();
  t.SetPosition(t.position() + (target - t.position()) * m);
}

void CameraRig::TurnTowards(gp::GameObject* source, float factor) {
  if (!source) return;
  gp::Transform& t = transform();
  t.SetRotation(gp::Slerp(t.rotation(), source->transform().rotation(), factor));
}

void CameraRig::Update() {
  if (!GameSets) {
    if (gp::GameObject* settings = engine().FindWithTag("GameSettings"))
      GameSets = settings->GetComponent<FKManage>();
  }
  FKManage* fk = GameSets.Get();
  // The rig frames the fighters from the moment the ring is shown, bell or not, so the bell
  // brings no jump. Only the opening shots, while they run, keep the camera where the match
  // manager put it in world space.
  const bool openingShots = fk && fk->CinemeticStart && fk->MatchStarted && !fk->ShowCam3;
  if (!fk || !fk->isActiveAndEnabled() || openingShots) {
    mode_ = "off";
    return;
  }
  const float m = std::clamp(MoveSpeed, 0.f, 1.f);
  if (!Player || !Enemy) {
    if (!Player) Player = fk->LocalPlayer;
    if (!Enemy) Enemy = fk->Enemy;
  } else {
    Player = fk->LocalPlayer;
    Enemy = fk->Enemy;
    ComboState* cm = ComboState::Current();
    LevelManager* roster = LevelManager::level_Manager.Get();
    gp::GameObject* playerActor = roster ? roster->PlayerActor() : nullptr;
    gp::GameObject* enemyActor = roster ? roster->EnemyActor() : nullptr;
    gp::GameObject* playerFighter = roster ? roster->PlayerFighter() : Player.Get();
    const bool actors = playerActor && enemyActor;
    // The tag-in and the round end tween the camera itself to their close-ups, framed where
    // the rig stood when they began; moving the rig meanwhile would carry the shot away.
    const bool closeUp =
        cm && (cm->TagInUnderWay() || cm->isRoundEned || !cm->winnerPerson.empty());
    if (closeUp) {
      mode_ = "closeUp";
    } else if (cm && cm->isHammerAttackHappend && actors) {
      mode_ = "hammer";
      EaseTowards(Mid(playerActor, enemyActor), m);
    } else if (cm && cm->tauntDelay) {
      mode_ = "taunt";
    } else if (playerFighter && playerFighter->activeInHierarchy()) {
      mode_ = "fight";
      auto* stats = playerFighter->GetComponent<User_Stats>();
      if (stats) TurnTowards(stats->CameraTracker.Get(), kFightTurn);
      if (Player && Enemy) EaseTowards(Mid(Player.Get(), Enemy.Get()), m);
    } else if (cm && actors) {
      if (cm->comboPerson == "Enemy") {
        mode_ = "enemyCombo";
        TurnTowards(playerActor, kComboTurn);
        EaseTowards(Mid(playerActor, enemyActor), m);
      } else if (cm->chairAttackPressed) {
        mode_ = "chair";
        if (!isRotate) {
          StartWaitForWhile();
          gp::GameObject* victim = cm->chairTablePerson == "Player" ? enemyActor : playerActor;
          auto* marks = victim->GetComponent<ChairTarget>();
          TurnTowards(marks ? marks->cameraTarget.Get() : nullptr, kComboTurn);
        }
        gp::GameObject* enemyFighter = roster->EnemyFighter();
        if (enemyFighter)
          EaseTowards(
              enemyFighter->transform().position() +
                  (playerActor->transform().position() - enemyActor->transform().position()) * 0.5f,
              m);
      } else {
        mode_ = "combo";
        TurnTowards(enemyActor, kComboTurn);
        EaseTowards(Mid(playerActor, enemyActor), m);
      }
    }
    if (Player && !closeUp) EaseTowards(Player->transform().position(), m);
  }
  if (ShakeTimer < 0.f)
    if (gp::GameObject* holder = MainCamHolder.Get()) {
      gp::Transform& h = holder->transform();
      h.SetLocalPosition(h.localPosition() + (gp::Vec3{0.f} - h.localPosition()) * m);
    }
}

void CameraRig::LateUpdate() {
  gp::GameObject* cam = GameCamera.Get();
  if (!cam) return;
  gp::Transform& t = cam->transform();
  // Whoever moved the camera since the last frame (a close-up, the fight pose) set a new rest
  // position; only an untouched camera still carries the rig's own offset.
  const gp::Vec3 rest = t.localPosition() == shakenPosition_ ? restPosition_ : t.localPosition();
  const gp::Quat restTurn =
      t.localRotation() == turnedRotation_ ? restRotation_ : t.localRotation();

  const gp::Vec3 previous = shakeOffset_;
  gp::Vec3 offset{0.f};
  const float dt = Time().deltaTime();
  if (ShakeTimer > 0.f && dt > 0.f) {
    offset =
        gp::Vec3{Random().Range(-1.f, 1.f), Random().Range(-1.f, 1.f), Random().Range(-1.f, 1.f)} *
        ShakeAmount;
    // Runs on below zero: the rig's recentring starts once the timer has gone negative.
    ShakeTimer -= dt * ShakeDecay;
  } else if (ShakeTimer > 0.f) {
    // Held game time holds the shake still, neither running down nor jittering.
    offset = previous;
  }
  shakeOffset_ = offset;
  restPosition_ = rest;
  restRotation_ = restTurn;
  t.SetLocalPosition(rest + offset);
  t.SetLocalRotation(restTurn);
  // The opening shots and a held match are the match manager's own; the rig only shakes them.
  if (mode_ != "off") {
    const Lens lens = ClearLens(t.position() + PullBackOffset(t));
    // Left exactly where it was put when nothing moves it: the round trip through world space
    // would not give the same numbers back.
    if (gp::Distance(lens.position, t.position()) > 1e-5f) t.SetPosition(lens.position);
    if (lens.swing != 0.f) t.SetRotation(gp::Euler(0.f, lens.swing, 0.f) * t.rotation());
  }
  shakenPosition_ = t.localPosition();
  turnedRotation_ = t.localRotation();
}

gp::Vec3 CameraRig::PullBackOffset(const gp::Transform& camera) {
  const ComboState* cm = ComboState::Current();
  if (!cm || cm->winnerPerson.empty()) {
    contactAt_ = -1.0;
    return gp::Vec3{0.f};
  }
  if (cm->isRoundEned) return gp::Vec3{0.f};
  const double now = Time().time();
  if (contactAt_ < 0.0) contactAt_ = now;
  const float k = Smooth(static_cast<float>(now - contactAt_) / std::max(PullSeconds, 1e-3f));
  gp::Vec3 back = -camera.forward();
  back.y = 0.f;
  if (glm::length(back) > 1e-4f) back = glm::normalize(back);
  return (back * PullBack + gp::kUp * PullUp) * k;
}

std::vector<gp::Vec3> CameraRig::Chests() const {
  std::vector<gp::Vec3> chests;
  const LevelManager* roster = LevelManager::level_Manager.Get();
  if (!roster) return chests;
  // Whichever body of each wrestler is in the ring: the fighter, or the actor in his place.
  gp::GameObject* bodies[] = {roster->PlayerFighter(), roster->PlayerActor(),
                              roster->EnemyFighter(), roster->EnemyActor(),
                              At(roster->enemy, roster->enemyRand_2)};
  const ComboState* cm = ComboState::Current();
  const bool afterContact = cm && !cm->winnerPerson.empty() && !cm->isRoundEned;
  gp::GameObject* loser = !afterContact                  ? nullptr
                          : cm->winnerPerson == "Player" ? roster->EnemyActor()
                                                         : roster->PlayerActor();
  for (gp::GameObject* body : bodies)
    if (body && body->activeInHierarchy()) {
      const gp::Vec3 feet = body->transform().position();
      if (Down(*body, body == loser)) {
        chests.push_back(feet + gp::Vec3{0.f, kChestDown, 0.f});
        continue;
      }
      for (float height : kChestHeights) chests.push_back(feet + gp::Vec3{0.f, height, 0.f});
    }
  return chests;
}

void CameraRig::FindRingDressing() {
  posts_.clear();
  for (const gp::Drawing* d : engine().FindObjectsOfType<gp::Drawing>()) {
    if (d->role == gp::DrawRole::Post) posts_.emplace_back(&d->gameObject());
    if (d->role == gp::DrawRole::Ring) {
      const gp::Transform& mat = d->transform();
      ringFound_ = true;
      ringMiddle_ = mat.TransformPoint(d->center);
      matTop_ = ringMiddle_.y + d->size.y * mat.lossyScale().y * 0.5f;
    }
  }
}

bool CameraRig::Blocked(const gp::Vec3& lens, const gp::Vec3& to) {
  namespace rd = gp::ring_dressing;
  // The posts and the ropes, as the window draws them round the posts of each ring; most are
  // nowhere near a given sight line, which the box round it tells cheaply.
  const float reach = rd::kPadWidth;
  const float minX = std::min(lens.x, to.x) - reach, maxX = std::max(lens.x, to.x) + reach;
  const float minZ = std::min(lens.z, to.z) - reach, maxZ = std::max(lens.z, to.z) + reach;
  const float lowest = std::min(lens.y, to.y);
  const auto near = [&](const gp::Vec3& p) {
    return p.x >= minX && p.x <= maxX && p.z >= minZ && p.z <= maxZ;
  };
  for (const PostPlace& post : postPlaces_) {
    const gp::Vec3 base{post.foot.x, 0.f, post.foot.z};
    if (near(base) && lowest <= matTop_ + rd::kPostAboveMat &&
        BarHides(lens, to, base, base + gp::Vec3{0.f, matTop_ + rd::kPostAboveMat, 0.f},
                 rd::kPadWidth))
      return true;
    if (!post.rope) continue;
    const gp::Vec3 a = post.foot, b = *post.rope;
    if (std::max(a.x, b.x) < minX || std::min(a.x, b.x) > maxX || std::max(a.z, b.z) < minZ ||
        std::min(a.z, b.z) > maxZ || lowest > matTop_ + rd::kRopesAboveMat[2] + rd::kRopeThickness)
      continue;
    for (float h : rd::kRopesAboveMat)
      if (BarHides(lens, to, {a.x, matTop_ + h, a.z}, {b.x, matTop_ + h, b.z}, rd::kRopeThickness))
        return true;
  }
  // Every solid box collider standing still, as this frame found them.
  const gp::Vec3 low = glm::min(lens, to), high = glm::max(lens, to);
  for (const SolidBox& b : boxes_) {
    // Most boxes lie nowhere near the line: the boxes round both tell it cheaply.
    if (b.bounded) {
      const gp::Vec3 margin = b.reach + gp::Vec3(kBoundsSlack);
      if (glm::any(glm::lessThan(high, b.centre - margin)) ||
          glm::any(glm::greaterThan(low, b.centre + margin)))
        continue;
    }
    const gp::Vec3 a = b.toLocal * (lens - b.centre), d = b.toLocal * (to - lens);
    float t0 = 0.f, t1 = 1.f;
    bool crosses = true;
    for (int axis = 0; axis < 3 && crosses; ++axis) {
      if (std::abs(d[axis]) < 1e-9f) {
        crosses = std::abs(a[axis]) <= b.half[axis];
        continue;
      }
      float u0 = (-b.half[axis] - a[axis]) / d[axis], u1 = (b.half[axis] - a[axis]) / d[axis];
      if (u0 > u1) std::swap(u0, u1);
      t0 = std::max(t0, u0);
      t1 = std::min(t1, u1);
      crosses = t0 <= t1;
    }
    if (crosses) return true;
  }
  return false;
}

void CameraRig::FindSolids() {
  const auto& all = engine().allComponents();
  if (all.size() == componentsSeen_) return;
  componentsSeen_ = all.size();
  solids_.clear();
  placed_.clear();
  const LevelManager* roster = LevelManager::level_Manager.Get();
  for (gp::Component* c : all) {
    // By the exact type: the cheap test, most components being others.
    if (typeid(*c) != typeid(gp::BoxCollider) || c->isDestroyed()) continue;
    auto* box = static_cast<gp::BoxCollider*>(c);
    if (box->isTrigger() || IsRosterBody(roster, &box->gameObject())) continue;
    solids_.emplace_back(box);
  }
}

void CameraRig::PlaceSolids() {
  postPlaces_.clear();
  std::vector<const gp::Transform*> rings;  // each post's parent: the posts of one ring
  for (const ObjRef& ref : posts_) {
    gp::GameObject* post = ref.Get();
    if (!post || !post->activeInHierarchy()) continue;
    postPlaces_.push_back({post->transform().position(), std::nullopt});
    rings.push_back(post->transform().parent());
  }
  // The ropes run from each post to the next one of the same ring.
  const std::size_t n = postPlaces_.size();
  for (std::size_t i = 0; n > 1 && i < n; ++i)
    if (rings[i] == rings[(i + 1) % n]) postPlaces_[i].rope = postPlaces_[(i + 1) % n].foot;
  boxes_.clear();
  placed_.resize(solids_.size());
  for (std::size_t k = 0; k < solids_.size(); ++k) {
    gp::BoxCollider* box = solids_[k].Get();
    // What flies or is carried moves with the fight; only what stands still is in the way.
    if (!box || !box->isActiveAndEnabled() || box->isTrigger() || box->attachedRigidbody())
      continue;
    PlacedBox& known = placed_[k];
    const std::uint64_t stamp = box->transform().worldStamp();
    if (known.valid && known.stamp == stamp && known.size == box->size() &&
        known.center == box->center()) {
      boxes_.push_back(known.box);
      continue;
    }
    // One walk up the hierarchy for the whole placement.
    const gp::Mat4 m = box->transform().localToWorldMatrix();
    SolidBox b;
    b.centre = gp::Vec3(m * gp::Vec4(box->center(), 1.f));
    glm::mat3 axes(m);
    for (int i = 0; i < 3; ++i) {
      const float length = glm::length(axes[i]);
      b.half[i] = std::abs(box->size()[i]) * length * 0.5f;
      if (length > 1e-9f) axes[i] /= length;
    }
    b.toLocal = glm::transpose(axes);
    b.bounded = std::abs(glm::dot(axes[0], axes[1])) < 1e-4f &&
                std::abs(glm::dot(axes[0], axes[2])) < 1e-4f &&
                std::abs(glm::dot(axes[1], axes[2])) < 1e-4f;
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        b.reach[j] += std::abs(axes[i][j]) * b.half[i];
        b.spread[j] += std::abs(axes[i][j]);
      }
    known = {stamp, box->size(), box->center(), true, b};
    boxes_.push_back(b);
  }
}

int CameraRig::Hidden(const gp::Vec3& lens, const std::vector<gp::Vec3>& chests) {
  namespace rd = gp::ring_dressing;
  // A lens in or against something solid is worse than any view.
  const int inside = static_cast<int>(chests.size()) + 1;
  const gp::Vec2 fromMiddle{lens.x - ringMiddle_.x, lens.z - ringMiddle_.z};
  if (ringFound_ && glm::length(fromMiddle) > MaxReach) return inside;
  for (const SolidBox& b : boxes_) {
    if (b.bounded &&
        glm::any(glm::greaterThan(glm::abs(lens - b.centre),
                                  b.reach + b.spread * Clearance + gp::Vec3(kBoundsSlack))))
      continue;
    const gp::Vec3 q = glm::abs(b.toLocal * (lens - b.centre));
    if (q.x <= b.half.x + Clearance && q.y <= b.half.y + Clearance && q.z <= b.half.z + Clearance)
      return inside;
  }
  for (const PostPlace& post : postPlaces_) {
    const gp::Vec3 base{post.foot.x, 0.f, post.foot.z};
    if (ClosestPoints(lens, lens, base, base + gp::Vec3{0.f, matTop_ + rd::kPostAboveMat, 0.f})
            .distance < Clearance + rd::kPadWidth * 0.5f)
      return inside;
  }
  int hidden = 0;
  for (const gp::Vec3& chest : chests)
    if (Blocked(lens, chest)) ++hidden;
  return hidden;
}

CameraRig::Lens CameraRig::ClearLens(const gp::Vec3& wanted) {
  if (posts_.empty()) FindRingDressing();
  FindSolids();
  PlaceSolids();
  const std::vector<gp::Vec3> chests = Chests();
  if (chests.empty()) return {wanted, 0.f};
  gp::Vec3 focus{0.f};
  for (const gp::Vec3& c : chests) focus += c;
  focus /= static_cast<float>(chests.size());
  // The outermost share of the way from the fighters out to the wanted lens that sees them all,
  // rising over what is in the way first, as a crane would, then swinging round the fighters;
  // where nothing sees them all, the place that sees most of them. A lens pulled in goes back
  // out at an easy pace once the way clears.
  int best = Hidden(wanted, chests);
  float clear = 1.f, rise = 0.f, swing = 0.f;
  if (best > 0) {
    // Held where it stands unless somewhere sees more: two places that each see part of the
    // fighters must not take turns.
    const int now = Hidden(
        focus + gp::Euler(0.f, swing_, 0.f) * (wanted - focus) * pull_ + gp::kUp * rise_, chests);
    if (now < best) {
      best = now;
      clear = pull_;
      rise = rise_;
      swing = swing_;
    }
  }
  const float reach = gp::Distance(wanted, focus);
  for (float turn : kSwings) {
    if (best == 0) break;
    const gp::Vec3 out = gp::Euler(0.f, turn, 0.f) * (wanted - focus);
    for (int step = kPullSteps; step > 0 && best > 0; --step) {
      const float share = static_cast<float>(step) / kPullSteps;
      if (step < kPullSteps && reach * share < kNearestShot) break;
      for (float up : kRises) {
        if (turn == 0.f && step == kPullSteps && up == 0.f) continue;  // the wanted lens itself
        const int hidden = Hidden(focus + out * share + gp::kUp * up, chests);
        if (hidden < best) {
          best = hidden;
          clear = share;
          rise = up;
          swing = turn;
          if (best == 0) break;
        }
      }
    }
  }
  const float dt = std::max(0.f, Time().deltaTime());
  pull_ = clear < pull_ ? clear : std::min(clear, pull_ + kPullOutRate * dt);
  rise_ = rise > rise_ ? rise : std::max(rise, rise_ - kPullOutRate * dt);
  // The swing eases both ways: a sudden turn of the whole view would lose the player.
  const float step = kSwingRate * dt;
  swing_ += std::clamp(swing - swing_, -step, step);
  const gp::Vec3 out = gp::Euler(0.f, swing_, 0.f) * (wanted - focus);
  return {focus + out * pull_ + gp::kUp * rise_, swing_};
}

}  // namespace grapplore
