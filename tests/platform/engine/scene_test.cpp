/*
 * Tests how the engine manages objects over time: scene loads, objects that outlive them, lookups,
 * copies of object trees and references to destroyed objects, along with messages, random numbers
 * and work posted from other threads. The scene tests build their objects in a callback, keep raw
 * pointers to them and then step frames, because loads, destruction and posted work take effect
 * only as a frame runs. Where call order matters, Recorder components write to a shared journal
 * that is compared with the expected sequence. Raw pointers to scene objects must not be used once
 * the object's last frame is over, so later checks go through Ref or a lookup.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "platform/engine/log.h"
#include "tests/platform/engine/recorder.h"
#include "tests/support/headless.h"

namespace gp::test {
namespace {

using ::testing::ElementsAre;

TEST(Scene, LoadTakesEffectAtTheEndOfTheFrame) {
  Headless h;
  Engine& e = h.engine();
  auto j = std::make_shared<Journal>();
  GameObject* keeper = nullptr;
  Recorder* oldRec = nullptr;
  Recorder* keeperRec = nullptr;
  h.LoadScene("First", [&](Engine& en) {
    oldRec = en.CreateObject("Old")->AddComponent<Recorder>();
    oldRec->journal = j;
    oldRec->label = "old";
    keeper = en.CreateObject("Keeper");
    keeperRec = keeper->AddComponent<Recorder>();
    en.DontDestroyOnLoad(keeper);
  });
  e.RegisterScene("Second", 5, [&](Engine& en) {
    // The journal is attached only after AddComponent, yet new.Awake is expected below: objects
    // made in a build callback are woken after the callback has finished.
    auto* r = en.CreateObject("New")->AddComponent<Recorder>();
    r->journal = j;
    r->label = "new";
  });
  // oldRec itself dangles once the load has happened, so the later check needs a reference that
  // turns null.
  Ref<Recorder> oldRef(oldRec);
  // One call belongs to a component about to be destroyed and one to a survivor; the end of the
  // test tells their fates apart.
  oldRec->Invoke("Ping", 0.5f);
  keeperRec->Invoke("Ping", 0.5f);
  // Discards what the first scene wrote while waking, so the journal starts with the frame that
  // performs the load.
  j->clear();

  EXPECT_TRUE(e.LoadScene("Second"));
  EXPECT_EQ(e.activeSceneName(), "First");  // nothing changes until the frame ends
  EXPECT_TRUE(oldRef);
  h.StepFrames(1);
  EXPECT_EQ(e.activeSceneName(), "Second");
  EXPECT_EQ(e.activeSceneBuildIndex(), 5);
  // The old scene still gets its last frame, including a Start that was due, and is disabled and
  // destroyed before the new one wakes. There is no new.Start yet, as it waits for the new scene's
  // first frame. The keeper's recorder has no journal and stays silent.
  EXPECT_THAT(
      *j, ElementsAre("old.Start", "old.OnDisable", "old.OnDestroy", "new.Awake", "new.OnEnable"));
  EXPECT_FALSE(oldRef);
  EXPECT_FALSE(keeper->isDestroyed());
  EXPECT_NE(e.Find("Keeper"), nullptr);
  EXPECT_EQ(e.Find("Old"), nullptr);

  h.StepSeconds(1.0);
  EXPECT_EQ(keeperRec->calls, 1);  // the survivor's calls carry over
  // Both 0.5 s delays have passed by now, and nothing is left waiting for the destroyed recorder.
  EXPECT_EQ(e.invokes().pendingCount(), 0u);
}

TEST(Scene, ALongLivedObjectIsNeverParentedUnderASceneObject) {
  Headless h;
  Engine& e = h.engine();
  GameObject* service = nullptr;
  GameObject* other = nullptr;
  GameObject* scene = nullptr;
  h.LoadScene("First", [&](Engine& en) {
    service = en.CreateObject("Service");
    en.CreateObject("Panel", service);
    other = en.CreateObject("OtherService");
    scene = en.CreateObject("SceneRoot");
  });
  e.DontDestroyOnLoad(service);
  e.DontDestroyOnLoad(other);
  EXPECT_TRUE(service->survivesLoads());
  // Panel was never marked itself: marking the root covers the tree below it.
  EXPECT_TRUE(service->transform().GetChild(0)->gameObject().survivesLoads());
  EXPECT_FALSE(scene->survivesLoads());

  // Neither the object itself nor a part of its tree goes under a scene object.
  service->transform().SetParent(&scene->transform());
  // A refused move changes nothing, so the object stays at the root, and the error names both
  // objects.
  EXPECT_EQ(service->transform().parent(), nullptr);
  EXPECT_EQ(h.log().Count("Service survives scene loads and cannot be parented under the scene "
                          "object SceneRoot",
                          spdlog::level::err),
            1);
  GameObject& panel = service->transform().GetChild(0)->gameObject();
  panel.transform().SetParent(&scene->transform());
  // Refusal keeps the present parent; it does not detach the object.
  EXPECT_EQ(panel.transform().parent(), &service->transform());
  EXPECT_TRUE(h.log().Contains("Panel survives scene loads"));

  // Among long-lived objects, and a scene object under one, moves are free.
  other->transform().SetParent(&service->transform());
  EXPECT_EQ(other->transform().parent(), &service->transform());
  other->transform().SetParent(nullptr);
  scene->transform().SetParent(&service->transform());
  EXPECT_EQ(scene->transform().parent(), &service->transform());
  // Back at the root it is an ordinary scene object again: its time under a long-lived parent must
  // not save it from the load below.
  scene->transform().SetParent(nullptr);

  e.RegisterScene("Second", 3, [](Engine& en) { en.CreateObject("New"); });
  e.LoadScene("Second");
  h.StepFrames(1);
  // The path lookup shows that Panel came through the load still attached to Service.
  EXPECT_NE(e.Find("Service/Panel"), nullptr);
  EXPECT_NE(e.Find("OtherService"), nullptr);
  EXPECT_EQ(e.Find("SceneRoot"), nullptr);
}

TEST(Scene, LoadByBuildIndexAndUnknownScenes) {
  Headless h;
  Engine& e = h.engine();
  e.RegisterScene("Splash", 0, [](Engine& en) { en.CreateObject("Logo"); });
  EXPECT_TRUE(e.LoadScene(0));
  h.StepFrames(1);
  EXPECT_EQ(e.activeSceneName(), "Splash");

  // The count is compared as well as the name, because a reload of Splash would leave the name
  // unchanged.
  const auto loadsBefore = e.sceneLoadCount();
  // An unknown name or index is refused by the call itself, so the next frame has no load to
  // perform and the current scene keeps its objects.
  EXPECT_FALSE(e.LoadScene("Modes Selection"));
  EXPECT_FALSE(e.LoadScene(42));
  h.StepFrames(1);
  EXPECT_EQ(e.activeSceneName(), "Splash");
  EXPECT_EQ(e.sceneLoadCount(), loadsBefore);
  EXPECT_NE(e.Find("Logo"), nullptr);
  EXPECT_EQ(h.log().Count("Modes Selection", spdlog::level::err), 1);
}

TEST(Scene, FindWithTagSeesActiveObjectsOnly) {
  Headless h;
  GameObject* hidden = nullptr;
  GameObject* shown = nullptr;
  h.LoadScene("S", [&](Engine& e) {
    hidden = e.CreateObject("Hidden", nullptr, false);
    hidden->SetTag("Enemy");
    GameObject* parent = e.CreateObject("Parent", nullptr, false);
    // Active in itself but below an inactive parent, which is enough to hide it from the tag
    // lookups.
    e.CreateObject("UnderInactive", parent)->SetTag("Enemy");
    shown = e.CreateObject("Shown");
    shown->SetTag("Enemy");
  });
  Engine& e = h.engine();
  EXPECT_EQ(e.FindWithTag("Enemy"), shown);
  EXPECT_EQ(e.FindGameObjectsWithTag("Enemy").size(), 1u);
  hidden->SetActive(true);
  EXPECT_EQ(e.FindWithTag("Enemy"), hidden);  // creation order
  EXPECT_EQ(e.FindWithTag("Nobody"), nullptr);
}

TEST(Scene, FindObjectOfTypeSkipsInactiveGetComponentSeesDisabled) {
  Headless h;
  Recorder* inactive = nullptr;
  Recorder* disabled = nullptr;
  GameObject* holder = nullptr;
  h.LoadScene("S", [&](Engine& e) {
    inactive = e.CreateObject("I", nullptr, false)->AddComponent<Recorder>();
    holder = e.CreateObject("D");
    disabled = holder->AddComponent<Recorder>();
    disabled->SetEnabled(false);
  });
  // Disabling a component leaves its object active, so lookup by type still returns it. The other
  // recorder is skipped because its object is inactive.
  EXPECT_EQ(h.engine().FindObjectOfType<Recorder>(), disabled);
  EXPECT_EQ(holder->GetComponent<Recorder>(), disabled);
  EXPECT_EQ(h.engine().FindObjectsOfType<Recorder>().size(), 1u);
  (void)inactive;
}

TEST(Scene, FindByPathOrUniqueName) {
  Headless h;
  h.LoadScene("S", [&](Engine& e) {
    GameObject* ring = e.CreateObject("Ring");
    GameObject* a = e.CreateObject("A", ring);
    GameObject* b = e.CreateObject("B", ring);
    e.CreateObject("Fighter", a);
    e.CreateObject("Fighter", b);
  });
  Engine& e = h.engine();
  // A bare name is matched only when a single object bears it. The path below walks from the root
  // and so tells the two fighters apart.
  EXPECT_EQ(e.Find("Fighter"), nullptr);  // ambiguous
  EXPECT_EQ(e.FindActive("Fighter").size(), 2u);
  ASSERT_NE(e.Find("Ring/B/Fighter"), nullptr);
  EXPECT_EQ(e.Find("Ring/B/Fighter")->Path(), "Ring/B/Fighter");
  EXPECT_EQ(e.Find("Ring/C/Fighter"), nullptr);
}

// The new parent is in turn the root, the middle and the lowest object of the tree being copied.
// If the copy were attached while its source was still being walked, it would take in parts of
// itself.
TEST(Instantiate, ACopyPlacedInsideItsOriginalCopiesTheTreeAsItWas) {
  for (int depth : {0, 1, 2}) {
    SCOPED_TRACE(depth);
    Headless h;
    GameObject* top = nullptr;
    std::vector<GameObject*> chain;
    h.LoadScene("S", [&](Engine& e) {
      top = e.CreateObject("Top");
      chain.push_back(top);
      chain.push_back(e.CreateObject("Mid", top));
      chain.push_back(e.CreateObject("Low", chain.back()));
    });
    const std::size_t before = h.engine().objectCount();
    GameObject* copy = h.engine().Instantiate(*top, {}, {}, chain[static_cast<std::size_t>(depth)]);
    ASSERT_NE(copy, nullptr);
    // Top, Mid and Low are copied once each, at whatever depth the copy is placed.
    EXPECT_EQ(h.engine().objectCount(), before + 3);
    ASSERT_NE(copy->transform().Find("Mid/Low"), nullptr);
    // At depth 2 the copy hangs under the original Low, so a child here would mean that the copy
    // had picked up itself.
    EXPECT_EQ(copy->transform().Find("Mid/Low")->childCount(), 0);
    EXPECT_EQ(copy->transform().parent(), &chain[static_cast<std::size_t>(depth)]->transform());
  }
}

TEST(Instantiate, CopiesTheTreeWithFieldValuesAndRetargetsInnerReferences) {
  Headless h;
  GameObject* tmpl = nullptr;
  GameObject* outside = nullptr;
  auto j = std::make_shared<Journal>();
  h.LoadScene("S", [&](Engine& e) {
    outside = e.CreateObject("Outside");
    tmpl = e.CreateObject("Chair", nullptr, false);
    tmpl->SetTag("Chair");
    tmpl->transform().SetLocalScale({2, 2, 2});
    auto* r = tmpl->AddComponent<Recorder>();
    r->label = "chair";
    r->calls = 7;
    r->journal = j;
    GameObject* leg = e.CreateObject("Leg", tmpl);
    leg->transform().SetLocalPosition({0, -1, 0});
    auto* legRec = leg->AddComponent<Recorder>();
    legRec->partner = outside;  // points outside the template: kept as is
    r->partner = leg;           // points inside: must follow the copy
  });
  Engine& e = h.engine();
  // The given position and rotation replace those of the template, while its scale of 2 is copied;
  // the leg's height below depends on that.
  GameObject* copy = e.Instantiate(*tmpl, Vec3{5, 0, 0}, Euler(0, 90, 0));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, tmpl);
  EXPECT_EQ(copy->name(), "Chair");
  EXPECT_EQ(copy->tag(), "Chair");
  EXPECT_FALSE(copy->activeSelf());  // copies the template's active flag
  EXPECT_TRUE(j->empty());           // inactive copy: not woken
  auto* rc = copy->GetComponent<Recorder>();
  ASSERT_NE(rc, nullptr);
  EXPECT_EQ(rc->calls, 7);
  EXPECT_EQ(rc->label, "chair");
  ASSERT_EQ(copy->transform().childCount(), 1);
  GameObject* copyLeg = &copy->transform().GetChild(0)->gameObject();
  EXPECT_EQ(rc->partner.Get(), copyLeg);
  EXPECT_EQ(copyLeg->GetComponent<Recorder>()->partner.Get(), outside);
  EXPECT_NEAR(copy->transform().position().x, 5.f, 1e-5f);
  // The leg hangs 1 below at scale 2.
  EXPECT_NEAR(copyLeg->transform().position().y, -2.f, 1e-5f);

  copy->SetActive(true);
  // The copied recorder holds the same journal pointer, so its first wake-up, put off while the
  // copy was inactive, shows here under the copied label.
  EXPECT_EQ(j->front(), "chair.Awake");
  // Changing the copy leaves the template alone.
  rc->calls = 1;
  EXPECT_EQ(tmpl->GetComponent<Recorder>()->calls, 7);
}

TEST(Reference, ReadsNullAfterDestructionNeverDangles) {
  Headless h;
  GameObject* o = nullptr;
  h.LoadScene("S", [&](Engine& e) {
    o = e.CreateObject("A");
    o->AddComponent<Recorder>();
  });
  Ref<GameObject> obj(o);
  Ref<Recorder> comp(o->GetComponent<Recorder>());
  // A reference to a base type can be made from one to the derived type, and it turns null at the
  // same moment.
  Ref<Component> base(comp);
  Ref<Recorder> empty;
  EXPECT_TRUE(obj && comp && base);
  EXPECT_FALSE(empty);
  EXPECT_EQ(comp.GetObject(), o);
  // Destroy only schedules the removal. After the next frame o dangles, and only the references
  // may still be asked.
  h.engine().Destroy(o);
  EXPECT_TRUE(obj);  // until the end of the frame
  h.StepFrames(1);
  EXPECT_FALSE(obj);
  EXPECT_FALSE(comp);
  EXPECT_FALSE(base);
  EXPECT_EQ(comp.GetObject(), nullptr);
  EXPECT_TRUE(comp == nullptr);
}

TEST(Messages, CallAndSendReachEveryExposingComponentWithConvertedArguments) {
  Headless h;
  GameObject* o = nullptr;
  h.LoadScene("S", [&](Engine& e) {
    o = e.CreateObject("A");
    o->AddComponent<Recorder>();
    o->AddComponent<Recorder>();
    e.CreateObject("Child", o)->AddComponent<Recorder>();
  });
  auto recs = o->GetComponents<Recorder>();
  // SendMessage returns how many components took the call and stays on the object itself, here
  // two. BroadcastMessage further down includes the child and reaches three.
  EXPECT_EQ(o->SendMessage("Ping"), 2);
  EXPECT_EQ(recs[0]->calls, 1);
  EXPECT_EQ(recs[1]->calls, 1);
  EXPECT_EQ(o->SendMessage("NoSuchMethod"), 0);
  EXPECT_EQ(o->BroadcastMessage("Ping"), 3);

  struct ArgCase {
    const char* method;
    Arg arg;
    std::function<bool(const Recorder&)> check;
  };
  // The cases run in order on one recorder. 1.6f arrives as 2, so floats are rounded and not cut
  // off; the later empty argument must then overwrite that 2 with 0.
  const std::vector<ArgCase> cases = {
      {"TakeFloat", 2.5f, [](const Recorder& r) { return r.lastArgFloat == 2.5f; }},
      {"TakeFloat", 3, [](const Recorder& r) { return r.lastArgFloat == 3.f; }},
      {"TakeInt", 4, [](const Recorder& r) { return r.lastArgInt == 4; }},
      {"TakeInt", 1.6f, [](const Recorder& r) { return r.lastArgInt == 2; }},
      {"TakeString", std::string("Combo1"),
       [](const Recorder& r) { return r.lastArgString == "Combo1"; }},
      {"TakeBool", true, [](const Recorder& r) { return r.lastArgBool; }},
      {"TakeBool", 0, [](const Recorder& r) { return !r.lastArgBool; }},
      {"TakeInt", Arg{}, [](const Recorder& r) { return r.lastArgInt == 0; }},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(recs[0]->CallMethod(c.method, c.arg)) << c.method;
    EXPECT_TRUE(c.check(*recs[0])) << c.method << " " << ArgToString(c.arg);
  }
  // Text cannot become a number: refused, nothing called.
  recs[0]->lastArgInt = 9;
  // The 9 set just before is passed by none of the cases, so it stays only if the method was
  // really not called.
  EXPECT_FALSE(recs[0]->CallMethod("TakeInt", std::string("x")));
  EXPECT_EQ(recs[0]->lastArgInt, 9);
}

TEST(Random, SeededSequencesRepeatAndRespectTheirBounds) {
  // a and b share a seed and must agree draw by draw; c has another seed and must differ at least
  // once.
  RandomGenerator a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    const int x = a.RangeInclusive(0, 4);
    EXPECT_EQ(x, b.RangeInclusive(0, 4));
    differs |= x != c.RangeInclusive(0, 4);
    EXPECT_GE(x, 0);
    EXPECT_LE(x, 4);
    const int y = a.RangeExclusive(1, 3);
    // The results are dropped but the draws are needed: every generator has to advance by the same
    // steps, or b would drift from a and the comparison in the next round would fail.
    b.RangeExclusive(1, 3);
    c.RangeExclusive(1, 3);
    EXPECT_TRUE(y == 1 || y == 2);
    const float v = a.Value01();
    b.Value01();
    c.Value01();
    EXPECT_GE(v, 0.f);
    EXPECT_LE(v, 1.f);
  }
  EXPECT_TRUE(differs);
  // An empty range and a reversed one both give back the first argument instead of failing.
  EXPECT_EQ(a.RangeExclusive(5, 5), 5);
  EXPECT_EQ(a.RangeInclusive(5, 2), 5);
  // Every value of a small range shows up.
  int seen[5] = {};
  for (int i = 0; i < 500; ++i) ++seen[a.RangeInclusive(0, 4)];
  // 500 draws over five values average 100 each, so a floor of 50 leaves wide room, and the fixed
  // seed makes the outcome repeatable.
  for (int n : seen) EXPECT_GT(n, 50);
}

TEST(MainThreadQueue, WorkFromOtherThreadsRunsInTheNextFrame) {
  Headless h;
  int ran = 0;
  // The worker only posts. It is joined before the frame runs, so the post is complete and ran is
  // touched by the main thread alone.
  std::thread worker([&] { h.engine().MainThread().Post([&] { ++ran; }); });
  worker.join();
  EXPECT_EQ(ran, 0);
  h.StepFrames(1);
  EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace gp::test
