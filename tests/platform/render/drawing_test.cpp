/*
 * Checks that a drawing's settings appear in its dump under readable names and survive
 * instantiation, and that the names themselves can be relied on. The second test walks each enum
 * by number up to its count constant, so it depends on the values running from 0 without gaps.
 */
#include <set>
#include <string>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/render/drawing.h"
#include "tests/support/headless.h"

namespace gp::test {
namespace {

TEST(Drawing, ShowsInTheDumpByNameAndGoesWithACopy) {
  Headless h;
  GameObject* chair = nullptr;
  h.LoadScene("S", [&](Engine& e) {
    chair = e.CreateObject("Thing");
    // The centre's height of 0.45 is half the 0.9 size, which puts the chair's base at the
    // object's origin.
    chair->AddComponent<Drawing>()
        ->As(DrawRole::Prop, DrawShape::Chair, DrawMaterial::Steel)
        .Fills({0.5f, 0.9f, 0.5f}, {0, 0.45f, 0});
  });
  nlohmann::json out;
  chair->GetComponent<Drawing>()->DumpFields(out);
  EXPECT_EQ(out["role"], "Prop");
  EXPECT_EQ(out["shape"], "Chair");
  EXPECT_EQ(out["material"], "Steel");
  EXPECT_FLOAT_EQ(out["size"][1].get<float>(), 0.9f);
  EXPECT_FLOAT_EQ(out["center"][1].get<float>(), 0.45f);
  // Neither look nor variant was set above, so these are the defaults.
  EXPECT_EQ(out["look"], "");
  EXPECT_EQ(out["variant"], 0);

  // A thrown copy of a prop is drawn as its template is.
  const GameObject* copy = h.engine().Instantiate(*chair);
  const Drawing* d = copy->GetComponent<Drawing>();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->shape, DrawShape::Chair);
  EXPECT_EQ(d->material, DrawMaterial::Steel);
  EXPECT_EQ(d->size, (Vec3{0.5f, 0.9f, 0.5f}));
}

TEST(Drawing, EveryRoleShapeAndMaterialHasANameOfItsOwn) {
  // The dump tells values apart by these names: a value appended without one would show as
  // another's or as "unknown".
  const auto check = [](auto first, int count, const char* what) {
    using Enum = decltype(first);
    std::set<std::string> names;
    for (int i = 0; i < count; ++i) {
      const std::string name(Name(static_cast<Enum>(i)));
      EXPECT_NE(name, "unknown") << what << " " << i;
      // insert reports false in second when the name is already in the set, which is how a repeat
      // is caught.
      EXPECT_TRUE(names.insert(name).second) << what << " " << i << " repeats " << name;
    }
    // The value equal to the count must have no name. This catches an enum value that was added
    // with a name while its count constant stayed behind, which the loop would miss.
    EXPECT_EQ(Name(static_cast<Enum>(count)), "unknown") << what << " past the end";
  };
  // The first argument only carries the enum's type; its value is unused.
  check(DrawRole{}, kDrawRoles, "role");
  check(DrawShape{}, kDrawShapes, "shape");
  check(DrawMaterial{}, kDrawMaterials, "material");
}

}  // namespace
}  // namespace gp::test
