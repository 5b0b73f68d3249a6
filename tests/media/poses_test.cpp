// The pose library as data: it loads, every clip a body plays has a sequence, bad files are
// reported by file and field, keys rest on the mat, and walks keep the standing foot planted.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <generated/test_paths.h>

#include "media/figure_pose.h"
#include "media/poses.h"
#include "platform/animation/animation_library.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "tests/support/headless.h"

namespace gp {
namespace {

// Checks the pose data that ships with the game, and the loader that reads it. Tests on the
// shipped data share one library, loaded at first use, while tests on made-up JSON build their own
// so that their errors stay apart. The controller checks load the animation directory too and
// match its clips to pose sequences. The geometry checks place a pose on a body object with
// PlacePose and then measure the lowest point or the drift of the feet.
const std::filesystem::path kAssets = GRAPPLORE_ASSETS;

// The static is filled on the first call, so a failed load is reported in whichever test asks
// first; later callers get the same library back without a second report. The const reference
// keeps tests from changing what they share.
const PoseLibrary& GameLibrary() {
  static PoseLibrary lib = [] {
    PoseLibrary l;
    EXPECT_TRUE(l.LoadDirectory(kAssets / "poses"));
    return l;
  }();
  return lib;
}

// Reads the file byte for byte, whitespace included. A file that cannot be opened gives an empty
// string and no failure here, so callers assert on the load that follows.
std::string SkeletonText() {
  std::ifstream in(kAssets / "poses" / "skeleton.json");
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(PoseLibrary, TheGameLibraryLoadsWithoutErrors) {
  const PoseLibrary& lib = GameLibrary();
  // The streamed text is evaluated only when the expectation fails, so front() is not reached on
  // an empty error list.
  EXPECT_TRUE(lib.errors().empty()) << lib.errors().front().text();
  EXPECT_GT(lib.size(), 60u);
  EXPECT_FLOAT_EQ(lib.skeleton().height, 1.8f);
  EXPECT_EQ(lib.skeleton().parts[static_cast<int>(BodyPart::HandR)].parent,
            static_cast<int>(BodyPart::ForearmR));
}

TEST(PoseLibrary, EveryClipAFiguresControllerNamesHasASequence) {
  test::Headless h;
  AnimationLibrary animations(h.engine());
  // Without controllers there would be no clips to miss and the check below would pass having
  // looked at nothing, so this has to stop the test.
  ASSERT_GT(animations.LoadDirectory(kAssets / "animation"), 0);
  ASSERT_TRUE(animations.errors().empty());
  const std::vector<std::string> missing = GameLibrary().MissingClips(animations);
  std::string list;
  for (const auto& m : missing) list += "\n  " + m;
  EXPECT_TRUE(missing.empty()) << "clips without poses (add them to tools/make_poses.py):" << list;
  // The check looks at every body's controller and none of the others.
  EXPECT_TRUE(GameLibrary().IsFigureController("fighter_single"));
  EXPECT_TRUE(GameLibrary().IsFigureController("crowd"));
  EXPECT_FALSE(GameLibrary().IsFigureController("camera_pivot"));
}

// State A names a clip the library has and is not reported. B names one it lacks and appears as
// "brawler: moonwalk". Spin's clip has no name, so the state's own name stands in. The results
// come in the order of the states.
TEST(PoseLibrary, TheCheckNamesAControllersClipWithoutPoses) {
  std::vector<AssetError> errors;
  auto body = ParseControllerText(R"({"name": "brawler", "defaultState": "A", "states": [
      {"name": "A", "clip": {"name": "combo_done", "length": 1}},
      {"name": "B", "clip": {"name": "moonwalk", "length": 1}},
      {"name": "Spin", "clip": {"length": 1}}]})",
                                  "brawler.json", errors);
  ASSERT_TRUE(body) << errors.front().text();
  EXPECT_EQ(GameLibrary().MissingClips(*body),
            (std::vector<std::string>{"brawler: moonwalk", "brawler: Spin"}));
  // State Z has a nameless clip just like Spin above, yet nothing is reported, because this
  // controller does not pose a figure.
  auto pivot = ParseControllerText(
      R"({"name": "camera_pivot", "defaultState": "Z", "states": [{"name": "Z", "clip": {"length": 1}}]})",
      "camera_pivot.json", errors);
  ASSERT_TRUE(pivot);
  EXPECT_TRUE(GameLibrary().MissingClips(*pivot).empty());
}

