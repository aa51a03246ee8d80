/*
 * Draws text into rectangles on a canvas, plain, wrapped, vertical or with search matches
 * highlighted, and measures, shortens and searches text. WriteTextPathEh decides how WriteTextEh
 * works: a single text call, a formatted draw, or painting on a bitmap that is then copied over,
 * used when the brush colour is not exact. That bitmap is shared and counted, so UsesBitmap and
 * ReleaseBitmap must come in pairs. Functions that change the canvas's brush or font put them back
 * before returning.
 */
#include "controls/TextOutput.h"

#include "controls/ColorFunctions.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StrUtils.h"

#include <QPainter>

#include <algorithm>
#include <memory>
#include <optional>

// BrushColorExact compares a colour with this hook's answer. The default returns its argument, so
// the off-screen paths are not taken until the hook is replaced.
std::function<TColor(TColor)> NearestColorEh = [](TColor C) { return C; };

namespace {

std::unique_ptr<TBitmap> GDrawBitmap;
// Uses not yet released; the bitmap is freed at 0. A caller that brackets many writes with one use
// spares OffScreen from making a new bitmap each time.
int GUserCount = 0;

TBitmap* DrawBitmap() {
  if (!GDrawBitmap) GDrawBitmap = std::make_unique<TBitmap>();
  return GDrawBitmap.get();
}

bool BrushColorExact(TCanvas* C) {
  const TColor rgb = ColorToRGB(C->Brush()->Color());
  return NearestColorEh(rgb) == rgb;
}

unsigned AlignFlag(TAlignment A) {
  switch (A) {
    case taRightJustify: return DT_RIGHT;
    case taCenter: return DT_CENTER;
    default: return DT_LEFT;
  }
}

// Formatted drawing of the text in B on Canvas.
void FormattedDraw(TCanvas* C, const TRect& B, int DX, int DY, const String& Text, TAlignment Alignment,
                   TTextLayout Layout, bool MultyL, bool EndEllipsis, int LeftMarg, int RightMarg,
                   bool RightToLeftReading, bool ForceSingleLine) {
  unsigned flags = DT_EXPANDTABS | DT_NOPREFIX | AlignFlag(Alignment);
  if (MultyL)
    flags |= DT_WORDBREAK;
  else if (ForceSingleLine)
    flags |= DT_SINGLELINE;
  if (EndEllipsis) flags |= DT_END_ELLIPSIS;
  if (RightToLeftReading) flags |= DT_RTLREADING;
  DRAWTEXTPARAMS params;
  params.iLeftMargin = LeftMarg;
  params.iRightMargin = RightMarg;
  params.iTabLength = 0;

  TRect r = B;
  // Centred text loses DX on both sides so that its middle stays put: 0 to 100 with DX 4 becomes 4
  // to 96.
  r.Left += DX;
  if (Alignment == taCenter) r.Right -= DX;
  const TRect r0 = r;
  int th = 0;
  if (Layout != tlTop) {
    TRect calc = r;
    DRAWTEXTPARAMS p = params;
    th = DrawTextEx(C, Text, -1, calc, flags | DT_CALCRECT, &p);
  }
  if (Layout == tlTop)
    r.Top += DY;
  else if (Layout == tlCenter)
    r.Top = r.Top + (r.Bottom - r.Top) / 2 - th / 2;
  else
    r.Top = r.Bottom - th - DY;
  // The inset of right-aligned text is kept on the right side.
  if (Alignment == taRightJustify) params.iRightMargin = RightMarg + DX;
  std::optional<TClipRectangleEh> clip;
  // Text taller than the rectangle starts above it, and DrawTextEx clips only to the moved r. In a
  // rectangle from 0 to 20, centred text 32 high starts at 0 + 10 - 16 = -6; clipping to r0 keeps
  // it off whatever lies above.
  if (r.Top < r0.Top) clip.emplace(C, r0);
  DrawTextEx(C, Text, -1, r, flags, &params);
}

// Runs Paint on the shared bitmap (grown to ARect, filled with the canvas's
// brush, font taken over) and copies the result to ARect.
template <typename F>
void OffScreen(TCanvas* C, const TRect& ARect, F Paint) {
  if (ARect.IsEmpty()) return;
  UsesBitmap();
  // The use held here keeps the bitmap alive until the copy is done. The unlock below is declared
  // later and so runs first, while the bitmap's canvas still exists.
  const auto released = ScopeExit([] { ReleaseBitmap(); });
  TBitmap* bmp = DrawBitmap();
  TCanvas* bc = bmp->Canvas();
  bc->Lock();
  const auto unlocked = ScopeExit([bc] { bc->Unlock(); });
  // The bitmap only grows while it lives and may be larger than ARect, so painting and copying go
  // by b.
  if (bmp->Width() < ARect.Width() || bmp->Height() < ARect.Height())
    bmp->SetSize(std::max(bmp->Width(), ARect.Width()), std::max(bmp->Height(), ARect.Height()));
  const TRect b(0, 0, ARect.Width(), ARect.Height());
  bc->Font()->Assign(C->Font());
  bc->Brush()->Assign(C->Brush());
  // A clear brush would leave the previous drawing on the bitmap, so the fill is made solid.
  bc->Brush()->SetStyle(bsSolid);
  bc->ResetClip();
  bc->SetBkMode(TRANSPARENT);
  bc->FillRect(b);
  Paint(bc, b);
  C->CopyRect(ARect, bc, b);
}

int TextHeightOf(TCanvas* C, const String& Text) { return C->TextHeight(Text.isEmpty() ? QStringLiteral("W") : Text); }

}  // namespace

