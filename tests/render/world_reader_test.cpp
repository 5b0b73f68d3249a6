// What the window draws of the match scene, read without a window: the ring, the wrestlers in
// their own colours, the crowd, the effects and the poses; and that reading changes nothing.
// Fans who would hide a wrestler from the lens are left out.
#include <gtest/gtest.h>

#include "app/dump.h"
#include "app/window_front.h"
#include "moves/wrestler_looks.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "render/world_reader.h"
#include "tests/render/window_fixture.h"

namespace grapplore::test {
namespace {

bool HasColour(const render::WorldView& view, const gp::Vec3& colour) {
  for (const render::Solid& s : view.solids)
    if (glm::length(gp::Vec3(s.color) - colour) < 1e-4f) return true;
  return false;
}

class WorldReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(run.Run(std::string(kLevelOneSetup) + kReachTheRing), ""); }
  render::WorldView Read() {
    return render::ReadWorld(run.runner().engine(), {looks.get(), nullptr, 16.f / 9.f});
  }
  GameRun run{false};
  std::unique_ptr<render::Looks> looks = MakeGameLooks();
};

TEST_F(WorldReaderTest, TheMatchShowsTheRingTheWrestlersInTheirColoursAndTheCrowd) {
  const render::WorldView view = Read();
  ASSERT_TRUE(view.hasCamera);
  // Two fighters and the six fans.
  EXPECT_EQ(view.figures, 8);
  gp::Engine& e = run.runner().engine();
  int wrestlers = 0;
  for (const char* group : {"Gameplay/Roster/PlayerFighters", "Gameplay/Roster/EnemyFighters"})
    for (gp::GameObject* o : e.AllObjects()) {
      if (!o->activeInHierarchy() || !o->transform().parent() ||
          o->transform().parent()->gameObject().Path() != group)
        continue;
      const WrestlerLook* look = FindWrestlerLook(o->name());
      ASSERT_NE(look, nullptr) << o->Path();
      EXPECT_TRUE(HasColour(view, look->trunks)) << o->Path() << " is drawn in its own trunks";
      ++wrestlers;
    }
  EXPECT_EQ(wrestlers, 2);
  // The mat is the highest surface shadows fall on, the floor the last.
  ASSERT_GE(view.shadowPlanes.size(), 2u);
  EXPECT_NEAR(view.shadowPlanes.front().y, 0.3f, 1e-3f);
  EXPECT_EQ(view.shadowPlanes.back().y, 0.f);
  // The camera looks at the ring: the ring's centre is in front of it and inside the picture.
  const gp::Vec4 centre = view.projection * view.view * gp::Vec4{0, 0.3f, 0, 1};
  ASSERT_GT(centre.w, 0.f);
  EXPECT_LT(std::abs(centre.x / centre.w), 1.f);
  EXPECT_LT(std::abs(centre.y / centre.w), 1.f);
}

TEST_F(WorldReaderTest, ReadingTheWorldChangesNothingInTheGame) {
  gp::Engine& e = run.runner().engine();
  const auto before = Snapshot(e).dump();
  for (int i = 0; i < 3; ++i) Read();
  EXPECT_EQ(Snapshot(e).dump(), before);
}

TEST_F(WorldReaderTest, AFanBetweenTheLensAndAWrestlerIsLeftOut) {
  gp::Engine& e = run.runner().engine();
  gp::Camera* camera = gp::Camera::main(e);
  ASSERT_NE(camera, nullptr);
  gp::GameObject* fan = nullptr;
  gp::GameObject* wrestler = nullptr;
  for (gp::GameObject* o : e.AllObjects()) {
    if (!o->activeInHierarchy() || !o->transform().parent()) continue;
    const std::string parent = o->transform().parent()->gameObject().Path();
    if (!fan && o->transform().parent()->gameObject().name() == "Crowd") fan = o;
    if (!wrestler && parent == "Gameplay/Roster/PlayerFighters") wrestler = o;
  }
  ASSERT_NE(fan, nullptr);
  ASSERT_NE(wrestler, nullptr);
  const gp::Vec3 feet{fan->transform().position().x, 0, fan->transform().position().z};
  const gp::Vec3 middle = wrestler->transform().position() + gp::Vec3{0, 0.8f, 0};
  gp::Vec3 away = feet - gp::Vec3{middle.x, 0, middle.z};
  away = glm::normalize(away) * 3.f;
  // Three metres behind the fan at his chest, looking past him at the wrestler.
  const gp::Vec3 eye = feet + away + gp::Vec3{0, 1.3f, 0};
  camera->gameObject().transform().SetPosition(eye);
  camera->gameObject().transform().SetRotation(gp::LookRotation(middle - eye));
  const render::WorldView behind = Read();
  EXPECT_EQ(behind.figures, 7) << "the fan in the way is not drawn";
  EXPECT_TRUE(HasColour(behind, FindWrestlerLook(wrestler->name())->trunks));
  // From high above the same spot the line of sight passes over his head.
  camera->gameObject().transform().SetPosition(eye + gp::Vec3{0, 6.f, 0});
  camera->gameObject().transform().SetRotation(
      gp::LookRotation(middle - (eye + gp::Vec3{0, 6.f, 0})));
  EXPECT_EQ(Read().figures, 8);
}

