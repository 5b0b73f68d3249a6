// How a remote-configuration value reads as a number and as a flag, including the values a
// broken or hostile document can hold.
#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/services/remote_config.h"

namespace gp {
namespace {

TEST(ConfigValue, ReadsAsAWholeNumberAndAFlag) {
  struct Case {
    nlohmann::json value;
    std::optional<std::int64_t> whole;
    bool flag;
  };
  const Case cases[] = {
      {7, 7, true},
      {-3, -3, true},
      {0, 0, false},
      {2.9, 2, true},
      {"12", 12, false},
      {"12x", std::nullopt, false},
      {"true", std::nullopt, true},
      {true, 1, true},
      {nullptr, std::nullopt, false},
      // Beyond the 64-bit range (found by fuzz_remote_config_document): no whole number.
      {1e40, std::nullopt, true},
      {-1e40, std::nullopt, true},
      {9.3e18, std::nullopt, true},
      {-9.2e18, -9200000000000000000LL, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.dump());
    const ConfigValue v(c.value);
    EXPECT_EQ(v.TryLong(), c.whole);
    EXPECT_EQ(v.LongValue(), c.whole.value_or(0));
    EXPECT_EQ(v.BooleanValue(), c.flag);
  }
}

}  // namespace
}  // namespace gp
