#include "platform/ui/std/Rtf.h"

#include "platform/rtl/CodePage.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <cmath>
#include <map>
#include <vector>

int PixelsToTwips(double Pixels) { return int(std::lround(Pixels * 15.0)); }

bool IsRtfText(const QByteArray& Data) { return Data.startsWith("{\\rtf") || Data.startsWith("{urtf"); }

bool IsRtfText(const String& Data) {
  return Data.startsWith(QLatin1String("{\\rtf")) || Data.startsWith(QLatin1String("{urtf"));
}

namespace {

// The code page of an RTF font character set; 0 when unknown.
int CharsetCodePage(int Charset) {
  switch (Charset) {
    case 0: return 1252;
    case 204: return 1251;
    default: return 0;
  }
}

int CodePageCharset(int CodePage) {
  switch (CodePage) {
    case 1251: return 204;
    case 1252: return 0;
    default: return 1;
  }
}

// ---- reading --------------------------------------------------------------

enum TNumbering { nbNone, nbBullet, nbDecimal };

struct TCharState {
  int Font = -1;  // -1: the default font
  int HalfPoints = 24;
  bool Bold = false, Italic = false, Underline = false, Strike = false;
  int Color = 0;      // index into the colour table; 0 = automatic
  int Highlight = 0;  // likewise; 0 = none
  bool operator==(const TCharState&) const = default;
};

struct TParaState {
  Qt::Alignment Align = Qt::AlignLeft;
  int First = 0, Left = 0, Right = 0;  // twips
  TNumbering Numbering = nbNone;
};

enum TDest { dNormal, dSkip, dFontTable, dColorTable, dPn };

struct TGroup {
  TCharState Char;
  TParaState Para;
  TDest Dest = dNormal;
  int Uc = 1;
};

struct TFontEntry {
  String Name;
  int CodePage = 0;
};

class TRtfReader {
 public:
  TRtfReader(const QByteArray& Data, QTextDocument* Doc) : FData(Data), FDoc(Doc), FCursor(Doc) {}

  void Run() {
    FDoc->clear();
    FCursor = QTextCursor(FDoc);
    const int n = FData.size();
    FStack.push_back(TGroup());
    while (FPos < n) {
      const char c = FData[FPos];
      if (c == '{') {
        ++FPos;
        FStack.push_back(FStack.back());
        FSkipCount = 0;
        FGroupStart = true;
        continue;
      }
      if (c == '}') {
        ++FPos;
        if (FStack.size() <= 2) break;  // the end of the document
        EndGroup();
        FSkipCount = 0;
        continue;
      }
      if (c == '\\') {
        ControlWord();
        FGroupStart = false;
        continue;
      }
      ++FPos;
      FGroupStart = false;
      if (c == '\r' || c == '\n') continue;
      Byte(uchar(c));
    }
    Flush();
    ApplyPara();
  }

 private:
  TGroup& Top() { return FStack.back(); }

  void EndGroup() {
    if (Top().Dest == dFontTable && !FFontName.isEmpty()) EndFontEntry();
    if (FStack.size() > 1) {
      // Leaving a group restores the character state: flush text first.
      if (!(FStack[FStack.size() - 2].Char == Top().Char)) Flush();
      FStack.pop_back();
    }
  }

  int CodePageForText() {
    auto it = FFonts.find(Top().Char.Font < 0 ? FDefaultFont : Top().Char.Font);
    if (it != FFonts.end() && it->second.CodePage != 0 && IsCodePageSupported(it->second.CodePage))
      return it->second.CodePage;
    return FDocCodePage;
  }

  // A byte of text (a literal byte or \'hh).
  void Byte(uchar b) {
    if (FSkipCount > 0) {
      --FSkipCount;
      return;
    }
    switch (Top().Dest) {
      case dFontTable:
        if (b == ';') {
          EndFontEntry();
        } else {
          FFontBytes.append(char(b));
        }
        return;
      case dColorTable:
        if (b == ';') {
          FColors.push_back(FColorSet ? QColor(FRed, FGreen, FBlue) : QColor());
          FRed = FGreen = FBlue = 0;
          FColorSet = false;
        }
        return;
      case dSkip:
      case dPn: return;
      case dNormal: break;
    }
    Char(b < 0x80 ? QChar(b) : AnsiCharToUnicode(char(b), CodePageForText()));
  }

