// One SetInt per iteration, each its own committed write, as the game issues them. Wall time,
// not CPU time: the SQLite figure is only honest if it includes the time spent in the kernel.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "platform/store/store.h"

namespace {

namespace fs = std::filesystem;

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "grapplore-bench-store-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// A save file's worth of distinct keys, written round-robin.
std::vector<std::string> makeKeys() {
  std::vector<std::string> keys;
  for (int i = 0; i < 256; ++i) keys.push_back("Wrestler" + std::to_string(i) + "_Unlocked");
  return keys;
}

template <typename Open>
void setIntBench(benchmark::State& state, Open open) {
  ScratchDir dir;
  auto store = open(dir.path());
  const auto keys = makeKeys();
  size_t n = 0;
  for (auto _ : state) {
    store->SetInt(keys[n % keys.size()], static_cast<int>(n));
    ++n;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_SetInt_Sqlite(benchmark::State& state) {
  setIntBench(state, [](const fs::path& dir) { return gp::OpenSqliteStore(dir); });
}
BENCHMARK(BM_SetInt_Sqlite)->UseRealTime();

void BM_SetInt_Memory(benchmark::State& state) {
  setIntBench(state, [](const fs::path&) { return gp::MakeMemoryStore(); });
}
BENCHMARK(BM_SetInt_Memory)->UseRealTime();

void BM_GetInt_Sqlite(benchmark::State& state) {
  ScratchDir dir;
  auto store = gp::OpenSqliteStore(dir.path());
  const auto keys = makeKeys();
  for (size_t i = 0; i < keys.size(); ++i) store->SetInt(keys[i], static_cast<int>(i));
  size_t n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store->GetInt(keys[n % keys.size()]));
    ++n;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetInt_Sqlite)->UseRealTime();

}  // namespace
