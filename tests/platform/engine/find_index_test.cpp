// Finding objects by name, path and tag answers from indexes kept beside the object list. Every way
// an object's name, place, activity or life can change must show in the next lookup, exactly as
// a walk over every object comparing Path() would see it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

#include "tests/platform/engine/recorder.h"
#include "tests/support/headless.h"

namespace gp::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// What a lookup must return: every live active object whose path, or (for a plain name) whose
// name, is the one asked for, in creation order.
std::vector<GameObject*> WalkAll(const Engine& e, std::string_view pathOrName) {
  // One slash anywhere makes the whole text a path, so an object named "Red/Blue" can be matched
  // only through its full path.
  const bool isPath = pathOrName.find('/') != std::string_view::npos;
  std::vector<GameObject*> out;
  for (GameObject* o : e.AllObjects())
    if (o->activeInHierarchy() && (isPath ? o->Path() == pathOrName : o->name() == pathOrName))
      out.push_back(o);
  return out;
}

// Comparing vectors checks the order as well as the members. Find must give null both for no match
// and for several: two objects named "Fighter" make the plain name unanswerable.
void ExpectSameAsWalk(const Engine& e, std::string_view pathOrName) {
  const auto expected = WalkAll(e, pathOrName);
  EXPECT_EQ(e.FindActive(pathOrName), expected) << pathOrName;
  EXPECT_EQ(e.Find(pathOrName), expected.size() == 1 ? expected.front() : nullptr) << pathOrName;
}

// Unlike Find, FindWithTag does not treat several matches as ambiguous and answers with the first
// in creation order.
void ExpectSameTagsAsWalk(const Engine& e, std::string_view tag) {
  std::vector<GameObject*> expected;
  for (GameObject* o : e.AllObjects())
    if (o->activeInHierarchy() && o->tag() == tag) expected.push_back(o);
  EXPECT_EQ(e.FindGameObjectsWithTag(tag), expected) << tag;
  EXPECT_EQ(e.FindWithTag(tag), expected.empty() ? nullptr : expected.front()) << tag;
}

struct Ring {
  GameObject* root = nullptr;
  GameObject* corner = nullptr;
  GameObject* fighter = nullptr;
};

// Three levels deep, so a change to the corner has both a parent above it and a child below whose
// path and activity must follow.
Ring BuildRing(Engine& e) {
  Ring r;
  r.root = e.CreateObject("Ring");
  r.corner = e.CreateObject("Corner", r.root);
  r.fighter = e.CreateObject("Fighter", r.corner);
  return r;
}

