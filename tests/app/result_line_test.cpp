// The result line of an autoplayed match, from plain saves and hand-edited ones.
#include <climits>

#include <gtest/gtest.h>

#include "app/result_line.h"

namespace grapplore {
namespace {

TEST(ResultLine, SaysTheLevelPlayedAndWhatTheWinPaid) {
  struct Case {
    int levelIndex;
    std::int64_t paid;
    int balance;
    const char* line;
  };
  const Case cases[] = {
      {0, 300, 300, "result: winner Player, level 1, 50.2 s, paid 300 coins, balance 300"},
      {24, 1500, 2000, "result: winner Player, level 25, 50.2 s, paid 1500 coins, balance 2000"},
      // A hand-edited index off the ladder was played and paid as the ladder's nearest end.
      {999999, 1500, 10, "result: winner Player, level 25, 50.2 s, paid 1500 coins, balance 10"},
      {-5, 300, 10, "result: winner Player, level 1, 50.2 s, paid 300 coins, balance 10"},
      {25, 1500, 0, "result: winner Player, level 25, 50.2 s, paid 1500 coins, balance 0"},
      {0, 300, 0, "result: winner Player, level 1, 50.2 s, paid 300 coins, balance 0"},
      {0, 3000000000LL, INT_MAX,
       "result: winner Player, level 1, 50.2 s, paid 3000000000 coins, balance 2147483647"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ResultLine("Player", c.levelIndex, 50.21, c.paid, c.balance), c.line);
  }
}

}  // namespace
}  // namespace grapplore