  void Char(QChar ch) {
    if (!(FPendingState == Top().Char)) {
      Flush();
      FPendingState = Top().Char;
    }
    FPending.append(ch);
  }

  void EndFontEntry() {
    String name = AnsiToUnicode(FFontBytes, FFontCodePage ? FFontCodePage : FDocCodePage).trimmed();
    if (!name.isEmpty() || FFontNumber >= 0) FFonts[FFontNumber] = TFontEntry{name, FFontCodePage};
    FFontBytes.clear();
    FFontName.clear();
    FFontCodePage = 0;
  }

  QTextCharFormat FormatOf(const TCharState& s) const {
    QTextCharFormat f;
    auto it = FFonts.find(s.Font < 0 ? FDefaultFont : s.Font);
    if (it != FFonts.end() && !it->second.Name.isEmpty()) f.setFontFamilies(QStringList{it->second.Name});
    f.setFontPointSize(s.HalfPoints / 2.0);
    f.setFontWeight(s.Bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(s.Italic);
    f.setFontUnderline(s.Underline);
    f.setFontStrikeOut(s.Strike);
    if (s.Color > 0 && s.Color < int(FColors.size()) && FColors[size_t(s.Color)].isValid())
      f.setForeground(FColors[size_t(s.Color)]);
    if (s.Highlight > 0 && s.Highlight < int(FColors.size()) && FColors[size_t(s.Highlight)].isValid())
      f.setBackground(FColors[size_t(s.Highlight)]);
    return f;
  }

  void Flush() {
    if (FPending.isEmpty()) return;
    FCursor.insertText(FPending, FormatOf(FPendingState));
    FPending.clear();
  }

  // Gives the current block the paragraph properties now in force.
  void ApplyPara() {
    const TParaState& p = Top().Para;
    QTextBlockFormat bf;
    bf.setAlignment(p.Align);
    bf.setTextIndent(TwipsToPixels(p.First));
    bf.setLeftMargin(TwipsToPixels(p.Left));
    bf.setRightMargin(TwipsToPixels(p.Right));
    FCursor.setBlockFormat(bf);
    QTextBlock block = FCursor.block();
    if (p.Numbering == nbNone) {
      if (QTextList* l = block.textList()) l->remove(block);
      FList = nullptr;
      return;
    }
    const QTextListFormat::Style style =
        p.Numbering == nbBullet ? QTextListFormat::ListDisc : QTextListFormat::ListDecimal;
    // Consecutive paragraphs of one numbering share a list.
    QTextBlock prev = block.previous();
    if (FList && prev.isValid() && prev.textList() == FList && FList->format().style() == style) {
      FList->add(block);
    } else {
      QTextListFormat lf;
      lf.setStyle(style);
      lf.setIndent(1);
      FList = FCursor.createList(lf);
    }
  }

  void Par() {
    Flush();
    ApplyPara();
    FCursor.insertBlock();
  }

  void ControlWord() {
    const int n = FData.size();
    ++FPos;  // the backslash
    if (FPos >= n) return;
    const char c = FData[FPos];
    if (!std::isalpha(uchar(c))) {
      ++FPos;
      ControlSymbol(c);
      return;
    }
    int start = FPos;
    while (FPos < n && std::isalpha(uchar(FData[FPos]))) ++FPos;
    const QByteArray word = FData.mid(start, FPos - start);
    bool hasParam = false;
    int param = 0;
    if (FPos < n && (FData[FPos] == '-' || std::isdigit(uchar(FData[FPos])))) {
      bool neg = FData[FPos] == '-';
      if (neg) ++FPos;
      long long v = 0;
      while (FPos < n && std::isdigit(uchar(FData[FPos]))) {
        if (v < 100000000) v = v * 10 + (FData[FPos] - '0');
        ++FPos;
      }
      hasParam = true;
      param = int(neg ? -v : v);
    }
    if (FPos < n && FData[FPos] == ' ') ++FPos;
    Word(word, hasParam, param);
  }

  void ControlSymbol(char c) {
    switch (c) {
      case '\'': {
        const int n = FData.size();
        if (FPos + 2 > n) {
          FPos = n;
          return;
        }
        bool ok = false;
        const int b = FData.mid(FPos, 2).toInt(&ok, 16);
        FPos += 2;
        if (ok) Byte(uchar(b));
        return;
      }
      case '*':
        // The next word names the destination; unknown ones are skipped whole.
        PeekStarredDestination();
        return;
      case '\\':
      case '{':
      case '}': Byte(uchar(c)); return;
      case '~': Special(QChar(0x00A0)); return;
      case '_': Special(QChar(0x2011)); return;
      case '-': Special(QChar(0x00AD)); return;
      case '\r':
      case '\n': Par(); return;
      default: return;
    }
  }

  void PeekStarredDestination() {
    const int n = FData.size();
    int p = FPos;
    while (p < n && (FData[p] == ' ' || FData[p] == '\r' || FData[p] == '\n')) ++p;
    if (p < n && FData[p] == '\\') {
      int q = p + 1;
      while (q < n && std::isalpha(uchar(FData[q]))) ++q;
      const QByteArray word = FData.mid(p + 1, q - p - 1);
      if (word == "pn") return;  // bullets: read below
    }
    Top().Dest = dSkip;
  }

  void Special(QChar ch) {
    if (FSkipCount > 0) {
      --FSkipCount;
      return;
    }
    if (Top().Dest == dNormal) Char(ch);
  }

  void Word(const QByteArray& w, bool hasParam, int param) {
    TGroup& g = Top();
    TCharState& ch = g.Char;
    TParaState& para = g.Para;
    const bool on = !hasParam || param != 0;

    // Destinations.
    if (w == "fonttbl") {
      g.Dest = dFontTable;
      return;
    }
    if (w == "colortbl") {
      g.Dest = dColorTable;
      FColors.clear();
      return;
    }
    if (w == "pn") {
      g.Dest = dPn;
      return;
    }
    static const char* const skipped[] = {"stylesheet",
                                          "info",
                                          "pict",
                                          "object",
                                          "header",
                                          "footer",
                                          "headerl",
                                          "headerr",
                                          "headerf",
                                          "footerl",
                                          "footerr",
                                          "footerf",
                                          "footnote",
                                          "pntext",
                                          "listtext",
                                          "fldinst",
                                          "listtable",
                                          "listoverridetable",
                                          "revtbl",
                                          "rsidtbl",
                                          "xmlnstbl",
                                          "themedata",
                                          "colorschememapping",
                                          "latentstyles",
                                          "datastore",
                                          "filetbl",
                                          "generator"};
    for (const char* s : skipped)
      if (w == s) {
        Flush();
        g.Dest = dSkip;
        return;
      }

    if (g.Dest == dFontTable) {
      if (w == "f") {
        if (!FFontBytes.isEmpty()) EndFontEntry();
        FFontNumber = param;
        FFontName = QStringLiteral("?");  // an entry is open
      } else if (w == "fcharset") {
        FFontCodePage = CharsetCodePage(param);
      } else if (w == "cpg") {
        FFontCodePage = param;
      }
      return;
    }
    if (g.Dest == dColorTable) {
      if (w == "red")
        FRed = std::clamp(param, 0, 255), FColorSet = true;
      else if (w == "green")
        FGreen = std::clamp(param, 0, 255), FColorSet = true;
      else if (w == "blue")
        FBlue = std::clamp(param, 0, 255), FColorSet = true;
      return;
    }
    if (g.Dest == dPn) {
      if (w == "pnlvlblt")
        para.Numbering = nbBullet;
      else if (w == "pnlvlbody" || w == "pndec")
        para.Numbering = nbDecimal;
      // The enclosing group ends here, but the paragraph keeps its numbering.
      if (FStack.size() >= 2 && (w == "pnlvlblt" || w == "pnlvlbody" || w == "pndec"))
        for (size_t i = FStack.size() - 1; i-- > 0;) {
          if (FStack[i].Dest != dPn) {
            FStack[i].Para.Numbering = para.Numbering;
            break;
          }
        }
      return;
    }

    // Unicode text and its fallback.
    if (w == "u") {
      if (g.Dest == dNormal || g.Dest == dFontTable) {
        int code = param < 0 ? param + 65536 : param;
        if (FSkipCount > 0) FSkipCount = 0;
        if (g.Dest == dNormal) Char(QChar(char16_t(code)));
      }
      FSkipCount = g.Uc;
      return;
    }
    if (FSkipCount > 0) {
      --FSkipCount;
      return;
    }
    if (w == "uc") {
      g.Uc = std::max(0, param);
      return;
    }

    // Document.
    if (w == "ansicpg") {
      if (IsCodePageSupported(param)) FDocCodePage = param;
      return;
    }
    if (w == "deff") {
      FDefaultFont = param;
      return;
    }

    if (g.Dest != dNormal) return;

    // Text.
    if (w == "par") return Par();
    if (w == "line") return Char(QChar::LineSeparator);
    if (w == "tab") return Char(QLatin1Char('\t'));
    if (w == "lquote") return Char(QChar(0x2018));
    if (w == "rquote") return Char(QChar(0x2019));
    if (w == "ldblquote") return Char(QChar(0x201C));
    if (w == "rdblquote") return Char(QChar(0x201D));
    if (w == "bullet") return Char(QChar(0x2022));
    if (w == "endash") return Char(QChar(0x2013));
    if (w == "emdash") return Char(QChar(0x2014));

    // Characters.
    if (w == "plain")
      ch = TCharState();
    else if (w == "b")
      ch.Bold = on;
    else if (w == "i")
      ch.Italic = on;
    else if (w == "ul")
      ch.Underline = on;
    else if (w == "ulnone")
      ch.Underline = false;
    else if (w == "strike")
      ch.Strike = on;
    else if (w == "f")
      ch.Font = param;
    else if (w == "fs")
      ch.HalfPoints = hasParam && param > 0 ? param : 24;
    else if (w == "cf")
      ch.Color = std::max(0, param);
    else if (w == "highlight" || w == "cb")
      ch.Highlight = std::max(0, param);
    // Paragraphs.
    else if (w == "pard")
      para = TParaState();
    else if (w == "ql")
      para.Align = Qt::AlignLeft;
    else if (w == "qr")
      para.Align = Qt::AlignRight;
    else if (w == "qc")
      para.Align = Qt::AlignHCenter;
    else if (w == "qj")
      para.Align = Qt::AlignJustify;
    else if (w == "fi")
      para.First = param;
    else if (w == "li")
      para.Left = param;
    else if (w == "ri")
      para.Right = param;
    else if (w == "ls")
      para.Numbering = param > 0 ? nbBullet : nbNone;
  }

  const QByteArray& FData;
  QTextDocument* FDoc;
  QTextCursor FCursor;
  int FPos = 0;
  std::vector<TGroup> FStack;
  int FSkipCount = 0;
  bool FGroupStart = false;
  String FPending;
  TCharState FPendingState;
  int FDocCodePage = AnsiCodePage();
  int FDefaultFont = 0;
  std::map<int, TFontEntry> FFonts;
  int FFontNumber = -1;
  QByteArray FFontBytes;
  String FFontName;
  int FFontCodePage = 0;
  std::vector<QColor> FColors{QColor()};  // index 0 before the table: automatic
  bool FColorSet = false;
  int FRed = 0, FGreen = 0, FBlue = 0;
  QTextList* FList = nullptr;
};

// ---- writing --------------------------------------------------------------

class TRtfWriter {
 public:
  explicit TRtfWriter(const QTextDocument* Doc) : FDoc(Doc), FCodePage(AnsiCodePage()) {
    // The characters the code page holds exactly, by their Unicode value.
    for (int b = 0x80; b < 0x100; ++b) {
      const QChar u = AnsiCharToUnicode(char(b), FCodePage);
      if (u.unicode() >= 0x80 && UnicodeCharToAnsi(u, FCodePage) == char(b)) FAnsi.insert(u.unicode(), uchar(b));
    }
  }

