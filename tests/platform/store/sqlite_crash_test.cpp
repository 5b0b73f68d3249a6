// The durability promise: once SetInt has returned, killing the process cannot lose the value.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/store/store.h"
#include "tests/platform/store/store_test_util.h"

namespace {

constexpr int kBurst = 5000;
constexpr int kKillAfter = 1000;

std::string keyFor(int i) {
  return "k" + std::to_string(i);
}
// Not the index itself, so a value written under the wrong key shows.
int valueFor(int i) {
  return i * 7 + 3;
}

// Kills and reaps the child if the test stops early, so no writer outlives the test.
struct ChildGuard {
  pid_t pid;
  bool reaped = false;
  ~ChildGuard() {
    if (reaped) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
};

[[noreturn]] void writeBurst(const std::filesystem::path& dir, int acks) {
  auto store = gp::OpenSqliteStore(dir);
  for (int i = 0; i < kBurst; ++i) {
    store->SetInt(keyFor(i), valueFor(i));
    if (write(acks, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(2);
  }
  // Never leave by any door but the kill.
  for (;;) pause();
}

TEST(SqliteStoreCrash, EveryAcknowledgedWriteSurvivesAKill) {
  store_test::TempDir dir;
  int acks[2];
  ASSERT_EQ(pipe(acks), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(acks[0]);
    writeBurst(dir.path(), acks[1]);
  }
  ChildGuard child{pid};
  close(acks[1]);

  int lastAcknowledged = -1;
  bool killed = false;
  int index = 0;
  ssize_t got;
  // Acknowledgements keep arriving until the pipe closes: those sent just before the kill count.
  while ((got = read(acks[0], &index, sizeof index)) == static_cast<ssize_t>(sizeof index)) {
    ASSERT_EQ(index, lastAcknowledged + 1);
    lastAcknowledged = index;
    if (!killed && lastAcknowledged + 1 == kKillAfter) {
      kill(pid, SIGKILL);
      killed = true;
    }
  }
  close(acks[0]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  child.reaped = true;
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
  ASSERT_GE(lastAcknowledged, kKillAfter - 1);
  RecordProperty("acknowledged", lastAcknowledged + 1);

  auto store = gp::OpenSqliteStore(dir.path());
  std::vector<int> lost;
  for (int i = 0; i <= lastAcknowledged; ++i) {
    if (store->GetInt(keyFor(i), -1) != valueFor(i)) lost.push_back(i);
  }
  EXPECT_THAT(lost, ::testing::IsEmpty()) << "of " << lastAcknowledged + 1 << " acknowledged";

  // Beyond the acknowledgements only the write in flight at the kill may have landed, whole.
  const auto entries = store->Entries();
  EXPECT_GE(entries.size(), static_cast<size_t>(lastAcknowledged + 1));
  EXPECT_LE(entries.size(), static_cast<size_t>(lastAcknowledged + 2));
  if (entries.size() == static_cast<size_t>(lastAcknowledged + 2)) {
    EXPECT_EQ(store->GetInt(keyFor(lastAcknowledged + 1), -1), valueFor(lastAcknowledged + 1));
  }
}

}  // namespace
