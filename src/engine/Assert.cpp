#include "engine/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace tp::detail {

void AssertFailed(const char* condition, const char* why, const char* file, int line) {
  // Straight to stderr: the logger may be what is broken, and this must show.
  std::fprintf(stderr, "%s:%d: engine invariant broken: %s: %s\n", file, line, condition, why);
  std::fflush(stderr);
  std::abort();
}

bool EngineAssertsOn() { return TP_ASSERTS_ON != 0; }

}  // namespace tp::detail
