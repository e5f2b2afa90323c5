// Composed functions: a function mapped n times with fmap (a shared chain of boxed steps) side
// by side with what a user would otherwise write, a closure around a closure per layer (moved,
// not copied, so building it is linear too). Building is timed apart from running; the
// nested closures recurse per layer when run and dropped, so n stays where that is safe.
// Read the results as ratios within one run.
#include <benchmark/benchmark.h>

#include <functional>
#include <utility>

#include "Platform/Functor/Function.hpp"

namespace {
using IntFn = std::function<int(int)>;

IntFn chained(int n) {
  IntFn f = [](int x) { return x; };
  for (int i = 0; i < n; ++i) f = platform::fmap([](int x) { return x + 1; }, std::move(f));
  return f;
}
IntFn nested(int n) {
  IntFn f = [](int x) { return x; };
  for (int i = 0; i < n; ++i) f = [g = std::move(f)](int x) { return g(x) + 1; };
  return f;
}

template <IntFn (*Build)(int)>
void BM_Build(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    IntFn f = Build(n);
    benchmark::DoNotOptimize(f);
    state.PauseTiming();
    f = IntFn();  // dropping is not part of the build
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
template <IntFn (*Build)(int)>
void BM_Run(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const IntFn f = Build(n);
  int x = 0;
  for (auto _ : state) benchmark::DoNotOptimize(x = f(x & 1023));
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Build<chained>)->Arg(4)->Arg(64)->Arg(4096);
BENCHMARK(BM_Build<nested>)->Arg(4)->Arg(64)->Arg(4096);
BENCHMARK(BM_Run<chained>)->Arg(1)->Arg(4)->Arg(64)->Arg(4096);
BENCHMARK(BM_Run<nested>)->Arg(1)->Arg(4)->Arg(64)->Arg(4096);
}  // namespace
