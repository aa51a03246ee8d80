// Formatted text: DrawText, DrawTextEx and ExtTextOut.
#include "platform/ui/DeviceContext.h"
#include "platform/ui/TextLine.h"

#include <QPainter>
#include <QStringList>

namespace {

const QString kEllipsis = QStringLiteral("...");

// One line of output; Underline counts within this Text, not within the source.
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
    // A lone & at the end has nothing to mark and stays. "Sa&ve" becomes "Save" with underline 2,
    // the size of out before v is added; of several marks the last one counts.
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
      // Tab stops count characters, not pixels: after "ab" with 8 per tab, n is 6, and right on a
      // stop it is a full 8.
      const int n = tabChars - out.size() % tabChars;
      out += QString(n, QLatin1Char(' '));
    } else {
      out += c;
    }
  }
  return out;
}

// Cuts s so that s + "..." fits into width.
QString EndEllipsis(const TFont* f, const QFontMetrics&, const QString& s, int width) {
  return f->EndEllipsis(s, width);
}

// Keeps the last path element whole and cuts the part before it.
QString PathEllipsis(const TFont* f, const QFontMetrics& m, const QString& s, int width) {
  if (f->TextWidth(s) <= width) return s;
  int sep = std::max(s.lastIndexOf(QLatin1Char('\\')), s.lastIndexOf(QLatin1Char('/')));
  if (sep < 0) return EndEllipsis(f, m, s, width);
  // The tail keeps its separator and is never cut, so the result can still be wider than width:
  // dir/sub/file.txt may become dir/s.../file.txt, and at the narrowest .../file.txt.
  const QString tail = s.mid(sep);
  QString head = s.left(sep);
  while (!head.isEmpty() && m.horizontalAdvance(head + kEllipsis + tail) > width) head.chop(1);
  if (head.isEmpty()) return kEllipsis + tail;
  return head + kEllipsis + tail;
}

// Greedy word wrapping; words wider than the width are broken between characters.
void WrapParagraph(const QFontMetrics& m, const QString& para, int width, std::vector<QString>& out) {
  // An empty paragraph still gives a line, so blank lines keep their height.
  if (para.isEmpty()) {
    out.push_back(QString());
    return;
  }
  int pos = 0;
  const int n = para.size();
  while (pos < n) {
    int lineEnd = pos;   // end of the text that fits
    int lastBreak = -1;  // end of the last whole word that fits
    int i = pos;
    while (i < n) {
      // The next word with its leading spaces.
      int j = i;
      while (j < n && para[j] == QLatin1Char(' ')) ++j;
      while (j < n && para[j] != QLatin1Char(' ')) {
        ++j;
        if (para[j - 1] == QLatin1Char('-')) break;
      }
      // Measures from the line start rather than word by word, so the spaces between words count.
      // If five characters fit, "aa bb cc" gives "aa bb" and then "cc".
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
      // k starts one past pos, so the line takes at least one character and the outer loop moves
      // on however narrow width is.
      lineEnd = k;
    }
    QString line = para.mid(pos, lineEnd - pos);
    while (line.endsWith(QLatin1Char(' '))) line.chop(1);
    out.push_back(line);
    pos = lineEnd;
    while (pos < n && para[pos] == QLatin1Char(' ')) ++pos;
  }
}

bool IsPlain(const QString& s) {
  for (QChar c : s) {
    const ushort u = c.unicode();
    if (u == '&' || u == '\t' || u == '\r' || u == '\n') return false;
  }
  return true;
}

}  // namespace

int DrawText(HDC DC, const String& Text, int Count, TRect& R, unsigned Format) {
  return DrawTextEx(DC, Text, Count, R, Format, nullptr);
}

