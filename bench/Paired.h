// Paired measurements: the engine's side and its baseline run alternately in
// one loop, each timed apart, and what counts is the median over the rounds of
// the ratio engine/baseline. The machine is shared and noisy; two sides timed
// within microseconds of each other see the same noise, where two benchmarks
// run a second apart do not.
//
// One benchmark iteration is one round: `engine` then `baseline` (the order
// swaps every round, so neither side always runs on a warm cache), each
// called `calls` times. Each paired benchmark adds one row to the table that
// main() prints after every benchmark has run (Paired.cpp).
#pragma once

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tp::bench {

enum class Clock {
  kWall,  // where I/O (fsync) is the cost
  kCpu,   // process CPU time: what a load costs the machine, whatever else runs
};

inline double Now(Clock clock) {
  timespec t{};
  clock_gettime(clock == Clock::kWall ? CLOCK_MONOTONIC : CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  const size_t mid = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + static_cast<long>(mid), values.end());
  double m = values[mid];
  if (values.size() % 2 == 0) m = (m + *std::max_element(values.begin(), values.begin() + static_cast<long>(mid))) / 2;
  return m;
}

// One row of the final table. `engine` and `baseline` are median seconds per
// call; `limit` is the target ratio (or time, see `absolute`), 0 for none.
struct Row {
  std::string benchmark, sizes;
  double engine = 0, baseline = 0, ratio = 0;
  double limit = 0;
  bool absolute = false;  // the target is on `engine` in seconds, not on the ratio
  std::string target;     // as printed
  bool met = false;
  std::string note;  // an error: the row was not measured
};

// Adds or replaces (Google Benchmark runs a function more than once) a row.
void Report(Row row);
// The table, in the order the rows were first reported.
void PrintTable();

struct PairedTimes {
  double engine = 0, baseline = 0, ratio = 0;  // medians: seconds per call, engine/baseline
  int rounds = 0;
};

// Runs the rounds of `state`; see the top of the file. `between` runs after
// each round, untimed (resets that neither side should pay for).
template <class Engine, class Baseline, class Between>
PairedTimes RunPaired(benchmark::State& state, Clock clock, int calls, Engine&& engine, Baseline&& baseline,
                      Between&& between) {
  std::vector<double> engineTimes, baselineTimes, ratios;
  bool engineFirst = true;
  for (auto _ : state) {
    double e = 0, b = 0;
    auto timeEngine = [&] {
      const double t0 = Now(clock);
      for (int i = 0; i < calls; ++i) engine();
      e = Now(clock) - t0;
    };
    auto timeBaseline = [&] {
      const double t0 = Now(clock);
      for (int i = 0; i < calls; ++i) baseline();
      b = Now(clock) - t0;
    };
    if (engineFirst) {
      timeEngine();
      timeBaseline();
    } else {
      timeBaseline();
      timeEngine();
    }
    engineFirst = !engineFirst;
    state.PauseTiming();
    between();
    state.ResumeTiming();
    engineTimes.push_back(e / calls);
    baselineTimes.push_back(b / calls);
    if (b > 0) ratios.push_back(e / b);
  }
  PairedTimes out;
  out.engine = Median(engineTimes);
  out.baseline = Median(baselineTimes);
  out.ratio = Median(ratios);
  out.rounds = static_cast<int>(ratios.size());
  state.counters["engine_us"] = out.engine * 1e6;
  state.counters["baseline_us"] = out.baseline * 1e6;
  state.counters["ratio"] = out.ratio;
  return out;
}

template <class Engine, class Baseline>
PairedTimes RunPaired(benchmark::State& state, Clock clock, int calls, Engine&& engine, Baseline&& baseline) {
  return RunPaired(state, clock, calls, engine, baseline, [] {});
}

// A row for a ratio target ("<= 1.5x").
inline Row RatioRow(std::string benchmark, std::string sizes, const PairedTimes& t, double limit) {
  Row row;
  row.benchmark = std::move(benchmark);
  row.sizes = std::move(sizes);
  row.engine = t.engine;
  row.baseline = t.baseline;
  row.ratio = t.ratio;
  row.limit = limit;
  if (limit > 0) {
    char text[32];
    std::snprintf(text, sizeof text, "<= %.2gx", limit);
    row.target = text;
    row.met = t.rounds > 0 && t.ratio <= limit;
  }
  return row;
}

}  // namespace tp::bench
