#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/headless.h"

namespace gp::test {
namespace {

// State other code reads without the component, kept in a plain base the component derives from.
struct ScoreState {
  int points = 0;
  std::string leader = "nobody";
};

struct Scoreboard : Component, ScoreState {
  GP_COMPONENT(Scoreboard)
  float clock = 0.f;
  static void Reflect(ClassInfo& c) {
    c.Field<Scoreboard>("points", &Scoreboard::points)
        .Field("clock", &Scoreboard::clock)
        .Field<Scoreboard>("leader", &Scoreboard::leader);
  }
};

TEST(ReflectedFields, FieldsOfAPlainBaseDumpWithTheComponentsOwnInTheirOrder) {
  Headless h;
  Scoreboard* board = nullptr;
  h.LoadScene("S", [&](Engine& e) { board = e.CreateObject("Board")->AddComponent<Scoreboard>(); });
  ASSERT_NE(board, nullptr);
  ScoreState* state = board;  // what other code holds
  state->points = 7;
  state->leader = "Player";
  board->clock = 1.5f;

  nlohmann::json out;
  board->DumpFields(out);
  EXPECT_EQ(out, nlohmann::json::parse(R"({"points": 7, "clock": 1.5, "leader": "Player"})"));
  // The dump's object sorts its keys; the table itself keeps the listed order.
  std::string listed;
  for (const auto& f : board->Info().Fields()) listed += f.name + " ";
  EXPECT_EQ(listed, "points clock leader ");
}

}  // namespace
}  // namespace gp::test
