// Formatted text (DrawText and friends), edges and frame controls.
#include "platform/ui/Graphics.h"
#include "platform/ui/GraphicsPrivate.h"

#include <QPainter>

namespace {

// DrawTextEx counts on this being three characters long when it checks whether an underline fell
// into the dots.
const QString kEllipsis = QStringLiteral("...");

// One output line, after prefixes are removed and wrapping is done. Underline indexes into this
// Text, not into the caller's string.
struct Line {
  QString Text;
  int Underline = -1;  // index of the accelerator character, -1 when none
  int Width = 0;
};

// Removes prefix characters: "&&" is "&", "&x" underlines x.
QString StripPrefix(const QString& s, int* underline) {
  *underline = -1;
  if (!s.contains(QLatin1Char('&'))) return s;
  QString out;
  out.reserve(s.size());
  for (int i = 0; i < s.size(); ++i) {
    // The marker is skipped and the character after it is copied below. "a&&b&c" gives "a&bc" with
    // underline 3; with several markers the last one wins. A lone "&" at the very end has nothing
    // to mark and stays as text.
    if (s[i] == QLatin1Char('&') && i + 1 < s.size()) {
      ++i;
      if (s[i] != QLatin1Char('&')) *underline = out.size();
    }
    out += s[i];
  }
  return out;
}

QString ExpandTabs(const QString& s, int tabChars) {
  if (!s.contains(QLatin1Char('\t'))) return s;
  QString out;
  for (QChar c : s) {
    if (c == QLatin1Char('\t')) {
      // Fills up to the next multiple of tabChars, counted in characters, not pixels: after "ab"
      // with 8 this adds 6 spaces, and at column 8 a full 8. tabChars must be above zero;
      // DrawTextEx falls back to 8 for that.
      const int n = tabChars - out.size() % tabChars;
      out += QString(n, QLatin1Char(' '));
    } else {
      out += c;
    }
  }
  return out;
}

// Cuts s so that s + "..." fits into width.
QString EndEllipsis(const TFont* f, const QFontMetrics&, const QString& s, int width) { return f->EndEllipsis(s, width); }

// Keeps the last path element whole and cuts the part before it.
QString PathEllipsis(const TFont* f, const QFontMetrics& m, const QString& s, int width) {
  if (f->TextWidth(s) <= width) return s;
  // Either slash counts as a separator, whichever comes last. It stays with the tail, so
  // "C:\dir\file.txt" is split into "C:\dir" and "\file.txt". Text without a separator is cut at
  // its end instead.
  int sep = std::max(s.lastIndexOf(QLatin1Char('\\')), s.lastIndexOf(QLatin1Char('/')));
  if (sep < 0) return EndEllipsis(f, m, s, width);
  const QString tail = s.mid(sep);
  QString head = s.left(sep);
  while (!head.isEmpty() && m.horizontalAdvance(head + kEllipsis + tail) > width) head.chop(1);
  // The tail is not shortened, so this result can still be wider than the width asked for.
  if (head.isEmpty()) return kEllipsis + tail;
  return head + kEllipsis + tail;
}

// Greedy word wrapping; words wider than the width are broken between characters.
void WrapParagraph(const QFontMetrics& m, const QString& para, int width, std::vector<QString>& out) {
  // An empty paragraph still yields a line, so blank lines in the text keep their height.
  if (para.isEmpty()) {
    out.push_back(QString());
    return;
  }
  int pos = 0;
  const int n = para.size();
  while (pos < n) {
    int lineEnd = pos;      // end of the text that fits
    int lastBreak = -1;     // end of the last whole word that fits
    int i = pos;
    while (i < n) {
      // The next word with its leading spaces.
      int j = i;
      while (j < n && para[j] == QLatin1Char(' ')) ++j;
      // A word also ends just after a hyphen, so "well-known" may be split as "well-" and "known".
      while (j < n && para[j] != QLatin1Char(' ')) {
        ++j;
        if (para[j - 1] == QLatin1Char('-')) break;
      }
      // Measures the whole line so far rather than adding up word widths. If "one two" fits and
      // "one two three" does not, lastBreak stays at 7, after "two".
      if (m.horizontalAdvance(para.mid(pos, j - pos)) <= width) {
        lastBreak = j;
        i = j;
        lineEnd = j;
        continue;
      }
      break;
    }
    if (lastBreak < 0) {
      // A single word wider than the line: break it between characters.
      int k = pos + 1;
      while (k < n && para[k] != QLatin1Char(' ') && m.horizontalAdvance(para.mid(pos, k + 1 - pos)) <= width) ++k;
      // k starts one past pos, so at least one character is taken even when none fits. Without
      // that, pos would not advance and the outer loop would not end.
      lineEnd = k;
    }
    QString line = para.mid(pos, lineEnd - pos);
    while (line.endsWith(QLatin1Char(' '))) line.chop(1);
    out.push_back(line);
    // Spaces at the break belong to neither line: they are trimmed from the end above and skipped
    // at the start here. DrawTextEx counts on nothing else being lost when it looks for the
    // wrapped lines in the paragraph.
    pos = lineEnd;
    while (pos < n && para[pos] == QLatin1Char(' ')) ++pos;
  }
}

// True when the text has no prefix, tab or line break, so DrawTextEx can take it as one line
// without any further processing.
bool IsPlain(const QString& s) {
  for (QChar c : s) {
    const ushort u = c.unicode();
    if (u == '&' || u == '\t' || u == '\r' || u == '\n') return false;
  }
  return true;
}

}  // namespace

