/*
 * Declares free functions that draw, clip and measure on a canvas, with the flag words that steer
 * them. Text flags go to DrawText and DrawTextEx, edge and side flags go together to DrawEdge, and
 * a type with a state goes to DrawFrameControl, which builds its borders from DrawEdge. The HDC
 * functions answer a null DC with 0, false or clNone instead of drawing. FillGradient and
 * AlphaBlendRect return nothing.
 */
#pragma once
// Drawing functions in the desktop's device-context terms — DrawText,
// DrawEdge, DrawFrameControl, FillRect, SaveDC ... — for code written against
// them. The device context (HDC) is the canvas itself.

#include "platform/ui/Canvas.h"

#include <vector>

// Bits to combine. DT_TOP and DT_LEFT are 0 and cannot be tested for: they hold when no other
// alignment bit is set. DT_VCENTER and DT_BOTTOM count only together with DT_SINGLELINE.
enum : unsigned {
  DT_TOP = 0x0,
  DT_LEFT = 0x0,
  DT_CENTER = 0x1,
  DT_RIGHT = 0x2,
  DT_VCENTER = 0x4,
  DT_BOTTOM = 0x8,
  DT_WORDBREAK = 0x10,
  DT_SINGLELINE = 0x20,
  DT_EXPANDTABS = 0x40,
  DT_TABSTOP = 0x80,
  DT_NOCLIP = 0x100,
  DT_EXTERNALLEADING = 0x200,
  DT_CALCRECT = 0x400,
  DT_NOPREFIX = 0x800,
  DT_INTERNAL = 0x1000,
  DT_EDITCONTROL = 0x2000,
  DT_PATH_ELLIPSIS = 0x4000,
  DT_END_ELLIPSIS = 0x8000,
  DT_MODIFYSTRING = 0x10000,
  DT_RTLREADING = 0x20000,
  DT_WORD_ELLIPSIS = 0x40000,
  DT_NOFULLWIDTHCHARBREAK = 0x80000,
  DT_HIDEPREFIX = 0x100000,
  DT_PREFIXONLY = 0x200000
};

// Margins and tab length for DrawTextEx (lengths in pixels, tab in average characters).
struct DRAWTEXTPARAMS {
  unsigned cbSize = sizeof(DRAWTEXTPARAMS);
  // 0 or less means 8.
  int iTabLength = 0;
  // The margins narrow the width in which lines are wrapped and aligned, and DT_CALCRECT adds them
  // to the measured width.
  int iLeftMargin = 0;
  int iRightMargin = 0;
  // Set by DrawTextEx to the length of the text after Count has cut it, even if lines fell outside
  // the rectangle.
  unsigned uiLengthDrawn = 0;
};

// Each ring has a raised and a sunken bit, and an edge picks one per ring: EDGE_ETCHED is 0x2 |
// 0x4 = 0x6, sunken outside and raised inside. The BF_ values form a separate word, with the four
// sides in its low bits.
enum : unsigned {
  BDR_RAISEDOUTER = 0x1,
  BDR_SUNKENOUTER = 0x2,
  BDR_RAISEDINNER = 0x4,
  BDR_SUNKENINNER = 0x8,
  BDR_OUTER = 0x3,
  BDR_INNER = 0xC,
  BDR_RAISED = 0x5,
  BDR_SUNKEN = 0xA,
  EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER,
  EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER,
  EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER,
  EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER,
  BF_LEFT = 0x1,
  BF_TOP = 0x2,
  BF_RIGHT = 0x4,
  BF_BOTTOM = 0x8,
  BF_TOPLEFT = 0x3,
  BF_TOPRIGHT = 0x6,
  BF_BOTTOMLEFT = 0x9,
  BF_BOTTOMRIGHT = 0xC,
  BF_RECT = 0xF,
  BF_DIAGONAL = 0x10,
  BF_MIDDLE = 0x800,
  BF_SOFT = 0x1000,
  BF_ADJUST = 0x2000,
  BF_FLAT = 0x4000,
  BF_MONO = 0x8000
};

