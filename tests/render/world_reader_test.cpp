// What the window draws of the match scene, read without a window: the ring, the wrestlers in
// their own colours, the crowd, the effects and the poses; and that reading changes nothing.
// Fans who would hide a wrestler from the lens are left out. Each object is drawn as its
// gp::Drawing says, whatever it is called or tagged.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/dump.h"
#include "app/window_front.h"
#include "media/figure_pose.h"
#include "moves/wrestler_looks.h"
#include "platform/animation/animator.h"
#include "platform/engine/asset_root.h"
#include "platform/engine/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"
#include "platform/render/drawing.h"
#include "platform/render/particle_system.h"
#include "platform/ui/rect_transform.h"
#include "render/figure_pose_draw.h"
#include "render/materials.h"
#include "render/world_reader.h"
#include "tests/render/window_fixture.h"
#include "tests/support/headless.h"

namespace grapplore::test {
namespace {

// Compares red, green and blue and leaves alpha out, so a translucent solid still matches. It
// stops at the first hit, which proves that the colour is somewhere in the reading, not which
// object wears it.
bool HasColour(const render::WorldView& view, const gp::Vec3& colour) {
  for (const render::Solid& s : view.solids)
    if (glm::length(gp::Vec3(s.color) - colour) < 1e-4f) return true;
  return false;
}

// GoogleTest builds a new fixture for each test, so a test may move the camera, rename objects or
// play effects without disturbing the next one.
class WorldReaderTest : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so the tests can take it for granted
  // that the match has been reached.
  void SetUp() override { ASSERT_EQ(run.Run(std::string(kLevelOneSetup) + kReachTheRing), ""); }
  // Takes a new reading of the engine at each call, without a pose library. A test that changes
  // the scene must call it again, since a view taken earlier is a separate value.
  render::WorldView Read() {
    return render::ReadWorld(run.runner().engine(), {looks.get(), 16.f / 9.f});
  }
  GameRun run{false};
  // The read options carry a bare pointer to this object, so it has to live as long as readings
  // are taken.
  std::unique_ptr<render::Looks> looks = MakeGameLooks();
};

TEST_F(WorldReaderTest, TheMatchShowsTheRingTheWrestlersInTheirColoursAndTheCrowd) {
  const render::WorldView view = Read();
  // Fatal, because the projection at the end of this test means nothing without a camera.
  ASSERT_TRUE(view.hasCamera);
  // Two fighters and the six fans.
  EXPECT_EQ(view.figures, 8);
  gp::Engine& e = run.runner().engine();
  // Counted so that the loop cannot pass by matching nobody: if the roster paths changed, every
  // check inside would be skipped and only the total would tell.
  int wrestlers = 0;
  for (const char* group : {"Gameplay/Roster/PlayerFighters", "Gameplay/Roster/EnemyFighters"})
    for (gp::GameObject* o : e.AllObjects()) {
      // Takes the active direct children of the two roster groups. The parent is tested before it
      // is dereferenced, because an object at the root has none.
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
  // The front and back of the list are checked, so this depends on the planes being sorted from
  // the highest down.
  EXPECT_NEAR(view.shadowPlanes.front().y, 0.3f, 1e-3f);
  EXPECT_EQ(view.shadowPlanes.back().y, 0.f);
  // The camera looks at the ring: the ring's centre is in front of it and inside the picture.
  const gp::Vec4 centre = view.projection * view.view * gp::Vec4{0, 0.3f, 0, 1};
  // Must come before the divisions by w below: a point behind the lens has a negative w, and
  // dividing by it could still give coordinates that look as if they were inside the picture.
  ASSERT_GT(centre.w, 0.f);
  EXPECT_LT(std::abs(centre.x / centre.w), 1.f);
  EXPECT_LT(std::abs(centre.y / centre.w), 1.f);
}

TEST_F(WorldReaderTest, ReadingTheWorldChangesNothingInTheGame) {
  gp::Engine& e = run.runner().engine();
  // The state is compared as dumped text, so a difference in anything the snapshot records fails
  // the test.
  const auto before = Snapshot(e).dump();
  // Read three times, so that a change which builds up or starts with a later reading shows too.
  // No frame is stepped in between, which leaves reading as the one possible cause.
  for (int i = 0; i < 3; ++i) Read();
  EXPECT_EQ(Snapshot(e).dump(), before);
}

// Each piece of the barricade the window draws is a wall where the fighters find it, and nothing
// is drawn of an exit point: it is a volume a fighter's legs feel, not something to see.
TEST_F(WorldReaderTest, TheBarricadeIsDrawnWhereItsWallsStandAndNoExitPointIsDrawn) {
  const render::WorldView view = Read();
  // Finds the first solid whose origin, the translation column of its model matrix, lies within
  // the given distance. The pointer leads into the view's own list, so it is good only while that
  // view lives unchanged.
  const auto drawnAt = [&](const gp::Vec3& centre, float within) -> const render::Solid* {
    for (const render::Solid& s : view.solids)
      if (glm::distance(gp::Vec3(s.model[3]), centre) < within) return &s;
    return nullptr;
  };
  gp::Engine& e = run.runner().engine();
  int walls = 0, exits = 0;
  for (gp::GameObject* o : e.AllObjects()) {
    if (!o->activeInHierarchy()) continue;
    const auto* box = o->GetComponent<gp::BoxCollider>();
    if (!box) continue;
    // The collider's centre is local to its object. It is brought into world space because the
    // solids' matrices are compared there.
    const gp::Vec3 centre = o->transform().TransformPoint(box->center());
    // A wall is a direct child of the barricade that has both a collider and a drawing. A child
    // with a collider but no drawing is not counted, and would show up in the total below.
    if (o->transform().parent() && o->transform().parent()->gameObject().name() == "Barricade" &&
        o->GetComponent<gp::Drawing>()) {
      ++walls;
      SCOPED_TRACE(o->name());
      const render::Solid* drawn = drawnAt(centre, 1e-3f);
      ASSERT_NE(drawn, nullptr) << "a wall where nothing is drawn";
      EXPECT_TRUE(drawn->backdrop);
      // The length of each of the first three columns is the solid's scale along that axis.
      // Rotation does not alter these lengths, so a wall turned to run along another side measures
      // the same.
      const gp::Vec3 drawnSize{glm::length(gp::Vec3(drawn->model[0])),
                               glm::length(gp::Vec3(drawn->model[1])),
                               glm::length(gp::Vec3(drawn->model[2]))};
      EXPECT_LT(glm::distance(drawnSize, box->size()), 1e-3f) << "drawn another size";
    }
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // name begins with the word. The second half leaves out the objects that merely mark a target.
    if (o->name().rfind("Exit", 0) == 0 && o->name().find("Target") == std::string::npos) {
      ++exits;
      SCOPED_TRACE(o->name());
      // The radius is fifty times wider than for the walls: here nothing may be found, so a solid
      // drawn a little off the centre has to count as well.
      EXPECT_EQ(drawnAt(centre, 0.05f), nullptr) << "an exit point is drawn";
    }
  }
  // The totals keep the loop from passing with nothing found, since all the checks above depend on
  // names matching.
  EXPECT_EQ(walls, 6);  // the long sides whole, the ends either side of the aisle
  EXPECT_EQ(exits, 4);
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
    // The first active fan and the first active player fighter found are kept. Which fan it is
    // does not matter, as the camera is placed in relation to him.
    if (!fan && o->transform().parent()->gameObject().name() == "Crowd") fan = o;
    if (!wrestler && parent == "Gameplay/Roster/PlayerFighters") wrestler = o;
  }
  ASSERT_NE(fan, nullptr);
  ASSERT_NE(wrestler, nullptr);
  // Height is dropped because fans are drawn standing on the floor, whatever height their object
  // has.
  const gp::Vec3 feet{fan->transform().position().x, 0, fan->transform().position().z};
  // Aims at the wrestler's body rather than at the point he stands on.
  const gp::Vec3 middle = wrestler->transform().position() + gp::Vec3{0, 0.8f, 0};
  // Both points have height 0, so the direction from the wrestler to the fan is level. Scaled to a
  // length of 3 and added to the fan's feet, it puts the lens on the far side of him from the
  // wrestler.
  gp::Vec3 away = feet - gp::Vec3{middle.x, 0, middle.z};
  away = glm::normalize(away) * 3.f;
  // Three metres behind the fan at his chest, looking past him at the wrestler.
  const gp::Vec3 eye = feet + away + gp::Vec3{0, 1.3f, 0};
  camera->gameObject().transform().SetPosition(eye);
  camera->gameObject().transform().SetRotation(gp::LookRotation(middle - eye));
  const render::WorldView behind = Read();
  // One fewer than the eight of the normal view, so the fan in the way is dropped and the other
  // five stay.
  EXPECT_EQ(behind.figures, 7) << "the fan in the way is not drawn";
  // The wrestler has to remain in the picture: a count of 7 alone would also fit a reading that
  // lost him and kept the fan.
  EXPECT_TRUE(HasColour(behind, FindWrestlerLook(wrestler->name())->trunks));
  // From high above the same spot the line of sight passes over his head.
  camera->gameObject().transform().SetPosition(eye + gp::Vec3{0, 6.f, 0});
  // The direction is worked out again from the raised position. Keeping the old rotation would
  // point the lens over the wrestler instead of at him.
  camera->gameObject().transform().SetRotation(
      gp::LookRotation(middle - (eye + gp::Vec3{0, 6.f, 0})));
  // The same fan is back in the next reading, so leaving him out is decided afresh each time and
  // not remembered.
  EXPECT_EQ(Read().figures, 8);
}

// Works on bare points without a scene, so the rule can be tried in positions the match would
// hardly give.
TEST(RenderFanInTheWay, LeavesOutAFanWhoWouldHideAWrestlerOrFillThePicture) {
  // In the first case the line runs from height 2 down to 0.8 over 5 metres. At the fan, 3 metres
  // along, it is at 2 - 1.2 * 3 / 5 = 1.28, which is within a standing body. From a lens at height
  // 6 it is at 6 - 5.2 * 2 / 5 = 3.92 above a fan 2 metres along, well over his head.
  const std::vector<gp::Vec3> wrestler{{5, 0.8f, 0}};
  // The fan right by the lens is 1.5 metres off the line but only about 1.58 metres from the eye
  // on the ground, so nearness alone decides that case. The fan behind the lens is 4 metres off
  // and is kept.
  struct Case {
    const char* what;
    gp::Vec3 eye, feet;
    // Holds several points because hiding one wrestler is enough: with two of them, the fan at z =
    // 3 is clear of the first line and stands on the second.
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
  // A failing row prints its description and the remaining rows still run.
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
  // Taken before anything plays, so the sparks found later must come from this one effect.
  EXPECT_TRUE(Read().sparks.empty());
  // Activated first, then played: until then the object is inactive and its particle system is not
  // running.
  punch->SetActive(true);
  punch->GetComponent<gp::ParticleSystem>()->Play();
  run.runner().StepFrames(3);
  const auto early = Read().sparks;
  ASSERT_FALSE(early.empty());
  run.runner().StepFrames(20);
  const auto later = Read().sparks;
  // An equal count is needed before fading can be judged. It indicates that no spark was added or
  // dropped between the two readings, so the front entry should be the same spark seen 20 frames
  // later.
  ASSERT_EQ(later.size(), early.size());
  EXPECT_LT(later.front().color.a, early.front().color.a);
  // By now 143 frames have passed since the effect was played, and the list must have emptied by
  // itself without a call to stop it.
  run.runner().StepFrames(120);
  EXPECT_TRUE(Read().sparks.empty()) << "the burst is over";
}

// Looks at the parts' origins, not at their surfaces, so a part may reach lower than the value
// returned. An empty list gives the huge starting value, so callers need to know that there are
// parts.
float Lowest(const std::vector<render::Solid>& parts) {
  float y = 1e9f;
  for (const auto& p : parts) y = std::min(y, p.model[3].y);
  return y;
}
// The counterpart of the one above, again by origins. With no parts it gives -1e9, which would
// pass any check for being low enough.
float Highest(const std::vector<render::Solid>& parts) {
  float y = -1e9f;
  for (const auto& p : parts) y = std::max(y, p.model[3].y);
  return y;
}

TEST(RenderFigure, StandsOnItsFeetAndLiesFlatWhenDown) {
  const render::FigureLook look;
  std::vector<render::Solid> standing, lying;
  // Raises the figure by 0.3, the height of the mat in the match, so the limits below are all
  // measured from 0.3.
  const gp::Mat4 at = glm::translate(gp::Mat4{1.f}, gp::Vec3{0, 0.3f, 0});
  render::AddFigure(look, render::Pose{}, at, standing);
  // Lying down is the default pose with its root tipped a quarter turn about x and lowered by
  // 0.85. No other part of the pose is changed.
  render::Pose down;
  down.rootTilt = {-90, 0, 0};
  down.rootOffset = {0, -0.85f, 0};
  render::AddFigure(look, down, at, lying);
  // A pose may move the parts but not add or drop them. Together with the minimum below, this also
  // makes sure that the height checks are not run on empty lists.
  ASSERT_EQ(standing.size(), lying.size());
  EXPECT_GE(standing.size(), 15u);
  EXPECT_GT(Lowest(standing), 0.3f - 0.05f) << "nothing below the mat";
  // Accepts 1.85 to 2.15 for the highest origin. That is 1.7 above the mat and not 1.85, because a
  // part's origin lies below the top of the head.
  EXPECT_NEAR(Highest(standing), 0.3f + 1.7f, 0.15f) << "the head near the top of 1.85 m";
  EXPECT_LT(Highest(lying) - 0.3f, 0.5f) << "flat on the mat";
  for (const auto& p : standing) EXPECT_TRUE(p.shadow);
}

// The solids one object adds to `with`: what `without` (the same reading with the object left
// out) lacks, a run of them where the two part.
std::vector<render::Solid> Added(const std::vector<render::Solid>& with,
                                 const std::vector<render::Solid>& without) {
  // Expects the same objects in the same order in both lists, apart from one unbroken run. With A
  // B X Y C against A B C the matrices agree up to index 2 and the sizes differ by 2, so X Y is
  // returned. When the object comes last, the search stops at the end of the shorter list.
  std::size_t first = 0;
  while (first < without.size() && with[first].model == without[first].model) ++first;
  // The sizes are unsigned, so the first list must be at least as long as the second, or this
  // would wrap round to a huge count.
  const std::size_t n = with.size() - without.size();
  return {with.begin() + static_cast<std::ptrdiff_t>(first),
          with.begin() + static_cast<std::ptrdiff_t>(first + n)};
}

TEST_F(WorldReaderTest, TheFansArePosedFromThePoseLibraryByTheirClips) {
  gp::Engine& e = run.runner().engine();
  gp::PoseLibrary library;
  // The poses are loaded from the asset folder of the running engine. Fatal, because without them
  // there would be no posed figure to compare with.
  ASSERT_TRUE(library.LoadDirectory(e.GetSystem<gp::AssetRoot>().dir() / "poses"));
  gp::GameObject* fan = nullptr;
  for (gp::GameObject* o : e.AllObjects())
    if (const auto* d = o->GetComponent<gp::Drawing>();
        !fan && d && d->role == gp::DrawRole::Crowd && o->activeInHierarchy())
      fan = o;
  ASSERT_NE(fan, nullptr);
  // The third field hands over the pose library, which the fixture's own reading does without.
  const render::ReadOptions options{looks.get(), 16.f / 9.f, &library};
  // Reads twice with no frame stepped in between, once with the fan and once with him switched
  // off, so he is the only difference. He is switched on again before returning, and the clip can
  // then play on for the second use.
  const auto fanAlone = [&] {
    const render::WorldView with = render::ReadWorld(e, options);
    fan->SetActive(false);
    const render::WorldView without = render::ReadWorld(e, options);
    fan->SetActive(true);
    // Also shows that he is drawn at all: if he were hidden from this lens, both readings would
    // hold the same number of figures.
    EXPECT_EQ(with.figures, without.figures + 1);
    return Added(with.solids, without.solids);
  };
  const std::vector<render::Solid> now = fanAlone();

  // As many parts as the pose library's figure of him, standing on the floor rather than where
  // the scene put him.
  const gp::PosedFigure* posed = nullptr;
  // The list needs a name of its own, because the pointer picked out below leads into it and is
  // used for the rest of the comparison.
  const auto figures = gp::PoseScene(e, library);
  for (const gp::PosedFigure& f : figures)
    if (f.object == fan) posed = &f;
  ASSERT_NE(posed, nullptr);
  ASSERT_FALSE(posed->layers.empty()) << "the crowd's clips have poses";
  std::vector<render::Solid> parts;
  // Builds the same fan directly from the library's pose. Only the number of parts is compared,
  // since the reader also moves him to the floor and the matrices therefore differ.
  render::AddPosedBlocks(render::FanLook(fan->GetComponent<gp::Drawing>()->look), *posed, parts);
  EXPECT_EQ(now.size(), parts.size());
  // His object is higher than 0.3 while his lowest part is below 0.15, so the reader has brought
  // him down. The last check, a part above 1.2, shows that he is still upright.
  EXPECT_GT(fan->transform().position().y, 0.3f);
  EXPECT_LT(Lowest(now), 0.15f);
  EXPECT_GT(Highest(now), 1.2f);

  // He moves as his clip plays on.
  run.runner().StepFrames(5);
  const std::vector<render::Solid> later = fanAlone();
  ASSERT_EQ(later.size(), now.size());
  bool moved = false;
  // One changed matrix is enough, as a clip need not move the whole body within five frames.
  for (std::size_t i = 0; i < now.size(); ++i) moved |= later[i].model != now[i].model;
  EXPECT_TRUE(moved);
}

// Every world object renamed and its tags cleared: the window's reading is what it was. The
// canvases keep theirs (the widgets are not the world), and so does the lens, found by its tag.
void RenameTheWorld(gp::Engine& e) {
  // A running number gives each object a different new name, and none of the old words is left for
  // the reader to recognise.
  int n = 0;
  for (gp::GameObject* o : e.AllObjects()) {
    // A rect transform is what tells a widget from an object of the world here.
    if (o->GetComponent<gp::RectTransform>()) continue;
    o->SetName("Object" + std::to_string(n++));
    if (o->tag() != "MainCamera") o->SetTag("Untagged");
  }
}

// Order counts and the comparison is exact, without tolerance. That suits two readings of one
// unchanged state, where the same arithmetic must give the same numbers.
bool SameSolids(const std::vector<render::Solid>& a, const std::vector<render::Solid>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].shape != b[i].shape || a[i].model != b[i].model || a[i].color != b[i].color ||
        a[i].shadow != b[i].shadow || a[i].backdrop != b[i].backdrop)
      return false;
  return true;
}

