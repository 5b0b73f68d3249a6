// The words over the ring as a match opens (the level, the names as the wrestlers come in, their
// billing and "VS") read whatever the camera shows behind them: each lies on a dark plate while
// it shows, and its colour against the plate, laid over the brightest and the darkest picture,
// keeps a contrast of at least 4.5 to 1, as computed from the colours the screen draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "progress/text_plate.h"
#include "tests/scenes/match_fixture.h"

namespace grapplore {
namespace {

float Linear(float c) {
  return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float Luminance(gp::Vec3 c) {
  return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b);
}

float Contrast(gp::Vec3 a, gp::Vec3 b) {
  const float la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

gp::Vec3 Over(gp::Vec4 top, gp::Vec3 under) {
  return gp::Vec3(top) * top.a + under * (1.f - top.a);
}

TEST(ContrastMeasure, MatchesTheKnownRatios) {
  EXPECT_NEAR(Contrast({1, 1, 1}, {0, 0, 0}), 21.f, 1e-3f);
  EXPECT_NEAR(Contrast({1, 1, 1}, {1, 1, 1}), 1.f, 1e-6f);
  // Mid grey on white sits just under the line the words must clear.
  EXPECT_LT(Contrast({0.47f, 0.47f, 0.47f}, {1, 1, 1}), 4.5f);
}

const std::set<std::string> kIntroWords = {
    "LevelLabel", "VS", "PlayerBanner", "EnemyBanner", "PlayerNamePlate", "EnemyNamePlate"};

TEST(IntroText, EachLineOverTheRingLiesOnAPlateAndReadsAtFourAndAHalfToOne) {
  Match m(0);
  gp::Engine& e = m.h.engine();
  std::map<std::string, int> checked;
  const double start = e.Time().time();
  while (e.Time().time() - start < 9.0) {
    m.h.StepFrames(6);
    SCOPED_TRACE(testing::Message() << e.Time().time() - start << " s after the hand-over");
    for (gp::Text* text : e.FindObjectsOfType<gp::Text>()) {
      const gp::GameObject& o = text->gameObject();
      if (!kIntroWords.count(o.name()) || !o.activeInHierarchy() || text->text.empty()) continue;
      // Words fading in or out are on their way; the words as they stand must read.
      if (text->color.a < 0.99f) continue;
      const auto rect = gp::CanvasRectOf(o);
      ASSERT_TRUE(rect);
      const gp::Image* under = nullptr;
      for (TextPlate* plate : e.FindObjectsOfType<TextPlate>()) {
        const auto* image = plate->GetComponent<gp::Image>();
        const auto plateRect = gp::CanvasRectOf(plate->gameObject());
        if (image && plate->gameObject().activeInHierarchy() && plateRect &&
            plateRect->Contains(rect->Center()))
          under = image;
      }
      ASSERT_NE(under, nullptr) << o.Path() << " \"" << text->text << "\" lies on no plate";
      for (const gp::Vec3 picture : {gp::Vec3{1.f}, gp::Vec3{0.f}, gp::Vec3{0.5f}}) {
        const gp::Vec3 behind = Over(under->color, picture);
        const gp::Vec3 word = Over(text->color, behind);
        EXPECT_GE(Contrast(word, behind), 4.5f)
            << o.Path() << " over a picture of " << picture.r << ": plate alpha " << under->color.a;
      }
      ++checked[o.name()];
    }
  }
  // Every kind of line was seen standing at least once.
  for (const std::string& name : kIntroWords) EXPECT_GT(checked[name], 0) << name;
}

}  // namespace
}  // namespace grapplore