  QByteArray Run() {
    FDefaultFamily = FDoc->defaultFont().family();
    FontIndex(FDefaultFamily);
    // The body first: it fills the font and colour tables.
    QByteArray body;
    body.reserve(FDoc->characterCount() * 2);
    TCharOut cur;  // what the reader starts with
    cur.Family = 0;
    cur.HalfPoints = 24;
    bool firstBlock = true;
    for (QTextBlock b = FDoc->begin(); b.isValid(); b = b.next()) {
      if (!firstBlock) body += "\\par\r\n";
      firstBlock = false;
      body += ParaOf(b);
      for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (!f.isValid()) continue;
        const TCharOut c = CharOf(f.charFormat());
        body += Diff(cur, c);
        cur = c;
        AppendText(body, f.text());
      }
    }

    QByteArray out = "{\\rtf1\\ansi\\ansicpg" + QByteArray::number(FCodePage) + "\\deff0";
    out += "{\\fonttbl";
    for (int i = 0; i < int(FFamilies.size()); ++i) {
      out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset" + QByteArray::number(CodePageCharset(FCodePage)) +
             " ";
      AppendText(out, FFamilies[size_t(i)]);
      out += ";}";
    }
    out += "}\r\n";
    if (!FColors.empty()) {
      out += "{\\colortbl ;";
      for (const QColor& c : FColors)
        out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
               QByteArray::number(c.blue()) + ";";
      out += "}\r\n";
    }
    out += "\\viewkind4\\uc1";
    out += body;
    out += "}\r\n";
    return out;
  }