TEST_F(WorldReaderTest, RenamingAndRetaggingTheWorldChangesNothingItDraws) {
  gp::Engine& e = run.runner().engine();
  gp::PoseLibrary library;
  ASSERT_TRUE(library.LoadDirectory(e.GetSystem<gp::AssetRoot>().dir() / "poses"));
  // A throw in flight and a burst of sparks, so the furniture and the effects are in it too.
  for (gp::GameObject* o : e.AllObjects())
    if (o->name() == "FurnitureTemplates" || o->name() == "FlyingChair" || o->name() == "ComboVFX")
      o->SetActive(true);
  // A second pass, after activation, so that the effect and whatever it hangs from are active
  // before it is played.
  for (gp::GameObject* o : e.AllObjects())
    if (o->name() == "ComboVFX") o->GetComponent<gp::ParticleSystem>()->Play();
  // Frames are stepped before the first reading and not after it, so renaming is the only thing
  // that happens between the two.
  run.runner().StepFrames(2);
  const render::ReadOptions options{looks.get(), 16.f / 9.f, &library};
  const render::WorldView before = render::ReadWorld(e, options);
  // More than the two wrestlers, so there are fans in the comparison. With the check for sparks
  // below, this keeps the test from comparing lists that lack what it is about.
  ASSERT_GT(before.figures, 2);
  ASSERT_FALSE(before.sparks.empty());
  RenameTheWorld(e);
  const render::WorldView after = render::ReadWorld(e, options);
  EXPECT_EQ(after.figures, before.figures);
  EXPECT_TRUE(SameSolids(after.solids, before.solids));
  ASSERT_EQ(after.sparks.size(), before.sparks.size());
  for (std::size_t i = 0; i < after.sparks.size(); ++i)
    EXPECT_EQ(after.sparks[i].position, before.sparks[i].position);
}

