// What stands round the ring in the "GamePlay" scene: the furniture on the floor (and what a
// throw breaks or drops landing on the mat or the floor), the exit points with nothing to see,
// and the barricade that keeps the fighters between the ring and the crowd.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/scene_paths.h"
#include "match/barricade.h"
#include "match/fk_manage.h"
#include "moves/chair_table_attack_manager.h"
#include "moves/entery.h"
#include "moves/level_manager.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/render/drawing.h"
#include "scenes/match_kit.h"
#include "tests/scenes/match_fixture.h"

namespace grapplore {
namespace {

constexpr float kFloor = 0.f, kMatTop = 0.3f;

// The barricade's walls stand this far from the middle, this thick.
const float kBarricadeAt = kit::ArenaLayout{}.barricade;
constexpr float kBarricadeThickness = 0.15f;

struct Ringside : Match {
  explicit Ringside(std::uint64_t seed = 7) : Match(0, seed) {
    EXPECT_TRUE(h.StepUntil(
        [&] {
          auto* fk = h.engine().FindObjectOfType<FKManage>();
          return fk && fk->RoundStarted;
        },
        10.0));
    h.StepFrames(2);
  }
  gp::Engine& e() { return h.engine(); }
  LevelManager& roster() { return *LevelManager::level_Manager.Get(); }
  ComboManager& combos() { return *ComboManager::cm_Instance.Get(); }
  gp::GameObject* Named(std::string_view name) {
    for (gp::GameObject* o : e().AllObjects())
      if (o->name() == name && o->activeInHierarchy()) return o;
    return nullptr;
  }
  /// The lowest point of the object's box collider, for an object standing upright.
  static float Bottom(const gp::GameObject& o) {
    const auto* box = o.GetComponent<gp::BoxCollider>();
    return o.transform().TransformPoint(box->center()).y -
           box->size().y * o.transform().lossyScale().y * 0.5f;
  }
  /// How far the nearest inner face of the barricade lets a fighter's middle come.
  static float Reach(const gp::GameObject& fighter) {
    const auto* capsule = fighter.GetComponent<gp::CapsuleCollider>();
    return kBarricadeAt - kBarricadeThickness * 0.5f - (capsule ? capsule->radius() : 0.f);
  }
  static float FromTheMiddle(const gp::GameObject& o) {
    const gp::Vec3 p = o.transform().position();
    return std::max(std::abs(p.x), std::abs(p.z));
  }
};

TEST(RingsideFurniture, EachPieceStandsOnTheFloorOutsideTheRing) {
  Ringside m;
  for (const char* name : {"Chair", "Table", "Stair"}) {
    SCOPED_TRACE(name);
    gp::GameObject* piece = m.Named(name);
    ASSERT_NE(piece, nullptr);
    ASSERT_EQ(piece->transform().parent()->gameObject().name(), "Ringside");
    EXPECT_NEAR(Ringside::Bottom(*piece), kFloor, 0.01f) << "it floats or sinks";
    EXPECT_GT(Ringside::FromTheMiddle(*piece), 4.f) << "it stands off the mat";
    EXPECT_LT(Ringside::FromTheMiddle(*piece), kBarricadeAt) << "it stands before the crowd";
    const auto* drawing = piece->GetComponent<gp::Drawing>();
    ASSERT_NE(drawing, nullptr);
    EXPECT_NE(drawing->shape, gp::DrawShape::Box) << "drawn as what it is";
  }
}

// Thrown from the floor, each item flies over the apron to the opponent, and what is left of it
// comes to rest on the mat or the floor, not where it hit.
struct ThrowCase {
  const char* name;
  bool ComboManager::*near;
  bool broken;  // a chair or a table breaks; the stairs fall whole
};

class RingsideThrow : public ::testing::TestWithParam<ThrowCase> {};

TEST_P(RingsideThrow, TheItemHitsAndWhatIsLeftLandsOnTheMatOrTheFloor) {
  Ringside m;
  ComboManager& cm = m.combos();
  ASSERT_TRUE(
      m.h.StepUntil([&] { return cm.isChairNear || cm.isTableNear || cm.isStairNear; }, 2.0));
  cm.isChairNear = cm.isTableNear = cm.isStairNear = false;
  cm.*GetParam().near = true;
  const float before = HealthOf(m.roster().EnemyFighter());
  cm.ChairTableAttack("Player");
  ASSERT_TRUE(cm.chairAttackPressed);
  ASSERT_TRUE(m.h.StepUntil([&] { return m.e().Time().timeScale() == 0.5f; }, 6.0))
      << "the throw never hit";
  EXPECT_LT(HealthOf(m.roster().EnemyFighter()), before);
  auto* thrower = m.roster().PlayerActor()->GetComponent<ChairTableAttackManager>();
  ASSERT_NE(thrower, nullptr);
  gp::GameObject* left = GetParam().broken ? thrower->b_Chair.Get() : thrower->gm.Get();
  ASSERT_NE(left, nullptr);
  EXPECT_GT(left->transform().position().y, 1.f) << "it broke where it hit, in the air";
  m.h.StepSeconds(6.0);
  const float bottom = Ringside::Bottom(*left);
  EXPECT_TRUE(std::abs(bottom - kMatTop) < 0.06f || std::abs(bottom - kFloor) < 0.06f)
      << "it rests " << bottom << " m up";
}

INSTANTIATE_TEST_SUITE_P(Items, RingsideThrow,
                         ::testing::Values(ThrowCase{"Chair", &ComboManager::isChairNear, true},
                                           ThrowCase{"Table", &ComboManager::isTableNear, true},
                                           ThrowCase{"Stairs", &ComboManager::isStairNear, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RingsideExits, NothingOfAnExitPointIsDrawn) {
  Ringside m;
  int exits = 0;
  for (gp::GameObject* o : m.e().AllObjects()) {
    if (!o->GetComponent<Entery>()) continue;
    ++exits;
    SCOPED_TRACE(o->name());
    EXPECT_TRUE(o->GetComponentsInChildren<gp::Drawing>(true).empty());
    ASSERT_NE(o->GetComponent<Entery>()->target, nullptr);
    EXPECT_EQ(o->GetComponent<Entery>()->target->GetComponent<gp::Drawing>(), nullptr);
  }
  EXPECT_EQ(exits, 4);
}

// Wherever a fighter is put beyond the barricade, in front of a wall or past a corner, he is back
// on the ring's side of it by the frame's end; one inside it is left where he stands. Past the
// exit points, the re-entry then walks him back into the ring.
TEST(RingsideBarricade, AFighterPutBeyondItIsHeldInsideAndWalkedBackIntoTheRing) {
  struct Spot {
    gp::Vec3 at;
    bool beyond;
  };
  const Spot spots[] = {{{14.f, kMatTop, 0.f}, true},    {{0.f, kMatTop, -12.f}, true},
                        {{-9.f, kMatTop, 9.f}, true},    {{3.f, kMatTop, 6.3f}, true},
                        {{-6.25f, kMatTop, -2.f}, true}, {{5.4f, kMatTop, 1.f}, false}};
  for (const Spot& spot : spots) {
    SCOPED_TRACE(testing::Message() << spot.at.x << ", " << spot.at.z);
    Ringside m;
    gp::GameObject* me = m.roster().PlayerFighter();
    me->transform().SetPosition(spot.at);
    m.h.StepFrames(1);
    const gp::Vec3 p = me->transform().position();
    EXPECT_LE(Ringside::FromTheMiddle(*me), Ringside::Reach(*me) + 1e-3f);
    if (!spot.beyond) {
      EXPECT_NEAR(glm::distance(p, spot.at), 0.f, 0.1f) << "moved from inside";
    }
    ASSERT_TRUE(m.h.StepUntil([&] { return m.combos().isEntryCombo; }, 2.0));
    ASSERT_TRUE(m.h.StepUntil(
        [&] { return !m.combos().isEntryCombo && m.roster().PlayerFighter()->activeInHierarchy(); },
        15.0))
        << "the re-entry never ended";
    EXPECT_LT(Ringside::FromTheMiddle(*m.roster().PlayerFighter()), 3.f) << "back in the ring";
  }
}

// The autopilot plays whole matches as a player would, walking out, being thrown out and
// chasing the opponent round the floor: nobody ever gets past the barricade, and the match still
// ends by knock-out. The levels where the fight goes out onto the floor most.
struct PilotCase {
  int levelIndex;
  std::uint64_t seed;
};

class RingsideAutopilot : public ::testing::TestWithParam<PilotCase> {};
TEST_P(RingsideAutopilot, NoFighterEverGetsPastTheBarricade) {
  Match m(GetParam().levelIndex, GetParam().seed);
  float farthest = 0.f, reach = kBarricadeAt;
  const double start = m.h.engine().Time().time();
  while (!Match::KnockedOut() && m.h.engine().Time().time() - start < 300.0) {
    m.Frame();
    for (gp::GameObject* f : {LevelManager::CurrentPlayer(), LevelManager::CurrentEnemy()}) {
      if (!f || !f->activeInHierarchy()) continue;
      farthest = std::max(farthest, Ringside::FromTheMiddle(*f));
      reach = Ringside::Reach(*f);
    }
  }
  EXPECT_TRUE(Match::KnockedOut()) << "no knock-out in 5 minutes";
  EXPECT_LE(farthest, reach + 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Matches, RingsideAutopilot,
                         ::testing::Values(PilotCase{19, 1}, PilotCase{19, 2}, PilotCase{19, 3},
                                           PilotCase{9, 3}),
                         [](const auto& info) {
                           return "Level" + std::to_string(info.param.levelIndex + 1) + "Seed" +
                                  std::to_string(info.param.seed);
                         });

}  // namespace
}  // namespace grapplore