 private:
  struct TCharOut {
    int Family = 0;
    int HalfPoints = 24;
    bool Bold = false, Italic = false, Underline = false, Strike = false;
    int Color = 0, Highlight = 0;
  };

  int FontIndex(const String& Family) {
    for (size_t i = 0; i < FFamilies.size(); ++i)
      if (FFamilies[i] == Family) return int(i);
    FFamilies.push_back(Family);
    return int(FFamilies.size()) - 1;
  }

  int ColorIndex(const QColor& C) {
    const QColor c = C.toRgb();
    for (size_t i = 0; i < FColors.size(); ++i)
      if (FColors[i].rgb() == c.rgb()) return int(i) + 1;
    FColors.push_back(c);
    return int(FColors.size());
  }

  TCharOut CharOf(const QTextCharFormat& F) {
    TCharOut c;
    const QStringList families = F.fontFamilies().toStringList();
    c.Family = FontIndex(families.isEmpty() ? FDefaultFamily : families.first());
    double pt = F.hasProperty(QTextFormat::FontPointSize) ? F.fontPointSize() : FDoc->defaultFont().pointSizeF();
    if (pt <= 0) pt = 12;
    c.HalfPoints = int(std::lround(pt * 2));
    c.Bold = F.hasProperty(QTextFormat::FontWeight) ? F.fontWeight() >= QFont::DemiBold : FDoc->defaultFont().bold();
    c.Italic = F.fontItalic();
    c.Underline = F.fontUnderline();
    c.Strike = F.fontStrikeOut();
    if (F.hasProperty(QTextFormat::ForegroundBrush) && F.foreground().style() != Qt::NoBrush)
      c.Color = ColorIndex(F.foreground().color());
    if (F.hasProperty(QTextFormat::BackgroundBrush) && F.background().style() != Qt::NoBrush)
      c.Highlight = ColorIndex(F.background().color());
    return c;
  }