struct BadFile {
  const char* name;
  std::string text;
  const char* where;  // in the error
};

TEST(PoseLibrary, ABadFileIsReportedByFieldAndTheOthersStillLoad) {
  const std::vector<BadFile> cases = {
      {"not json", "{", ""},
      {"no sequences", R"({"x": 1})", "\"sequences\" must be an array"},
      {"no clip", R"({"sequences": [{"keys": [{"t": 0}]}]})", "\"clip\" must name the clip"},
      {"no keys", R"({"sequences": [{"clip": "a", "keys": []}]})", "sequence \"a\": keys"},
      {"time outside", R"({"sequences": [{"clip": "a", "keys": [{"t": 1.5}]}]})", "key 0: t"},
      {"time backwards", R"({"sequences": [{"clip": "a", "keys": [{"t": 0.5}, {"t": 0.2}]}]})",
       "key 1: t"},
      {"unknown part",
       R"({"sequences": [{"clip": "a", "keys": [{"t": 0, "joints": {"tail": [0, 0, 0]}}]}]})",
       "\"tail\" is not a body part"},
      {"short angles",
       R"({"sequences": [{"clip": "a", "keys": [{"t": 0, "joints": {"head": [0, 0]}}]}]})",
       "joints: head"},
      {"grip by a foot",
       R"({"sequences": [{"clip": "a", "keys": [{"t": 0}], "grips": [{"from": 0, "to": 1, "hand": "footL", "part": "chest"}]}]})",
       "must be handL or handR"},
      {"grip backwards",
       R"({"sequences": [{"clip": "a", "keys": [{"t": 0}], "grips": [{"from": 0.8, "to": 0.2, "hand": "handL", "part": "chest"}]}]})",
       "from <= to"},
      {"negative gap", R"({"sequences": [{"clip": "a", "keys": [{"t": 0}], "closeTo": -1}]})",
       "closeTo"},
      {"walk without speed",
       R"({"sequences": [{"clip": "a", "keys": [{"t": 0}], "walk": {"clip": "w"}}]})", "walk"},
      {"nested 100,000 deep",
       "{\"sequences\": " + std::string(100000, '[') + std::string(100000, ']') + "}",
       "is nested deeper than the limit of 64 levels"},
  };
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case, before the load, so the count below covers this case's messages
    // alone.
    LogCapture log;
    PoseLibrary lib;
    EXPECT_FALSE(lib.LoadText(c.text, "bad.json"));
    ASSERT_FALSE(lib.errors().empty());
    // The name passed to LoadText labels the error, which is how a reader finds the file at fault.
    EXPECT_NE(lib.errors().front().text().find("bad.json"), std::string::npos);
    EXPECT_NE(lib.errors().front().text().find(c.where), std::string::npos)
        << lib.errors().front().text();
    EXPECT_EQ(lib.size(), 0u);
    EXPECT_GE(log.Count("bad.json", spdlog::level::err), 1);
    // A good file after it still loads.
    EXPECT_TRUE(lib.LoadText(R"({"sequences": [{"clip": "ok", "keys": [{"t": 0}]}]})", "ok.json"));
    EXPECT_NE(lib.Find("ok"), nullptr);
  }
}

TEST(PoseLibrary, ASkeletonMustListTheFifteenPartsInOrder) {
  std::string text = SkeletonText();
  PoseLibrary lib;
  ASSERT_TRUE(lib.LoadText(text, "skeleton.json"));
  std::string swapped = text;
  const auto at = swapped.find("\"chest\"");
  // The quoted word is 7 characters long, quotes included. Were it absent from the file, find
  // would return npos and replace would throw. The renamed part is reported as "part 1" because
  // parts count from 0.
  swapped.replace(at, 7, "\"torso\"");
  EXPECT_FALSE(lib.LoadText(swapped, "swapped.json"));
  EXPECT_NE(lib.errors().back().text().find("part 1"), std::string::npos);
  EXPECT_FALSE(lib.LoadText(R"({"parts": []})", "empty.json"));
  // The good skeleton stays.
  EXPECT_FLOAT_EQ(lib.skeleton().parts[1].radius, 0.17f);

  // The directory exists but holds no skeleton. The checks on it do not abort the test, so
  // remove_all still runs when one of them fails.
  const auto dir = std::filesystem::temp_directory_path() / "grapplore_poses_no_skeleton";
  std::filesystem::create_directories(dir);
  LogCapture log;
  PoseLibrary none;
  EXPECT_FALSE(none.LoadDirectory(dir));
  EXPECT_TRUE(log.Contains("skeleton.json: is missing"));
  std::filesystem::remove_all(dir);
}

