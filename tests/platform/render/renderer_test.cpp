/*
 * Checks how renderers hand out shared and own materials, and how a skinned mesh's blend shapes
 * are looked up and weighted. Each test builds a fixture that loads a one-scene headless engine
 * and keeps raw pointers to components the scene's objects hold, so those pointers are good only
 * while the fixture's engine lives. Tests then act on the components directly and judge them by
 * return values, by the JSON they dump and by the warnings captured in the engine's log.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/engine/log.h"
#include "platform/render/renderer.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "tests/support/headless.h"

namespace gp::test {
namespace {

// Both renderers get the same two pointers, crowd in slot 0 and water in slot 1, so an edit that
// leaks out of one shows up in the other.
struct TwoRenderers {
  Headless h;
  MaterialPtr water = std::make_shared<Material>(Material{"Water", {0, 0}, {1, 1}, {1, 1, 1, 1}});
  MaterialPtr crowd = std::make_shared<Material>(Material{"Crowd", {0, 0}, {1, 1}, {1, 1, 1, 1}});
  Renderer* a = nullptr;
  Renderer* b = nullptr;

  // a and b are filled in by the callback, so the tests depend on LoadScene having run it before
  // this constructor returns.
  TwoRenderers() {
    h.LoadScene("S", [&](Engine& e) {
      a = e.CreateObject("RingA")->AddComponent<Renderer>();
      a->SetSharedMaterials({crowd, water});
      b = e.CreateObject("RingB")->AddComponent<Renderer>();
      b->SetSharedMaterials({crowd, water});
    });
  }
};

TEST(Renderer, OwnMaterialsAreCopiesAndSharedOnesAreShared) {
  TwoRenderers r;
  Material* own = r.a->GetMaterial(1);
  ASSERT_NE(own, nullptr);
  own->mainTextureOffset = {0.4f, 0.f};
  EXPECT_EQ(r.water->mainTextureOffset, Vec2(0.f)) << "the shared material is untouched";
  EXPECT_EQ(r.b->GetMaterial(1)->mainTextureOffset, Vec2(0.f));
  // A second call must return the same pointer; a fresh copy each time would lose the offset set
  // above.
  EXPECT_EQ(r.a->GetMaterial(1), own) << "the copy is made once";
  EXPECT_TRUE(r.a->HasOwnMaterial(1));
  EXPECT_FALSE(r.a->HasOwnMaterial(0));
  EXPECT_EQ(r.a->sharedMaterials()[1].get(), own);

  r.a->sharedMaterial()->color = {1, 0, 0, 1};  // edits the shared one: both see it
  EXPECT_EQ(r.b->sharedMaterial()->color, Vec4(1, 0, 0, 1));
  // Slot 0 is first copied here, after the shared colour turned red, so the copy starts out red as
  // well.
  EXPECT_EQ(r.a->material()->color, Vec4(1, 0, 0, 1));
  EXPECT_NE(r.a->material(), r.crowd.get());
  EXPECT_EQ(r.a->materials().size(), 2u);
}

TEST(Renderer, BadIndicesAndEmptyRenderersWarnAndGiveNull) {
  TwoRenderers r;
  EXPECT_EQ(r.a->GetMaterial(2), nullptr);
  EXPECT_EQ(r.a->GetMaterial(-1), nullptr);
  // Two slots make 0 and 1 the valid indices; 2 and -1 each leave one warning.
  EXPECT_EQ(r.h.log().Count("material index", spdlog::level::warn), 2);
  r.b->SetSharedMaterials({});
  EXPECT_EQ(r.b->material(), nullptr);
  EXPECT_EQ(r.b->sharedMaterial(), nullptr);
  EXPECT_EQ(r.h.log().Count("has no material", spdlog::level::warn), 1);
}

TEST(Renderer, ACopiedRendererOwnsCopiesOfItsOwnMaterials) {
  TwoRenderers r;
  r.a->GetMaterial(1)->mainTextureOffset = {2.f, 0.f};
  GameObject* copy = r.h.engine().Instantiate(r.a->gameObject());
  auto* cr = copy->GetComponent<Renderer>();
  ASSERT_NE(cr, nullptr);
  // Slot 0 was never made own, so the clone still points at the same crowd material; slot 1 was,
  // so the clone gets a separate object with equal values.
  EXPECT_EQ(cr->sharedMaterials()[0], r.crowd);
  EXPECT_NE(cr->sharedMaterials()[1].get(), r.a->sharedMaterials()[1].get());
  EXPECT_EQ(cr->sharedMaterials()[1]->mainTextureOffset, Vec2(2.f, 0.f));
  // Writing 5 through the clone must leave the original at 2, which a shared pointer would not.
  cr->GetMaterial(1)->mainTextureOffset = {5.f, 0.f};
  EXPECT_EQ(r.a->GetMaterial(1)->mainTextureOffset, Vec2(2.f, 0.f));

  nlohmann::json out;
  r.a->DumpFields(out);
  EXPECT_EQ(out["materials"][1]["mainTextureOffset"], nlohmann::json::array({2.f, 0.f}));
}

struct Face {
  Headless h;
  SkinnedMeshRenderer* smr = nullptr;
  Face() {
    h.LoadScene("S", [&](Engine& e) {
      smr = e.CreateObject("Head")->AddComponent<SkinnedMeshRenderer>();
      smr->sharedMesh = std::make_shared<Mesh>(Mesh{"HeadMesh", {"Blink", "Smile", "Angry"}});
    });
  }
};

TEST(SkinnedMesh, BlendShapeLookups) {
  Face f;
  struct Case {
    const char* shape;
    int index;
  };
  // The temporary vector stays alive for the whole loop because range-for binds it to a reference.
  // "angry" finds nothing: the match is case-sensitive.
  for (const Case& c : std::vector<Case>{{"Blink", 0}, {"Angry", 2}, {"angry", -1}, {"", -1}})
    EXPECT_EQ(f.smr->GetBlendShapeIndex(c.shape), c.index) << c.shape;
  EXPECT_EQ(f.smr->blendShapeCount(), 3);
  EXPECT_EQ(f.smr->sharedMesh->GetBlendShapeName(1), "Smile");

  f.smr->SetBlendShapeWeight(f.smr->GetBlendShapeIndex("Smile"), 75.f);
  EXPECT_FLOAT_EQ(f.smr->GetBlendShapeWeight(1), 75.f);
  EXPECT_FLOAT_EQ(f.smr->GetBlendShapeWeight(2), 0.f);
  nlohmann::json out;
  f.smr->DumpFields(out);
  // The dump keys weights by shape name, where the setter and getter use the index.
  EXPECT_FLOAT_EQ(out["blendShapes"]["Smile"].get<float>(), 75.f);
  EXPECT_EQ(out["mesh"], "HeadMesh");
}

TEST(SkinnedMesh, OutOfRangeIsAWarningNotACrash) {
  Face f;
  // A known weight in a valid slot, so the last check can tell whether a rejected write got
  // through.
  f.smr->SetBlendShapeWeight(0, 10.f);
  struct Case {
    const char* name;
    std::function<void(SkinnedMeshRenderer&)> act;
  };
  const std::vector<Case> cases = {
      {"set past the end", [](SkinnedMeshRenderer& s) { s.SetBlendShapeWeight(3, 50.f); }},
      {"set negative", [](SkinnedMeshRenderer& s) { s.SetBlendShapeWeight(-1, 50.f); }},
      {"get past the end",
       [](SkinnedMeshRenderer& s) { EXPECT_EQ(s.GetBlendShapeWeight(7), 0.f); }},
      {"name past the end",
       [](SkinnedMeshRenderer& s) { EXPECT_EQ(s.sharedMesh->GetBlendShapeName(3), ""); }},
      {"not a number",
       [](SkinnedMeshRenderer& s) {
         // The index is valid here, so the warning can come only from the value.
         s.SetBlendShapeWeight(0, std::numeric_limits<float>::quiet_NaN());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so the count of one below belongs to this case alone.
    f.h.log().Clear();
    c.act(*f.smr);
    EXPECT_EQ(f.h.log().Lines().size(), 1u);
    EXPECT_EQ(f.h.log().Lines().at(0).level, spdlog::level::warn);
  }
  EXPECT_FLOAT_EQ(f.smr->GetBlendShapeWeight(0), 10.f) << "bad writes change nothing";

  // Without a mesh there are no shapes, so even index 0 is out of range and the warning reports a
  // count of 0.
  f.smr->sharedMesh = nullptr;
  EXPECT_EQ(f.smr->blendShapeCount(), 0);
  EXPECT_EQ(f.smr->GetBlendShapeIndex("Blink"), -1);
  f.smr->SetBlendShapeWeight(0, 1.f);
  EXPECT_EQ(f.h.log().Count("out of range (0 blend shapes)", spdlog::level::warn), 1);
}

}  // namespace
}  // namespace gp::test