namespace UiPrivate {

// Draws one finished line with its top-left corner at X, Y. Width is the already measured text
// width and sizes the background and the clip test; UnderlineAt is a character index, or -1 for no
// underline.
void DrawTextLine(TCanvas* C, int X, int Y, const String& Text, int Width, const TRect* Clip, bool Clipped,
                  int UnderlineAt, bool RightToLeft) {
  QPainter* p = C->Painter();
  if (!p) return;
  const TFont* font = C->Font();
  const QFontMetrics& m = font->Metrics();
  const int h = m.height();
  C->RequireFont();
  C->RequireMode(QPainter::CompositionMode_SourceOver);
  // Orientation is in tenths of a degree, so 3600 is a full turn and counts as upright.
  const bool rotated = font->Orientation() % 3600 != 0;
  QRect box(X, Y, Width, h);
  // Saving and restoring the painter is limited to lines that stick out of the clip rectangle; a
  // line wholly inside needs no clip.
  const bool needClip = Clipped && Clip && !rotated && !Clip->ToQRect().contains(box);
  if (needClip) {
    p->save();
    // Intersecting keeps a clip that is already in force, so the text cannot spill out of that one
    // either.
    p->setClipRect(Clip->ToQRect(), p->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  }
  if (C->BkMode() == OPAQUE && C->Brush()->Style() != bsClear && !rotated)
    p->fillRect(box, ToQColor(C->Brush()->Color()));
  const QColor textColor = ToQColor(C->TextColor());
  if (p->pen().color() != textColor || p->pen().style() != Qt::SolidLine) p->setPen(textColor);
  C->PenChanged();
  if (RightToLeft) p->setLayoutDirection(Qt::RightToLeft);
  if (rotated) {
    p->save();
    p->translate(X, Y);
    // QPainter turns clockwise for positive angles, hence the minus sign: an orientation of 900
    // becomes -90 and the text runs upwards.
    p->rotate(-font->Orientation() / 10.0);
    p->drawText(QPoint(0, m.ascent()), Text);
    p->restore();
  } else if (RightToLeft) {
    // drawText expects the baseline, so the ascent is added; drawStaticText below expects the
    // top-left corner and takes Y as it is.
    p->drawText(QPoint(X, Y + m.ascent()), Text);
  } else {
    p->drawStaticText(QPoint(X, Y), font->StaticText(Text));
  }
  if (UnderlineAt >= 0 && UnderlineAt < Text.size() && !rotated) {
    // The accelerator is underlined by hand: the width of the text before it gives the start, and
    // a bar one pixel high goes just under the baseline.
    const int ux = X + m.horizontalAdvance(Text.left(UnderlineAt));
    const int uw = m.horizontalAdvance(Text.mid(UnderlineAt, 1));
    p->fillRect(QRect(ux, Y + m.ascent() + 1, std::max(1, uw), 1), textColor);
  }
  // The painter outlives this call, so the direction is put back for whatever is drawn next.
  if (RightToLeft) p->setLayoutDirection(Qt::LeftToRight);
  if (needClip) {
    // restore() also takes back the pen set after save(), so the canvas is refreshed after it.
    p->restore();
    C->Refresh();
  }
}

}  // namespace UiPrivate

int DrawText(HDC DC, const String& Text, int Count, TRect& R, unsigned Format) {
  return DrawTextEx(DC, Text, Count, R, Format, nullptr);
}

// Works in stages: split the text into lines, shorten them with ellipses, measure, then either
// report the size in R (DT_CALCRECT) or draw. Returns the height used, also when the canvas cannot
// be drawn on.
int DrawTextEx(HDC DC, const String& Text, int Count, TRect& R, unsigned Format, DRAWTEXTPARAMS* Params) {
  if (!DC) return 0;
  // A negative Count, or one past the end, means the whole text.
  const QString src = Count < 0 || Count >= Text.size() ? Text : Text.left(Count);
  const QFontMetrics& m = DC->Font()->Metrics();
  int lineH = m.height();
  if (Format & DT_EXTERNALLEADING) lineH += std::max(0, m.leading());
  const int lm = Params ? Params->iLeftMargin : 0;
  const int rm = Params ? Params->iRightMargin : 0;
  const int tabChars = Params && Params->iTabLength > 0 ? Params->iTabLength : 8;
  // Can be zero or negative when the margins outgrow the rectangle, which is why wrapping below is
  // given at least 1.
  const int avail = R.Width() - lm - rm;
  const bool calc = Format & DT_CALCRECT;
  const bool single = Format & DT_SINGLELINE;
  const bool prefix = !(Format & DT_NOPREFIX);
  const bool rtl = Format & DT_RTLREADING;

  std::vector<Line> lines;
  if (IsPlain(src) && (single || !(Format & DT_WORDBREAK))) {
    // The common case: one plain line.
    Line l;
    l.Text = src;
    lines.push_back(std::move(l));
  } else {
    QStringList paras;
    if (single) {
      QString s = src;
      // Line breaks are dropped, not turned into spaces: "a\r\nb" becomes "ab".
      s.remove(QLatin1Char('\r'));
      s.remove(QLatin1Char('\n'));
      paras << s;
    } else {
      QString s = src;
      // "\r\n" has to go first; otherwise its "\r" would become a second "\n" and add a blank
      // line.
      s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
      s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
      paras = s.split(QLatin1Char('\n'));
    }
    for (QString para : paras) {
      if (Format & DT_EXPANDTABS) para = ExpandTabs(para, tabChars);
      int ul = -1;
      if (prefix) para = StripPrefix(para, &ul);
      if ((Format & DT_WORDBREAK) && !single) {
        std::vector<QString> wrapped;
        WrapParagraph(m, para, std::max(1, avail), wrapped);
        // Keep the accelerator on whichever line holds it.
        int offset = 0;
        for (QString& w : wrapped) {
          Line l;
          // Finds the wrapped line in its paragraph, starting after the previous one so that
          // repeated words are not mixed up. "one &two" has its underline at 4; if "two" wraps, it
          // is found at 4 and its own underline becomes 0.
          const int at = para.indexOf(w, offset);
          if (ul >= 0 && at >= 0 && ul >= at && ul < at + w.size()) l.Underline = ul - at;
          if (at >= 0) offset = at + w.size();
          l.Text = std::move(w);
          lines.push_back(std::move(l));
        }
      } else {
        Line l;
        l.Text = para;
        l.Underline = ul;
        lines.push_back(std::move(l));
      }
    }
  }
  // The markers are already out of the text; this drops just the underlines.
  if (Format & DT_HIDEPREFIX)
    for (Line& l : lines) l.Underline = -1;

  // Ellipses.
  if (Format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) {
    for (Line& l : lines) {
      const QString before = l.Text;
      // DT_PATH_ELLIPSIS wins when combined with the others, and DT_WORD_ELLIPSIS is handled like
      // DT_END_ELLIPSIS.
      l.Text = (Format & DT_PATH_ELLIPSIS) ? PathEllipsis(DC->Font(), m, l.Text, avail)
                                           : EndEllipsis(DC->Font(), m, l.Text, avail);
      // "Properties" cut to "Prop..." is 7 long, so an underline at 4 or later would sit under the
      // dots and is removed.
      if (l.Text != before && l.Underline >= l.Text.size() - 3) l.Underline = -1;
    }
    // An edit-control layout ends the last visible line with an ellipsis when
    // more text follows below the rectangle.
    if ((Format & DT_EDITCONTROL) && (Format & DT_WORDBREAK) && !single && !calc && lineH > 0) {
      // Counts whole lines, but at least one: a height of 50 with lines of 16 shows 3, so the
      // third of five lines gets the dots.
      const int visible = std::max(1, R.Height() / lineH);
      if (int(lines.size()) > visible) {
        lines.resize(visible);
        Line& last = lines.back();
        QString t = last.Text + kEllipsis;
        // Shortens the text until it fits together with the dots; once the text is empty the dots
        // stand alone, whatever their width.
        while (!last.Text.isEmpty() && m.horizontalAdvance(t) > avail) {
          last.Text.chop(1);
          t = last.Text + kEllipsis;
        }
        last.Text = t;
      }
    }
  }

  int maxW = 0;
  for (Line& l : lines) {
    // Measured after the ellipses, so alignment and DT_CALCRECT use the text as it will appear.
    l.Width = DC->Font()->TextWidth(l.Text);
    maxW = std::max(maxW, l.Width);
  }
  const int textH = int(lines.size()) * lineH;

  if (calc) {
    // Left and Top stay fixed. With Left 10, a widest line of 60 and margins of 2 and 3, Right
    // becomes 75. Nothing is drawn on this path.
    R.Right = R.Left + maxW + lm + rm;
    R.Bottom = R.Top + textH;
    if (Params) Params->uiLengthDrawn = unsigned(src.size());
    return textH;
  }

  int y = R.Top;
  if (single) {
    // Vertical alignment applies to single lines alone. A line of 16 in a height of 30 starts 7
    // below the top.
    if (Format & DT_VCENTER)
      y = R.Top + (R.Height() - lineH) / 2;
    else if (Format & DT_BOTTOM)
      y = R.Bottom - lineH;
  }
  const int top = y;
  if (DC->HandleNeeded()) {
    // Changing and Changed bracket the drawing, so do not return between them.
    DC->Changing();
    const bool clipped = !(Format & DT_NOCLIP);
    const TRect clip = R;
    for (const Line& l : lines) {
      // Stops at the first line that starts below the rectangle; one that is partly inside is
      // still drawn and then clipped.
      if (clipped && y >= R.Bottom) break;
      if (!l.Text.isEmpty()) {
        int x = R.Left + lm;
        // A line of 40 in an available width of 100 is moved in by 30. If the line is wider than
        // the space, the offset is negative and it overhangs both sides.
        if (Format & DT_CENTER)
          x = R.Left + lm + (avail - l.Width) / 2;
        else if (Format & DT_RIGHT)
          x = R.Right - rm - l.Width;
        UiPrivate::DrawTextLine(DC, x, y, l.Text, l.Width, &clip, clipped, prefix ? l.Underline : -1, rtl);
      }
      y += lineH;
    }
    DC->Changed();
  }
  if (Params) Params->uiLengthDrawn = unsigned(src.size());
  // Distance from R.Top to the bottom of the last line, so a centred line counts the gap above it:
  // 7 + 16 = 23 in the example above.
  return (top - R.Top) + textH;
}

bool ExtTextOut(HDC DC, int X, int Y, unsigned Options, const TRect* R, const String& Text) {
  if (!DC || !DC->HandleNeeded()) return false;
  DC->Changing();
  QPainter* p = DC->Painter();
  // The brush colour serves as the background colour here, and the whole rectangle is filled, not
  // just the part behind the text.
  if ((Options & ETO_OPAQUE) && R) {
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->fillRect(R->ToQRect(), ToQColor(DC->Brush()->Color()));
  }
  const int w = DC->Font()->TextWidth(Text);
  const int bk = DC->BkMode();
  // The background is already painted, so DrawTextLine must not fill its own box again. The
  // previous mode is put back after the text.
  if (Options & ETO_OPAQUE) DC->SetBkMode(TRANSPARENT);
  UiPrivate::DrawTextLine(DC, X, Y, Text, w, R, (Options & ETO_CLIPPED) && R, -1, Options & ETO_RTLREADING);
  DC->SetBkMode(bk);
  DC->Changed();
  return true;
}

// ---- edges and frame controls ---------------------------------------------

namespace {

void HLine(QPainter* p, int x1, int x2, int y, const QColor& c) {
  // x2 is exclusive and an empty span draws nothing. Filling a one pixel rectangle leaves the
  // painter's pen alone.
  if (x2 > x1) p->fillRect(QRect(x1, y, x2 - x1, 1), c);
}
void VLine(QPainter* p, int x, int y1, int y2, const QColor& c) {
  if (y2 > y1) p->fillRect(QRect(x, y1, 1, y2 - y1), c);
}

// One ring of an edge: top-left colour and bottom-right colour.
void Ring(QPainter* p, TRect& r, unsigned flags, const QColor& tl, const QColor& br) {
  // Without a painter nothing is drawn, but the rectangle still shrinks below on the flagged
  // sides, so the next ring, or the caller, gets the right inner area.
  if (p) {
    if (flags & BF_TOP) HLine(p, r.Left, r.Right, r.Top, tl);
    if (flags & BF_LEFT) VLine(p, r.Left, r.Top, r.Bottom, tl);
    if (flags & BF_BOTTOM) HLine(p, r.Left, r.Right, r.Bottom - 1, br);
    if (flags & BF_RIGHT) VLine(p, r.Right - 1, r.Top, r.Bottom, br);
    // The bottom-right colour wins the two shared corners, as on the desktop.
    if ((flags & BF_BOTTOM) && (flags & BF_LEFT)) p->fillRect(QRect(r.Left, r.Bottom - 1, 1, 1), br);
    if ((flags & BF_TOP) && (flags & BF_RIGHT)) p->fillRect(QRect(r.Right - 1, r.Top, 1, 1), br);
  }
  if (flags & BF_LEFT) ++r.Left;
  if (flags & BF_TOP) ++r.Top;
  if (flags & BF_RIGHT) --r.Right;
  if (flags & BF_BOTTOM) --r.Bottom;
}

}  // namespace

bool DrawEdge(HDC DC, TRect& R, unsigned Edge, unsigned Flags) {
  if (!DC) return false;
  TRect r = R;
  // When painting is not possible the rings are still worked through without a painter, so
  // BF_ADJUST gives the same rectangle as it would when drawing.
  const bool paint = DC->HandleNeeded();
  QPainter* p = DC->Painter();
  const QColor hi = ToQColor(clBtnHighlight), light = ToQColor(cl3DLight), shadow = ToQColor(clBtnShadow),
               dark = ToQColor(cl3DDkShadow), face = ToQColor(clBtnFace);
  if (paint) p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  QPainter* pp = paint ? p : nullptr;
  // Draws at most one ring: the raised colours if a raised bit is set, else the sunken ones. With
  // neither bit, r does not shrink.
  auto ring = [&](unsigned raised, unsigned sunken, const QColor& rtl, const QColor& rbr, const QColor& stl,
                  const QColor& sbr) {
    if (Edge & raised)
      Ring(pp, r, Flags, rtl, rbr);
    else if (Edge & sunken)
      Ring(pp, r, Flags, stl, sbr);
  };
  // Flat and mono edges use one colour for both halves of a ring, so raised and sunken look alike.
  if (Flags & (BF_FLAT | BF_MONO)) {
    const QColor c = (Flags & BF_MONO) ? ToQColor(clWindowFrame) : shadow;
    if (Edge & BDR_OUTER) Ring(pp, r, Flags, c, c);
    if (Edge & BDR_INNER) {
      const QColor in = (Flags & BF_MONO) ? ToQColor(clWindow) : face;
      Ring(pp, r, Flags, in, in);
    }
  } else {
    // Outer ring, then inner ring.
    ring(BDR_RAISEDOUTER, BDR_SUNKENOUTER, (Flags & BF_SOFT) ? hi : light, dark, shadow, hi);
    ring(BDR_RAISEDINNER, BDR_SUNKENINNER, (Flags & BF_SOFT) ? light : hi, shadow, dark, light);
  }
  if ((Flags & BF_MIDDLE) && paint && !r.IsEmpty()) p->fillRect(r.ToQRect(), face);
  if (paint) DC->Refresh();
  // Without BF_ADJUST the caller's rectangle stays as it was.
  if (Flags & BF_ADJUST) R = r;
  return true;
}

namespace {

void Arrow(QPainter* p, const TRect& r, int dir, const QColor& c) {
  // dir: 0 up, 1 down, 2 left, 3 right. A filled triangle centred in r.
  const int size = std::max(2, std::min(r.Width(), r.Height()) / 3);
  const int cx = r.Left + r.Width() / 2, cy = r.Top + r.Height() / 2;
  // Builds the triangle from one pixel strips of odd length, which keeps it symmetric. For a 15 by
  // 15 rectangle size is 5 and the up arrow has rows of 1, 3, 5, 7 and 9; down and right count the
  // other way.
  for (int i = 0; i < size; ++i) {
    switch (dir) {
      case 0: p->fillRect(QRect(cx - i, cy - size / 2 + i, 2 * i + 1, 1), c); break;
      case 1: p->fillRect(QRect(cx - (size - 1 - i), cy - size / 2 + i, 2 * (size - 1 - i) + 1, 1), c); break;
      case 2: p->fillRect(QRect(cx - size / 2 + i, cy - i, 1, 2 * i + 1), c); break;
      default: p->fillRect(QRect(cx - size / 2 + i, cy - (size - 1 - i), 1, 2 * (size - 1 - i) + 1), c); break;
    }
  }
}

void CheckMark(QPainter* p, const TRect& r, const QColor& c) {
  const int w = r.Width(), h = r.Height();
  const int x0 = r.Left + w / 4, y0 = r.Top + h / 2 - 1;
  // The mark is made of columns three pixels high: n going down, then 2 * n - 1 going up. In a 12
  // by 12 rectangle at 0, 0 the tops run 5, 6, 7 from x = 3 and then 6, 5, 4, 3, 2.
  const int n = std::max(2, w / 4);
  for (int i = 0; i < n; ++i) p->fillRect(QRect(x0 + i, y0 + i, 1, 3), c);
  for (int i = 0; i < 2 * n - 1; ++i) p->fillRect(QRect(x0 + n + i, y0 + n - 2 - i, 1, 3), c);
}

}  // namespace

bool DrawFrameControl(HDC DC, const TRect& R, unsigned Type, unsigned State) {
  if (!DC || !DC->HandleNeeded() || R.IsEmpty()) return false;
  QPainter* p = DC->Painter();
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  const bool pushed = State & DFCS_PUSHED, flat = State & DFCS_FLAT, inactive = State & DFCS_INACTIVE;
  const QColor glyph = ToQColor(inactive ? clGrayText : clBtnText);
  TRect r = R;
  // Paints the button background. The raised or sunken form shrinks r to the area inside the edge,
  // which the glyphs are then fitted to; the flat form draws on a copy and leaves r whole.
  auto face = [&](bool sunken) {
    if (flat) {
      p->fillRect(r.ToQRect(), ToQColor(clBtnFace));
      TRect f = r;
      DrawEdge(DC, f, sunken ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT | BF_FLAT);
    } else {
      DrawEdge(DC, r, sunken ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
    }
  };
  switch (Type) {
    case DFC_BUTTON: {
      const unsigned kind = State & 0xFF;
      if (kind & DFCS_BUTTONPUSH) {
        face(pushed);
        break;
      }
      if (kind & (DFCS_BUTTONRADIO | DFCS_BUTTONRADIOIMAGE)) {
        p->setRenderHint(QPainter::Antialiasing, true);
        p->setPen(ToQColor(clBtnShadow));
        p->setBrush(ToQColor(pushed || inactive ? clBtnFace : clWindow));
        // The half pixel inset puts the one pixel outline on pixel centres, inside r. Antialiasing
        // is on for the circles alone and goes off again below, so later straight shapes stay
        // sharp.
        p->drawEllipse(QRectF(r.Left + 0.5, r.Top + 0.5, r.Width() - 1, r.Height() - 1));
        if (State & DFCS_CHECKED) {
          p->setBrush(glyph);
          p->setPen(Qt::NoPen);
          p->drawEllipse(QRectF(r.Left + r.Width() / 3.0, r.Top + r.Height() / 3.0, r.Width() / 3.0, r.Height() / 3.0));
        }
        p->setRenderHint(QPainter::Antialiasing, false);
        break;
      }
      // Check box (also three-state).
      const bool mixed = (kind & DFCS_BUTTON3STATE) && (State & DFCS_CHECKED);
      const QColor back = ToQColor(pushed || inactive || mixed ? clBtnFace : clWindow);
      if (flat) {
        p->fillRect(r.ToQRect(), back);
        TRect f = r;
        DrawEdge(DC, f, BDR_SUNKENOUTER, BF_RECT | BF_FLAT);
        // The flat edge was drawn on a copy, so r is moved inside the border here; in the other
        // branch BF_ADJUST does it.
        InflateRect(r, -1, -1);
      } else {
        DrawEdge(DC, r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        p->fillRect(r.ToQRect(), back);
      }
      if (State & DFCS_CHECKED) CheckMark(p, r, mixed ? ToQColor(clBtnShadow) : glyph);
      break;
    }
    case DFC_SCROLL: {
      const unsigned kind = State & 0xFF;
      if (kind & (DFCS_SCROLLSIZEGRIP | DFCS_SCROLLSIZEGRIPRIGHT)) {
        p->fillRect(r.ToQRect(), ToQColor(clBtnFace));
        // Diagonal ribs toward the bottom-right (bottom-left for the right-to-left grip).
        const bool left = kind & DFCS_SCROLLSIZEGRIPRIGHT;
        const QColor hi = ToQColor(clBtnHighlight), sh = ToQColor(clBtnShadow);
        const int n = std::min(r.Width(), r.Height());
        // Ribs repeat every 4 pixels: a size of 16 gives k = 3, 7, 11 and 15. Each one starts at
        // the side edge, k rows above the bottom, and steps diagonally to the bottom row, as one
        // highlight pixel with two shadow pixels beside it.
        for (int k = 3; k < n; k += 4) {
          for (int i = 0; i < k; ++i) {
            const int x = left ? r.Left + i : r.Right - 1 - i;
            const int y = r.Bottom - k + i;
            p->fillRect(QRect(x, y, 1, 1), hi);
            p->fillRect(QRect(left ? x + 1 : x - 1, y, 1, 1), sh);
            p->fillRect(QRect(left ? x + 2 : x - 2, y, 1, 1), sh);
          }
        }
        break;
      }
      face(pushed);
      // The arrow moves by one pixel with the pressed button.
      if (pushed && !flat) r.Offset(1, 1);
      // Down is the fallback, so DFCS_SCROLLDOWN and the combo box button both get the down arrow.
      int dir = 1;
      if (kind == DFCS_SCROLLUP) dir = 0;
      else if (kind == DFCS_SCROLLLEFT) dir = 2;
      else if (kind == DFCS_SCROLLRIGHT) dir = 3;
      Arrow(p, r, dir, glyph);
      break;
    }
    case DFC_CAPTION: {
      face(pushed);
      if (pushed) r.Offset(1, 1);
      const unsigned kind = State & 0xFF;
      // The glyph takes half the smaller side of what the edge left, but at least 4 pixels.
      const int s = std::max(4, std::min(r.Width(), r.Height()) / 2);
      const int cx = r.Left + r.Width() / 2, cy = r.Top + r.Height() / 2;
      QPen pen(glyph);
      pen.setWidth(2);
      p->setPen(pen);
      // These kinds are compared as whole values, not tested as bits, because DFCS_CAPTIONCLOSE is
      // 0. Kinds other than close and minimize get a square outline.
      if (kind == DFCS_CAPTIONCLOSE) {
        p->drawLine(cx - s / 2, cy - s / 2, cx + s / 2 - 1, cy + s / 2 - 1);
        p->drawLine(cx + s / 2 - 1, cy - s / 2, cx - s / 2, cy + s / 2 - 1);
      } else if (kind == DFCS_CAPTIONMIN) {
        p->drawLine(cx - s / 2, cy + s / 2 - 1, cx + s / 2 - 1, cy + s / 2 - 1);
      } else {
        p->setBrush(Qt::NoBrush);
        p->drawRect(QRect(cx - s / 2, cy - s / 2, s - 1, s - 1));
      }
      break;
    }
    case DFC_MENU: {
      const unsigned kind = State & 0xFF;
      // Menu glyphs are drawn without a background; any kind but check and bullet gives the
      // right-pointing submenu arrow.
      if (kind == DFCS_MENUCHECK) CheckMark(p, r, glyph);
      else if (kind == DFCS_MENUBULLET) p->fillRect(QRect(r.Left + r.Width() / 3, r.Top + r.Height() / 3, r.Width() / 3, r.Height() / 3), glyph);
      else Arrow(p, r, 3, glyph);
      break;
    }
    default:
      // An unknown type draws nothing and is reported as a failure.
      return false;
  }
  DC->Refresh();
  return true;
}
