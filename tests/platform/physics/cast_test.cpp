/*
 * Fires rays, sweeps boxes and tests volumes in small scenes whose geometry is simple enough to
 * work out the answers by hand. Most tests load the alley through BuildAlley, query the world
 * through World(h) and compare object names and distances; NameOf turns a miss into an empty
 * string, so hits and misses share one table. Expected distances run to the face of a crate, not
 * its centre: a 1 m cube at z 3 is met at 2.5. The scene is only queried, except where a test
 * moves something on purpose to see whether the next cast notices.
 */
#include <cmath>
#include <limits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/platform/physics/physics_fixture.h"

namespace gp::test {
namespace {

using ::testing::ElementsAre;

// Crates along +z at 3, 6 and 9 (1 m cubes), a trigger curtain at z 1.5 and one crate off to
// the side at x 3.
struct Alley {
  GameObject* near = nullptr;
  GameObject* middle = nullptr;
  GameObject* far = nullptr;
  GameObject* curtain = nullptr;
  GameObject* side = nullptr;
};

// The crates are spawned out of distance order, Far first and the curtain after all three, so a
// list sorted by distance cannot be mistaken for one in creation order. The returned pointers
// belong to the engine inside h and must not outlive it.
Alley BuildAlley(Headless& h) {
  Alley a;
  h.LoadScene("Alley", [&](Engine& e) {
    a.far = Spawn(e, "Far", {0.f, 0.f, 9.f});
    AddBox(a.far, Vec3(1.f));
    a.near = Spawn(e, "Near", {0.f, 0.f, 3.f});
    AddBox(a.near, Vec3(1.f));
    a.middle = Spawn(e, "Middle", {0.f, 0.f, 6.f});
    AddBox(a.middle, Vec3(1.f));
    a.curtain = Spawn(e, "Curtain", {0.f, 0.f, 1.5f});
    AddBox(a.curtain, {4.f, 4.f, 0.2f}, /*trigger=*/true);
    a.side = Spawn(e, "Side", {3.f, 0.f, 2.f});
    AddBox(a.side, Vec3(1.f));
  });
  return a;
}

const char* NameOf(const RaycastHit& hit) {
  return hit.collider ? hit.collider->gameObject().name().c_str() : "";
}

// Runs each ray on the same untouched scene. The direction of length 5 still expects 2.5, so
// distance is in metres and not in multiples of the direction vector, which would give 0.5. A zero
// direction, a negative range and a NaN origin must come back as plain misses.
TEST(Raycast, HitsTheNearestAndMissesWhatIsNotThere) {
  struct Case {
    const char* name;
    Vec3 origin, direction;
    float maxDistance;
    bool hitTriggers;
    const char* expected;  // empty: a miss
    float distance;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<Case> cases = {
      {"straight ahead", Vec3(0.f), kForward, 100.f, false, "Near", 2.5f},
      {"through the curtain", Vec3(0.f), kForward, 100.f, true, "Curtain", 1.4f},
      {"not far enough", Vec3(0.f), kForward, 2.f, false, "", 0.f},
      {"unnormalised direction", Vec3(0.f), {0.f, 0.f, 5.f}, inf, false, "Near", 2.5f},
      {"from between the crates", {0.f, 0.f, 4.f}, kForward, 100.f, false, "Middle", 1.5f},
      {"backwards", Vec3(0.f), -kForward, 100.f, false, "", 0.f},
      {"to the side", {0.f, 0.f, 2.f}, kRight, 100.f, false, "Side", 2.5f},
      {"over the top", {0.f, 3.f, 0.f}, kForward, 100.f, false, "", 0.f},
      {"zero direction", Vec3(0.f), Vec3(0.f), 100.f, false, "", 0.f},
      {"negative distance", Vec3(0.f), kForward, -1.f, false, "", 0.f},
      {"nan origin", {std::nanf(""), 0.f, 0.f}, kForward, 100.f, false, "", 0.f},
  };
  Headless h;
  BuildAlley(h);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaycastHit hit;
    // Starts from a value that is neither a possible distance nor the 0 a miss must leave, so the
    // check in the miss branch cannot pass by accident.
    hit.distance = -7.f;
    const bool got = World(h).Raycast(c.origin, c.direction, c.maxDistance, &hit, c.hitTriggers);
    EXPECT_EQ(got, *c.expected != '\0');
    EXPECT_STREQ(NameOf(hit), c.expected);
    if (got) {
      EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
      // The point must agree with the distance along the unit direction. For the ray to the side
      // that is (0, 0, 2) plus 2.5 along x, or (2.5, 0, 2).
      EXPECT_NEAR(glm::length(hit.point - (c.origin + Normalized(c.direction) * c.distance)), 0.f,
                  1e-3f);
      // The faces hit here stand square to their rays, so the normal must point straight back
      // along the ray and the dot product is -1.
      EXPECT_NEAR(glm::dot(hit.normal, Normalized(c.direction)), -1.f, 1e-3f);
    } else {
      EXPECT_EQ(hit.distance, 0.f);  // cleared, not left as it was
    }
  }
}

TEST(Raycast, AllHitsComeNearestFirst) {
  Headless h;
  BuildAlley(h);
  std::vector<std::string> names;
  std::vector<float> distances;
  // Triggers are included, so the curtain is listed along with the solids behind it and does not
  // end the ray.
  for (const RaycastHit& hit : World(h).RaycastAll(Vec3(0.f), kForward, 100.f, true)) {
    names.push_back(NameOf(hit));
    distances.push_back(hit.distance);
  }
  EXPECT_THAT(names, ElementsAre("Curtain", "Near", "Middle", "Far"));
  EXPECT_THAT(distances,
              ElementsAre(::testing::FloatNear(1.4f, 1e-3f), ::testing::FloatNear(2.5f, 1e-3f),
                          ::testing::FloatNear(5.5f, 1e-3f), ::testing::FloatNear(8.5f, 1e-3f)));
}

TEST(Raycast, SeesTransformsMovedSinceTheLastStep) {
  Headless h;
  Alley a = BuildAlley(h);
  // Lets the world take in the original poses first. No step runs after this, so each later cast
  // has to pick up the changes by itself.
  StepPhysics(h, 1);
  a.near->transform().SetPosition({0.f, 0.f, 2.f});
  a.near->transform().SetLocalScale({1.f, 1.f, 2.f});  // now 2 m deep: front face at 1
  RaycastHit hit;
  ASSERT_TRUE(World(h).Raycast(Vec3(0.f), kForward, 100.f, &hit));
  EXPECT_STREQ(NameOf(hit), "Near");
  EXPECT_NEAR(hit.distance, 1.f, 1e-3f);
  // Turned a quarter about y, the 2 m depth now lies across the ray: the face is at 1.5.
  a.near->transform().SetEulerAngles({0.f, 90.f, 0.f});
  ASSERT_TRUE(World(h).Raycast(Vec3(0.f), kForward, 100.f, &hit));
  EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
  a.near->transform().SetEulerAngles(Vec3(0.f));
  // A collider added since the last step is there too.
  GameObject* late = Spawn(h.engine(), "Late", {0.f, 0.f, 0.5f});
  // Its front is at z 0.25, ahead of the near crate's face at 1, so from z -1 the ray must meet it
  // first.
  AddSphere(late, 0.25f);
  ASSERT_TRUE(World(h).Raycast(Vec3(0.f, 0.f, -1.f), kForward, 100.f, &hit));
  EXPECT_STREQ(NameOf(hit), "Late");
  // Deactivating must take effect without a step as well, which uncovers the near crate again.
  late->SetActive(false);
  ASSERT_TRUE(World(h).Raycast(Vec3(0.f, 0.f, -1.f), kForward, 100.f, &hit));
  EXPECT_STREQ(NameOf(hit), "Near");
}

// The body sits on the table, which has no collider of its own; the hit must name the leg and
// still find the body on its parent. Spawn takes world positions even for children, so the legs
// stand at z 4 with their front faces at 3.9.
TEST(Raycast, ReportsTheChildColliderAndItsBody) {
  Headless h;
  Rigidbody* body = nullptr;
  h.LoadScene("S", [&](Engine& e) {
    GameObject* table = Spawn(e, "Table", {0.f, 0.f, 4.f});
    body = AddBody(table, false, /*gravity=*/false);
    AddBox(Spawn(e, "LegLeft", {-1.f, 0.f, 4.f}, table), Vec3(0.2f));
    AddBox(Spawn(e, "LegRight", {1.f, 0.f, 4.f}, table), Vec3(0.2f));
  });
  for (float x : {-1.f, 1.f}) {
    RaycastHit hit;
    ASSERT_TRUE(World(h).Raycast({x, 0.f, 0.f}, kForward, 10.f, &hit));
    EXPECT_STREQ(NameOf(hit), x < 0 ? "LegLeft" : "LegRight");
    EXPECT_EQ(hit.rigidbody, body);
    EXPECT_NEAR(hit.distance, 3.9f, 1e-3f);
  }
  // Passes between the legs, whose inner faces are at x -0.9 and 0.9. It also shows that a caller
  // who only wants yes or no may pass null for the hit.
  EXPECT_FALSE(World(h).Raycast({0.f, 0.f, 0.f}, kForward, 10.f, nullptr));
}

// The distance is how far the box travels before its leading face touches, so its own reach is
// subtracted: 2.5 - 0.25 = 2.25 straight ahead. The wide box reaches x 2.6, just past the side
// crate's face at 2.5, and stops at 1.5 - 0.25 = 1.25. No case expects the curtain, though it is
// nearer, because the call does not ask for triggers.
TEST(BoxCast, FindsTheNearestColliderInTheWay) {
  struct Case {
    const char* name;
    Vec3 center, halfExtents, direction;
    Quat orientation;
    const char* expected;
    float distance;
  };
  const std::vector<Case> cases = {
      {"ahead", Vec3(0.f), Vec3(0.25f), kForward, kIdentity, "Near", 2.25f},
      // Wide enough to clip the crate off to the side first.
      {"wide", Vec3(0.f), {2.6f, 0.25f, 0.25f}, kForward, kIdentity, "Side", 1.25f},
      // Turned a quarter about y, the same box reaches 2.6 m ahead: it starts inside the near
      // crate, which is not in its way, and meets the middle one.
      {"wide but turned",
       Vec3(0.f),
       {2.6f, 0.25f, 0.25f},
       kForward,
       Euler(0.f, 90.f, 0.f),
       "Middle",
       5.5f - 2.6f},
      {"from between", {0.f, 0.f, 4.5f}, Vec3(0.4f), kForward, kIdentity, "Middle", 0.6f},
      {"sideways", {0.f, 0.f, 2.f}, Vec3(0.25f), kRight, kIdentity, "Side", 2.25f},
      {"nothing", Vec3(0.f), Vec3(0.25f), -kForward, kIdentity, "", 0.f},
  };
  Headless h;
  BuildAlley(h);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaycastHit hit;
    const bool got =
        World(h).BoxCast(c.center, c.halfExtents, c.direction, c.orientation, 100.f, &hit);
    EXPECT_EQ(got, *c.expected != '\0');
    EXPECT_STREQ(NameOf(hit), c.expected);
    if (got) {
      EXPECT_NEAR(hit.distance, c.distance, 0.01f);
    }
  }
}

TEST(Overlap, ListsWhatTheVolumeTouches) {
  Headless h;
  BuildAlley(h);
  auto names = [](const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (Collider* c : cs) out.push_back(c->gameObject().name());
    return out;
  };
  // The sphere spans z 0.8 to 3.2, which takes in the near crate's face at 2.5 and the curtain
  // around 1.5, but not the middle crate at 5.5.
  EXPECT_THAT(names(World(h).OverlapSphere({0.f, 0.f, 2.f}, 1.2f)), ElementsAre("Near"));
  EXPECT_THAT(names(World(h).OverlapSphere({0.f, 0.f, 2.f}, 1.2f, true)),
              ElementsAre("Near", "Curtain"));
  // Covers x 0.4 to 2.6 and so overlaps the crates on both sides by only 0.1 m. ElementsAre also
  // fixes the order of the result.
  EXPECT_THAT(names(World(h).OverlapBox({1.5f, 0.f, 2.5f}, {1.1f, 0.2f, 0.2f}, kIdentity)),
              ElementsAre("Near", "Side"));
  EXPECT_TRUE(World(h).OverlapSphere({0.f, 5.f, 0.f}, 1.f).empty());
  // Centred inside the near crate, so an empty result can only come from refusing the negative
  // radius.
  EXPECT_TRUE(World(h).OverlapSphere({0.f, 0.f, 3.f}, -1.f).empty());
}

TEST(Bounds, FollowTheTransform) {
  Headless h;
  BoxCollider* box = nullptr;
  CapsuleCollider* capsule = nullptr;
  h.LoadScene("S", [&](Engine& e) {
    GameObject* o = Spawn(e, "Crate", {1.f, 2.f, 3.f});
    o->transform().SetLocalScale({2.f, 1.f, 1.f});
    o->transform().SetEulerAngles({0.f, 90.f, 0.f});
    box = AddBox(o, {1.f, 2.f, 3.f});
    // The offset lies along y, which neither the x scale nor the turn about y affects, so the
    // world centre is simply the position raised by 1.
    box->SetCenter({0.f, 1.f, 0.f});
    capsule = Spawn(e, "Pole", Vec3(0.f))->AddComponent<CapsuleCollider>();
    capsule->SetDirection(0);
  });
  const Bounds b = box->bounds();
  EXPECT_NEAR(glm::length(b.center - Vec3(1.f, 3.f, 3.f)), 0.f, 1e-5f);
  // 2×2×3 after scale, then a quarter turn about y swaps x and z.
  EXPECT_NEAR(glm::length(b.extents - Vec3(1.5f, 1.f, 1.f)), 0.f, 1e-5f);
  // The world box spans x -0.5 to 2.5 and y and z 2 to 4. This point is just inside on all three
  // axes, the next one 0.1 beyond in x.
  EXPECT_TRUE(b.Contains({2.4f, 3.9f, 2.1f}));
  EXPECT_FALSE(b.Contains({2.6f, 3.f, 3.f}));
  const Bounds c = capsule->bounds();
  // Radius and height are never set, so this also pins the defaults: 2 m long over all, radius
  // 0.5, laid along x by direction 0.
  EXPECT_NEAR(glm::length(c.extents - Vec3(1.f, 0.5f, 0.5f)), 0.f, 1e-5f);
  EXPECT_TRUE(b.Intersects(b));
  EXPECT_FALSE(b.Intersects(c));
}

}  // namespace
}  // namespace gp::test
