#pragma once
// The library's text painters: horizontal text with alignment, layout,
// margins, word wrap, end ellipsis and right-to-left reading; text rotated by
// 90 degrees; and highlighting of every occurrence of a search text inside
// text already drawn. They take a canvas whose font and brush the caller has
// set, and leave them as found.

#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

#include <functional>
#include <memory>
#include <vector>

// Vertical placement of text or of a small face inside a cell.

void WriteTextEh(TCanvas* ACanvas, const TRect& ARect, bool FillRect, int DX, int DY, const String& Text,
                 TAlignment Alignment, TTextLayout Layout, bool MultyL, bool EndEllipsis, int LeftMarg, int RightMarg,
                 bool RightToLeftReading, bool ForceSingleLine);
// Single-line text with an opaque background.
void WriteText(TCanvas* ACanvas, const TRect& ARect, int DX, int DY, const String& Text, TAlignment Alignment);
// Text reading from bottom to top; answers its extent along the base line.
// With CalcTextExtent it only measures.
int WriteTextVerticalEh(TCanvas* ACanvas, const TRect& ARect, bool FillRect, int DX, int DY, const String& Text,
                        TAlignment Alignment, TTextLayout Layout, bool EndEllipsis, bool CalcTextExtent);
// A copy of Font turned to read from bottom to top.
std::unique_ptr<TFont> CreateVerticalFont(const TFont* Font);
// Paints every occurrence of S in T (drawn in AR with the same font,
// alignment, layout, wrap and inset X) on the colour HC.
void DrawHighlightedSubTextEh(TCanvas* C, const TRect& AR, int X, int Y, const String& T, TAlignment A, TTextLayout La,
                              bool ML, bool EE, int L, int R, bool rlr, const String& S, bool CI, TColor HC,
                              int Pos = -1, TColor PosC = clNone);

// Zero-based starts of every occurrence, overlapping ones included.
bool GetAllStrEntry(const String& S, const String& SubStr, std::vector<int>& StartPoses, bool CaseInsensitive);
// Width on one line as the text formatter measures it (overhangs included).
int GetTextWidth(TCanvas* Canvas, const String& Text);
// Text shortened with "..." until it fits MaxWidth.
String MinimizeText(const String& Text, TCanvas* Canvas, int MaxWidth);
bool CheckRightToLeftFirstCharEh(const String& S, bool RightToLeftIfUncertain);

// The shared off-screen bitmap of the painters.
void UsesBitmap();
void ReleaseBitmap();

// Which way WriteTextEh paints.
enum TWriteTextPathEh { wtpDirectEh, wtpFormattedEh, wtpOffScreenEh };
TWriteTextPathEh WriteTextPathEh(TCanvas* ACanvas, const String& Text, bool MultyL, bool EndEllipsis, int LeftMarg,
                                 int RightMarg, bool ForceSingleLine);
// The colour the device shows for a colour. On the true-colour surfaces of
// this platform it is the colour itself; tests replace it to reach the
// off-screen path.
extern std::function<TColor(TColor)> NearestColorEh;