TEST(FindIndex, FollowsEachChangeToNamePlaceActivityAndLife) {
  struct Case {
    const char* what;
    std::function<void(Headless&, Ring&)> change;
    const char* lookup;
    // The object expected from Find afterwards: 'f' the fighter, 'c' the corner, 'n' none.
    char expect;
  };
  const Case cases[] = {
      {"a rename leaves the old name", [](Headless&, Ring& r) { r.fighter->SetName("Champ"); },
       "Fighter", 'n'},
      {"a rename answers to the new name", [](Headless&, Ring& r) { r.fighter->SetName("Champ"); },
       "Ring/Corner/Champ", 'f'},
      {"renaming a parent moves its children's paths",
       [](Headless&, Ring& r) { r.corner->SetName("Post"); }, "Ring/Post/Fighter", 'f'},
      {"the old path of a renamed parent is gone",
       [](Headless&, Ring& r) { r.corner->SetName("Post"); }, "Ring/Corner/Fighter", 'n'},
      {"renaming back",
       [](Headless&, Ring& r) {
         // Going away and coming back must neither lose the object nor list it twice, as a second
         // entry would make Find answer null.
         r.fighter->SetName("Champ");
         r.fighter->SetName("Fighter");
       },
       "Ring/Corner/Fighter", 'f'},
      {"re-parenting changes the path",
       [](Headless&, Ring& r) { r.fighter->transform().SetParent(&r.root->transform()); },
       "Ring/Fighter", 'f'},
      {"re-parenting leaves the old path",
       [](Headless&, Ring& r) { r.fighter->transform().SetParent(&r.root->transform()); },
       "Ring/Corner/Fighter", 'n'},
      {"a parent made a root", [](Headless&, Ring& r) { r.corner->transform().SetParent(nullptr); },
       "Corner/Fighter", 'f'},
      {"deactivating hides it", [](Headless&, Ring& r) { r.fighter->SetActive(false); }, "Fighter",
       'n'},
      {"deactivating a parent hides the child",
       [](Headless&, Ring& r) { r.corner->SetActive(false); }, "Ring/Corner/Fighter", 'n'},
      {"reactivating shows it again",
       [](Headless&, Ring& r) {
         r.corner->SetActive(false);
         r.corner->SetActive(true);
       },
       "Fighter", 'f'},
      {"a queued destroy still finds it until the frame ends",
       [](Headless& h, Ring& r) { h.engine().Destroy(r.fighter); }, "Fighter", 'f'},
      {"destroyed is gone after the frame",
       [](Headless& h, Ring& r) {
         // Destroy only queues the object; stepping a frame is what removes it, in contrast to the
         // row above.
         h.engine().Destroy(r.fighter);
         h.StepFrames(1);
       },
       "Fighter", 'n'},
      {"a destroyed parent takes its child",
       [](Headless& h, Ring& r) {
         h.engine().Destroy(r.corner);
         h.StepFrames(1);
       },
       "Ring/Corner/Fighter", 'n'},
      {"a second of the name makes the name ambiguous",
       [](Headless& h, Ring& r) { h.engine().CreateObject("Fighter", r.root); }, "Fighter", 'n'},
      {"the path still tells them apart",
       [](Headless& h, Ring& r) { h.engine().CreateObject("Fighter", r.root); },
       "Ring/Corner/Fighter", 'f'},
      {"a copy makes the name ambiguous",
       [](Headless& h, Ring& r) { h.engine().Instantiate(*r.fighter); }, "Fighter", 'n'},
      {"the copy's own path", [](Headless& h, Ring& r) { h.engine().Instantiate(*r.corner); },
       "Ring/Corner/Fighter", 'f'},
      {"a copy renamed away leaves the original alone",
       [](Headless& h, Ring& r) { h.engine().Instantiate(*r.fighter)->SetName("Copy"); }, "Fighter",
       'f'},
      {"a name holding a slash", [](Headless&, Ring& r) { r.corner->SetName("Red/Blue"); },
       "Ring/Red/Blue", 'c'},
      {"a root named like a path",
       [](Headless&, Ring& r) {
         // As a root, the corner's path is just its name, so "Ring/Corner" still finds it although
         // it no longer has a parent.
         r.corner->transform().SetParent(nullptr);
         r.corner->SetName("Ring/Corner");
       },
       "Ring/Corner", 'c'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row gets its own engine and scene, so changes do not build up from one row to the next.
    Headless h;
    Ring r;
    h.LoadScene("S", [&](Engine& e) { r = BuildRing(e); });
    c.change(h, r);
    // For rows where the fighter is destroyed and the frame has ended, 'n' selects null, so its
    // dangling pointer is not used.
    GameObject* want = c.expect == 'f' ? r.fighter : c.expect == 'c' ? r.corner : nullptr;
    // The expectation written by hand backs up the comparison with the walk, which relies on
    // Path() and would share any mistake in it.
    EXPECT_EQ(h.engine().Find(c.lookup), want);
    ExpectSameAsWalk(h.engine(), c.lookup);
  }
}

TEST(FindIndex, TagsFollowRetaggingActivityCopiesAndLife) {
  Headless h;
  Engine& e = h.engine();
  Ring r;
  GameObject* later = nullptr;
  h.LoadScene("S", [&](Engine& en) {
    r = BuildRing(en);
    later = en.CreateObject("Later");
  });
  EXPECT_EQ(e.FindWithTag("Player"), nullptr);
  // Four objects exist: the three of the ring and the later one, all carrying the default tag.
  EXPECT_EQ(e.FindGameObjectsWithTag("Untagged").size(), 4u);
  later->SetTag("Player");
  r.fighter->SetTag("Player");
  // Creation order, not the order they were tagged in.
  EXPECT_THAT(e.FindGameObjectsWithTag("Player"), ElementsAre(r.fighter, later));
  EXPECT_EQ(e.FindGameObjectsWithTag("Untagged").size(), 2u);
  // The fighter sits below the corner and is hidden with it, leaving the later object as the first
  // active one with the tag.
  r.corner->SetActive(false);
  EXPECT_EQ(e.FindWithTag("Player"), later);
  r.corner->SetActive(true);
  // The copy takes over the tag and, being the newest object, comes last.
  GameObject* copy = e.Instantiate(*r.fighter);
  EXPECT_THAT(e.FindGameObjectsWithTag("Player"), ElementsAre(r.fighter, later, copy));
  r.fighter->SetTag("Untagged");
  EXPECT_THAT(e.FindGameObjectsWithTag("Player"), ElementsAre(later, copy));
  e.Destroy(later);
  h.StepFrames(1);
  EXPECT_THAT(e.FindGameObjectsWithTag("Player"), ElementsAre(copy));
  for (const char* tag : {"Player", "Untagged", "Enemy"}) ExpectSameTagsAsWalk(e, tag);
  // The copy was still tagged "Player", so the empty answer that follows shows that the load
  // dropped it from the tag index as well.
  h.LoadScene("Other", [](Engine& en) { en.CreateObject("Fresh")->SetTag("Enemy"); });
  EXPECT_EQ(e.FindWithTag("Player"), nullptr);
  ASSERT_NE(e.FindWithTag("Enemy"), nullptr);
  EXPECT_EQ(e.FindWithTag("Enemy")->name(), "Fresh");
}

TEST(FindIndex, ASceneLoadForgetsTheOldSceneAndKeepsTheSurvivors) {
  Headless h;
  Engine& e = h.engine();
  GameObject* keeper = nullptr;
  h.LoadScene("First", [&](Engine& en) {
    BuildRing(en);
    keeper = en.CreateObject("Keeper");
    // Only the keeper is marked to survive; this child must survive along with it and stay
    // findable.
    en.CreateObject("Fighter", keeper);
    en.DontDestroyOnLoad(keeper);
  });
  EXPECT_EQ(e.FindActive("Fighter").size(), 2u);
  // The count stays at two, but one of them is new: the first ring's fighter is gone and the
  // second ring's has taken its place.
  h.LoadScene("Second", [&](Engine& en) { BuildRing(en); });
  ASSERT_EQ(e.FindActive("Fighter").size(), 2u);
  // Creation order: the survivor's fighter is older than the new ring's.
  EXPECT_EQ(e.FindActive("Fighter").front()->Path(), "Keeper/Fighter");
  // The plain name "Fighter" is ambiguous now, yet each full path still belongs to a single
  // object.
  EXPECT_NE(e.Find("Ring/Corner/Fighter"), nullptr);
  EXPECT_NE(e.Find("Keeper/Fighter"), nullptr);
  ExpectSameAsWalk(e, "Fighter");
  ExpectSameAsWalk(e, "Ring");
}

TEST(FindIndex, ARenamedObjectKeepsItsPlaceInCreationOrder) {
  Headless h;
  Engine& e = h.engine();
  GameObject *first = nullptr, *second = nullptr, *third = nullptr;
  h.LoadScene("S", [&](Engine& en) {
    first = en.CreateObject("A");
    second = en.CreateObject("B");
    third = en.CreateObject("A");
  });
  // An index that appended renamed objects at the end would answer first, third, second.
  second->SetName("A");
  EXPECT_THAT(e.FindActive("A"), ElementsAre(first, second, third));
  first->SetName("B");
  EXPECT_THAT(e.FindActive("A"), ElementsAre(second, third));
  EXPECT_THAT(e.FindActive("B"), ElementsAre(first));
}

TEST(FindIndex, AnObjectHeldPastItsCollectionNeverComesBack) {
  Headless h;
  Engine& e = h.engine();
  GameObject* doomed = nullptr;
  h.LoadScene("S", [&](Engine& en) { doomed = en.CreateObject("Doomed"); });
  // Shared ownership keeps the memory valid after the engine lets go of the object, so the setters
  // can still be called on it.
  std::shared_ptr<GameObject> held = doomed->shared_from_this();
  e.Destroy(doomed);
  h.StepFrames(1);
  // The setters are also how a live object moves within the indexes; called on a collected object,
  // they must not enter it again.
  held->SetName("Alive");
  held->SetTag("Alive");
  EXPECT_EQ(e.Find("Alive"), nullptr);
  EXPECT_EQ(e.FindWithTag("Alive"), nullptr);
  EXPECT_THAT(e.FindActive("Doomed"), IsEmpty());
  // The engine must not reach the held object once it is gone.
  held.reset();
  // Reusing the name makes the lookup go through whatever entry the held object might have left
  // behind.
  e.CreateObject("Alive");
  EXPECT_NE(e.Find("Alive"), nullptr);
}

TEST(FindIndex, AgreesWithAWalkOverManyRandomChanges) {
  Headless h;
  Engine& e = h.engine();
  h.LoadScene("S", [](Engine&) {});
  // A fixed seed makes a failure repeatable with the same standard library; the distribution's
  // results may differ between libraries.
  std::mt19937 rng(7);
  // So few names for so many objects make duplicates common, and "A/B" can be both a single name
  // and the path of a B below an A.
  const std::vector<std::string> names = {"A", "B", "C", "A/B", ""};
  // Requires n above zero, as n - 1 would wrap around; this is why the object picker below checks
  // for an empty list first.
  const auto pick = [&](std::size_t n) {
    return static_cast<std::size_t>(std::uniform_int_distribution<std::size_t>(0, n - 1)(rng));
  };
  const auto any = [&]() -> GameObject* {
    auto all = e.AllObjects();
    return all.empty() ? nullptr : all[pick(all.size())];
  };
  const std::vector<std::string> tags = {"Untagged", "Player", "Enemy"};
  std::vector<std::string> probes;
  for (int step = 0; step < 2000; ++step) {
    GameObject* o = any();
    // Recorded before the change, so the probes include paths that this very step may make stale.
    if (o) probes.push_back(o->Path());
    switch (pick(9)) {
      case 0:
      case 1:
        // A pick of 0 out of 3 creates a root, so about a third of the new objects have no parent;
        // the last argument is false about one time in four.
        e.CreateObject(names[pick(names.size())], pick(3) ? any() : nullptr, pick(4) != 0);
        break;
      case 2:
        if (o) o->SetName(names[pick(names.size())]);
        break;
      case 3:
        // Skips a new parent that lies below the object itself, since that would close the
        // hierarchy into a loop.
        if (GameObject* p = any(); o && p && !p->transform().IsChildOf(o->transform()))
          o->transform().SetParent(&p->transform());
        break;
      case 4:
        if (o) o->SetActive(!o->activeSelf());
        break;
      case 5:
        // The second draw cuts destroys to about one step in 27, so the scene is not emptied
        // faster than it grows.
        if (o && pick(3) == 0) e.Destroy(o);
        break;
      case 6:
        // The limit of 200 stops copying from adding ever more objects to walk.
        if (o && e.objectCount() < 200) e.Instantiate(*o, {}, {}, pick(2) ? any() : nullptr);
        break;
      case 7:
        // Carries out the queued destroys; until then a doomed object is still listed and may be
        // picked and changed again.
        h.StepFrames(1);
        break;
      case 8:
        if (o) o->SetTag(tags[pick(tags.size())]);
        break;
    }
    if (step % 50 == 0) {
      for (const std::string& n : names) ExpectSameAsWalk(e, n);
      for (const std::string& t : tags) ExpectSameTagsAsWalk(e, t);
      // Checks the latest 20 probes: with 50 recorded, indexes 30 to 49. Starting at 0 for shorter
      // lists avoids an unsigned subtraction that would wrap.
      for (std::size_t i = probes.size() > 20 ? probes.size() - 20 : 0; i < probes.size(); ++i)
        ExpectSameAsWalk(e, probes[i]);
    }
  }
}

}  // namespace
}  // namespace gp::test
