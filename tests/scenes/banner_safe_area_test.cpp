// The banners never cover what a player reads or taps: in every scene where the ad manager can
// put a banner up, and on every panel of it, no control, bar, word or touchable picture lies
// under the rectangle of the main banner (top centre), the small banner (top left) or, where a
// scene carries one, the medium rectangle (bottom left), each at its real size.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/scene_names.h"
#include "common/scene_paths.h"
#include "platform/services/ads.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "progress/panel_open_calls.h"
#include "services/admob_big_banner_ad.h"
#include "tests/scenes/match_fixture.h"
#include "tests/support/canvas_layout.h"
#include "tests/support/menu_flow.h"
#include "tests/support/pre_fight.h"

namespace grapplore::test {
// Named, not anonymous: the folder's tests share unity batches, and their helpers' names with them.
namespace banner_area {

constexpr float kSeen = 0.05f;  // below this alpha a word has faded out of sight

std::string Describe(const gp::Rect& r) {
  return "[" + std::to_string(int(r.x)) + ", " + std::to_string(int(r.y)) + ", " +
         std::to_string(int(r.width)) + "x" + std::to_string(int(r.height)) + "]";
}

struct Banner {
  const char* name;
  gp::Rect rect;
};

// The banners the ad manager can put up in this scene, where it creates them.
std::vector<Banner> BannersOf(gp::Engine& e) {
  std::vector<Banner> out = {
      {"main banner", gp::AdViewRect(gp::AdFormat::Banner, gp::AdPosition::TopCenter)},
      {"small banner", gp::AdViewRect(gp::AdFormat::Banner, gp::AdPosition::TopLeft)}};
  if (e.FindObjectOfType<AdmobBigBannerAd>())
    out.push_back(
        {"medium rectangle", gp::AdViewRect(gp::AdFormat::MRec, gp::AdPosition::BottomLeft)});
  return out;
}

// Everything shown under `root` that a banner must leave clear: controls (bars included),
// words, and pictures that take a touch.
void Collect(gp::GameObject& o, std::vector<std::pair<gp::GameObject*, gp::Rect>>& out) {
  if (!o.activeInHierarchy()) return;
  if (auto rect = gp::CanvasRectOf(o)) {
    const auto* text = o.GetComponent<gp::Text>();
    const auto* control = o.GetComponent<gp::Selectable>();
    const auto* image = o.GetComponent<gp::Image>();
    const bool fullScreen =
        rect->width >= gp::Canvas::kReferenceWidth && rect->height >= gp::Canvas::kReferenceHeight;
    if ((text && text->enabled() && text->color.a > kSeen && !text->text.empty()) ||
        (control && control->enabled()) ||
        (image && image->enabled() && image->raycastTarget && !fullScreen))
      out.emplace_back(&o, *rect);
  }
  for (int i = 0; i < o.transform().childCount(); ++i)
    Collect(o.transform().GetChild(i)->gameObject(), out);
}

void CheckClear(gp::Engine& e, const std::string& state) {
  SCOPED_TRACE(state);
  std::vector<std::pair<gp::GameObject*, gp::Rect>> shown;
  for (gp::Canvas* c : e.GetSystem<gp::UISystem>().CanvasesTopFirst()) {
    // The banners' own views and a full-screen ad are not the layout's.
    const std::string& name = c->gameObject().name();
    if (name == "AdBanner" || name == "AdMRec" || name == gp::SimulatedAdNetwork::kOverlayName)
      continue;
    Collect(c->gameObject(), shown);
  }
  ASSERT_FALSE(shown.empty()) << "nothing on screen";
  for (const Banner& b : BannersOf(e))
    for (const auto& [o, rect] : shown)
      EXPECT_FALSE(Overlap(rect, b.rect)) << o->Path() << " " << Describe(rect) << " under the "
                                          << b.name << " " << Describe(b.rect);
}

// The scene as it shows, then each of its panels opened over it in turn.
void CheckWithPanels(gp::Engine& e, const std::function<void(int)>& step,
                     const std::string& state) {
  CheckClear(e, state);
  std::vector<gp::GameObject*> panels;
  for (gp::GameObject* o : e.AllObjects())
    if (o->GetComponent<PanelOpenCalls>()) panels.push_back(o);
  for (gp::GameObject* panel : panels) {
    const bool was = panel->activeSelf();
    panel->SetActive(true);
    step(1);
    CheckClear(e, state + ", panel " + panel->Path());
    panel->SetActive(was);
    step(1);
  }
}

TEST(BannerSafeArea, BannersAreTheirRealSizeWhereTheyAreCreated) {
  // 320 x 50 dp and 300 x 250 dp at three canvas units to the dp, pinned to their corners.
  struct Case {
    gp::AdFormat format;
    gp::AdPosition position;
    gp::Rect want;
  };
  const Case cases[] = {
      {gp::AdFormat::Banner, gp::AdPosition::TopCenter, {480, 930, 960, 150}},
      {gp::AdFormat::Banner, gp::AdPosition::TopLeft, {0, 930, 960, 150}},
      {gp::AdFormat::MRec, gp::AdPosition::BottomLeft, {0, 0, 900, 750}},
      {gp::AdFormat::Banner, gp::AdPosition::BottomCenter, {480, 0, 960, 150}},
  };
  for (const Case& c : cases) EXPECT_EQ(gp::AdViewRect(c.format, c.position), c.want);
}

TEST(BannerSafeArea, NoMenuScreenOrPanelLiesUnderABanner) {
  const std::string_view scenes[] = {scene_names::Adsinitialization,  scene_names::MainMenu,
                                     scene_names::CharacterSelection, scene_names::ModesSelection,
                                     scene_names::LevelSelection,     scene_names::Loading};
  for (std::string_view scene : scenes) {
    MenuFlow f;
    f.Load(scene);
    CheckWithPanels(
        f.engine(), [&](int n) { f.h.StepFrames(n); }, std::string(scene));
  }
}

TEST(BannerSafeArea, NoPreFightStepLiesUnderABanner) {
  PreFightScreens s(0, 5000);
  const auto step = [&](int n) { s.h.StepFrames(n); };
  s.h.StepSeconds(1);
  CheckClear(s.engine(), "objective");
  s.Tap(paths::kObjectiveOk);
  step(2);
  CheckClear(s.engine(), "line-up");
  s.Tap(paths::kEntrancesStep);
  step(2);
  CheckClear(s.engine(), "styles");
  s.Tap(paths::kStyles[0]);
  s.Tap(paths::kStyleSelect);
  step(2);
  CheckClear(s.engine(), "let's fight");
}

// A single, a tag-team match, two against one: the fight's bars, names, clock and buttons, and
// every panel of the match over them.
class BannerSafeAreaByLevel : public ::testing::TestWithParam<int> {};

TEST_P(BannerSafeAreaByLevel, NothingOfTheFightOrItsPanelsLiesUnderABanner) {
  Match m(GetParam());
  gp::Engine& e = m.h.engine();
  for (int i = 0; i < 6; ++i) {
    m.h.StepSeconds(1);
    CheckClear(e, "fight, " + std::to_string(i + 1) + " s after the hand-over");
  }
  CheckWithPanels(
      e, [&](int n) { m.h.StepFrames(n); }, "fight");
}

INSTANTIATE_TEST_SUITE_P(Scenarios, BannerSafeAreaByLevel, ::testing::Values(0, 5, 10));

}  // namespace banner_area
}  // namespace grapplore::test