void UsesBitmap() {
  if (GUserCount++ == 0) DrawBitmap();
}

void ReleaseBitmap() {
  if (GUserCount > 0 && --GUserCount == 0) GDrawBitmap.reset();
}

TWriteTextPathEh WriteTextPathEh(TCanvas* ACanvas, const String& Text, bool MultyL, bool EndEllipsis, int LeftMarg,
                                 int RightMarg, bool ForceSingleLine) {
  // Colour is tested first: an inexact brush goes off screen whatever the other arguments ask for.
  // The direct call handles neither wrapping, margins nor an ellipsis, so these take the formatted
  // path.
  if (!BrushColorExact(ACanvas)) return wtpOffScreenEh;
  if (MultyL || LeftMarg != 0 || RightMarg != 0 || EndEllipsis || Text.size() > 32768 || !ForceSingleLine)
    return wtpFormattedEh;
  return wtpDirectEh;
}

void WriteTextEh(TCanvas* ACanvas, const TRect& ARect, bool FillRect, int DX, int DY, const String& Text,
                 TAlignment Alignment, TTextLayout Layout, bool MultyL, bool EndEllipsis, int LeftMarg, int RightMarg,
                 bool RightToLeftReading, bool ForceSingleLine) {
  TCanvas* C = ACanvas;
  const TWriteTextPathEh path = WriteTextPathEh(C, Text, MultyL, EndEllipsis, LeftMarg, RightMarg, ForceSingleLine);
  const TColor brushColor = C->Brush()->Color();
  const TBrushStyle brushStyle = C->Brush()->Style();
  if (path == wtpDirectEh) {
    // Bold and italic glyphs can reach past their advance width, so right-aligned and centred text
    // is placed by its ink as well.
    const bool measured =
        Alignment != taLeftJustify && (C->Font()->Style().Contains(fsBold) || C->Font()->Style().Contains(fsItalic));
    const int w = measured ? GetTextWidth(C, Text) : C->TextWidth(Text);
    int x;
    if (Alignment == taLeftJustify)
      x = ARect.Left + DX;
    else if (Alignment == taRightJustify)
      x = ARect.Right - w - 3;
    else
      x = ARect.Left < ARect.Right ? ARect.Left + ARect.Width() / 2 - w / 2 : 0;
    int top = ARect.Top;
    if (Layout != tlTop) {
      const int h = TextHeightOf(C, Text);
      // Text that does not fit stays at the top so that its beginning shows. DY is added again
      // when drawing, hence the subtraction: in a rectangle from 0 to 30 with height 16 and DY 2,
      // centred text gets top 5 and is drawn at 7; bottom text gets 10 and is drawn at 12, leaving
      // 2 below it.
      if (h < ARect.Bottom - ARect.Top - DY) {
        if (Layout == tlCenter)
          top = (ARect.Bottom + ARect.Top - h) / 2 - DY;
        else
          top = ARect.Bottom - h - 2 * DY;
      }
    }
    if (!FillRect) C->Brush()->SetStyle(bsClear);
    const unsigned opts = ETO_CLIPPED | (C->Brush()->Style() == bsSolid ? ETO_OPAQUE : 0u);
    ExtTextOut(C, x, top + DY, opts, &ARect, Text);
    C->Brush()->SetColor(brushColor);
    C->Brush()->SetStyle(brushStyle);
  } else if (path == wtpFormattedEh) {
    if (FillRect)
      C->FillRect(ARect);
    else
      C->Brush()->SetStyle(bsClear);
    FormattedDraw(C, ARect, DX, DY, Text, Alignment, Layout, MultyL, EndEllipsis, LeftMarg, RightMarg,
                  RightToLeftReading, ForceSingleLine);
    if (!FillRect) {
      C->Brush()->SetColor(brushColor);
      C->Brush()->SetStyle(brushStyle);
    }
  } else {
    OffScreen(C, ARect, [&](TCanvas* bc, const TRect& b) {
      FormattedDraw(bc, b, DX, DY, Text, Alignment, Layout, MultyL, EndEllipsis, LeftMarg, RightMarg,
                    RightToLeftReading, ForceSingleLine);
    });
  }
}

