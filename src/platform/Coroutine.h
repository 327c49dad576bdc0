// The coroutine types the routines are built on, from <coroutine> where the
// standard library has it, from <experimental/coroutine> where it has only
// that (the libc++ of the browser build's toolchain); the compiler finds the
// coroutine machinery in the namespace of whichever header it is.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace tp::co {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
}  // namespace tp::co
#else
#include <experimental/coroutine>
namespace tp::co {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
}  // namespace tp::co
#endif
