// The benchmark program's main: Google Benchmark's own run, then one table of
// every paired ratio, so that `make bench` ends with the numbers that matter.
#include "Paired.h"

#include <cstdio>

namespace tp::bench {

namespace {
// Built on first use, so the list exists before any caller touches it; it keeps first-report
// order.
std::vector<Row>& Rows() {
  static std::vector<Row> rows;
  return rows;
}

std::string Time(double seconds) {
  char text[32];
  // Median gives 0 when it had no samples, hence the dash. Otherwise 0.0004 s prints as "400.00
  // us" and 0.0025 s as "2.500 ms".
  if (seconds <= 0)
    std::snprintf(text, sizeof text, "-");
  else if (seconds < 1e-3)
    std::snprintf(text, sizeof text, "%.2f us", seconds * 1e6);
  else
    std::snprintf(text, sizeof text, "%.3f ms", seconds * 1e3);
  return text;
}
}  // namespace

void Report(Row row) {
  for (Row& r : Rows())
    if (r.benchmark == row.benchmark && r.sizes == row.sizes) {
      // Overwriting in place keeps the row's position, and the last run's figures win.
      r = std::move(row);
      return;
    }
  Rows().push_back(std::move(row));
}

void PrintTable() {
  std::printf("\n%-27s %-36s %12s %12s %8s %10s %5s\n", "benchmark", "sizes", "engine", "baseline", "ratio", "target",
              "met?");
  std::printf("%s\n", std::string(117, '-').c_str());
  for (const Row& r : Rows()) {
    // A note wins over any figures the row also carries, such as a frame row whose two sides did
    // different work.
    if (!r.note.empty()) {
      std::printf("%-27s %-36s not measured: %s\n", r.benchmark.c_str(), r.sizes.c_str(), r.note.c_str());
      continue;
    }
    char ratio[16] = "-";
    // Rows with an absolute time target leave ratio at 0 and keep the dash.
    if (r.ratio > 0) std::snprintf(ratio, sizeof ratio, "%.2fx", r.ratio);
    std::printf("%-27s %-36s %12s %12s %8s %10s %5s\n", r.benchmark.c_str(), r.sizes.c_str(), Time(r.engine).c_str(),
                Time(r.baseline).c_str(), ratio, r.target.empty() ? "-" : r.target.c_str(),
                r.target.empty() ? "" : (r.met ? "yes" : "NO"));
  }
}

}  // namespace tp::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Initialize has already removed the flags it knows from argv, so anything left is an error.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  tp::bench::PrintTable();
  // A missed target shows only as "NO" in the table; the exit code stays 0.
  return 0;
}
