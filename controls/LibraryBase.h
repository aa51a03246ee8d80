#pragma once
// The lowest layer of the control library: a memory stream with a coarse
// growth step and the thin helpers through which the library reaches text
// drawing, string comparison and rectangles.

#include "platform/rtl/Property.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

// A memory stream whose block grows in steps of 2 * HalfMemoryDelta() bytes
// (a power of two). A size set to exactly the current size is not rounded.
class TMemoryStreamEh : public TMemoryStream {
  RTL_CLASS(TMemoryStreamEh, TMemoryStream)
 public:
  TMemoryStreamEh() = default;

  Int64 Write(const void* Buffer, Int64 Count) override;
  void SetSize(Int64 NewSize) override;
  // Bytes held by the block.
  Int64 Capacity() const { return FCapacity; }
  // Sets the block size; raises EStreamError "Out of memory while expanding
  // memory stream" when it cannot be had, keeping the old block.
  void SetCapacity(Int64 NewCapacity);

  // Half the growth step; must keep the step a power of two.
  RTL_PUBLIC_PROPERTY(Integer, HalfMemoryDelta, 4096, )

 protected:
  // Decides the block size for a wanted capacity (the growth rule).
  virtual Int64 Realloc(Int64 NewCapacity);

 private:
  Int64 FCapacity = 0;
};

int DrawTextEh(HDC DC, const String& Text, int Count, TRect& R, unsigned Format);
int WindowsDrawTextEx(HDC DC, const String& Text, int Count, TRect& R, unsigned Format, const DRAWTEXTPARAMS& Params);
bool WindowsExtTextOut(HDC DC, int X, int Y, unsigned Options, const TRect& R, const String& Text);

// The font's size in points; the canvas is not used.
int GetFontSize(TFont* Font, TCanvas* Canvas = nullptr);

String NlsUpperCase(const String& S);
String NlsLowerCase(const String& S);
int NlsCompareStr(const String& S1, const String& S2);
int NlsCompareText(const String& S1, const String& S2);
// Membership of a character in a set of byte characters; a character above
// 255 is never a member.
bool CharInSetEh(QChar C, const QByteArray& CharSet);

// The point of two signed 16-bit halves.
TPoint SmallPointToPointEh(uint32_t SmallPoint);
// Object references are pointer-wide.
inline intptr_t ObjectToIntPtr(const void* Obj) { return reinterpret_cast<intptr_t>(Obj); }
void VarArrayRedimEh(Variant& A, int HighBound);

// The cursor position on the screen, (0, 0) when the system cannot tell.
TPoint SafeGetMouseCursorPos();
bool WindowsInvalidateRect(HWND Wnd, const TRect& R, bool Erase);
// A pending update cannot be cancelled on this platform: nothing happens.
bool WindowsValidateRect(HWND Wnd, const TRect& R);
// The selection of an edit window.
void MessageSendGetSel(HWND Wnd, int& SelStart, int& SelEnd);
inline uint32_t SmallPointToInteger(TPoint P) { return uint32_t(uint16_t(P.X)) | (uint32_t(uint16_t(P.Y)) << 16); }
inline TPoint LongintToSmallPoint(int32_t Value) { return SmallPointToPointEh(uint32_t(Value)); }

inline TRect EmptyRect() { return TRect(0, 0, 0, 0); }
// True unless Left < Right and Top < Bottom.
inline bool IsRectEmptyEh(const TRect& R) { return !(R.Left < R.Right && R.Top < R.Bottom); }
