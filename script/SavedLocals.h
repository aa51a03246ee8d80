#pragma once
// The values of a running routine's locals kept across a call that
// re-enters it (TfsSavedLocals), and the small buffer of values a call keeps
// its arguments and saved locals in (TfsValueBuffer). Used by the calls of
// script routines (designators, fsCallRoutine).
//
//   const TfsSavedLocals saved(Proc);  // saves when Proc is running
//   ... assign the arguments, run Proc ...
//   // the caller's locals are back when saved goes

#include "script/Routines.h"
#include "script/Script.h"

#include <cstring>
#include <optional>

// A few values kept in place, more on the heap: the argument and saved-local
// buffers of a call (no element is made before it is stored).
class TfsValueBuffer {
 public:
  TfsValueBuffer() = default;
  ~TfsValueBuffer() {
    for (int i = 0; i < FCount; ++i) FData[i].~Variant();
    if (FData != Inline()) ::operator delete(FData);
  }
  TfsValueBuffer(const TfsValueBuffer&) = delete;
  TfsValueBuffer& operator=(const TfsValueBuffer&) = delete;

  // Room for Count values; call once, before the first Append.
  void Reserve(int Count) {
    if (Count > kInline) FData = static_cast<Variant*>(::operator new(sizeof(Variant) * size_t(Count)));
  }
  // Copies V in (field by field for a plain value).
  void Append(const Variant& V) { new (&FData[FCount++]) Variant(V); }
  // Copies in the values Values[0..Count-1] point to.
  void AppendFrom(Variant* const* Values, int Count) {
    Variant* out = FData + FCount;
    for (int k = 0; k < Count; ++k, ++out) {
      new (out) Variant(*Values[k]);
      ++FCount;  // counted once made: an error in a later copy frees it
    }
  }
  int Count() const { return FCount; }
  Variant& operator[](int Index) { return FData[Index]; }
  // Moves the first Count values back into the places Targets point to
  // (each place's own value freed first) and frees the rest: the buffer is
  // then empty. A value is moved as its bytes (nothing it holds is copied).
  void MoveBackTo(Variant* const* Targets, int Count) noexcept {
    for (int k = 0; k < Count; ++k) {
      Variant* t = Targets[k];
      t->~Variant();
      std::memcpy(static_cast<void*>(t), static_cast<const void*>(&FData[k]), sizeof(Variant));
    }
    for (int i = Count; i < FCount; ++i) FData[i].~Variant();
    FCount = 0;
  }

 private:
  static constexpr int kInline = 6;
  Variant* Inline() { return reinterpret_cast<Variant*>(FInline); }
  alignas(Variant) unsigned char FInline[kInline * sizeof(Variant)];
  Variant* FData = Inline();
  int FCount = 0;
};

// The values of a running routine's locals and parameters (the variables
// and parameters of its local program, by position), saved before a call
// re-enters the routine and put back afterwards, also when an error leaves.
class TfsSavedLocals {
 public:
  TfsSavedLocals() = default;
  // Saves when Proc is executing; otherwise keeps nothing.
  explicit TfsSavedLocals(TfsProcVariable* Proc) {
    if (Proc && Proc->Executing()) Save(Proc);
  }
  ~TfsSavedLocals() {
    if (FSmall)
      RestoreSmall();
    else if (FProc)
      Restore();
  }
  TfsSavedLocals(const TfsSavedLocals&) = delete;
  TfsSavedLocals& operator=(const TfsSavedLocals&) = delete;

 private:
  // The values are copied out (the re-entering call starts from them, as a
  // routine's locals keep their values between calls) and moved back.
  void Save(TfsProcVariable* Proc) {
    if (Proc->FFrameItems != Proc->FProg->Count()) FindFrame(Proc);
    if (Proc->FFrameSmall && SaveSmall(Proc)) return;
    FProc = Proc;
    const int plain = Proc->FFramePlain;
    const int texts = Proc->FFrameTexts;
    FValues.emplace();
    FValues->Reserve(plain + texts);
    FValues->AppendFrom(Proc->FFrameValues.data(), plain);
    FPlainCount = plain;
    if (texts > 0) SaveTexts();
  }
  // The texts are copied back, the plain values moved (the saved ones are
  // not needed any more).
  void Restore() {
    if (FValues->Count() > FPlainCount) RestoreTexts();
    FValues->MoveBackTo(FProc->FFrameValues.data(), FPlainCount);
  }
  // A small frame of plain values (no text, no array: nothing shared) is
  // kept as the values' bytes, without the buffer's bookkeeping, in loops
  // of a count known to the compiler; false when a value is not plain.
  bool SaveSmall(TfsProcVariable* Proc) {
    Variant* const* values = Proc->FFrameValues.data();
    const int n = Proc->FFramePlain;
    bool saved = true;
    switch (n) {
      case 1: saved = SaveBytes<1>(values); break;
      case 2: saved = SaveBytes<2>(values); break;
      case 3: saved = SaveBytes<3>(values); break;
      case 4: saved = SaveBytes<4>(values); break;
      default: break;
    }
    if (!saved) return false;
    FSmall = Proc;
    FSmallCount = n;  // the frame may grow during the call: its first n are saved
    return true;
  }
  void RestoreSmall() noexcept {
    Variant* const* values = FSmall->FFrameValues.data();
    switch (FSmallCount) {
      case 1: RestoreBytes<1>(values); break;
      case 2: RestoreBytes<2>(values); break;
      case 3: RestoreBytes<3>(values); break;
      case 4: RestoreBytes<4>(values); break;
      default: break;
    }
  }
  template <int N>
  bool SaveBytes(Variant* const* Values) {
    static_assert(N <= TfsProcVariable::kSmallFrame);
    for (int k = 0; k < N; ++k)
      if (!Values[k]->IsPlain()) return false;
    for (int k = 0; k < N; ++k) std::memcpy(static_cast<void*>(&FBytes[k]), Values[k], sizeof(Variant));
    return true;
  }
  template <int N>
  void RestoreBytes(Variant* const* Values) noexcept {
    for (int k = 0; k < N; ++k) {
      Values[k]->~Variant();
      std::memcpy(static_cast<void*>(Values[k]), &FBytes[k], sizeof(Variant));
    }
  }
  static void FindFrame(TfsProcVariable* Proc);
  void SaveTexts();
  void RestoreTexts();

  TfsProcVariable* FProc = nullptr;
  TfsProcVariable* FSmall = nullptr;  // the routine of a small frame's values
  struct alignas(Variant) TBytes {
    unsigned char B[sizeof(Variant)];
  };
  TBytes FBytes[TfsProcVariable::kSmallFrame];
  int FSmallCount = 0;
  // The plain values, then the texts (made only for a frame not small).
  std::optional<TfsValueBuffer> FValues;
  int FPlainCount = 0;
};
