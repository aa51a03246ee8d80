/*
 * Gives the control library a memory stream that grows in coarse steps, and thin calls onto the
 * text, string, variant and window functions of the layer below. A write past the capacity goes
 * through SetCapacity, where Realloc rounds the wanted size before the block is reserved; the
 * inherited Write then does the copying. The free functions keep no state between calls.
 */
#include "controls/LibraryBase.h"

#include "controls/ControlsConsts.h"
#include "platform/rtl/StrUtils.h"

#include <new>

Int64 TMemoryStreamEh::Realloc(Int64 NewCapacity) {
  const Int64 step = Int64(FHalfMemoryDelta) * 2;
  // With the default half step of 4096 the step is 8192, and 10000 becomes (10000 + 8191) & ~8191
  // = 16384. The mask works only for a power of two.
  if (NewCapacity > 0 && NewCapacity != Int64(FData.size()) && step > 0)
    NewCapacity = (NewCapacity + step - 1) & ~(step - 1);
  return NewCapacity;
}

void TMemoryStreamEh::SetCapacity(Int64 NewCapacity) {
  const Int64 cap = Realloc(NewCapacity);
  if (cap == FCapacity) return;
  if (cap == 0) {
    FData = QByteArray();
    FCapacity = 0;
    return;
  }
  try {
    if (cap > Int64(std::numeric_limits<qsizetype>::max()) / 2) throw std::bad_alloc();
    FData.reserve(qsizetype(cap));
  } catch (const std::bad_alloc&) {
    RaiseMsg<EStreamError>(SMemoryStreamOutOfMemory);
  }
  // Reached only once the reservation has succeeded, so a failure leaves the recorded capacity as
  // it was.
  FCapacity = cap;
}

void TMemoryStreamEh::SetSize(Int64 NewSize) {
  if (NewSize < 0) NewSize = 0;
  SetCapacity(NewSize);
  TMemoryStream::SetSize(NewSize);
}

Int64 TMemoryStreamEh::Write(const void* Buffer, Int64 Count) {
  if (Count <= 0) return 0;
  const Int64 end = FPosition + Count;
  if (end > FCapacity) SetCapacity(end);
  return TMemoryStream::Write(Buffer, Count);
}

int DrawTextEh(HDC DC, const String& Text, int Count, TRect& R, unsigned Format) {
  return DrawText(DC, Text, Count, R, Format);
}

int WindowsDrawTextEx(HDC DC, const String& Text, int Count, TRect& R, unsigned Format, const DRAWTEXTPARAMS& Params) {
  DRAWTEXTPARAMS local = Params;
  return DrawTextEx(DC, Text, Count, R, Format, &local);
}

bool WindowsExtTextOut(HDC DC, int X, int Y, unsigned Options, const TRect& R, const String& Text) {
  return ExtTextOut(DC, X, Y, Options, &R, Text);
}

int GetFontSize(TFont* Font, TCanvas*) { return Font ? Font->Size() : 0; }

String NlsUpperCase(const String& S) { return AnsiUpperCase(S); }
String NlsLowerCase(const String& S) { return AnsiLowerCase(S); }
int NlsCompareStr(const String& S1, const String& S2) { return AnsiCompareStr(S1, S2); }
int NlsCompareText(const String& S1, const String& S2) { return AnsiCompareText(S1, S2); }

bool CharInSetEh(QChar C, const QByteArray& CharSet) {
  // Without this test the cast would drop the high byte, and U+0141 would match 'A' (0x41).
  if (C.unicode() > 255) return false;
  return CharSet.contains(char(C.unicode()));
}

TPoint SmallPointToPointEh(uint32_t SmallPoint) {
  // The casts restore the sign of each half: 0xFFFF0005 gives X = 5 and Y = -1.
  return TPoint(int16_t(SmallPoint & 0xFFFF), int16_t(SmallPoint >> 16));
}

void VarArrayRedimEh(Variant& A, int HighBound) { VarArrayRedim(A, HighBound); }

TPoint SafeGetMouseCursorPos() {
  TPoint p;
  if (!GetCursorPos(p)) return TPoint(0, 0);
  return p;
}

bool WindowsInvalidateRect(HWND Wnd, const TRect& R, bool Erase) { return InvalidateRect(Wnd, &R, Erase); }

bool WindowsValidateRect(HWND Wnd, const TRect& R) { return ValidateRect(Wnd, &R); }

void MessageSendGetSel(HWND Wnd, int& SelStart, int& SelEnd) {
  DWORD start = 0, end = 0;
  // EM_GETSEL stores the bounds through both pointers; the zeros stand if nothing is written.
  SendMessage(Wnd, EM_GETSEL, WPARAM(&start), LPARAM(&end));
  SelStart = int(start);
  SelEnd = int(end);
}

RTL_CLASS_IMPL(TMemoryStreamEh)
