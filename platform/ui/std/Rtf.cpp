#include "platform/ui/std/Rtf.h"

#include "platform/rtl/CodePage.h"
#include "platform/rtl/ScopeGuard.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <charconv>
#include <cmath>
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
  bool operator==(const TParaState&) const = default;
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
  size_t NameHash = 0;  // of Name, hashed once for the formats' keys
};

// The font table by the fonts' numbers. Documents number their fonts from 0
// on, so that the numbers up to a few times the entries index a vector;
// others (a font numbered 2^31-1) go to a hash table.
class TRtfFontTable {
 public:
  const TFontEntry* Find(int Number) const {
    if (Number >= 0 && Number < int(FByNumber.size()) && FByNumber[size_t(Number)] > 0)
      return &FEntries[size_t(FByNumber[size_t(Number)] - 1)];
    if (FSparse.isEmpty()) return nullptr;
    const auto it = FSparse.constFind(Number);
    return it == FSparse.constEnd() ? nullptr : &FEntries[size_t(it.value())];
  }

  void Set(int Number, TFontEntry Entry) {
    if (const TFontEntry* old = Find(Number)) {
      FEntries[size_t(old - FEntries.data())] = std::move(Entry);
      return;
    }
    FEntries.push_back(std::move(Entry));
    const int index = int(FEntries.size()) - 1;
    if (Number >= 0 && size_t(Number) < 4 * FEntries.size() + 256) {
      if (size_t(Number) >= FByNumber.size()) FByNumber.resize(size_t(Number) + 1);
      FByNumber[size_t(Number)] = index + 1;
    } else {
      FSparse.insert(Number, index);
    }
  }

 private:
  std::vector<TFontEntry> FEntries;  // in the order the table defines them
  std::vector<int> FByNumber;        // the entry + 1 of each number; 0: none
  QHash<int, int> FSparse;           // the entries of the other numbers
};

// Groups nested deeper than this are refused: no word processor writes
// more than a few dozen levels, and the reader keeps a state per level.
constexpr int kMaxRtfGroupDepth = 10000;

// The most paragraphs one list of the document holds. Every paragraph the
// text document adds to a list makes it visit each paragraph the list has
// (their positions, for the numbers), so that one list of n paragraphs costs
// n squared: a long run of numbered paragraphs is held in several lists of
// the same format. Bullets look the same whichever list holds them; numbers
// start again at 1 in each list, so numbered runs get a larger bound (no
// note or act numbers hundreds of paragraphs).
constexpr int kMaxBulletRun = 32;
constexpr int kMaxNumberedRun = 256;

// The most distinct character formats a document is read with. The text
// document pays for every distinct format it holds, more than linearly
// (thousands of runs each of its own font take seconds); no letter or form
// uses more than a few dozen. A run whose format would be one more beyond
// this takes the nearest format already used: the first that differs only
// in the highlight, else also in the colour, the size, the font (the
// emphasis, bold, italic, underline and strike-out, is kept where any
// format used has it).
constexpr int kMaxRtfCharFormats = 1024;

// A character format as the text document sees it: what the state resolves
// to through the font and colour tables.
struct TRtfFormatKey {
  String Family;
  size_t FamilyHash = 0;  // the font entry's
  int HalfPoints = 24;
  int Marks = 0;  // bold 1, italic 2, underline 4, strike-out 8
  QRgb Color = 0, Highlight = 0;
  bool HasColor = false, HasHighlight = false;
  bool operator==(const TRtfFormatKey&) const = default;
};

size_t qHash(const TRtfFormatKey& K, size_t Seed = 0) {
  return qHashMulti(Seed, K.FamilyHash, K.HalfPoints, K.Marks, K.Color, K.Highlight, K.HasColor, K.HasHighlight);
}

// The control words the reader acts on.
enum TRtfWord {
  rwUnknown,
  rwFonttbl, rwColortbl, rwPn, rwSkipped,
  rwF, rwFcharset, rwCpg, rwRed, rwGreen, rwBlue, rwPnlvlblt, rwPnlvlbody, rwPndec,
  rwU, rwUc, rwAnsicpg, rwDeff,
  rwPar, rwLine, rwTab, rwLquote, rwRquote, rwLdblquote, rwRdblquote, rwBullet, rwEndash, rwEmdash,
  rwPlain, rwB, rwI, rwUl, rwUlnone, rwStrike, rwFs, rwCf, rwHighlight,
  rwPard, rwQl, rwQr, rwQc, rwQj, rwFi, rwLi, rwRi, rwLs
};

