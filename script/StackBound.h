#pragma once
// The machine stack a script runs on. A script's routine calls nest on the
// thread's stack, and so do the expressions of a call's arguments, of an
// index and of a set (a host function called with an argument that calls
// another, ...): each of these steps checks that more than the reserve is
// left of the stack, and raises EfsError "Stack overflow" otherwise, which
// the script's try statements catch like any other error. The bound is what
// the thread's stack truly holds (a thread of a small stack stops sooner),
// not a count of calls: a call nested in deep expressions takes many times
// the stack of a plain one.
//
//   fsCheckStack();   // before a step that may nest further
//
// Between two checks a script goes at most one expression tree deeper
// (fsMaxExpressionDepth levels) and through one host function; the reserve
// holds that, the raising of the error and the host's own work.

#include <cstddef>
#include <cstdint>

// The stack a check keeps free below it. The sanitizers' frames are several
// times larger than the plain build's.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t fsStackReserve = std::size_t(3) << 20;
#else
constexpr std::size_t fsStackReserve = std::size_t(1) << 20;
#endif
// A thread's stack is taken for at most this much (a stack without a limit
// reports the whole address space below it); the reserve is at most a
// quarter of what is taken.
constexpr std::size_t fsMaxScriptStack = std::size_t(256) << 20;

// The lowest stack address this thread's scripts may reach before a check
// refuses to go deeper; the largest address until the first check has
// found the thread's stack.
[[gnu::tls_model("initial-exec")]] inline thread_local constinit std::uintptr_t tfsStackFloor = UINTPTR_MAX;

// The first check on a thread finds its stack; a later one that gets here
// raises "Stack overflow".
[[gnu::cold, gnu::noinline]] void fsStackCheckFailed(std::uintptr_t Here);

// The stack pointer of the calling frame.
[[gnu::always_inline]] inline std::uintptr_t fsStackHere() {
#if defined(__x86_64__)
  std::uintptr_t sp;
  asm volatile("mov %%rsp, %0" : "=r"(sp));
  return sp;
#else
  return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
#endif
}

// Raises "Stack overflow" when no more than the reserve is left below here.
[[gnu::always_inline]] inline void fsCheckStack() {
  const std::uintptr_t here = fsStackHere();
  if (here < tfsStackFloor) [[unlikely]]
    fsStackCheckFailed(here);
}

// The bytes of this thread's stack between here and the lowest address a
// check lets a script reach (0 when none is left); for tests and tools.
std::size_t fsStackLeft();
