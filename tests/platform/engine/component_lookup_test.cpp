// GetComponent remembers its answers per object; every change to which components an object
// carries must show in the next answer, as a fresh search would give it.
#include <gtest/gtest.h>

#include "tests/platform/engine/recorder.h"
#include "tests/support/headless.h"

namespace gp::test {
namespace {

struct Base : Component {
  GP_COMPONENT(Base)
};
struct Derived : Base {
  GP_COMPONENT(Derived)
};
// Reached only by a cross-cast: not a component on its own.
struct Marker {
  virtual ~Marker() = default;
};
struct Marked : Component, Marker {
  GP_COMPONENT(Marked)
};

template <class T>
T* Search(const GameObject& o) {
  for (const auto& c : o.components())
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroyed()) return t;
  return nullptr;
}

void ExpectFreshAnswers(const GameObject& o) {
  EXPECT_EQ(o.GetComponent<Base>(), Search<Base>(o));
  EXPECT_EQ(o.GetComponent<Derived>(), Search<Derived>(o));
  EXPECT_EQ(o.GetComponent<Recorder>(), Search<Recorder>(o));
  EXPECT_EQ(o.GetComponent<Marker>(), Search<Marker>(o));
}

TEST(ComponentLookup, AnswersFollowAddsDestroysAndCopies) {
  Headless h;
  Engine& e = h.engine();
  GameObject* o = nullptr;
  GameObject* other = nullptr;
  h.LoadScene("S", [&](Engine& en) {
    o = en.CreateObject("O");
    other = en.CreateObject("Other");
  });
  // Asked first while absent: the remembered "none" must not outlive an add.
  ExpectFreshAnswers(*o);
  EXPECT_EQ(o->GetComponent<Base>(), nullptr);
  Derived* d = o->AddComponent<Derived>();
  EXPECT_EQ(o->GetComponent<Base>(), d);
  EXPECT_EQ(o->GetComponent<Derived>(), d);
  ExpectFreshAnswers(*o);

  // A second base after the derived one: the first in order still answers.
  Base* b = o->AddComponent<Base>();
  EXPECT_EQ(o->GetComponent<Base>(), d);
  auto* m = o->AddComponent<Marked>();
  EXPECT_EQ(o->GetComponent<Marker>(), static_cast<Marker*>(m));
  ExpectFreshAnswers(*o);

  // Queued for destruction it still answers until the frame ends, then the next one does.
  e.Destroy(d);
  EXPECT_EQ(o->GetComponent<Base>(), d);
  h.StepFrames(1);
  EXPECT_EQ(o->GetComponent<Base>(), b);
  EXPECT_EQ(o->GetComponent<Derived>(), nullptr);
  ExpectFreshAnswers(*o);

  // Changes on another object move the version too; this object's answers stay right.
  other->AddComponent<Recorder>();
  EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
  o->AddComponent<Recorder>();
  ExpectFreshAnswers(*o);

  GameObject* copy = e.Instantiate(*o);
  ASSERT_NE(copy->GetComponent<Base>(), nullptr);
  EXPECT_NE(copy->GetComponent<Base>(), o->GetComponent<Base>());
  EXPECT_EQ(&copy->GetComponent<Base>()->gameObject(), copy);
  ExpectFreshAnswers(*copy);
  ExpectFreshAnswers(*o);

  e.Destroy(o);
  h.StepFrames(1);
  ExpectFreshAnswers(*copy);
}

TEST(ComponentLookup, AnObjectMadeAfterACollectionAnswersAfresh) {
  Headless h;
  GameObject* o = nullptr;
  Recorder* r = nullptr;
  h.LoadScene("S", [&](Engine& e) {
    o = e.CreateObject("O");
    r = o->AddComponent<Recorder>();
  });
  EXPECT_EQ(o->GetComponent<Recorder>(), r);
  h.engine().Destroy(o);
  h.StepFrames(1);
  // The object is collected with its components; a new one in the same place answers afresh.
  GameObject* again = h.engine().CreateObject("O");
  EXPECT_EQ(again->GetComponent<Recorder>(), nullptr);
  Recorder* fresh = again->AddComponent<Recorder>();
  EXPECT_EQ(again->GetComponent<Recorder>(), fresh);
}

}  // namespace
}  // namespace gp::test
