// Costs of pointer routing and input reads as the UI grows.
#include <benchmark/benchmark.h>

#include "platform/ui/ui.h"
#include "tests/support/headless.h"

namespace {

using namespace gp;

// A menu-like canvas: `n` buttons with icons in a grid of panels, plus a hidden popup.
struct Menu {
  // Buttons are laid out 32 to a row and parented 16 to a panel. For n = 1024 the last one has j =
  // 1023, column 31 and row 31, which places it at x = 40 + 31 * 58 = 1838 and y = 40 + 31 * 30 =
  // 970.
  explicit Menu(int n) {
    ui = &h.engine().GetSystem<UISystem>();
    input = &h.engine().GetSystem<Input>();
    GameObject* canvas = h.engine().CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    const int perPanel = 16;
    for (int i = 0; i < n; i += perPanel) {
      GameObject* panel = h.engine().CreateObject("Panel", canvas);
      panel->AddComponent<RectTransform>()->Stretch();
      for (int j = i; j < std::min(n, i + perPanel); ++j) {
        GameObject* b = h.engine().CreateObject("Button", panel);
        const float x = 40.f + static_cast<float>(j % 32) * 58.f;
        const float y = 40.f + static_cast<float>(j / 32) * 30.f;
        b->AddComponent<RectTransform>()->Place({0, 0}, {x, y}, {50, 25});
        b->AddComponent<Image>();
        // The listener holds this, so a Menu must stay where it was constructed. All buttons share
        // the one counter.
        b->AddComponent<Button>()->AddListener([this] { ++clicks; });
        GameObject* icon = h.engine().CreateObject("Icon", b);
        icon->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {20, 20});
        icon->AddComponent<Image>();
        last = b;
      }
    }
    GameObject* popup = h.engine().CreateObject("Popup", canvas, false);
    popup->AddComponent<RectTransform>()->Stretch();
    popup->AddComponent<Image>();
    // A frame is run here so that first-frame work stays out of the timed loops.
    h.StepFrames(1);
  }
  test::Headless h;
  // Both pointers lead into the engine inside h and are valid only as long as it lives.
  UISystem* ui;
  Input* input;
  GameObject* last = nullptr;
  int clicks = 0;
};

void BM_RaycastTopmost(benchmark::State& state) {
  Menu m(static_cast<int>(state.range(0)));
  // The centre of the last button also lies inside its 20 by 20 icon, so the ray meets a child on
  // top of the button.
  const Vec2 p = CanvasRectOf(*m.last).value().Center();
  for (auto _ : state) benchmark::DoNotOptimize(m.ui->Raycast(p));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RaycastTopmost)->RangeMultiplier(4)->Range(16, 1024)->Complexity();

// Over empty space every widget is visited: the worst case.
void BM_RaycastMiss(benchmark::State& state) {
  Menu m(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(m.ui->Raycast({1900, 1060}));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RaycastMiss)->RangeMultiplier(4)->Range(16, 1024)->Complexity();

void BM_TapFrame(benchmark::State& state) {
  Menu m(static_cast<int>(state.range(0)));
  const Vec2 p = CanvasRectOf(*m.last).value().Center();
  for (auto _ : state) {
    // Down and Up are queued before the same frame, so one iteration is one complete tap.
    m.input->PushPointer(PointerPhase::Down, p);
    m.input->PushPointer(PointerPhase::Up, p);
    m.h.engine().Frame(1.0 / 60.0);
  }
  // One click per iteration is expected. The shared counter shows that a tap reached some button,
  // not which one.
  if (m.clicks != static_cast<int>(state.iterations())) state.SkipWithError("taps were lost");
}
BENCHMARK(BM_TapFrame)->Arg(64)->Arg(1024);

void BM_IdleFrame(benchmark::State& state) {
  Menu m(static_cast<int>(state.range(0)));
  for (auto _ : state) m.h.engine().Frame(1.0 / 60.0);
}
BENCHMARK(BM_IdleFrame)->Arg(64)->Arg(1024);

void BM_CanvasRectOfDeep(benchmark::State& state) {
  test::Headless h;
  GameObject* o = h.engine().CreateObject("Canvas");
  o->AddComponent<Canvas>();
  // Builds a single chain of nested stretched rects and keeps the deepest, whose rect depends on
  // the ancestors above it; the argument is the depth.
  for (int i = 0; i < state.range(0); ++i) {
    o = h.engine().CreateObject("Level", o);
    o->AddComponent<RectTransform>()->Stretch(2, 2, 2, 2);
  }
  for (auto _ : state) benchmark::DoNotOptimize(CanvasRectOf(*o));
}
BENCHMARK(BM_CanvasRectOfDeep)->Arg(4)->Arg(16);

void BM_KeyReads(benchmark::State& state) {
  test::Headless h;
  Input& in = h.engine().GetSystem<Input>();
  in.SetKey("j", true);
  // The key press is taken in by one frame, and no further frame runs in the loop, so the reads
  // see unchanged input. The reported time covers four reads.
  h.StepFrames(1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(in.GetButtonDown("Punch"));
    benchmark::DoNotOptimize(in.GetKeyDown("escape"));
    benchmark::DoNotOptimize(in.GetAxis("Horizontal"));
    benchmark::DoNotOptimize(in.GetAxis("Vertical"));
  }
}
BENCHMARK(BM_KeyReads);

}  // namespace