void WriteText(TCanvas* ACanvas, const TRect& ARect, int DX, int DY, const String& Text, TAlignment Alignment) {
  TCanvas* C = ACanvas;
  // The direct case writes one line, while the off-screen case breaks words; both fill the
  // background.
  if (BrushColorExact(C)) {
    int x;
    if (Alignment == taLeftJustify)
      x = ARect.Left + DX;
    else if (Alignment == taRightJustify)
      x = ARect.Right - C->TextWidth(Text) - 3;
    else
      x = ARect.Left + ARect.Width() / 2 - C->TextWidth(Text) / 2;
    ExtTextOut(C, x, ARect.Top + DY, ETO_CLIPPED | ETO_OPAQUE, &ARect, Text);
    return;
  }
  OffScreen(C, ARect, [&](TCanvas* bc, const TRect& b) {
    TRect inner(DX, DY, b.Width() - 1, b.Height() - 1);
    DrawText(bc, Text, -1, inner, DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | AlignFlag(Alignment));
  });
}

std::unique_ptr<TFont> CreateVerticalFont(const TFont* Font) {
  auto f = std::make_unique<TFont>();
  f->Assign(const_cast<TFont*>(Font));
  if (f->Name().compare(QStringLiteral("Default"), Qt::CaseInsensitive) == 0)
    f->SetName(QStringLiteral("MS Sans Serif"));
  // Orientation is in tenths of a degree, so 900 makes the text read upwards.
  f->SetOrientation(900);
  return f;
}

namespace {

// The italic slant's overhang, or the font's plain overhang.
int VerticalOverhang(TCanvas* C, const String& Text) {
  const QFontMetrics& m = C->Font()->Metrics();
  if (C->Font()->Style().Contains(fsItalic) && !Text.isEmpty()) {
    // With the last ink pixel at 42 and an advance of 40, the overhang is 43 - 40 = 3.
    const int ink = m.boundingRect(Text).right() + 1;
    return std::max(0, ink - m.horizontalAdvance(Text));
  }
  return C->TextMetrics().tmOverhang;
}

// Writes the rotated text (already in the canvas's font) at (X, Y), clipped.
void VerticalOut(TCanvas* C, const TRect& Clip, int X, int Y, const String& Text) {
  const TClipRectangleEh clip(C, Clip);
  const int bk = C->BkMode();
  C->SetBkMode(TRANSPARENT);
  C->TextOut(X, Y, Text);
  C->SetBkMode(bk);
}

}  // namespace