// The control word's meaning, looked up once per word.
TRtfWord RtfWordOf(QByteArrayView Word) {
  // RTF's control words have at most 32 letters; a longer one is unknown
  // without being hashed.
  if (Word.size() > 32) return rwUnknown;
  static const QHash<QByteArrayView, TRtfWord> words = [] {
    QHash<QByteArrayView, TRtfWord> w;
    // Destinations skipped whole.
    for (const char* s : {"stylesheet", "info", "pict", "object", "header", "footer", "headerl", "headerr",
                          "headerf", "footerl", "footerr", "footerf", "footnote", "pntext", "listtext", "fldinst",
                          "listtable", "listoverridetable", "revtbl", "rsidtbl", "xmlnstbl", "themedata",
                          "colorschememapping", "latentstyles", "datastore", "filetbl", "generator"})
      w.insert(QByteArrayView(s), rwSkipped);
    const std::pair<const char*, TRtfWord> named[] = {
        {"fonttbl", rwFonttbl},   {"colortbl", rwColortbl},   {"pn", rwPn},
        {"f", rwF},               {"fcharset", rwFcharset},   {"cpg", rwCpg},
        {"red", rwRed},           {"green", rwGreen},         {"blue", rwBlue},
        {"pnlvlblt", rwPnlvlblt}, {"pnlvlbody", rwPnlvlbody}, {"pndec", rwPndec},
        {"u", rwU},               {"uc", rwUc},               {"ansicpg", rwAnsicpg},
        {"deff", rwDeff},         {"par", rwPar},             {"line", rwLine},
        {"tab", rwTab},           {"lquote", rwLquote},       {"rquote", rwRquote},
        {"ldblquote", rwLdblquote}, {"rdblquote", rwRdblquote}, {"bullet", rwBullet},
        {"endash", rwEndash},     {"emdash", rwEmdash},       {"plain", rwPlain},
        {"b", rwB},               {"i", rwI},                 {"ul", rwUl},
        {"ulnone", rwUlnone},     {"strike", rwStrike},       {"fs", rwFs},
        {"cf", rwCf},             {"highlight", rwHighlight}, {"cb", rwHighlight},
        {"pard", rwPard},         {"ql", rwQl},               {"qr", rwQr},
        {"qc", rwQc},             {"qj", rwQj},               {"fi", rwFi},
        {"li", rwLi},             {"ri", rwRi},               {"ls", rwLs}};
    for (const auto& [name, word] : named) w.insert(QByteArrayView(name), word);
    return w;
  }();
  return words.value(Word, rwUnknown);
}

class TRtfReader {
 public:
  TRtfReader(const QByteArray& Data, QTextDocument* Doc) : FData(Data), FDoc(Doc), FCursor(Doc) {}