// The DFC_ values are numbers, one per call. In a DFCS_ state the low byte picks the glyph and is
// read by type, so 0x1 is a down arrow for DFC_SCROLL and a check mark for DFC_MENU; the bits from
// 0x100 up add looks such as pushed or checked.
enum : unsigned {
  DFC_CAPTION = 1,
  DFC_MENU = 2,
  DFC_SCROLL = 3,
  DFC_BUTTON = 4,
  DFC_POPUPMENU = 5,
  DFCS_CAPTIONCLOSE = 0x0,
  DFCS_CAPTIONMIN = 0x1,
  DFCS_CAPTIONMAX = 0x2,
  DFCS_CAPTIONRESTORE = 0x3,
  DFCS_CAPTIONHELP = 0x4,
  DFCS_MENUARROW = 0x0,
  DFCS_MENUCHECK = 0x1,
  DFCS_MENUBULLET = 0x2,
  DFCS_SCROLLUP = 0x0,
  DFCS_SCROLLDOWN = 0x1,
  DFCS_SCROLLLEFT = 0x2,
  DFCS_SCROLLRIGHT = 0x3,
  DFCS_SCROLLCOMBOBOX = 0x5,
  DFCS_SCROLLSIZEGRIP = 0x8,
  DFCS_SCROLLSIZEGRIPRIGHT = 0x10,
  DFCS_BUTTONCHECK = 0x0,
  DFCS_BUTTONRADIOIMAGE = 0x1,
  DFCS_BUTTONRADIOMASK = 0x2,
  DFCS_BUTTONRADIO = 0x4,
  DFCS_BUTTON3STATE = 0x8,
  DFCS_BUTTONPUSH = 0x10,
  DFCS_INACTIVE = 0x100,
  DFCS_PUSHED = 0x200,
  DFCS_CHECKED = 0x400,
  DFCS_TRANSPARENT = 0x800,
  DFCS_HOT = 0x1000,
  DFCS_ADJUSTRECT = 0x2000,
  DFCS_FLAT = 0x4000,
  DFCS_MONO = 0x8000
};

enum : unsigned { ETO_OPAQUE = 0x2, ETO_CLIPPED = 0x4, ETO_RTLREADING = 0x80 };

// R changes only with DT_CALCRECT. A negative Count takes the whole text.
int DrawText(HDC DC, const String& Text, int Count, TRect& R, unsigned Format);
inline int DrawTextW(HDC DC, const String& Text, int Count, TRect& R, unsigned Format) {
  return DrawText(DC, Text, Count, R, Format);
}
int DrawTextEx(HDC DC, const String& Text, int Count, TRect& R, unsigned Format, DRAWTEXTPARAMS* Params);
inline int DrawTextExW(HDC DC, const String& Text, int Count, TRect& R, unsigned Format, DRAWTEXTPARAMS* Params) {
  return DrawTextEx(DC, Text, Count, R, Format, Params);
}
bool ExtTextOut(HDC DC, int X, int Y, unsigned Options, const TRect* R, const String& Text);
inline bool ExtTextOutW(HDC DC, int X, int Y, unsigned Options, const TRect* R, const String& Text) {
  return ExtTextOut(DC, X, Y, Options, R, Text);
}
bool GetTextMetrics(HDC DC, TEXTMETRIC& TM);
// Width and height of Text in DC's font.
bool GetTextExtentPoint32(HDC DC, const String& Text, TSize& Size);
// Widths of the first 1..n characters of Text (cumulative, Dx[i] = width of
// Text[0..i]); Fit receives how many fit into MaxExtent.
bool GetTextExtentExPoint(HDC DC, const String& Text, int MaxExtent, int* Fit, std::vector<int>* Dx, TSize& Size);
// R shrinks by the rings only with BF_ADJUST.
bool DrawEdge(HDC DC, TRect& R, unsigned Edge, unsigned Flags);
bool DrawFrameControl(HDC DC, const TRect& R, unsigned Type, unsigned State);
bool DrawFocusRect(HDC DC, const TRect& R);
int FillRect(HDC DC, const TRect& R, TColor Color);
int FrameRect(HDC DC, const TRect& R, TColor Color);
int SetBkMode(HDC DC, int Mode);
TColor SetTextColor(HDC DC, TColor Color);
int IntersectClipRect(HDC DC, int L, int T, int R, int B);
int ExcludeClipRect(HDC DC, int L, int T, int R, int B);
int SaveDC(HDC DC);
bool RestoreDC(HDC DC, int Level);
bool RectVisible(HDC DC, const TRect& R);
// Left-to-right gradient (Vertical: top to bottom) from FromColor to ToColor.
void FillGradient(TCanvas* Canvas, const TRect& R, TColor FromColor, TColor ToColor, bool Vertical = false);
// Blends Color over R with Alpha (0..255).
void AlphaBlendRect(TCanvas* Canvas, const TRect& R, TColor Color, Byte Alpha);
