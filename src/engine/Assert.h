// Checks of the engine's own invariants, on in Debug builds (the sanitizer
// build is one) and compiled out otherwise, as Box2D's b2Assert. Use them
// where a broken invariant would otherwise corrupt state silently (a slot
// handed out twice, a list shrunk under its iteration), not for bad input:
// data and API misuse that a caller can recover from are logged instead.
//
// A failed check prints "engine invariant broken: <condition>: <why>" with
// the file and line on stderr and aborts.
#pragma once

#if !defined(NDEBUG) || defined(TP_FORCE_ASSERTS)
#define TP_ASSERTS_ON 1
#define TP_ASSERT(condition, why) \
  ((condition) ? static_cast<void>(0) : ::tp::detail::AssertFailed(#condition, why, __FILE__, __LINE__))
#else
#define TP_ASSERTS_ON 0
// Not evaluated; sizeof keeps the expression compiling and its names used.
#define TP_ASSERT(condition, why) static_cast<void>(sizeof((condition) ? 1 : 0))
#endif

namespace tp::detail {
[[noreturn]] void AssertFailed(const char* condition, const char* why, const char* file, int line);
// Whether the engine library itself was built with its checks on.
bool EngineAssertsOn();
}  // namespace tp::detail