  static QByteArray Diff(const TCharOut& a, const TCharOut& b) {
    QByteArray s;
    if (a.Family != b.Family) s += "\\f" + QByteArray::number(b.Family);
    if (a.HalfPoints != b.HalfPoints) s += "\\fs" + QByteArray::number(b.HalfPoints);
    if (a.Bold != b.Bold) s += b.Bold ? "\\b" : "\\b0";
    if (a.Italic != b.Italic) s += b.Italic ? "\\i" : "\\i0";
    if (a.Underline != b.Underline) s += b.Underline ? "\\ul" : "\\ulnone";
    if (a.Strike != b.Strike) s += b.Strike ? "\\strike" : "\\strike0";
    if (a.Color != b.Color) s += "\\cf" + QByteArray::number(b.Color);
    if (a.Highlight != b.Highlight) s += "\\highlight" + QByteArray::number(b.Highlight);
    if (!s.isEmpty()) s += ' ';
    return s;
  }

  QByteArray ParaOf(const QTextBlock& B) {
    const QTextBlockFormat f = B.blockFormat();
    QByteArray s = "\\pard";
    bool word = true;  // the last thing written is a control word
    if (QTextList* l = B.textList()) {
      const bool bullet = l->format().style() == QTextListFormat::ListDisc ||
                          l->format().style() == QTextListFormat::ListCircle ||
                          l->format().style() == QTextListFormat::ListSquare;
      if (bullet)
        s += "{\\pntext\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnindent0{\\pntxtb\\'B7}}";
      else
        s += "{\\*\\pn\\pnlvlbody\\pndec\\pnindent0}";
      word = false;
    }
    const int fi = PixelsToTwips(f.textIndent());
    const int li = PixelsToTwips(f.leftMargin());
    const int ri = PixelsToTwips(f.rightMargin());
    const int before = s.size();
    if (fi) s += "\\fi" + QByteArray::number(fi);
    if (li) s += "\\li" + QByteArray::number(li);
    if (ri) s += "\\ri" + QByteArray::number(ri);
    const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter)
      s += "\\qc";
    else if (a & Qt::AlignJustify)
      s += "\\qj";
    else if (a & Qt::AlignRight)
      s += "\\qr";
    if (s.size() > before) word = true;
    // A blank ends a control word; after a group it would be text.
    if (word) s += ' ';
    return s;
  }

