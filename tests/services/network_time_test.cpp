// Network time on the virtual clock: with pacing on (as every headless run has it), a request in
// flight holds the clock to the wall clock, so a time-out counts game seconds and a loopback
// answer lands on the next frame or the one after.
#include <gtest/gtest.h>

#include <optional>

#include "platform/services/http.h"
#include "tests/services/loopback.h"
#include "tests/support/headless.h"

namespace grapplore {
namespace {

struct Sent {
  std::optional<gp::HttpResponse> answer;
  std::uint64_t sentAt = 0, answeredAt = 0;
  double sentTime = 0, answeredTime = 0;
};

/// Sends one GET from the frame loop and runs frames until its answer.
Sent SendAndWait(gp::test::Headless& h, const std::string& url, int timeoutSeconds) {
  gp::Engine& e = h.engine();
  Sent s;
  h.StepFrames(5);
  s.sentAt = e.Time().frameCount();
  s.sentTime = e.Time().realtimeSinceStartup();
  e.GetSystem<gp::Http>().Get({url, timeoutSeconds}, [&](const gp::HttpResponse& r) {
    s.answer = r;
    s.answeredAt = e.Time().frameCount();
    s.answeredTime = e.Time().realtimeSinceStartup();
  });
  h.StepUntil([&] { return s.answer.has_value(); }, timeoutSeconds + 5.0);
  return s;
}

TEST(NetworkTime, AnIdleServerTimesOutAfterItsSecondsOfGameTime) {
  test::RawServer silent(test::RawServer::Mode::Silent);
  gp::test::Headless h;
  h.engine().GetSystem<gp::Http>().SetRealTimePacing(true);
  const Sent s = SendAndWait(h, silent.Url("/generate_204"), 2);
  ASSERT_TRUE(s.answer);
  EXPECT_EQ(s.answer->result, gp::HttpResult::ConnectionError);
  EXPECT_NEAR(s.answeredTime - s.sentTime, 2.0, 0.25) << "the game's clock saw the time-out";
}

TEST(NetworkTime, ALoopbackAnswerLandsWithinTwoFramesOfTheSend) {
  test::LoopbackServer server;
  server.Answer("/generate_204", 204);
  gp::test::Headless h;
  h.engine().GetSystem<gp::Http>().SetRealTimePacing(true);
  for (int i = 0; i < 5; ++i) {
    const Sent s = SendAndWait(h, server.Url("/generate_204"), 3);
    ASSERT_TRUE(s.answer);
    EXPECT_EQ(s.answer->code, 204);
    EXPECT_LE(s.answeredAt - s.sentAt, 2u) << "request " << i;
  }
}

TEST(NetworkTime, WithNothingInFlightTheClockRunsFree) {
  test::RawServer silent(test::RawServer::Mode::Silent);
  gp::test::Headless h;
  auto& http = h.engine().GetSystem<gp::Http>();
  http.SetRealTimePacing(true);
  // A request released early stops holding the clock at once.
  const gp::HttpRequestId id = http.Get({silent.Url("/"), 3}, [](const gp::HttpResponse&) {});
  h.StepFrames(3);
  http.Cancel(id);
  const auto wallBefore = std::chrono::steady_clock::now();
  h.StepSeconds(30);
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallBefore;
  EXPECT_LT(wall.count(), 10.0) << "thirty idle seconds of game time ran at the virtual pace";
}

}  // namespace
}  // namespace grapplore