// ---- the drawing contract: what is drawn and how comes from each object's gp::Drawing alone

using gp::DrawMaterial;
using gp::DrawRole;
using gp::DrawShape;

// A bare scene with a lens looking at the origin from the front and above.
struct Stage {
  // Holds the engine, so the objects and components made while building last only as long as the
  // stage does. Pointers to them must not be used after it.
  gp::test::Headless h;
  std::unique_ptr<render::Looks> looks = MakeGameLooks();

  // Creates the lens first and then calls the given function inside the same scene load. The lens
  // needs its tag to be found as the main camera, and the tests add just what they want drawn.
  void Build(const std::function<void(gp::Engine&)>& build) {
    h.LoadScene("Stage", [&](gp::Engine& e) {
      gp::GameObject* lens = e.CreateObject("Lens");
      lens->SetTag("MainCamera");
      lens->transform().SetPosition({0, 3, -8});
      lens->transform().SetRotation(gp::LookRotation(gp::Vec3{0, 0.5f, 0} - gp::Vec3{0, 3, -8}));
      lens->AddComponent<gp::Camera>();
      build(e);
    });
  }
  render::WorldView Read() { return render::ReadWorld(h.engine(), {looks.get(), 16.f / 9.f}); }
};

// Unlike the colour search for the wrestlers, this compares alpha too and also asks for the shape,
// so parts of one colour but different shapes are counted apart.
int Count(const render::WorldView& view, render::Shape shape, const gp::Vec4& colour) {
  int n = 0;
  for (const render::Solid& s : view.solids)
    if (s.shape == shape && glm::length(s.color - colour) < 1e-4f) ++n;
  return n;
}