TEST(PoseSequence, LoopsWrapAndOneShotsHoldTheirEnds) {
  PoseLibrary lib;
  ASSERT_TRUE(lib.LoadText(SkeletonText(), "skeleton.json"));
  ASSERT_TRUE(lib.LoadText(R"({"sequences": [
      {"clip": "loop", "loop": true, "keys": [{"t": 0, "root": [0, 1, 0]}, {"t": 0.5, "root": [0, 2, 0]}, {"t": 1, "root": [0, 1, 0]}]},
      {"clip": "once", "keys": [{"t": 0.2, "root": [0, 1, 0], "joints": {"head": [0, 90, 0]}}, {"t": 0.6, "root": [0, 3, 0]}]}]})",
                           "seq.json"));
  const PoseSequence& loop = *lib.Find("loop");
  const PoseSequence& once = *lib.Find("once");
  struct Case {
    const PoseSequence* seq;
    float t, rootY;
  };
  // At 0.25 the loop is halfway from height 1 to 2, so 1.5; 2.25 wraps to 0.25, 1.5 wraps to 0.5,
  // and -0.25 wraps up to 0.75, halfway back down. The one-shot holds its first key before 0.2 and
  // its last after 0.6; 0.4 is midway between heights 1 and 3. NaN gives the first key instead of
  // spreading into the pose.
  for (const Case& c : std::vector<Case>{{&loop, 0.25f, 1.5f},
                                         {&loop, 2.25f, 1.5f},
                                         {&loop, 1.5f, 2.f},
                                         {&loop, -0.25f, 1.5f},
                                         {&once, 0.f, 1.f},
                                         {&once, 0.4f, 2.f},
                                         {&once, 1.f, 3.f},
                                         {&once, 7.f, 3.f},
                                         {&once, NAN, 1.f}}) {
    SCOPED_TRACE(c.seq->clip + " at " + std::to_string(c.t));
    EXPECT_NEAR(c.seq->Sample(c.t).root.y, c.rootY, 1e-5f);
  }
  // Joints blend halfway: 90 degrees of turn to none gives 45.
  const Quat half = once.Sample(0.4f).joints[static_cast<int>(BodyPart::Head)];
  // The second key leaves the head out, which counts as no turn.
  EXPECT_NEAR(Angle(half, kIdentity), 45.f, 0.1f);
}

// Places a pose at the origin without the animator.
PosedFigure AtOrigin(const PoseLibrary& lib, const Pose& p, Engine& e) {
  // The same object is used again on every call, so the hundreds of poses placed by one test do
  // not leave hundreds of objects in the engine.
  GameObject* o = e.Find("Body");
  if (!o) o = e.CreateObject("Body");
  return PlacePose(lib.skeleton(), p, o->transform());
}

TEST(PoseLibrary, EveryKeyRestsOnTheMatUnlessItIsInTheAir) {
  test::Headless h;
  const PoseLibrary& lib = GameLibrary();
  AnimationLibrary animations(h.engine());
  animations.LoadDirectory(kAssets / "animation");
  int keys = 0;
  for (const std::string& name : animations.names()) {
    auto c = animations.Find(name);
    if (!lib.IsFigureController(name)) continue;
    for (const AnimatorState& s : c->states) {
      const PoseSequence* seq = lib.Find(s.clip.name);
      ASSERT_NE(seq, nullptr) << s.clip.name;
      for (const PoseKey& k : seq->keys) {
        const PosedFigure f = AtOrigin(lib, k.pose, h.engine());
        ++keys;
        // The key's own pose is tested, not a blend of two. PlacePose lifts a sunken body onto the
        // mat, so for a key not marked as air this finds a body hovering more than 1 cm, and for
        // an air key one that is not at least 5 cm clear.
        if (k.air) {
          EXPECT_GT(f.Lowest(), 0.05f) << s.clip.name << " at " << k.t;
        } else {
          EXPECT_NEAR(f.Lowest(), 0.f, 0.01f) << s.clip.name << " at " << k.t;
        }
      }
    }
  }
  // Guards against filters that skip everything. A sequence used by two states is counted twice.
  EXPECT_GT(keys, 300);
}