// The steps depend on their order: split into lines, strip prefixes, wrap, cut with ellipses,
// measure, then either size R or draw.
int DrawTextEx(HDC DC, const String& Text, int Count, TRect& R, unsigned Format, DRAWTEXTPARAMS* Params) {
  if (!DC) return 0;
  const QString src = Count < 0 || Count >= Text.size() ? Text : Text.left(Count);
  const QFontMetrics& m = DC->Font()->Metrics();
  int lineH = m.height();
  if (Format & DT_EXTERNALLEADING) lineH += std::max(0, m.leading());
  const int lm = Params ? Params->iLeftMargin : 0;
  const int rm = Params ? Params->iRightMargin : 0;
  const int tabChars = Params && Params->iTabLength > 0 ? Params->iTabLength : 8;
  // Can be zero or negative with wide margins; the wrapping below clamps it to 1.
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
      // Line breaks vanish without a space in their place: a CR LF between "a" and "b" leaves
      // "ab".
      QString s = src;
      s.remove(QLatin1Char('\r'));
      s.remove(QLatin1Char('\n'));
      paras << s;
    } else {
      QString s = src;
      // The pair goes first, or each CR LF would count as two breaks.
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
          // Wrapping dropped spaces, so the line is found again in para to turn the index into its
          // own: in "Open the file" with underline 9, "file" starts at 9 and gets 0.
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
  if (Format & DT_HIDEPREFIX)
    for (Line& l : lines) l.Underline = -1;

  // Ellipses.
  if (Format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) {
    for (Line& l : lines) {
      const QString before = l.Text;
      l.Text = (Format & DT_PATH_ELLIPSIS) ? PathEllipsis(DC->Font(), m, l.Text, avail)
                                           : EndEllipsis(DC->Font(), m, l.Text, avail);
      // An underline that would land on the dots or beyond the cut is dropped.
      if (l.Text != before && l.Underline >= l.Text.size() - 3) l.Underline = -1;
    }
    // An edit-control layout ends the last visible line with an ellipsis when
    // more text follows below the rectangle.
    if ((Format & DT_EDITCONTROL) && (Format & DT_WORDBREAK) && !single && !calc && lineH > 0) {
      // Whole lines only, but at least one: 50 pixels with lines of 16 give 3.
      const int visible = std::max(1, R.Height() / lineH);
      if (int(lines.size()) > visible) {
        lines.resize(visible);
        Line& last = lines.back();
        QString t = last.Text + kEllipsis;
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
    // Measured after the ellipses, since they change the text.
    l.Width = DC->Font()->TextWidth(l.Text);
    maxW = std::max(maxW, l.Width);
  }
  const int textH = int(lines.size()) * lineH;

  if (calc) {
    // Only the right and bottom sides move: Left 10, a widest line of 50 and margins of 2 and 3
    // give Right 65. Nothing is drawn.
    R.Right = R.Left + maxW + lm + rm;
    R.Bottom = R.Top + textH;
    if (Params) Params->uiLengthDrawn = unsigned(src.size());
    return textH;
  }

  int y = R.Top;
  if (single) {
    if (Format & DT_VCENTER)
      y = R.Top + (R.Height() - lineH) / 2;
    else if (Format & DT_BOTTOM)
      y = R.Bottom - lineH;
  }
  const int top = y;
  if (DC->HandleNeeded()) {
    DC->Changing();
    const bool clipped = !(Format & DT_NOCLIP);
    const TRect clip = R;
    for (const Line& l : lines) {
      // Stops at the first line that starts at or below the bottom; one that starts above it is
      // still drawn and clipped.
      if (clipped && y >= R.Bottom) break;
      if (!l.Text.isEmpty()) {
        int x = R.Left + lm;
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
  // Counted from R.Top, not from the first line: a 16 pixel line centred in 30 starts at 7, and
  // the result is 23.
  return (top - R.Top) + textH;
}

bool ExtTextOut(HDC DC, int X, int Y, unsigned Options, const TRect* R, const String& Text) {
  if (!DC || !DC->HandleNeeded()) return false;
  DC->Changing();
  if ((Options & ETO_OPAQUE) && R) {
    DC->RequireMode(QPainter::CompositionMode_SourceOver);
    DC->Painter()->fillRect(R->ToQRect(), ToQColor(DC->Brush()->Color()));
  }
  const int w = DC->Font()->TextWidth(Text);
  const int bk = DC->BkMode();
  // When R is filled, that fill is the text's background, so the text must not paint its own over
  // it; the mode is put back afterwards.
  if (Options & ETO_OPAQUE) DC->SetBkMode(TRANSPARENT);
  // The text is drawn as it stands, with -1 for no underline and any & left in; clipping needs
  // both ETO_CLIPPED and a rectangle.
  UiPrivate::DrawTextLine(DC, X, Y, Text, w, R, (Options & ETO_CLIPPED) && R, -1, Options & ETO_RTLREADING);
  DC->SetBkMode(bk);
  DC->Changed();
  return true;
}