  void Run() {
    // What was read is the document's start, not a change the user can
    // undo (and the undo steps of every insertion cost their memory).
    const bool undo = FDoc->isUndoRedoEnabled();
    FDoc->setUndoRedoEnabled(false);
    const auto restoreUndo = ScopeExit([&] { FDoc->setUndoRedoEnabled(undo); });
    FDoc->clear();
    FCursor = QTextCursor(FDoc);
    // One change for the document's layout (an editor showing the document
    // lays it out once, not after every run of text).
    FCursor.beginEditBlock();
    const int n = FData.size();
    FStack.push_back(TGroup());
    while (FPos < n) {
      const char c = FData[FPos];
      if (c == '{') {
        ++FPos;
        if (int(FStack.size()) > kMaxRtfGroupDepth)
          throw ERtfError(QStringLiteral("The RTF groups are nested more than %1 deep").arg(kMaxRtfGroupDepth));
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
    FCursor.endEditBlock();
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
    const TFontEntry* font = FFonts.Find(Top().Char.Font < 0 ? FDefaultFont : Top().Char.Font);
    if (font && font->CodePage != 0 && IsCodePageSupported(font->CodePage)) return font->CodePage;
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
          TablesChanged();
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
      // A run whose state resolves to the pending text's format (the same
      // font under another number, or a format beyond the bound merged into
      // it) goes on with that text: one insertion for both.
      const int format = FormatIndex(KeyOf(Top().Char));
      if (!FPendingFormatMade || format != FPendingFormat) {
        Flush();
        FPendingFormat = format;
        FPendingFormatMade = true;
      }
      FPendingState = Top().Char;
    }
    FPending.append(ch);
  }

  void EndFontEntry() {
    String name = AnsiToUnicode(FFontBytes, FFontCodePage ? FFontCodePage : FDocCodePage).trimmed();
    if (!name.isEmpty() || FFontNumber >= 0) FFonts.Set(FFontNumber, TFontEntry{name, FFontCodePage, qHash(name)});
    TablesChanged();
    FFontBytes.resize(0);  // its buffer kept for the next entry
    FFontName.clear();
    FFontCodePage = 0;
  }

  TRtfFormatKey KeyOf(const TCharState& s) const {
    TRtfFormatKey k;
    if (const TFontEntry* font = FFonts.Find(s.Font < 0 ? FDefaultFont : s.Font)) {
      k.Family = font->Name;
      k.FamilyHash = font->NameHash;
    }
    k.HalfPoints = s.HalfPoints;
    k.Marks = (s.Bold ? 1 : 0) | (s.Italic ? 2 : 0) | (s.Underline ? 4 : 0) | (s.Strike ? 8 : 0);
    if (s.Color > 0 && s.Color < int(FColors.size()) && FColors[size_t(s.Color)].isValid()) {
      k.HasColor = true;
      k.Color = FColors[size_t(s.Color)].rgb();
    }
    if (s.Highlight > 0 && s.Highlight < int(FColors.size()) && FColors[size_t(s.Highlight)].isValid()) {
      k.HasHighlight = true;
      k.Highlight = FColors[size_t(s.Highlight)].rgb();
    }
    return k;
  }

  static QTextCharFormat FormatOf(const TRtfFormatKey& k) {
    QTextCharFormat f;
    if (!k.Family.isEmpty()) f.setFontFamilies(QStringList{k.Family});
    f.setFontPointSize(k.HalfPoints / 2.0);
    f.setFontWeight(k.Marks & 1 ? QFont::Bold : QFont::Normal);
    f.setFontItalic(k.Marks & 2);
    f.setFontUnderline(k.Marks & 4);
    f.setFontStrikeOut(k.Marks & 8);
    if (k.HasColor) f.setForeground(QColor(k.Color));
    if (k.HasHighlight) f.setBackground(QColor(k.Highlight));
    return f;
  }

  // The coarser keys a format beyond the bound is matched by, nearest first.
  static constexpr int kCoarseKeys = 4;
  static TRtfFormatKey Coarse(TRtfFormatKey k, int Level) {
    k.HasHighlight = false;
    k.Highlight = 0;
    if (Level >= 1) k.HasColor = false, k.Color = 0;
    if (Level >= 2) k.HalfPoints = 0;
    if (Level >= 3) k.Family.clear(), k.FamilyHash = 0;
    return k;
  }

  // The format of the document for the state's key: one of those already
  // used, or a new one while there are fewer than the bound. Beyond it the
  // nearest is looked up again for every run (the coarse keys no longer
  // change): a table of every key seen would grow with the document.
  int FormatIndex(const TRtfFormatKey& k) {
    // A font no format uses yet matches only the coarsest key (beyond the
    // bound, the runs of a table of many fonts mostly have one).
    const bool usedFamily = FUsedFamilies.contains(k.Family);
    if (usedFamily)
      if (const auto it = FFormatIndex.constFind(k); it != FFormatIndex.constEnd()) return it.value();
    if (int(FFormats.size()) < kMaxRtfCharFormats) {
      const int index = int(FFormats.size());
      FFormats.push_back(FormatOf(k));
      for (int level = 0; level < kCoarseKeys; ++level) FCoarseIndex[level].insert(Coarse(k, level), index);
      FFormatIndex.insert(k, index);
      FUsedFamilies.insert(k.Family);
      return index;
    }
    for (int level = usedFamily ? 0 : kCoarseKeys - 1; level < kCoarseKeys; ++level)
      if (const auto it = FCoarseIndex[level].constFind(Coarse(k, level)); it != FCoarseIndex[level].constEnd())
        return it.value();
    return 0;
  }

  // The format of the pending text. It is made once for each change of the
  // character state (and of the tables it reads).
  const QTextCharFormat& PendingFormat() {
    if (!FPendingFormatMade) {
      FPendingFormat = FormatIndex(KeyOf(FPendingState));
      FPendingFormatMade = true;
    }
    return FFormats[size_t(FPendingFormat)];
  }

  void Flush() {
    if (FPending.isEmpty()) return;
    FCursor.insertText(FPending, PendingFormat());
    FPending.resize(0);  // its buffer kept for the next run
    FPendingParagraphs = 0;
  }

  // The font or colour table, or the default font, changed: the paragraphs
  // ended in the pending text keep the format they were ended with; the rest
  // takes the format the tables give it now.
  void TablesChanged() {
    if (FPendingParagraphs > 0) {
      FCursor.insertText(FPending.left(FPendingParagraphs), PendingFormat());
      FPending.remove(0, FPendingParagraphs);
      FPendingParagraphs = 0;
    }
    FPendingFormatMade = false;
  }

  // Whether the paragraph ending now leaves the next as it leaves it: the
  // same properties, set already, and the same list (or none) with room for
  // one more item. The paragraph is then counted in its list.
  bool ParagraphGoesOn() {
    const TParaState& p = Top().Para;
    if (!FContinued || !(p == FAppliedPara)) return false;
    if (p.Numbering == nbNone) return FList == nullptr;
    const int run = p.Numbering == nbBullet ? kMaxBulletRun : kMaxNumberedRun;
    if (!FList || FListItems >= run || FListNumbering != p.Numbering) return false;
    ++FListItems;
    return true;
  }

  // Gives the current block the paragraph properties now in force.
  void ApplyPara() {
    const TParaState& p = Top().Para;
    // A paragraph begun by Par() has the format of the one before it (its
    // list too): the same properties are not set again.
    if (!FContinued || !(p == FAppliedPara)) {
      QTextBlockFormat bf;
      bf.setAlignment(p.Align);
      bf.setTextIndent(TwipsToPixels(p.First));
      bf.setLeftMargin(TwipsToPixels(p.Left));
      bf.setRightMargin(TwipsToPixels(p.Right));
      FCursor.setBlockFormat(bf);
      FAppliedPara = p;
    }
    QTextBlock block = FCursor.block();
    if (p.Numbering == nbNone) {
      if (QTextList* l = block.textList()) l->remove(block);
      FList = nullptr;
      FListItems = 0;
      return;
    }
    const QTextListFormat::Style style =
        p.Numbering == nbBullet ? QTextListFormat::ListDisc : QTextListFormat::ListDecimal;
    // Consecutive paragraphs of one numbering share a list, up to the run's
    // bound; the next paragraph starts a list of the same format.
    const int run = p.Numbering == nbBullet ? kMaxBulletRun : kMaxNumberedRun;
    QTextBlock prev = block.previous();
    if (FList && FListItems < run && prev.isValid() && prev.textList() == FList && FListNumbering == p.Numbering) {
      if (block.textList() != FList) FList->add(block);
      ++FListItems;
    } else {
      QTextListFormat lf;
      lf.setStyle(style);
      lf.setIndent(1);
      FList = FCursor.createList(lf);
      FListNumbering = p.Numbering;
      FListItems = 1;
    }
  }

  void Par() {
    // A paragraph that changes nothing for the next one ends in its text:
    // the text document makes the blocks of a run of them in one insertion,
    // each with the format of the first and the pending text's mark.
    if (!FPending.isEmpty() && ParagraphGoesOn()) {
      PendingFormat();
      FPending.append(QChar::ParagraphSeparator);
      FPendingParagraphs = FPending.size();
      return;
    }
    Flush();
    ApplyPara();
    FCursor.insertBlock();
    FContinued = true;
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
    const QByteArrayView word = QByteArrayView(FData).sliced(start, FPos - start);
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
    Word(RtfWordOf(word), hasParam, param);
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
      if (QByteArrayView(FData).sliced(p + 1, q - p - 1) == "pn") return;  // bullets: read below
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

  void Word(TRtfWord w, bool hasParam, int param) {
    TGroup& g = Top();
    TCharState& ch = g.Char;
    TParaState& para = g.Para;
    const bool on = !hasParam || param != 0;

    // Destinations.
    if (w == rwFonttbl) {
      g.Dest = dFontTable;
      return;
    }
    if (w == rwColortbl) {
      g.Dest = dColorTable;
      FColors.clear();
      TablesChanged();
      return;
    }
    if (w == rwPn) {
      g.Dest = dPn;
      return;
    }
    if (w == rwSkipped) {
      Flush();
      g.Dest = dSkip;
      return;
    }

    if (g.Dest == dFontTable) {
      if (w == rwF) {
        if (!FFontBytes.isEmpty()) EndFontEntry();
        FFontNumber = param;
        FFontName = QStringLiteral("?");  // an entry is open
      } else if (w == rwFcharset) {
        FFontCodePage = CharsetCodePage(param);
      } else if (w == rwCpg) {
        FFontCodePage = param;
      }
      return;
    }
    if (g.Dest == dColorTable) {
      if (w == rwRed)
        FRed = std::clamp(param, 0, 255), FColorSet = true;
      else if (w == rwGreen)
        FGreen = std::clamp(param, 0, 255), FColorSet = true;
      else if (w == rwBlue)
        FBlue = std::clamp(param, 0, 255), FColorSet = true;
      return;
    }
    if (g.Dest == dPn) {
      if (w == rwPnlvlblt)
        para.Numbering = nbBullet;
      else if (w == rwPnlvlbody || w == rwPndec)
        para.Numbering = nbDecimal;
      // The enclosing group ends here, but the paragraph keeps its numbering.
      if (FStack.size() >= 2 && (w == rwPnlvlblt || w == rwPnlvlbody || w == rwPndec))
        for (size_t i = FStack.size() - 1; i-- > 0;) {
          if (FStack[i].Dest != dPn) {
            FStack[i].Para.Numbering = para.Numbering;
            break;
          }
        }
      return;
    }

    // Unicode text and its fallback.
    if (w == rwU) {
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
    if (w == rwUc) {
      g.Uc = std::max(0, param);
      return;
    }

    // Document.
    if (w == rwAnsicpg) {
      if (IsCodePageSupported(param)) FDocCodePage = param;
      return;
    }
    if (w == rwDeff) {
      FDefaultFont = param;
      TablesChanged();
      return;
    }

    if (g.Dest != dNormal) return;

    // Text.
    if (w == rwPar) return Par();
    if (w == rwLine) return Char(QChar::LineSeparator);
    if (w == rwTab) return Char(QLatin1Char('\t'));
    if (w == rwLquote) return Char(QChar(0x2018));
    if (w == rwRquote) return Char(QChar(0x2019));
    if (w == rwLdblquote) return Char(QChar(0x201C));
    if (w == rwRdblquote) return Char(QChar(0x201D));
    if (w == rwBullet) return Char(QChar(0x2022));
    if (w == rwEndash) return Char(QChar(0x2013));
    if (w == rwEmdash) return Char(QChar(0x2014));

    // Characters.
    if (w == rwPlain)
      ch = TCharState();
    else if (w == rwB)
      ch.Bold = on;
    else if (w == rwI)
      ch.Italic = on;
    else if (w == rwUl)
      ch.Underline = on;
    else if (w == rwUlnone)
      ch.Underline = false;
    else if (w == rwStrike)
      ch.Strike = on;
    else if (w == rwF)
      ch.Font = param;
    else if (w == rwFs)
      ch.HalfPoints = hasParam && param > 0 ? param : 24;
    else if (w == rwCf)
      ch.Color = std::max(0, param);
    else if (w == rwHighlight)
      ch.Highlight = std::max(0, param);
    // Paragraphs.
    else if (w == rwPard)
      para = TParaState();
    else if (w == rwQl)
      para.Align = Qt::AlignLeft;
    else if (w == rwQr)
      para.Align = Qt::AlignRight;
    else if (w == rwQc)
      para.Align = Qt::AlignHCenter;
    else if (w == rwQj)
      para.Align = Qt::AlignJustify;
    else if (w == rwFi)
      para.First = param;
    else if (w == rwLi)
      para.Left = param;
    else if (w == rwRi)
      para.Right = param;
    else if (w == rwLs)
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
  int FPendingFormat = 0;  // into FFormats
  bool FPendingFormatMade = false;
  // The length of the pending text's part that ends paragraphs.
  qsizetype FPendingParagraphs = 0;
  // The character formats handed to the document, by their keys; a key
  // beyond the bound maps to the nearest one (FCoarseIndex: the first
  // format of each coarser key).
  std::vector<QTextCharFormat> FFormats;
  QHash<TRtfFormatKey, int> FFormatIndex;
  QHash<TRtfFormatKey, int> FCoarseIndex[kCoarseKeys];
  QSet<String> FUsedFamilies;  // of FFormats
  int FDocCodePage = AnsiCodePage();
  int FDefaultFont = 0;
  TRtfFontTable FFonts;
  int FFontNumber = -1;
  QByteArray FFontBytes;
  String FFontName;
  int FFontCodePage = 0;
  std::vector<QColor> FColors{QColor()};  // index 0 before the table: automatic
  bool FColorSet = false;
  int FRed = 0, FGreen = 0, FBlue = 0;
  QTextList* FList = nullptr;
  TNumbering FListNumbering = nbNone;  // FList's
  int FListItems = 0;                  // the paragraphs of FList
  // Whether the current block took its format from the one before it, and
  // the properties that format was made from.
  bool FContinued = false;
  TParaState FAppliedPara;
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
      // The block's text once; its runs are its parts, in order.
      const String text = b.text();
      qsizetype at = 0;
      for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (!f.isValid()) continue;
        const TCharOut& c = CharOfFragment(f);
        AppendDiff(body, cur, c);
        cur = c;
        AppendText(body, QStringView(text).mid(at, f.length()));
        at += f.length();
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
    const auto it = FFamilyIndex.constFind(Family);
    if (it != FFamilyIndex.constEnd()) return it.value();
    FFamilyIndex.insert(Family, int(FFamilies.size()));
    FFamilies.push_back(Family);
    return int(FFamilies.size()) - 1;
  }

  // Colour n of the table is \cf(n + 1): \cf0 is the automatic colour.
  int ColorIndex(const QColor& C) {
    const QColor c = C.toRgb();
    const auto it = FColorIndex.constFind(c.rgb());
    if (it != FColorIndex.constEnd()) return it.value();
    FColors.push_back(c);
    FColorIndex.insert(c.rgb(), int(FColors.size()));
    return int(FColors.size());
  }

  // The properties of the fragment's character format, worked out once for
  // each format of the document (in the order the text first uses them, the
  // order of the font and colour tables).
  const TCharOut& CharOfFragment(const QTextFragment& F) {
    const auto it = FCharOuts.constFind(F.charFormatIndex());
    if (it != FCharOuts.constEnd()) return it.value();
    return FCharOuts.insert(F.charFormatIndex(), CharOf(F.charFormat())).value();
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

  // The control words that turn the character properties a into b.
  static void AppendDiff(QByteArray& Out, const TCharOut& a, const TCharOut& b) {
    const qsizetype before = Out.size();
    const auto number = [&](const char* Word, int N) {
      Out += Word;
      char digits[16];
      const auto end = std::to_chars(digits, digits + sizeof digits, N).ptr;
      Out.append(digits, end - digits);
    };
    if (a.Family != b.Family) number("\\f", b.Family);
    if (a.HalfPoints != b.HalfPoints) number("\\fs", b.HalfPoints);
    if (a.Bold != b.Bold) Out += b.Bold ? "\\b" : "\\b0";
    if (a.Italic != b.Italic) Out += b.Italic ? "\\i" : "\\i0";
    if (a.Underline != b.Underline) Out += b.Underline ? "\\ul" : "\\ulnone";
    if (a.Strike != b.Strike) Out += b.Strike ? "\\strike" : "\\strike0";
    if (a.Color != b.Color) number("\\cf", b.Color);
    if (a.Highlight != b.Highlight) number("\\highlight", b.Highlight);
    if (Out.size() > before) Out += ' ';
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
  void AppendText(QByteArray& Out, QStringView T) const {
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
  QHash<String, int> FFamilyIndex;
  std::vector<QColor> FColors;
  QHash<QRgb, int> FColorIndex;
  QHash<ushort, uchar> FAnsi;
  QHash<int, TCharOut> FCharOuts;  // by the document's format index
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
