// The match scene as a player reads it: on each pre-fight step the buttons and words stand
// clear of each other; from the hand-over to well into the fight no visible word lies over
// another word or picture, and each wrestler's name reads once at a time; the pause panel's
// words keep clear of the fight they dim; and a result panel has the screen to itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "common/scene_paths.h"
#include "match/fk_manage.h"
#include "match/hit_reaction.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "progress/panel_open_calls.h"
#include "progress/text_plate.h"
#include "progress/ui.h"
#include "tests/scenes/match_fixture.h"
#include "tests/support/canvas_layout.h"
#include "tests/support/pre_fight.h"

namespace grapplore::test {
namespace {

// Below this alpha a word or picture has faded out of sight.
constexpr float kSeen = 0.05f;

bool Within(const gp::GameObject& o, const gp::GameObject& ancestor) {
  for (const gp::Transform* t = &o.transform(); t; t = t->parent())
    if (&t->gameObject() == &ancestor) return true;
  return false;
}

struct Seen {
  gp::GameObject* object;
  gp::Rect rect;
  std::string text;  // empty for a picture or a button
  bool button;
};

// What a player sees now on every shown canvas: the words, the pictures (full-screen
// backdrops, invisible touch areas and the plates under words left out) and the buttons.
std::vector<Seen> OnScreen(gp::Engine& e) {
  std::vector<Seen> out;
  const gp::Rect screen = gp::Canvas::referenceRect();
  std::function<void(gp::GameObject&)> walk = [&](gp::GameObject& o) {
    if (!o.activeInHierarchy()) return;
    if (auto rect = gp::CanvasRectOf(o)) {
      const auto* text = o.GetComponent<gp::Text>();
      const auto* image = o.GetComponent<gp::Image>();
      const auto* button = o.GetComponent<gp::Button>();
      const bool fullScreen = rect->width >= screen.width && rect->height >= screen.height;
      if (text && text->enabled() && text->color.a > kSeen && !text->text.empty())
        out.push_back({&o, *rect, text->text, false});
      else if (button && button->enabled())
        out.push_back({&o, *rect, "", true});
      // A plate under a line of words is there to be covered by them.
      else if (image && image->enabled() && image->color.a > kSeen && !fullScreen &&
               !o.GetComponent<TextPlate>())
        out.push_back({&o, *rect, "", false});
    }
    for (int i = 0; i < o.transform().childCount(); ++i)
      walk(o.transform().GetChild(i)->gameObject());
  };
  for (gp::Canvas* c : e.GetSystem<gp::UISystem>().CanvasesTopFirst()) walk(c->gameObject());
  return out;
}

bool OnPanel(const gp::GameObject& o) {
  for (const gp::Transform* t = &o.transform(); t; t = t->parent())
    if (t->gameObject().GetComponent<PanelOpenCalls>()) return true;
  return false;
}

// Every pair of things on screen that cover each other, where neither holds the other (a
// button's label, a bar's fill) and neither lies on an open panel (a panel has its own test).
std::vector<std::string> Overlaps(gp::Engine& e) {
  std::vector<Seen> seen = OnScreen(e);
  std::erase_if(seen, [](const Seen& s) { return OnPanel(*s.object); });
  std::vector<std::string> out;
  for (std::size_t i = 0; i < seen.size(); ++i)
    for (std::size_t j = i + 1; j < seen.size(); ++j) {
      const Seen &a = seen[i], &b = seen[j];
      const bool words = !a.text.empty() || !b.text.empty();
      if (!words && !(a.button && b.button)) continue;  // pictures may frame pictures
      if (Within(*a.object, *b.object) || Within(*b.object, *a.object)) continue;
      if (Overlap(a.rect, b.rect)) out.push_back(a.object->Path() + " and " + b.object->Path());
    }
  return out;
}

// Each word of an open panel that lies over something still showing beneath the panel's dim.
std::vector<std::string> PanelWordsOverWhatIsBeneath(gp::Engine& e) {
  const std::vector<Seen> seen = OnScreen(e);
  std::vector<std::string> out;
  for (const Seen& word : seen) {
    if (word.text.empty() || !OnPanel(*word.object)) continue;
    for (const Seen& under : seen)
      if (!OnPanel(*under.object) && Overlap(word.rect, under.rect))
        out.push_back(word.object->Path() + " over " + under.object->Path());
  }
  return out;
}

// A name as a player reads it: letters only, upper case, without the computer's mark.
std::string Reading(std::string s) {
  if (auto ai = s.find("(AI)"); ai != std::string::npos) s.erase(ai);
  std::string out;
  for (char c : s)
    if (std::isalnum(static_cast<unsigned char>(c)))
      out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

int TimesShown(gp::Engine& e, const std::string& name) {
  const std::string wanted = Reading(name);
  int n = 0;
  for (const Seen& s : OnScreen(e))
    if (!s.text.empty() && Reading(s.text) == wanted) ++n;
  return n;
}

TEST(MatchLayout, EachPreFightStepKeepsItsButtonsAndWordsApart) {
  PreFightScreens s(0, 5000);
  const auto check = [&](const char* step) {
    s.h.StepFrames(2);
    for (const std::string& o : Overlaps(s.engine())) ADD_FAILURE() << step << ": " << o;
  };
  s.Tap(paths::kObjectiveOk);
  check("line-up");
  s.Tap(paths::kEntrancesStep);
  for (std::size_t i = 0; i < paths::kStyles.size(); ++i) {
    s.Tap(paths::kStyles[i]);
    check(("style " + std::to_string(i)).c_str());
  }
  s.Tap(paths::kStyles[0]);
  s.Tap(paths::kStyleSelect);
  check("let's fight");
  s.Tap(paths::kLetsFightBack);
  check("back at the styles");
}

// One level of each scenario: a single, a tag-team match, two against one.
class MatchLayoutByLevel : public ::testing::TestWithParam<int> {};

TEST_P(MatchLayoutByLevel, FromTheHandOverEachNameReadsOnceAndNothingCoversAWord) {
  Match m(GetParam());
  gp::Engine& e = m.h.engine();
  FKManage* fk = e.FindObjectOfType<FKManage>();
  ASSERT_NE(fk, nullptr);
  const double start = e.Time().time();
  std::vector<int> shown(2, 0);  // samples in which each name could be read
  bool fought = false;
  while (e.Time().time() - start < 12.0) {
    m.h.StepSeconds(0.2);
    const double t = e.Time().time() - start;
    SCOPED_TRACE(std::to_string(t) + " s after the hand-over");
    for (const std::string& o : Overlaps(e)) ADD_FAILURE() << o;
    const std::string names[2] = {fk->Player1Name, fk->Player2Name};
    for (int side = 0; side < 2; ++side) {
      const int n = TimesShown(e, names[side]);
      EXPECT_LE(n, 1) << names[side];
      shown[side] += n;
      // Once the bell has gone, the name stands by its bar for good.
      if (fk->RoundStarted) {
        EXPECT_EQ(n, 1) << names[side];
      }
    }
    fought = fought || fk->RoundStarted;
  }
  EXPECT_TRUE(fought);
  EXPECT_GT(shown[0], 0);
  EXPECT_GT(shown[1], 0);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, MatchLayoutByLevel, ::testing::Values(0, 5, 10));

TEST(MatchLayout, AResultPanelHasTheScreenToItself) {
  struct Case {
    const char* name;
    bool playerWins;
    std::string_view panel;
  };
  const Case cases[] = {{"win", true, paths::kWinClaim}, {"fail", false, paths::kFailHome}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Match m(0);
    gp::Engine& e = m.h.engine();
    FKManage* fk = e.FindObjectOfType<FKManage>();
    ASSERT_NE(fk, nullptr);
    m.h.StepSeconds(6);  // past the bell
    gp::GameObject* loser = c.playerWins ? fk->Enemy.Get() : fk->LocalPlayer.Get();
    auto* hit = loser ? loser->GetComponent<HitReaction>() : nullptr;
    ASSERT_NE(hit, nullptr);
    hit->TakeDamage(100.f);
    m.h.StepFrames(2);
    // A player going down is offered a revive first, which the player turns down here.
    if (e.Find(paths::kReviveNoThanks)) m.Tap(paths::kReviveNoThanks);
    ASSERT_TRUE(m.h.StepUntil([&] { return e.Find(c.panel) != nullptr; }, 15.0));
    m.h.StepSeconds(1);
    UI* ui = UI::ui_Intance.Get();
    ASSERT_NE(ui, nullptr);
    // The closing count keeps its number and its own switch, out of sight behind the panel.
    EXPECT_FALSE(ui->Counter->text.empty());
    EXPECT_TRUE(ui->Counter->gameObject().activeSelf());
    for (const Seen& s : OnScreen(e))
      EXPECT_TRUE(OnPanel(*s.object)) << s.object->Path() << " shows beside the open panel";
  }
}

TEST(MatchLayout, ThePausePanelsWordsStandClearOfTheFightBeneathIt) {
  Match m(0);
  m.h.StepSeconds(6);  // past the bell, the fight's bars and names all shown
  m.Tap(paths::kPause);
  m.h.StepFrames(2);
  ASSERT_NE(m.h.engine().Find(paths::kPauseResume), nullptr);
  for (const std::string& o : PanelWordsOverWhatIsBeneath(m.h.engine())) ADD_FAILURE() << o;
}

}  // namespace
}  // namespace grapplore::test
