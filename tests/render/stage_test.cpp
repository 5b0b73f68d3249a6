// The set the match scene plays on, read as the window would draw it, without a window: every
// entrance plays in the arena (the ring, the stands with their crowd, the aisles from their
// curtains, the lamps), the car drives down the aisle with the wrestler standing in its bed, and
// the line-up turns the wrestlers to the camera.
#include <string>

#include <gtest/gtest.h>

#include "common/wrestler_names.h"
#include "moves/wrestler_looks.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/render/drawing.h"
#include "platform/ui/ui.h"
#include "render/materials.h"
#include "render/world_reader.h"
#include "tests/render/window_fixture.h"

namespace grapplore::test {
namespace {

using gp::Vec3;

// The taps from the level select's match to the style choice, as a player makes them.
constexpr const char* kToTheStyles = R"(
scene "GamePlay"
seconds 6
click "Intro/ObjectiveCanvas/ObjectivePanel/OK"
click "PreFight/FightCanvas/LineUp/Entrances"
)";

std::string PlayStyle(const std::string& style) {
  return std::string(kLevelOneSetup) + kToTheStyles + "click \"PreFight/FightCanvas/Styles/" +
         style + "\"\nclick \"PreFight/FightCanvas/Styles/Select\"\n" +
         "click \"PreFight/FightCanvas/LetsFight/Fight\"\n";
}

class StageTest : public ::testing::Test {
 protected:
  render::WorldView Read() {
    return render::ReadWorld(run.runner().engine(), {looks.get(), 16.f / 9.f});
  }
  gp::Engine& engine() { return run.runner().engine(); }
  GameRun run{false};
  std::unique_ptr<render::Looks> looks = MakeGameLooks();
};

int CountColour(const render::WorldView& v, render::Shape shape, gp::DrawMaterial material) {
  const gp::Vec4 colour = render::MaterialColour(material);
  int n = 0;
  for (const render::Solid& s : v.solids)
    if (s.shape == shape && glm::length(s.color - colour) < 1e-4f) ++n;
  return n;
}

// What makes the picture an arena, whatever the lens looks at.
void ExpectTheArena(const render::WorldView& v) {
  ASSERT_TRUE(v.hasCamera);
  bool mat = false, walkway = false;
  for (const render::ShadowPlane& p : v.shadowPlanes) {
    mat |= std::abs(p.y - 0.3f) < 1e-3f && p.Contains(0, 0) && !p.Contains(0, -6);
    walkway |= std::abs(p.y - 0.3f) < 1e-3f && p.Contains(0, -12) && p.Contains(0, 12) == false;
  }
  EXPECT_TRUE(mat) << "the ring's mat";
  EXPECT_TRUE(walkway) << "the player's aisle";
  int crowd = 0;
  for (const render::Solid& s : v.solids) crowd += s.shape == render::Shape::Quad && s.backdrop;
  EXPECT_GT(crowd, 300) << "the crowd on the stands";
  EXPECT_EQ(CountColour(v, render::Shape::Box, gp::DrawMaterial::Curtain), 2)
      << "a curtain at the head of each aisle";
  EXPECT_GE(CountColour(v, render::Shape::Box, gp::DrawMaterial::Seats), 16) << "the stands";
  EXPECT_GE(v.glows.size(), 18u) << "the lamps over the ring and the aisles";
  EXPECT_GE(v.figures, 1);
  // The lens stays inside the hall: above the floor, short of the curtains and the back rows.
  EXPECT_GT(v.eye.y, 0.5f);
  EXPECT_LT(std::abs(v.eye.x), 12.f);
  EXPECT_LT(std::abs(v.eye.z), 19.5f);
}

TEST_F(StageTest, EveryEntranceAndTheFightPlayInTheArena) {
  struct Moment {
    const char* style;
    const char* at;  // the script lines from the tap on Fight
  };
  const Moment moments[] = {
      {"Dance", "seconds 2"},  {"Dance", "seconds 9"}, {"Car", "seconds 2"},
      {"Car", "seconds 9"},    {"RunIn", "seconds 3"}, {"RunIn", "seconds 14"},
      {"Dance", "seconds 22"},  // the fight, after the hand-over
  };
  for (const Moment& m : moments) {
    SCOPED_TRACE(std::string(m.style) + " " + m.at);
    GameRun fresh(false);
    ASSERT_EQ(fresh.Run(PlayStyle(m.style) + m.at + "\n"), "");
    ExpectTheArena(render::ReadWorld(fresh.runner().engine(), {looks.get(), 16.f / 9.f}));
  }
}

TEST_F(StageTest, TheCarDrivesDownTheAisleWithTheWrestlerStandingInItsBed) {
  ASSERT_EQ(run.Run(PlayStyle("Car") + "seconds 0.2\n"), "");
  gp::GameObject* car = engine().Find("PreFight/CarEntrance/Car");
  ASSERT_NE(car, nullptr);
  // The one wrestler shown among the riders is the player's.
  gp::GameObject* rider = nullptr;
  for (gp::GameObject* o : engine().AllObjects())
    if (o->activeInHierarchy() && o->transform().parent() &&
        o->transform().parent()->gameObject().Path() == "PreFight/CarEntrance/Car/Riders")
      rider = o;
  ASSERT_NE(rider, nullptr) << "the player's wrestler rides in the car";
  const auto* drawing = car->GetComponent<gp::Drawing>();
  ASSERT_NE(drawing, nullptr);
  EXPECT_EQ(drawing->shape, gp::DrawShape::Car);
  EXPECT_GE(CountColour(Read(), render::Shape::Box, gp::DrawMaterial::CarPaint), 4);

  const Vec3 start = car->transform().position(), startRider = rider->transform().position();
  EXPECT_LT(start.z, -15.f) << "it sets off at the curtain";
  ASSERT_EQ(run.Run("seconds 5.5\n"), "");
  const Vec3 end = car->transform().position(), endRider = rider->transform().position();
  EXPECT_GT(end.z, -8.f) << "it pulls up at the ring";
  EXPECT_LT(end.z, -4.f - drawing->size.z * 0.5f) << "short of the ring";
  for (const Vec3& p : {start, end}) {
    EXPECT_LT(std::abs(p.x), 1.3f - drawing->size.x * 0.5f + 0.1f) << "on the walkway";
    EXPECT_NEAR(p.y, 0.3f, 1e-3f) << "on the walkway's top";
  }
  EXPECT_NEAR(glm::distance(startRider - start, endRider - end), 0.f, 1e-3f)
      << "the wrestler goes where the car goes";
  EXPECT_GT(endRider.y, end.y + 0.3f) << "standing in the bed, not under the car";
  EXPECT_LT(std::abs(endRider.z - end.z), drawing->size.z * 0.5f) << "inside the car's length";
}

TEST_F(StageTest, TheLineUpStandsInTheRingFacingTheCamera) {
  ASSERT_EQ(run.Run(std::string(kLevelOneSetup) + R"(
scene "GamePlay"
seconds 6
click "Intro/ObjectiveCanvas/ObjectivePanel/OK"
frames 2
)"),
            "");
  const render::WorldView v = Read();
  ExpectTheArena(v);
  gp::GameObject* lens = engine().Find("PreFight/Stage/View/FightCamera");
  ASSERT_NE(lens, nullptr);
  int shown = 0;
  std::string names[2];  // the player's side, the opponents'
  for (gp::GameObject* model : engine().AllObjects()) {
    if (!model->activeInHierarchy() || !model->transform().parent() ||
        model->transform().parent()->gameObject().Path() != "PreFight/Stage/View/Models")
      continue;
    ++shown;
    SCOPED_TRACE(model->name());
    names[model->name()[0] == 'W' ? 0 : 1] = model->name();
    const Vec3 feet = model->transform().position();
    Vec3 toLens = lens->transform().position() - feet;
    toLens.y = 0;
    EXPECT_GT(glm::dot(model->transform().forward(), glm::normalize(toLens)), 0.8f)
        << "faces the camera";
    EXPECT_NEAR(feet.y, 0.3f, 1e-3f) << "on the mat";
    // Head to feet inside the picture.
    for (const Vec3& p : {feet, feet + Vec3{0, 2.f, 0}}) {
      const gp::Vec4 clip = v.projection * v.view * gp::Vec4{p, 1.f};
      ASSERT_GT(clip.w, 0.f);
      EXPECT_LT(std::abs(clip.x / clip.w), 1.f);
      EXPECT_LT(std::abs(clip.y / clip.w), 1.f);
    }
  }
  EXPECT_EQ(shown, 2) << "the player and the opponent of level 1";
  // Each figure's shadow is one blob on the mat under its feet; no part of it casts its own.
  ASSERT_EQ(v.blobs.size(), static_cast<std::size_t>(v.figures));
  for (const render::Blob& b : v.blobs) {
    EXPECT_NEAR(b.ground, 0.3f, 1e-3f) << "on the mat";
    EXPECT_LT(b.feet.y - b.ground, 0.15f) << "the feet on it";
  }
  for (const render::Solid& s : v.solids) EXPECT_FALSE(s.figure && s.shadow);

  // The bill names them, side by side, with "VS" between.
  const auto text = [&](const char* path) -> std::string {
    gp::GameObject* o =
        engine().Find(std::string("PreFight/FightCanvas/LineUp/Bill/") + path + "Plate/" + path);
    const gp::Text* t = o ? o->GetComponent<gp::Text>() : nullptr;
    return t ? t->text : "(not shown)";
  };
  EXPECT_EQ(text("PlayerNames"), RingName(names[0]));
  EXPECT_EQ(text("OpponentNames"), RingName(names[1]));
  EXPECT_NE(RingName(names[1]), names[1]) << "a ring name, not the object's";
  EXPECT_EQ(text("VS"), "VS");
  // The way on to the styles puts the bill away: the style choice has the room.
  ASSERT_EQ(run.Run("click \"PreFight/FightCanvas/LineUp/Entrances\"\nframes 2\n"), "");
  EXPECT_EQ(engine().Find("PreFight/FightCanvas/LineUp/Bill"), nullptr);
}

}  // namespace
}  // namespace grapplore::test