TEST(FigurePose, ABodyPosedBelowTheMatIsLiftedOntoIt) {
  test::Headless h;
  const PoseLibrary& lib = GameLibrary();
  Pose sunk = lib.Find("Idle")->Sample(0.f);
  // Half a metre down from a resting pose. The object stands at 0.3, so the mat under it is at 0.3
  // too and the lift has to stop there, not at 0.
  sunk.root.y -= 0.5f;
  GameObject* o = h.engine().CreateObject("Body");
  o->transform().SetPosition({1.f, 0.3f, 2.f});
  const PosedFigure f = PlacePose(lib.skeleton(), sunk, o->transform());
  EXPECT_NEAR(f.Lowest(), 0.3f, 1e-4f);
  EXPECT_FLOAT_EQ(f.ground, 0.3f);
  // A taller wrestler is taller: the head scales with the build.
  const PosedFigure tall =
      PlacePose(lib.skeleton(), lib.Find("Idle")->Sample(0.f), o->transform(), {2.0f, 1.2f});
  const PosedFigure normal =
      PlacePose(lib.skeleton(), lib.Find("Idle")->Sample(0.f), o->transform());
  // Heights are taken from the mat, so the 0.3 comes off before scaling by 2.0 / 1.8, about 1.11.
  EXPECT_NEAR(tall.part(BodyPart::Head).to.y - 0.3f,
              (normal.part(BodyPart::Head).to.y - 0.3f) * 2.0f / 1.8f, 0.02f);
  // Thickness grows with both height and girth: 2.0 / 1.8 * 1.2 is about 1.33, so a radius of 0.17
  // becomes about 0.227.
  EXPECT_NEAR(tall.part(BodyPart::Chest).radius,
              normal.part(BodyPart::Chest).radius * 2.0f / 1.8f * 1.2f, 1e-4f);
}

// A walk cycle played while the body moves at the clip's root-motion speed: the foot on the
// mat stays where it was put down.
TEST(PoseLibrary, WalksKeepTheStandingFootPlantedAtTheRootMotionSpeed) {
  test::Headless h;
  const PoseLibrary& lib = GameLibrary();
  AnimationLibrary animations(h.engine());
  animations.LoadDirectory(kAssets / "animation");
  int walks = 0;
  for (const std::string& name : animations.names()) {
    if (!lib.IsFigureController(name)) continue;
    for (const AnimatorState& s : animations.Find(name)->states) {
      if (s.rootMotion.kind != RootMotion::Kind::Fixed || !s.clip.loop) continue;
      const float speed = s.rootMotion.velocity.z;
      if (speed <= 0.f) continue;
      SCOPED_TRACE(name + ": " + s.clip.name);
      ++walks;
      const PoseSequence& seq = *lib.Find(s.clip.name);
      const int steps = 240;
      // Sample takes a fraction of the clip while speed is per second, so the step is kept in both
      // units. A clip of 1.2 s gives 0.005 s a step.
      const float dt = s.clip.length / steps;
      float worst = 0.f;
      for (int i = 0; i < steps; ++i) {
        const float t0 = static_cast<float>(i) / steps, t1 = static_cast<float>(i + 1) / steps;
        const PosedFigure a = AtOrigin(lib, seq.Sample(t0), h.engine());
        const PosedFigure b = AtOrigin(lib, seq.Sample(t1), h.engine());
        // The foot that bears the weight: the lower one, on the mat at both times.
        auto low = [](const PosedPart& p) { return std::min(p.from.y, p.to.y) - p.radius; };
        for (BodyPart foot : {BodyPart::FootL, BodyPart::FootR}) {
          const BodyPart other = foot == BodyPart::FootL ? BodyPart::FootR : BodyPart::FootL;
          const PosedPart& fa = a.part(foot);
          const PosedPart& fb = b.part(foot);
          if (low(fa) > 0.005f || low(fb) > 0.005f) continue;
          // With both feet on the mat the lower one is judged; the other may be sliding in or
          // pushing off.
          if (low(fa) > low(a.part(other)) || low(fb) > low(b.part(other))) continue;
          // The world moves the body on by speed * dt in that time.
          const float slide = (fb.from.z + speed * dt) - fa.from.z;
          worst = std::max(worst, std::abs(slide) / dt);
        }
      }
      EXPECT_LT(worst, 0.15f * speed) << "the planted foot slides at " << worst << " m/s";
    }
  }
  // Guards against the filters above leaving no walk to measure.
  EXPECT_GE(walks, 4);
}

}  // namespace
}  // namespace gp