int WriteTextVerticalEh(TCanvas* ACanvas, const TRect& ARect, bool FillRect, int DX, int DY, const String& Text,
                        TAlignment Alignment, TTextLayout Layout, bool /*EndEllipsis*/, bool CalcTextExtent) {
  TCanvas* C = ACanvas;
  const int upper = ARect.Top, lower = ARect.Bottom;
  // Measured with the level font, before the rotated one is set; this length becomes the height
  // the text takes up.
  const int extent = C->TextWidth(Text) + VerticalOverhang(C, Text);
  if (CalcTextExtent) return extent;

  TFont saved;
  saved.Assign(C->Font());
  const int th = C->TextHeight(Text.isEmpty() ? QStringLiteral("W") : Text);
  const int plainOverhang = C->TextMetrics().tmOverhang;
  std::unique_ptr<TFont> vf = CreateVerticalFont(C->Font());
  const TColor brushColor = C->Brush()->Color();
  const TBrushStyle brushStyle = C->Brush()->Style();

  // Rotated text runs upwards from y, and its line height th becomes its breadth. For r from 10 to
  // 110 and an extent of 50, top layout gives y = 60; the centre gives 60 + 25 = 85, so the text
  // spans 85 up to 35.
  auto place = [&](const TRect& r, int& x, int& y) {
    if (Alignment == taLeftJustify)
      x = r.Left + DX;
    else if (Alignment == taRightJustify)
      x = r.Right - th;
    else
      x = r.Left + r.Width() / 2 - (th + plainOverhang) / 2;
    if (Layout == tlTop)
      y = r.Top + extent;
    else if (Layout == tlBottom)
      y = r.Bottom - DY;
    else
      y = (r.Top + r.Bottom) / 2 + extent / 2;
  };

  // Without a fill the text goes straight to the canvas, since copying a bitmap would cover what
  // is already drawn there.
  if (!FillRect || BrushColorExact(C)) {
    int x = 0, y = 0;
    place(TRect(ARect.Left, upper, ARect.Right, lower), x, y);
    if (FillRect) C->FillRect(ARect);
    C->Brush()->SetStyle(bsClear);
    C->Font()->Assign(vf.get());
    VerticalOut(C, ARect, x, y, Text);
  } else {
    OffScreen(C, ARect, [&](TCanvas* bc, const TRect& b) {
      int x = 0, y = 0;
      place(b, x, y);
      bc->Brush()->SetStyle(bsClear);
      bc->Font()->Assign(vf.get());
      VerticalOut(bc, b, x, y, Text);
    });
  }
  C->Font()->Assign(&saved);
  C->Brush()->SetColor(brushColor);
  C->Brush()->SetStyle(brushStyle);
  return extent;
}

bool GetAllStrEntry(const String& S, const String& SubStr, std::vector<int>& StartPoses, bool CaseInsensitive) {
  StartPoses.clear();
  if (SubStr.isEmpty()) return false;
  const String s = CaseInsensitive ? AnsiUpperCase(S) : S;
  const String sub = CaseInsensitive ? AnsiUpperCase(SubStr) : SubStr;
  qsizetype from = 0;
  for (;;) {
    const qsizetype p = s.indexOf(sub, from, Qt::CaseSensitive);
    if (p < 0) break;
    StartPoses.push_back(int(p));
    // Moving on by one position lets matches overlap: "aa" in "aaa" is found at 0 and 1.
    from = p + 1;
  }
  return !StartPoses.empty();
}

int GetTextWidth(TCanvas* Canvas, const String& Text) {
  const QFontMetrics& m = Canvas->Font()->Metrics();
  int w = m.horizontalAdvance(Text);
  if (!Text.isEmpty()) w = std::max(w, m.boundingRect(Text).right() + 1);
  return w;
}

String MinimizeText(const String& Text, TCanvas* Canvas, int MaxWidth) {
  String result = Text;
  // The width is tested before each cut, so a text that fits comes back unchanged. "abcdef"
  // becomes "abcd...", then "abc...", down to "..." alone, which is returned even if it is still
  // too wide.
  for (int i = 1; i <= Text.size() && Canvas->TextWidth(result) > MaxWidth; ++i)
    result = Text.left(std::max<qsizetype>(0, Text.size() - i - 1)) + QStringLiteral("...");
  return result;
}

bool CheckRightToLeftFirstCharEh(const String& S, bool RightToLeftIfUncertain) {
  if (S.isEmpty()) return false;
  switch (S.at(0).direction()) {
    case QChar::DirL: return false;
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirAN: return true;
    // European digits, spaces and punctuation have no strong direction, so the caller's choice
    // decides.
    default: return RightToLeftIfUncertain;
  }
}

namespace {

// One laid-out line: its first character's index, its length in characters and its width in
// pixels, without the space or line break it was wrapped at.
struct HighlightLine {
  int Start = 0;
  int Len = 0;
  int Width = 0;
};

}  // namespace

