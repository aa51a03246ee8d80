#pragma once
// Scope guards: the second half of a paired call runs when the scope ends,
// however it ends. Write the pair once, where it starts:
//
//   TUpdateLock lock(List);                 // List->BeginUpdate() ... EndUpdate()
//   TControlsDisabled quiet(DataSet);       // DisableControls() ... EnableControls()
//   TPaintLock paint(Grid);                 // LockPaint() ... UnlockPaint()
//   TValueRestorer keep(FormatSettings.DecimalSeparator, QLatin1Char('.'));
//   auto done = ScopeExit([&] { FUpdating = false; });
//
// instead of repeating the undo in a catch block that rethrows.
//
// The undo may raise (EndUpdate notifies, and a listener may fail). On a
// normal exit its exception goes on to the caller, as the code after a
// try/catch would have let it. While another exception is already unwinding
// the stack, an exception of the undo is dropped: the first error is the one
// the user must see, and a second one would end the program.

#include <exception>
#include <type_traits>
#include <utility>

// Runs a callable when the scope ends (unless released).
template <typename F>
class TScopeExit {
 public:
  explicit TScopeExit(F Fn) : FFn(std::move(Fn)), FUncaught(std::uncaught_exceptions()) {}
  TScopeExit(TScopeExit&& Other) noexcept(std::is_nothrow_move_constructible_v<F>)
      : FFn(std::move(Other.FFn)), FUncaught(Other.FUncaught), FActive(std::exchange(Other.FActive, false)) {}
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;
  TScopeExit& operator=(TScopeExit&&) = delete;

  ~TScopeExit() noexcept(false) {
    if (!FActive) return;
    if (std::uncaught_exceptions() > FUncaught) {
      try {
        FFn();
      } catch (...) {  // see the header: the unwinding error wins
      }
    } else {
      FFn();
    }
  }

  // The scope's end will do nothing.
  void Release() { FActive = false; }

 private:
  F FFn;
  int FUncaught;
  bool FActive = true;
};

template <typename F>
[[nodiscard]] TScopeExit<F> ScopeExit(F Fn) {
  return TScopeExit<F>(std::move(Fn));
}

// A paired call on an object: Begin at construction, End at the scope's end.
// A nullptr object makes the guard do nothing.
template <typename T, void (*Begin)(T*), void (*End)(T*)>
class TPairedCall {
 public:
  explicit TPairedCall(T* Obj) : FObj(Obj), FUncaught(std::uncaught_exceptions()) {
    if (FObj) Begin(FObj);
  }
  TPairedCall(const TPairedCall&) = delete;
  TPairedCall& operator=(const TPairedCall&) = delete;
  ~TPairedCall() noexcept(false) {
    if (!FObj) return;
    if (std::uncaught_exceptions() > FUncaught) {
      try {
        End(FObj);
      } catch (...) {  // see the header: the unwinding error wins
      }
    } else {
      End(FObj);
    }
  }

 private:
  T* FObj;
  int FUncaught;
};

// RTL_PAIRED_GUARD(Guard, Begin, End) declares the guard class template
// Guard<T> over TPairedCall: Obj->Begin() when it is made, Obj->End() when
// its scope ends; the object's type is deduced (`Guard name(Obj);`). A new
// paired call gets its guard here, with one line.
#define RTL_PAIRED_GUARD(Guard, Begin, End)                                                   \
  namespace RtlPairs {                                                                        \
  template <typename T>                                                                       \
  void Guard##Begin(T* O) {                                                                   \
    O->Begin();                                                                               \
  }                                                                                           \
  template <typename T>                                                                       \
  void Guard##End(T* O) {                                                                     \
    O->End();                                                                                 \
  }                                                                                           \
  }                                                                                           \
  template <typename T>                                                                       \
  class Guard : public TPairedCall<T, &RtlPairs::Guard##Begin<T>, &RtlPairs::Guard##End<T>> { \
    using TPairedCall<T, &RtlPairs::Guard##Begin<T>, &RtlPairs::Guard##End<T>>::TPairedCall;  \
  };                                                                                          \
  template <typename T>                                                                       \
  Guard(T*) -> Guard<T>;

// BeginUpdate / EndUpdate (string lists, collections, grids, menus, ...).
RTL_PAIRED_GUARD(TUpdateLock, BeginUpdate, EndUpdate)
// DisableControls / EnableControls of a dataset.
RTL_PAIRED_GUARD(TControlsDisabled, DisableControls, EnableControls)
// LockPaint / UnlockPaint of a control that paints itself.
RTL_PAIRED_GUARD(TPaintLock, LockPaint, UnlockPaint)
// DisableAlign / EnableAlign of a windowed control.
RTL_PAIRED_GUARD(TAlignDisabled, DisableAlign, EnableAlign)

// A setting changed for the length of a scope: saves the variable's value,
// optionally sets a new one, and puts the saved value back at the end.
template <typename T>
class TValueRestorer {
 public:
  explicit TValueRestorer(T& Ref) : FRef(Ref), FSaved(Ref) {}
  TValueRestorer(T& Ref, T NewValue) : FRef(Ref), FSaved(Ref) { FRef = std::move(NewValue); }
  TValueRestorer(const TValueRestorer&) = delete;
  TValueRestorer& operator=(const TValueRestorer&) = delete;
  ~TValueRestorer() { FRef = std::move(FSaved); }

  const T& Saved() const { return FSaved; }

 private:
  T& FRef;
  T FSaved;
};
template <typename T, typename V>
TValueRestorer(T&, V) -> TValueRestorer<T>;
