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
    if (FProc) Restore();
  }
  TfsSavedLocals(const TfsSavedLocals&) = delete;
  TfsSavedLocals& operator=(const TfsSavedLocals&) = delete;

 private:
  // The values are copied out (the re-entering call starts from them, as a
  // routine's locals keep their values between calls) and moved back.
  void Save(TfsProcVariable* Proc) {
    FProc = Proc;
    if (Proc->FFrameItems != Proc->FProg->Count()) FindFrame(Proc);
    const int plain = Proc->FFramePlain;
    const int texts = Proc->FFrameTexts;
    FValues.Reserve(plain + texts);
    FValues.AppendFrom(Proc->FFrameValues.data(), plain);
    FPlainCount = plain;
    if (texts > 0) SaveTexts();
  }
  // The texts are copied back, the plain values moved (the saved ones are
  // not needed any more).
  void Restore() {
    if (FValues.Count() > FPlainCount) RestoreTexts();
    FValues.MoveBackTo(FProc->FFrameValues.data(), FPlainCount);
  }
  static void FindFrame(TfsProcVariable* Proc);
  void SaveTexts();
  void RestoreTexts();

  TfsProcVariable* FProc = nullptr;
  TfsValueBuffer FValues;  // the plain values, then the texts
  int FPlainCount = 0;
};
