#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/platform/physics/physics_fixture.h"

namespace gp::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The ring's inside volume: a 2 m trigger cube at the origin.
struct RingScene {
  std::shared_ptr<ContactJournal> journal = std::make_shared<ContactJournal>();
  GameObject* ring = nullptr;
  GameObject* fighter = nullptr;
  Probe* ringProbe = nullptr;
  Probe* fighterProbe = nullptr;
  Mover* mover = nullptr;
};

// A fighter with no body, moved by its transform, crossing the volume along +x at 5 m/s.
RingScene WalkThrough(Headless& h, Vec3 start = {-3.05f, 0.f, 0.f}) {
  RingScene s;
  h.LoadScene("Ring", [&](Engine& e) {
    s.ring = Spawn(e, "Ring", Vec3(0.f));
    AddBox(s.ring, Vec3(2.f), /*trigger=*/true);
    s.ringProbe = s.ring->AddComponent<Probe>(s.journal);
    s.fighter = Spawn(e, "Fighter", start);
    AddSphere(s.fighter, 0.5f);
    s.fighterProbe = s.fighter->AddComponent<Probe>(s.journal);
    s.mover = s.fighter->AddComponent<Mover>();
    s.mover->velocity = {5.f, 0.f, 0.f};
  });
  return s;
}

TEST(Trigger, TransformMovedColliderEntersOnceStaysEachStepAndExitsOnce) {
  Headless h;
  RingScene s = WalkThrough(h);
  StepPhysics(h, 80);  // 8 m: well past the far side

  std::vector<std::string> ring = Lines(*s.journal, "Ring");
  ASSERT_GE(ring.size(), 3u);
  EXPECT_EQ(ring.front(), "Ring Enter Fighter");
  EXPECT_EQ(ring.back(), "Ring Exit Fighter");
  for (std::size_t i = 1; i + 1 < ring.size(); ++i) EXPECT_EQ(ring[i], "Ring Stay Fighter");

  // One note per step from enter to exit, with no gap.
  std::vector<std::uint64_t> steps;
  for (const auto& n : *s.journal)
    if (n.what.rfind("Ring", 0) == 0) steps.push_back(n.step);
  for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_EQ(steps[i], steps[i - 1] + 1);

  // The sphere (r 0.5) starts at -3.05 and moves 0.1 m a step: it first overlaps the cube at
  // x = -1.45, its 16th step, and is last within touching reach at x = 1.45 (step 45).
  EXPECT_EQ(steps.front(), 16u);
  EXPECT_EQ(steps.back(), 46u);

  // The fighter's side hears the same story about the ring.
  EXPECT_EQ(Lines(*s.journal, "Fighter").front(), "Fighter Enter Ring");
  EXPECT_EQ(s.fighterProbe->Count("Enter"), 1);
  EXPECT_EQ(s.fighterProbe->Count("Stay"), s.ringProbe->Count("Stay"));
  EXPECT_EQ(s.fighterProbe->Count("Exit"), 1);
}

// Two colliders that never move are measured once and the answer kept; what changes a shape
// without moving it must still be seen.
TEST(Trigger, ResizingAColliderThatStandsStillEntersAndExits) {
  Headless h;
  auto journal = std::make_shared<ContactJournal>();
  BoxCollider* post = nullptr;
  h.LoadScene("Ring", [&](Engine& e) {
    // A ball of 1 m: a box off its diagonal lies inside its bounds long before it touches it.
    GameObject* ring = Spawn(e, "Ring", Vec3(0.f));
    AddSphere(ring, 1.f, /*trigger=*/true);
    ring->AddComponent<Probe>(journal);
    post = AddBox(Spawn(e, "Post", {1.f, 0.f, 1.f}), Vec3(0.4f));  // nearest corner 1.13 out
  });
  const auto resize = [&](float size) {
    post->SetSize(Vec3(size));
    StepPhysics(h, 5);
  };
  StepPhysics(h, 5);
  EXPECT_THAT(Lines(*journal, "Ring"), IsEmpty());
  resize(0.5f);  // nearest corner 1.06 out: still clear
  EXPECT_THAT(Lines(*journal, "Ring"), IsEmpty());
  resize(0.7f);  // 0.92 out: inside the ball
  resize(0.4f);  // clear again
  std::vector<std::string> ring = Lines(*journal, "Ring");
  ASSERT_FALSE(ring.empty());
  EXPECT_EQ(ring.front(), "Ring Enter Post");
  EXPECT_EQ(ring.back(), "Ring Exit Post");
  EXPECT_EQ(std::count(ring.begin(), ring.end(), "Ring Enter Post"), 1);
  EXPECT_EQ(std::count(ring.begin(), ring.end(), "Ring Exit Post"), 1);
}