// All objects get the same meaningless name, so a name cannot be what makes a case pass. The
// drawing is returned for the caller to set size, look or position, but it belongs to its object.
gp::Drawing* Thing(gp::Engine& e, DrawRole role, DrawShape shape = DrawShape::Box,
                   DrawMaterial material = DrawMaterial::Plain, gp::GameObject* parent = nullptr) {
  gp::GameObject* o = e.CreateObject("Thing", parent);
  auto* d = o->AddComponent<gp::Drawing>();
  d->As(role, shape, material);
  return d;
}

TEST(RenderDrawingContract, AnObjectIsDrawnAsItsDrawingSaysWhateverItIsCalled) {
  using render::MaterialColour;
  using render::Shape;
  // The checks in the table capture these colours by reference, so they are declared before it and
  // live until the loop at the end is done.
  const gp::Vec4 plain = MaterialColour(DrawMaterial::Plain);
  const gp::Vec4 steel = MaterialColour(DrawMaterial::Steel);
  const gp::Vec4 wood = MaterialColour(DrawMaterial::Wood);
  struct Case {
    const char* what;
    std::function<void(gp::Engine&)> build;
    std::function<void(const render::WorldView&)> expect;
  };
  const std::vector<Case> cases = {
      {"a plain box filling its box where the object stands",
       [](gp::Engine& e) {
         gp::Drawing* d = Thing(e, DrawRole::Prop);
         // Takes the size first and then the box's centre relative to the object. With the object
         // at x = 1 and the centre half a metre up, the solid's origin must be (1, 0.5, 0), and
         // its scale is read from the diagonal of the unrotated matrix.
         d->Fills({2, 1, 0.5f}, {0, 0.5f, 0});
         d->transform().SetPosition({1, 0, 0});
       },
       [&](const render::WorldView& v) {
         ASSERT_EQ(v.solids.size(), 1u);
         const render::Solid& s = v.solids[0];
         EXPECT_EQ(s.shape, Shape::Box);
         EXPECT_EQ(s.color, plain);
         EXPECT_TRUE(s.shadow);
         EXPECT_NEAR(s.model[3].x, 1.f, 1e-5f);
         EXPECT_NEAR(s.model[3].y, 0.5f, 1e-5f);
         EXPECT_NEAR(s.model[0].x, 2.f, 1e-5f);
         EXPECT_NEAR(s.model[2].z, 0.5f, 1e-5f);
       }},
      {"a cylinder standing in its box",
       [](gp::Engine& e) {
         // The box is 2 high with its centre at 1, so it reaches from 0 to 2. A cylinder's origin
         // is at its foot, not its middle, hence 0 for the position and the full 2 for the height.
         Thing(e, DrawRole::Prop, DrawShape::Cylinder)->Fills({1, 2, 1}, {0, 1, 0});
       },
       [&](const render::WorldView& v) {
         ASSERT_EQ(v.solids.size(), 1u);
         EXPECT_EQ(v.solids[0].shape, Shape::Cylinder);
         EXPECT_NEAR(v.solids[0].model[3].y, 0.f, 1e-5f) << "its foot at the box's bottom";
         EXPECT_NEAR(v.solids[0].model[1].y, 2.f, 1e-5f);
       }},
      {"a steel chair",
       [](gp::Engine& e) { Thing(e, DrawRole::Prop, DrawShape::Chair, DrawMaterial::Steel); },
       [&](const render::WorldView& v) {
         EXPECT_EQ(Count(v, Shape::Box, steel), 6) << "seat, back and four legs";
       }},
      {"a wooden table on steel legs",
       [](gp::Engine& e) { Thing(e, DrawRole::Prop, DrawShape::Table, DrawMaterial::Wood); },
       [&](const render::WorldView& v) {
         // The material given to the table colours the top alone, and the legs are steel although
         // the drawing does not mention it.
         EXPECT_EQ(Count(v, Shape::Box, wood), 1);
         EXPECT_EQ(Count(v, Shape::Box, steel), 4);
       }},
      {"padded steps",
       [](gp::Engine& e) { Thing(e, DrawRole::Prop, DrawShape::Stairs, DrawMaterial::Padding); },
       [&](const render::WorldView& v) {
         EXPECT_EQ(Count(v, Shape::Box, MaterialColour(DrawMaterial::Padding)), 3);
       }},
      {"a ring: the mat shadows fall on, in its arena",
       [](gp::Engine& e) {
         gp::Drawing* d = Thing(e, DrawRole::Ring);
         // No centre is given, so the box lies around the object: its top is at 0.2 + 0.2 / 2 =
         // 0.3, and its edge at 8 / 2 = 4 from the middle.
         d->Fills({8, 0.2f, 8});
         d->transform().SetPosition({0, 0.2f, 0});
       },
       [&](const render::WorldView& v) {
         ASSERT_EQ(v.shadowPlanes.size(), 2u);
         EXPECT_NEAR(v.shadowPlanes.front().y, 0.3f, 1e-5f);
         EXPECT_NEAR(v.shadowPlanes.front().maxX, 4.f, 1e-5f);
         int floor = 0;
         for (const render::Solid& s : v.solids) floor += s.backdrop && s.shape == Shape::Tile;
         EXPECT_EQ(floor, 8) << "the floor and the band round the ring, each a frame of four";
       }},
      {"four posts with their pads and the ropes round them",
       [](gp::Engine& e) {
         gp::GameObject* corners = e.CreateObject("Corners");
         const DrawMaterial pads[] = {DrawMaterial::RedCorner, DrawMaterial::NeutralCorner,
                                      DrawMaterial::BlueCorner, DrawMaterial::NeutralCorner};
         // In the same order as the pads, walking round the square so that neighbours in the list
         // share a side. Red and blue end up on opposite corners.
         const gp::Vec3 at[] = {{-3, 0, -3}, {3, 0, -3}, {3, 0, 3}, {-3, 0, 3}};
         for (int i = 0; i < 4; ++i)
           Thing(e, DrawRole::Post, DrawShape::Cylinder, pads[i], corners)
               ->transform()
               .SetPosition(at[i]);
       },
       [&](const render::WorldView& v) {
         EXPECT_EQ(Count(v, Shape::Box, MaterialColour(DrawMaterial::RedCorner)), 1);
         EXPECT_EQ(Count(v, Shape::Box, MaterialColour(DrawMaterial::BlueCorner)), 1);
         EXPECT_EQ(Count(v, Shape::Box, MaterialColour(DrawMaterial::NeutralCorner)), 2);
         // Four posts and three ropes along each of the four sides.
         EXPECT_EQ(Count(v, Shape::Cylinder, {0.85f, 0.12f, 0.12f, 1}), 12);
       }},
      {"a wrestler in the looks its drawing names",
       [](gp::Engine& e) { Thing(e, DrawRole::Figure)->look = "E2"; },
       [&](const render::WorldView& v) {
         EXPECT_EQ(v.figures, 1);
         EXPECT_TRUE(HasColour(v, FindWrestlerLook("E2")->trunks));
       }},
      {"a body whose look is no wrestler's, in a made-up one",
       [](gp::Engine& e) { Thing(e, DrawRole::Figure)->look = "stranger"; },
       [&](const render::WorldView& v) {
         EXPECT_EQ(v.figures, 1);
         // Works only because the made-up look depends on the text alone: asking again for the
         // same text has to give the same trunks.
         EXPECT_TRUE(HasColour(v, render::FallbackLook("stranger").trunks));
       }},
      {"a fan, standing on the floor",
       [](gp::Engine& e) {
         gp::Drawing* d = Thing(e, DrawRole::Crowd);
         d->look = "someone";
         d->transform().SetPosition({2, 0.5f, 3});
       },
       [&](const render::WorldView& v) {
         EXPECT_EQ(v.figures, 1);
         float lowest = 1e9f;
         for (const render::Solid& s : v.solids) lowest = std::min(lowest, s.model[3].y);
         EXPECT_LT(lowest, 0.2f) << "on the floor, not where the scene put him";
       }},
      {"arena scenery: drawn behind what stands in front, throwing no shadow",
       [](gp::Engine& e) {
         Thing(e, DrawRole::Scenery, DrawShape::Box, DrawMaterial::Barricade)->Fills({6, 1, 0.2f});
       },
       [&](const render::WorldView& v) {
         ASSERT_EQ(v.solids.size(), 1u);
         EXPECT_TRUE(v.solids[0].backdrop);
         EXPECT_FALSE(v.solids[0].shadow);
         EXPECT_EQ(v.solids[0].color, MaterialColour(DrawMaterial::Barricade));
       }},
      {"a walkway: a platform whose top shadows fall on, above the floor",
       [](gp::Engine& e) {
         gp::Drawing* d = Thing(e, DrawRole::Scenery, DrawShape::Platform, DrawMaterial::Aisle);
         // The top is at 0.15 + 0.3 / 2 = 0.3. Along z the platform runs from -9 - 5 = -14 to -9 +
         // 5 = -4, so -12 is on it and -2 is beyond its end.
         d->Fills({2, 0.3f, 10});
         d->transform().SetPosition({0, 0.15f, -9});
       },
       [&](const render::WorldView& v) {
         ASSERT_EQ(v.shadowPlanes.size(), 2u);
         EXPECT_NEAR(v.shadowPlanes.front().y, 0.3f, 1e-5f) << "the highest first";
         EXPECT_TRUE(v.shadowPlanes.front().Contains(0.5f, -12.f));
         EXPECT_FALSE(v.shadowPlanes.front().Contains(0.5f, -2.f)) << "past its end";
         EXPECT_EQ(v.shadowPlanes.back().y, 0.f);
       }},
      {"a car: its body in its paint on four wheels, its lamps glowing",
       [](gp::Engine& e) {
         Thing(e, DrawRole::Prop, DrawShape::Car, DrawMaterial::CarPaint)
             ->Fills({1.9f, 1.5f, 4.4f}, {0, 0.75f, 0});
       },
       [&](const render::WorldView& v) {
         // A minimum, so the body may be made of more boxes, whereas the wheels are counted
         // exactly.
         EXPECT_GE(Count(v, Shape::Box, MaterialColour(DrawMaterial::CarPaint)), 4);
         EXPECT_EQ(Count(v, Shape::Cylinder, {0.05f, 0.05f, 0.06f, 1}), 4) << "wheels";
         float lowest = 1e9f, highest = -1e9f;
         for (const render::Solid& s : v.solids) {
           lowest = std::min(lowest, s.model[3].y);
           highest = std::max(highest, s.model[3].y);
         }
         EXPECT_GT(lowest, 0.f);
         EXPECT_LT(highest, 1.5f) << "all of it inside its box";
         // Lamps are kept in a list apart from the sparks, so a shining lamp is not taken for a
         // playing effect.
         EXPECT_EQ(v.glows.size(), 4u) << "two head lamps, two tail lamps";
         EXPECT_TRUE(v.sparks.empty()) << "no effect plays";
       }},
      {"a row of fans: cut-outs along its width, a body and a head each",
       [](gp::Engine& e) {
         Thing(e, DrawRole::Scenery, DrawShape::Fans)->Fills({7, 1.7f, 0.3f});
       },
       [&](const render::WorldView& v) {
         // The count is held between 18 and 33 instead of being fixed, which leaves room for the
         // spacing and for extra pieces. The row is 7 wide, from -3.5 to 3.5, and cut-outs beyond
         // 2.5 on both sides show that it is filled to near its ends.
         int quads = 0;
         float left = 1e9f, right = -1e9f;
         for (const render::Solid& s : v.solids) {
           if (s.shape != Shape::Quad) continue;
           ++quads;
           left = std::min(left, s.model[3].x);
           right = std::max(right, s.model[3].x);
           EXPECT_TRUE(s.backdrop);
         }
         EXPECT_GE(quads, 2 * 9);
         EXPECT_LE(quads, 3 * 11);
         EXPECT_LT(left, -2.5f);
         EXPECT_GT(right, 2.5f);
         EXPECT_EQ(v.figures, 0) << "not posed figures";
       }},
      {"a lamp: its can and the glow of its lens below it",
       [](gp::Engine& e) {
         gp::Drawing* d = Thing(e, DrawRole::Scenery, DrawShape::Lamp, DrawMaterial::Truss);
         d->Fills({0.4f, 0.5f, 0.4f});
         d->transform().SetPosition({0, 5, 0});
       },
       [&](const render::WorldView& v) {
         EXPECT_EQ(Count(v, Shape::Cylinder, MaterialColour(DrawMaterial::Truss)), 1);
         ASSERT_EQ(v.glows.size(), 1u);
         // The lens is at the bottom of the can: 5 - 0.5 / 2 = 4.75.
         EXPECT_NEAR(v.glows[0].position.y, 4.75f, 1e-4f);
       }},
      {"a marker for the player's side",
       [](gp::Engine& e) { Thing(e, DrawRole::Marker, DrawShape::Cone, DrawMaterial::PlayerSide); },
       [&](const render::WorldView& v) {
         EXPECT_EQ(Count(v, Shape::Cone, MaterialColour(DrawMaterial::PlayerSide)), 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new stage for each case, so nothing drawn by one is counted in another. A fatal check
    // leaves only that case's function, and the loop goes on to the next.
    Stage stage;
    stage.Build(c.build);
    c.expect(stage.Read());
  }
}

TEST(RenderDrawingContract, AnEffectSparksInItsMaterialWhileItPlays) {
  Stage stage;
  // Filled in while the scene is built and used afterwards. The component belongs to the scene, so
  // the pointer is good while the stage lives.
  gp::ParticleSystem* particles = nullptr;
  stage.Build([&](gp::Engine& e) {
    gp::Drawing* d = Thing(e, DrawRole::Effect, DrawShape::Sphere, DrawMaterial::ComboSpark);
    particles = d->gameObject().AddComponent<gp::ParticleSystem>();
    // Must not start by itself, or the first reading could not show that an effect at rest draws
    // nothing.
    particles->playOnAwake = false;
    particles->duration = 1.f;
  });
  EXPECT_TRUE(stage.Read().sparks.empty()) << "not playing";
  particles->Play();
  stage.h.StepFrames(2);
  const render::WorldView v = stage.Read();
  ASSERT_FALSE(v.sparks.empty());
  // Alpha is left out because sparks fade with age. The colour itself must match exactly.
  EXPECT_EQ(gp::Vec3(v.sparks.front().color),
            gp::Vec3(render::MaterialColour(DrawMaterial::ComboSpark)));
}

// A struck wrestler whitens all over by his drawing's flash; the stage around him does not.
TEST(RenderDrawingContract, AFlashWhitensTheWholeFigureByItsStrength) {
  // Builds a separate stage for each strength, alike in all but the flash, so any difference in
  // colour comes from it.
  const auto read = [](float flash) {
    Stage stage;
    stage.Build([&](gp::Engine& e) {
      gp::Drawing* d = Thing(e, DrawRole::Figure);
      d->look = "E2";
      d->flash = flash;
    });
    return stage.Read();
  };
  const render::WorldView calm = read(0.f);
  for (const float flash : {0.5f, 1.f}) {
    SCOPED_TRACE(testing::Message() << "flash " << flash);
    const render::WorldView struck = read(flash);
    // The solids are compared index by index below, which makes sense only if both readings hold
    // the same parts in the same order.
    ASSERT_EQ(struck.solids.size(), calm.solids.size());
    int parts = 0;
    for (std::size_t i = 0; i < calm.solids.size(); ++i) {
      const gp::Vec4 was = calm.solids[i].color, now = struck.solids[i].color;
      if (calm.solids[i].backdrop) {
        EXPECT_EQ(now, was) << "the stage's floor, solid " << i;
        continue;
      }
      ++parts;
      // The strength is scaled by 0.8, so a full flash goes four fifths of the way to the warm
      // white and keeps some of the part's own colour. A red of 0 becomes 0.4 at half strength and
      // 0.8 at full.
      const gp::Vec3 want = glm::mix(gp::Vec3(was), gp::Vec3{1.f, 0.96f, 0.9f}, 0.8f * flash);
      EXPECT_NEAR(glm::length(gp::Vec3(now) - want), 0.f, 1e-5f) << "part " << i;
      EXPECT_FLOAT_EQ(now.a, was.a);
    }
    // Makes sure that figure parts were really compared and not just the floor, which the loop
    // skips.
    EXPECT_GT(parts, 10);
  }
}

TEST(RenderDrawingContract, NamesTagsAndAnimatorsDrawNothingWithoutADrawing) {
  Stage stage;
  stage.Build([](gp::Engine& e) {
    // Names, tags, colliders, animators and a looping effect are set up as in a match, but no
    // object is given a drawing, so the reading has to be empty.
    e.CreateObject("Mat")->AddComponent<gp::BoxCollider>()->SetSize({8, 0.2f, 8});
    gp::GameObject* ropes = e.CreateObject("Ropes");
    for (int i = 0; i < 4; ++i)
      e.CreateObject("Post" + std::to_string(i), ropes)->AddComponent<gp::BoxCollider>();
    gp::GameObject* chair = e.CreateObject("Chair");
    chair->SetTag("Chair");
    chair->AddComponent<gp::BoxCollider>();
    e.CreateObject("Fan0", e.CreateObject("Crowd"))->AddComponent<gp::Animator>();
    gp::GameObject* w = e.CreateObject("W3");
    w->SetTag("Player");
    w->AddComponent<gp::Animator>();
    e.CreateObject("Arrow", e.CreateObject("W3", e.CreateObject("PlayerMarkers")));
    e.CreateObject("KickVFX")->AddComponent<gp::ParticleSystem>()->loop = true;
  });
  const render::WorldView v = stage.Read();
  EXPECT_TRUE(v.solids.empty());
  EXPECT_TRUE(v.sparks.empty());
  EXPECT_EQ(v.figures, 0);
}

TEST(RenderDrawingContract, AHiddenDrawingOrAnInactiveObjectIsNotDrawn) {
  Stage stage;
  gp::Drawing* shown = nullptr;
  gp::Drawing* other = nullptr;
  stage.Build([&](gp::Engine& e) {
    shown = Thing(e, DrawRole::Prop);
    other = Thing(e, DrawRole::Figure);
  });
  const render::WorldView both = stage.Read();
  EXPECT_EQ(both.figures, 1);
  EXPECT_EQ(Count(both, render::Shape::Box, render::MaterialColour(DrawMaterial::Plain)), 1);
  // Two different switches are tried: the drawing component alone is disabled on one object, and
  // the whole object is made inactive on the other. The reading before them shows that both were
  // drawn until then.
  shown->SetEnabled(false);
  other->gameObject().SetActive(false);
  const render::WorldView none = stage.Read();
  EXPECT_TRUE(none.solids.empty());
  EXPECT_EQ(none.figures, 0);
}

}  // namespace
}  // namespace grapplore::test