TEST(RenderFanInTheWay, LeavesOutAFanWhoWouldHideAWrestlerOrFillThePicture) {
  const std::vector<gp::Vec3> wrestler{{5, 0.8f, 0}};
  struct Case {
    const char* what;
    gp::Vec3 eye, feet;
    std::vector<gp::Vec3> wrestlers;
    bool leftOut;
  } cases[] = {
      {"on the line of sight", {0, 2, 0}, {3, 0, 0}, wrestler, true},
      {"a metre beside it", {0, 2, 0}, {3, 0, 1}, wrestler, false},
      {"behind the wrestler", {0, 2, 0}, {6, 0, 0}, wrestler, false},
      {"behind the lens, further off", {0, 2, 0}, {-4, 0, 0}, wrestler, false},
      {"right by the lens, off the line", {0, 2, 0}, {0.5f, 0, 1.5f}, wrestler, true},
      {"under a lens looking down from high", {0, 6, 0}, {2, 0, 0}, wrestler, false},
      {"on the line to the second of two",
       {0, 2, 0},
       {0, 0, 3},
       {{5, 0.8f, 0}, {0, 0.8f, 6}},
       true},
      {"with no wrestler to hide", {0, 2, 0}, {4, 0, 0}, {}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(render::FanInTheWay(c.eye, c.feet, c.wrestlers), c.leftOut) << c.what;
}

TEST_F(WorldReaderTest, APlayingEffectThrowsSparksThatFade) {
  gp::Engine& e = run.runner().engine();
  // Effects wait inactive until the registry plays them.
  gp::GameObject* punch = nullptr;
  for (gp::GameObject* o : e.AllObjects())
    if (o->Path() == "Gameplay/VFX/PunchVFX") punch = o;
  ASSERT_NE(punch, nullptr);
  EXPECT_TRUE(Read().sparks.empty());
  punch->SetActive(true);
  punch->GetComponent<gp::ParticleSystem>()->Play();
  run.runner().StepFrames(3);
  const auto early = Read().sparks;
  ASSERT_FALSE(early.empty());
  run.runner().StepFrames(20);
  const auto later = Read().sparks;
  ASSERT_EQ(later.size(), early.size());
  EXPECT_LT(later.front().color.a, early.front().color.a);
  run.runner().StepFrames(120);
  EXPECT_TRUE(Read().sparks.empty()) << "the burst is over";
}

float Lowest(const std::vector<render::Solid>& parts) {
  float y = 1e9f;
  for (const auto& p : parts) y = std::min(y, p.model[3].y);
  return y;
}
float Highest(const std::vector<render::Solid>& parts) {
  float y = -1e9f;
  for (const auto& p : parts) y = std::max(y, p.model[3].y);
  return y;
}

TEST(RenderFigure, StandsOnItsFeetAndLiesFlatWhenDown) {
  const render::FigureLook look;
  std::vector<render::Solid> standing, lying;
  const gp::Mat4 at = glm::translate(gp::Mat4{1.f}, gp::Vec3{0, 0.3f, 0});
  render::AddFigure(look, render::BasicPoses::StatePose("Locomotion", 0.f, 0.f, 0.0), at, standing);
  render::AddFigure(look, render::BasicPoses::StatePose("Lying", 1.f, 0.f, 0.0), at, lying);
  ASSERT_EQ(standing.size(), lying.size());
  EXPECT_GE(standing.size(), 15u);
  EXPECT_GT(Lowest(standing), 0.3f - 0.05f) << "nothing below the mat";
  EXPECT_NEAR(Highest(standing), 0.3f + 1.7f, 0.15f) << "the head near the top of 1.85 m";
  EXPECT_LT(Highest(lying) - 0.3f, 0.5f) << "flat on the mat";
  for (const auto& p : standing) EXPECT_TRUE(p.shadow);
}

TEST(RenderFigure, PosesFollowTheStateAndItsTime) {
  using render::BasicPoses;
  const render::Pose guard = BasicPoses::StatePose("Locomotion", 0.f, 0.f, 0.0);
  const render::Pose punch = BasicPoses::StatePose("Punch0", 0.45f, 0.f, 0.0);
  const render::Pose back = BasicPoses::StatePose("Punch0Recover", 1.f, 0.f, 0.0);
  // The lead arm straightens at the punch's peak and comes back in the recovery.
  EXPECT_LT(punch.elbow[1], guard.elbow[1] - 60.f);
  EXPECT_NEAR(back.elbow[1], guard.elbow[1], 1.f);
  const render::Pose kick = BasicPoses::StatePose("Kick2", 0.45f, 0.f, 0.0);
  EXPECT_GT(kick.hip[1].x, guard.hip[1].x + 50.f);
  const render::Pose fallen = BasicPoses::StatePose("Fall", 1.f, 0.f, 0.0);
  EXPECT_LT(fallen.rootTilt.x, -80.f);
  // Walking swings the legs; standing still does not.
  const render::Pose a = BasicPoses::StatePose("Locomotion", 0.f, 1.f, 0.1);
  const render::Pose b = BasicPoses::StatePose("Locomotion", 0.f, 1.f, 0.45);
  EXPECT_GT(std::abs(a.hip[0].x - b.hip[0].x), 10.f);
  // A blend halfway is halfway.
  const render::Pose half = render::Pose::Blend(guard, punch, 0.5f);
  EXPECT_NEAR(half.elbow[1], (guard.elbow[1] + punch.elbow[1]) / 2, 1e-3f);
}

}  // namespace
}  // namespace grapplore::test