// Whatever moves the other collider, the trigger sees it come and go.
TEST(Trigger, SeesEveryKindOfMover) {
  struct Case {
    const char* name;
    std::function<GameObject*(Engine&)> make;  // returns the object whose collider is seen
  };
  const std::vector<Case> cases = {
      {"transform-moved collider",
       [](Engine& e) {
         GameObject* o = Spawn(e, "Visitor", {-3.f, 0.f, 0.f});
         AddSphere(o, 0.5f);
         o->AddComponent<Mover>()->velocity = {5.f, 0.f, 0.f};
         return o;
       }},
      {"kinematic body",
       [](Engine& e) {
         GameObject* o = Spawn(e, "Visitor", {-3.f, 0.f, 0.f});
         AddSphere(o, 0.5f);
         AddBody(o, /*kinematic=*/true);
         o->AddComponent<Mover>()->velocity = {5.f, 0.f, 0.f};
         return o;
       }},
      {"dynamic body",
       [](Engine& e) {
         GameObject* o = Spawn(e, "Visitor", {-3.f, 0.f, 0.f});
         AddSphere(o, 0.5f);
         AddBody(o, false, /*gravity=*/false)->SetVelocity({5.f, 0.f, 0.f});
         return o;
       }},
      {"dynamic body, collider on a child",
       [](Engine& e) {
         GameObject* o = Spawn(e, "Root", {-3.f, 0.f, 0.f});
         AddBody(o, false, false)->SetVelocity({5.f, 0.f, 0.f});
         GameObject* c = Spawn(e, "Visitor", {-3.f, 0.f, 0.f}, o);
         AddSphere(c, 0.5f);
         return c;
       }},
      {"another trigger",
       [](Engine& e) {
         GameObject* o = Spawn(e, "Visitor", {-3.f, 0.f, 0.f});
         AddSphere(o, 0.5f, /*trigger=*/true);
         o->AddComponent<Mover>()->velocity = {5.f, 0.f, 0.f};
         return o;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Headless h;
    auto journal = std::make_shared<ContactJournal>();
    h.LoadScene("S", [&](Engine& e) {
      GameObject* ring = Spawn(e, "Ring", Vec3(0.f));
      AddBox(ring, Vec3(2.f), true);
      ring->AddComponent<Probe>(journal);
      c.make(e);
    });
    StepPhysics(h, 80);
    std::vector<std::string> ring = Lines(*journal, "Ring");
    ASSERT_GE(ring.size(), 3u);
    EXPECT_EQ(ring.front(), "Ring Enter Visitor");
    EXPECT_EQ(ring.back(), "Ring Exit Visitor");
    EXPECT_EQ(std::count(ring.begin(), ring.end(), "Ring Stay Visitor"),
              static_cast<long>(ring.size()) - 2);
  }
}

// Of a body's two colliders, the trigger names the one that reached it.
TEST(Trigger, NamesTheColliderOfABodyThatTouched) {
  Headless h;
  auto journal = std::make_shared<ContactJournal>();
  h.LoadScene("S", [&](Engine& e) {
    GameObject* ring = Spawn(e, "Ring", {0.f, 0.f, 0.f});
    AddBox(ring, Vec3(1.f), true);
    ring->AddComponent<Probe>(journal);
    GameObject* body = Spawn(e, "Body", {-3.f, 5.f, 0.f});
    AddBody(body, /*kinematic=*/true);
    AddSphere(Spawn(e, "Head", {-3.f, 5.f, 0.f}, body), 0.3f);  // passes far above
    AddSphere(Spawn(e, "Foot", {-3.f, 0.f, 0.f}, body), 0.3f);  // crosses the volume
    body->AddComponent<Mover>()->velocity = {5.f, 0.f, 0.f};
  });
  StepPhysics(h, 60);
  std::vector<std::string> ring = Lines(*journal, "Ring");
  ASSERT_FALSE(ring.empty());
  EXPECT_EQ(ring.front(), "Ring Enter Foot");
  EXPECT_EQ(ring.back(), "Ring Exit Foot");
  EXPECT_EQ(std::count(ring.begin(), ring.end(), "Ring Enter Head"), 0);
}

// A body's parts moved by its animation, relative to the body, are where the trigger looks.
TEST(Trigger, SeesABodysPartsWhereTheAnimationPutsThem) {
  Headless h;
  auto journal = std::make_shared<ContactJournal>();
  GameObject* fist = nullptr;
  h.LoadScene("S", [&](Engine& e) {
    GameObject* pad = Spawn(e, "Pad", {2.f, 0.f, 0.f});
    AddBox(pad, Vec3(0.5f), true);
    pad->AddComponent<Probe>(journal);
    GameObject* wrestler = Spawn(e, "Wrestler", Vec3(0.f));
    AddBody(wrestler, /*kinematic=*/true);
    fist = Spawn(e, "Fist", Vec3(0.f), wrestler);  // at the body's origin to begin with
    AddSphere(fist, 0.2f);
  });
  StepPhysics(h, 2);
  fist->transform().SetLocalPosition({2.f, 0.f, 0.f});  // the punch
  StepPhysics(h, 2);
  fist->transform().SetLocalPosition({0.5f, 0.f, 0.f});  // drawn back
  StepPhysics(h, 2);
  EXPECT_THAT(Lines(*journal), ElementsAre("Pad Enter Fist", "Pad Stay Fist", "Pad Exit Fist"));
}

TEST(Trigger, ColliderAtRestInsideAVolumeIsSeen) {
  Headless h;
  auto journal = std::make_shared<ContactJournal>();
  h.LoadScene("S", [&](Engine& e) {
    GameObject* ring = Spawn(e, "Ring", Vec3(0.f));
    AddBox(ring, Vec3(4.f), true);
    ring->AddComponent<Probe>(journal);
    AddSphere(Spawn(e, "Standing", {1.f, 0.f, 0.f}), 0.5f);
  });
  StepPhysics(h, 3);
  EXPECT_THAT(Lines(*journal),
              ElementsAre("Ring Enter Standing", "Ring Stay Standing", "Ring Stay Standing"));
}

TEST(Trigger, CollidersOfOneObjectOrOneBodyNeverPair) {
  Headless h;
  auto journal = std::make_shared<ContactJournal>();
  h.LoadScene("S", [&](Engine& e) {
    GameObject* fighter = Spawn(e, "Fighter", Vec3(0.f));
    AddBox(fighter, Vec3(2.f), true);  // its reach
    AddSphere(fighter, 0.5f);          // its body
    fighter->AddComponent<Probe>(journal);
    GameObject* wrestler = Spawn(e, "Wrestler", {5.f, 0.f, 0.f});
    AddBody(wrestler, /*kinematic=*/true);
    AddSphere(Spawn(e, "Hand", {5.f, 0.f, 0.f}, wrestler), 0.5f, /*trigger=*/true)
        ->gameObject()
        .AddComponent<Probe>(journal);
    AddSphere(Spawn(e, "Chest", {5.f, 0.f, 0.f}, wrestler), 0.5f);
  });
  StepPhysics(h, 5);
  EXPECT_THAT(Lines(*journal), IsEmpty());
}

// Leaving the world ends the pair at the next step: the survivor hears an exit, the departed
// side hears nothing more, and nobody is called once destroyed.
TEST(Trigger, ColliderLeavingTheWorldEndsItsPairsNextStep) {
  struct Case {
    const char* name;
    std::function<void(RingScene&, Engine&)> leave;
    std::vector<std::string> after;  // notes from the next step on
  };
  const std::vector<Case> cases = {
      {"fighter destroyed",
       [](RingScene& s, Engine& e) { e.Destroy(s.fighter); },
       {"Ring Exit Fighter"}},
      {"ring destroyed", [](RingScene& s, Engine& e) { e.Destroy(s.ring); }, {"Fighter Exit Ring"}},
      {"fighter deactivated",
       [](RingScene& s, Engine&) { s.fighter->SetActive(false); },
       {"Ring Exit Fighter"}},
      {"fighter's parent deactivated",
       [](RingScene& s, Engine& e) {
         GameObject* team = e.CreateObject("Team");
         s.fighter->transform().SetParent(&team->transform());
         team->SetActive(false);
       },
       {"Ring Exit Fighter"}},
      // The fighter's object is still there: its other components hear that it left the ring.
      {"fighter's collider disabled",
       [](RingScene& s, Engine&) { s.fighter->GetComponent<Collider>()->SetEnabled(false); },
       {"Ring Exit Fighter", "Fighter Exit Ring"}},
      {"fighter's collider destroyed",
       [](RingScene& s, Engine& e) { e.Destroy(s.fighter->GetComponent<Collider>()); },
       {"Ring Exit Fighter", "Fighter Exit Ring"}},
      // Both go: nobody is left to hear of it.
      {"scene unloaded",
       [](RingScene&, Engine& e) {
         e.RegisterScene("Empty", 7, [](Engine&) {});
         e.LoadScene("Empty");
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Headless h;
    RingScene s = WalkThrough(h, {0.f, 0.f, 0.f});
    s.mover->velocity = Vec3(0.f);
    StepPhysics(h, 3);
    ASSERT_EQ(s.ringProbe->Count("Enter"), 1);
    s.journal->clear();
    c.leave(s, h.engine());
    StepPhysics(h, 4);
    // A destroyed object lasts to the end of the frame, which may hold a step of stays.
    std::vector<std::string> notes = Lines(*s.journal);
    std::erase_if(notes, [](const std::string& n) { return n.find(" Stay ") != n.npos; });
    EXPECT_EQ(notes, c.after);
  }
}

// Quitting with contacts in flight: the engine's teardown disables everything while the world
// still holds the departed colliders.
TEST(Trigger, EngineTeardownWithPairsInFlight) {
  auto journal = std::make_shared<ContactJournal>();
  {
    Headless h;
    RingScene s = WalkThrough(h, {0.f, 0.f, 0.f});
    s.mover->velocity = Vec3(0.f);
    StepPhysics(h, 2);
    s.fighter->SetActive(false);  // its pair ends only at a step that never comes
    journal = s.journal;
  }
  EXPECT_EQ(Lines(*journal), (std::vector<std::string>{"Ring Enter Fighter", "Fighter Enter Ring",
                                                       "Ring Stay Fighter", "Fighter Stay Ring"}));
}

TEST(Trigger, ReactivatedColliderEntersAgain) {
  Headless h;
  RingScene s = WalkThrough(h, {0.f, 0.f, 0.f});
  s.mover->velocity = Vec3(0.f);
  StepPhysics(h, 2);
  s.fighter->SetActive(false);
  StepPhysics(h, 2);
  s.fighter->SetActive(true);
  StepPhysics(h, 2);
  EXPECT_THAT(Lines(*s.journal, "Ring"),
              ElementsAre("Ring Enter Fighter", "Ring Stay Fighter", "Ring Exit Fighter",
                          "Ring Enter Fighter", "Ring Stay Fighter"));
  // Off and on again between two steps: the old pair ends and a new one begins in one step.
  s.journal->clear();
  s.fighter->SetActive(false);
  s.fighter->SetActive(true);
  StepPhysics(h, 1);
  EXPECT_THAT(Lines(*s.journal, "Ring"), ElementsAre("Ring Exit Fighter", "Ring Enter Fighter"));
}

// Callbacks may tear the scene apart while the step's contacts are being delivered.
TEST(Trigger, CallbackThatRemovesTheOtherObjectDuringDelivery) {
  struct Case {
    const char* name;
    std::function<void(Engine&, GameObject&)> act;
    std::vector<std::string> firstStep;
    std::vector<std::string> later;
  };
  const std::vector<Case> cases = {
      // Destruction waits for the end of the frame: both sides still hear the enter.
      {"destroy",
       [](Engine& e, GameObject& o) { e.Destroy(&o); },
       {"Ring Enter Fighter", "Fighter Enter Ring"},
       {"Ring Exit Fighter"}},
      // Deactivation is immediate: the fighter never hears of the ring, so no exit for it.
      {"deactivate",
       [](Engine&, GameObject& o) { o.SetActive(false); },
       {"Ring Enter Fighter"},
       {"Ring Exit Fighter"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Headless h;
    RingScene s = WalkThrough(h, {0.f, 0.f, 0.f});
    s.mover->velocity = Vec3(0.f);
    s.ringProbe->onTriggerEnter = [&](Probe& self, Collider& other) {
      c.act(self.engine(), other.gameObject());
    };
    StepPhysics(h, 1);
    EXPECT_EQ(Lines(*s.journal), c.firstStep);
    s.journal->clear();
    StepPhysics(h, 3);
    EXPECT_EQ(Lines(*s.journal), c.later);
  }
}

TEST(Trigger, ColliderAddedByACallbackJoinsAtTheNextStep) {
  Headless h;
  RingScene s = WalkThrough(h, {0.f, 0.f, 0.f});
  s.mover->velocity = Vec3(0.f);
  s.ringProbe->onTriggerEnter = [&](Probe& self, Collider&) {
    GameObject* shadow = Spawn(self.engine(), "Shadow", Vec3(0.f));
    AddSphere(shadow, 0.25f, /*trigger=*/true);
    shadow->AddComponent<Probe>(s.journal);
    self.onTriggerEnter = nullptr;
  };
  StepPhysics(h, 1);
  EXPECT_THAT(Lines(*s.journal), ElementsAre("Ring Enter Fighter", "Fighter Enter Ring"));
  s.journal->clear();
  StepPhysics(h, 1);
  // Two stays, and the shadow meets both of them.
  EXPECT_THAT(Lines(*s.journal),
              ::testing::UnorderedElementsAre("Ring Stay Fighter", "Fighter Stay Ring",
                                              "Ring Enter Shadow", "Shadow Enter Ring",
                                              "Fighter Enter Shadow", "Shadow Enter Fighter"));
}

TEST(Trigger, NoStepsAtTimeScaleZeroMeansNoContacts) {
  Headless h;
  RingScene s = WalkThrough(h);
  s.mover->velocity = Vec3(0.f);
  h.engine().Time().SetTimeScale(0.f);
  const std::uint64_t before = World(h).stepCount();
  // Carried right through the volume by hand, frame by frame.
  for (int i = 0; i < 60; ++i) {
    s.fighter->transform().Translate({0.1f, 0.f, 0.f}, Space::World);
    h.StepFrames(1);
  }
  EXPECT_EQ(World(h).stepCount(), before);
  EXPECT_THAT(*s.journal, IsEmpty());
  // Left inside, it is seen once time runs again.
  s.fighter->transform().SetPosition(Vec3(0.f));
  h.StepFrames(5);
  EXPECT_THAT(*s.journal, IsEmpty());
  h.engine().Time().SetTimeScale(1.f);
  StepPhysics(h, 1);
  EXPECT_THAT(Lines(*s.journal, "Ring"), ElementsAre("Ring Enter Fighter"));
}

}  // namespace
}  // namespace gp::test