// Draws only the matches, over text written separately. The line layout worked out here has to
// agree with the one used for that text, or the boxes land beside the words.
void DrawHighlightedSubTextEh(TCanvas* C, const TRect& AR, int X, int Y, const String& T, TAlignment A, TTextLayout La,
                              bool ML, bool /*EE*/, int /*L*/, int /*R*/, bool /*rlr*/, const String& S, bool CI,
                              TColor HC, int /*Pos*/, TColor /*PosC*/) {
  std::vector<int> poses;
  if (!GetAllStrEntry(T, S, poses, CI)) return;
  const bool rtl = CheckRightToLeftFirstCharEh(T, false);
  int topExtra;
  if (La == tlTop) {
    topExtra = Y;
  } else {
    TRect calc(0, 0, AR.Width(), 0);
    const int h = DrawText(C, T, -1, calc, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    topExtra = AR.Height() / 2 - h / 2;
  }
  const int wrapWidth = AR.Width() - 2 * X;

  std::vector<int> cum;
  TSize ext;
  GetTextExtentExPoint(C, T, 10000, nullptr, &cum, ext);
  const int lineH = ext.cy > 0 ? ext.cy : C->TextHeight(QStringLiteral("W"));
  const int n = int(T.size());
  // Turns running totals into widths per character: 6, 11, 19 give 6, 5, 8.
  std::vector<int> widths(size_t(n), 0);
  for (int i = 0; i < n && i < int(cum.size()); ++i)
    widths[size_t(i)] = cum[size_t(i)] - (i > 0 ? cum[size_t(i - 1)] : 0);

  std::vector<HighlightLine> lines;
  int start = 0;
  while (start < n) {
    HighlightLine line;
    line.Start = start;
    int sum = 0, spaceAt = -1, spaceWidth = 0, i = start;
    bool ended = false;
    for (; i < n; ++i) {
      const QChar ch = T.at(i);
      if (ML && (ch == QLatin1Char('\r') || ch == QLatin1Char('\n'))) {
        int end = i;
        if (ch == QLatin1Char('\r') && i + 1 < n && T.at(i + 1) == QLatin1Char('\n')) end = i + 1;
        line.Len = i - start;
        line.Width = sum;
        lines.push_back(line);
        start = end + 1;
        ended = true;
        break;
      }
      if (ch == QLatin1Char(' ')) {
        spaceAt = i;
        spaceWidth = sum;
      }
      sum += widths[size_t(i)];
      // A long word with no space before it runs on, as there is nowhere to break. With characters
      // 10 wide and a wrap width of 50, "abc defg" overflows at e (60): the line is "abc", 30
      // wide, and the next starts at d.
      if (sum > wrapWidth && spaceAt >= 0) {
        if (ML) {
          line.Len = spaceAt - start;
          line.Width = spaceWidth;
          start = spaceAt + 1;
        } else {
          line.Len = i - start;
          line.Width = sum - widths[size_t(i)];
          start = n;
        }
        lines.push_back(line);
        ended = true;
        break;
      }
    }
    if (!ended) {
      line.Len = n - start;
      line.Width = sum;
      lines.push_back(line);
      start = n;
    }
    if (!ML) break;
  }

  const TColor brushColor = C->Brush()->Color();
  const TColor fontColor = C->Font()->Color();
  C->Brush()->SetColor(HC);
  C->Font()->SetColor(clWindowText);
  const int subLen = int(S.size());
  for (int p : poses) {
    for (size_t li = 0; li < lines.size(); ++li) {
      const HighlightLine& line = lines[li];
      // A match is drawn on the line holding its first character; one that starts on a dropped
      // space or line break is in no line and is skipped.
      if (p < line.Start || p >= line.Start + line.Len) continue;
      int offset = 0;
      for (int k = line.Start; k < p; ++k) offset += widths[size_t(k)];
      int shift;
      if (A == taLeftJustify)
        shift = X;
      else if (A == taRightJustify)
        shift = AR.Width() - line.Width - X;
      else
        shift = (AR.Width() - line.Width) / 2;
      int width = 0;
      for (int k = p; k < std::min(n, p + subLen); ++k) width += widths[size_t(k)];
      int left = AR.Left + shift + offset;
      // Right-to-left text is mirrored within its line: shift 38, line width 60, offset 10 and
      // match width 20 put the box 38 + 60 - 10 - 20 = 68 from AR.Left.
      if (rtl) left = AR.Left + shift + line.Width - offset - width;
      const int top = AR.Top + topExtra + int(li) * lineH;
      const TRect box(left, top, left + width, top + lineH);
      const unsigned opts = ETO_CLIPPED | (C->Brush()->Style() == bsSolid ? ETO_OPAQUE : 0u);
      ExtTextOut(C, left, top, opts, &box, T.mid(p, subLen));
    }
  }
  C->Brush()->SetColor(brushColor);
  C->Font()->SetColor(fontColor);
}