  // Appends the text as RTF: ASCII as it is, the code page's characters as
  // \'hh, everything else as \uN with a '?' fallback.
  void AppendText(QByteArray& Out, const String& T) const {
    static const char hex[] = "0123456789abcdef";
    for (QChar ch : T) {
      const ushort u = ch.unicode();
      if (u >= 0x20 && u < 0x80) {
        if (u == '\\' || u == '{' || u == '}') Out += '\\';
        Out += char(u);
      } else if (u == '\t') {
        Out += "\\tab ";
      } else if (u == 0x2028 || u == '\n') {
        Out += "\\line ";
      } else if (u == 0x00A0) {
        Out += "\\~";
      } else if (u < 0x20) {
        // Other control characters have no place in the text.
      } else if (const auto it = FAnsi.constFind(u); it != FAnsi.constEnd()) {
        const uchar b = it.value();
        const char esc[4] = {'\\', '\'', hex[b >> 4], hex[b & 15]};
        Out.append(esc, 4);
      } else {
        Out += "\\u" + QByteArray::number(int(short(u))) + "?";
      }
    }
  }

  const QTextDocument* FDoc;
  int FCodePage;
  String FDefaultFamily;
  std::vector<String> FFamilies;
  std::vector<QColor> FColors;
  QHash<ushort, uchar> FAnsi;
};

}  // namespace

void RtfToDocument(const QByteArray& Rtf, QTextDocument* Doc) {
  if (!Doc) throw ERtfError(QStringLiteral("No document to read rich text into"));
  int start = 0;
  while (start < Rtf.size() && std::isspace(uchar(Rtf[start]))) ++start;
  const QByteArray data = start ? Rtf.mid(start) : Rtf;
  if (!IsRtfText(data)) throw ERtfError(QStringLiteral("The text is not in the RTF format"));
  TRtfReader reader(data, Doc);
  reader.Run();
  Doc->setModified(false);
}

QByteArray DocumentToRtf(const QTextDocument* Doc) {
  if (!Doc) throw ERtfError(QStringLiteral("No document to write as rich text"));
  TRtfWriter w(Doc);
  return w.Run();
}
