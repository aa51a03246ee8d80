#include "gridtools/DBGridEhExportRTF.h"

#include "grid/DBGridColumns.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhDrawState.h"
#include "grid/HeadTree.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/ColorValues.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Font.h"
#include "platform/ui/Screen.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>

namespace {

String ColorKey(TColor Color) {
  const TColor rgb = ColorToRGB(Color);
  return QStringLiteral("%1%2%3")
      .arg(GetRValue(rgb), 3, 10, QLatin1Char(' '))
      .arg(GetGValue(rgb), 3, 10, QLatin1Char(' '))
      .arg(GetBValue(rgb), 3, 10, QLatin1Char(' '));
}

int PixelsPerInch() { return Screen->PixelsPerInch(); }

// Room left before the body for the header (the colour and font tables).
constexpr qsizetype HeaderRoom = 16384;

// The border words of a cell, in the order left, top, bottom, right.
QByteArray CellBorders(bool Left, bool Top, bool Bottom, bool Right) {
  QByteArray s;
  const std::pair<bool, const char*> words[] = {
      {Left, "\\clbrdrl"}, {Top, "\\clbrdrt"}, {Bottom, "\\clbrdrb"}, {Right, "\\clbrdrr"}};
  for (const auto& [on, word] : words)
    if (on) s += QByteArray(word) + "\\brdrs\\brdrcf0\r\n";
  return s;
}

const char* AllBorders() {
  static const QByteArray all = CellBorders(true, true, true, true);
  return all.constData();
}

// Maps the pages of Bytes' free room at once (where the system can): a
// page touched for the first time one by one costs a fault each, which on
// this kind of machine took most of the time of writing a large document.
void PopulateRoom(QByteArray& Bytes) {
#ifdef MADV_POPULATE_WRITE
  const long page = sysconf(_SC_PAGESIZE);
  const auto from =
      (reinterpret_cast<std::uintptr_t>(Bytes.data() + Bytes.size()) + page - 1) & ~std::uintptr_t(page - 1);
  const auto to = reinterpret_cast<std::uintptr_t>(Bytes.data() + Bytes.capacity()) & ~std::uintptr_t(page - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
  (void)Bytes;
#endif
}

bool IsAscii(const String& S) {
  for (QChar c : S)
    if (c.unicode() >= 128) return false;
  return true;
}

}  // namespace

namespace {

// The length of the RTF form of the code unit U.
int RtfTextLength(char16_t U) {
  if (U == u'\\' || U == u'{' || U == u'}') return 2;
  if (U < 128) return 1;
  int v = int(int16_t(U));
  int n = v < 0 ? 4 : 3;  // "\u", the sign, "?"
  if (v < 0) v = -v;
  do {
    ++n;
    v /= 10;
  } while (v);
  return n;
}

// Appends the RTF form of S (see StringToRtfString) as ASCII bytes: the
// room it needs is made once and the bytes written in place (a size far
// beyond the end would touch memory the next texts have not reached yet).
void AppendRtfText(QByteArray& Out, const String& S) {
  const qsizetype at = Out.size();
  qsizetype length = 0;
  for (QChar c : S) length += RtfTextLength(c.unicode());
  Out.resize(at + length);
  char* p = Out.data() + at;
  for (QChar c : S) {
    const char16_t u = c.unicode();
    if (u == u'\\' || u == u'{' || u == u'}') {
      *p++ = '\\';
      *p++ = char(u);
    } else if (u >= 128) {
      // "\u" and the unit as a signed 16-bit number, then "?".
      *p++ = '\\';
      *p++ = 'u';
      int v = int(int16_t(u));
      if (v < 0) {
        *p++ = '-';
        v = -v;
      }
      char digits[5];
      int n = 0;
      do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
      } while (v);
      while (n) *p++ = digits[--n];
      *p++ = '?';
    } else {
      *p++ = char(u);
    }
  }
}

}  // namespace

String StringToRtfString(const String& S) {
  QByteArray out;
  AppendRtfText(out, S);
  return QString::fromLatin1(out);
}

String RtfAlignment(TAlignment Alignment) {
  switch (Alignment) {
    case taRightJustify: return QStringLiteral("\\qr");
    case taCenter: return QStringLiteral("\\qc");
    default: return QStringLiteral("\\ql");
  }
}

int RtfColumnTwips(int WidthPixels, int Ppi) { return int(std::trunc(double(WidthPixels) / Ppi * 1440)); }

TDBGridEhExportAsRTF::TDBGridEhExportAsRTF() = default;
TDBGridEhExportAsRTF::~TDBGridEhExportAsRTF() = default;

void TDBGridEhExportAsRTF::Put(const String& Text) {
  FOut->append(IsAscii(Text) ? Text.toLatin1() : UnicodeToAnsi(Text));
}

void TDBGridEhExportAsRTF::PutL(const String& Text) {
  Put(Text);
  Put("\r\n");
}

int TDBGridEhExportAsRTF::GetColorIndex(TColor Color) {
  const auto known = FColorIndexes.find(Color);
  if (known != FColorIndexes.end()) return known->second;
  const String key = ColorKey(Color);
  int i = int(ColorTblList.indexOf(key));
  if (i < 0) {
    ColorTblList << key;
    i = int(ColorTblList.size()) - 1;
  }
  FColorIndexes[Color] = i;
  return i;
}

int TDBGridEhExportAsRTF::GetFontIndex(const String& FontName) {
  for (int i = 0; i < FontTblList.size(); ++i)
    if (FontTblList[i].compare(FontName, Qt::CaseInsensitive) == 0) return i;
  FontTblList << FontName;
  return int(FontTblList.size()) - 1;
}

void TDBGridEhExportAsRTF::PutText(TFont* Font, const String& Text, TColor Background) {
  Put("\\fs");
  PutNumber(Font->Size() * 2);
  const TFontStyles style = Font->Style();
  if (style.Contains(fsBold)) Put("\\b");
  if (style.Contains(fsItalic)) Put("\\i");
  if (style.Contains(fsStrikeOut)) Put("\\strike");
  if (style.Contains(fsUnderline)) Put("\\ul");
  Put("\\f");
  PutNumber(GetFontIndex(Font->Name()));
  Put("\\cf");
  PutNumber(GetColorIndex(Font->Color()));
  Put("\\cb");
  PutNumber(GetColorIndex(Background));
  Put(" ");
  AppendRtfText(*FOut, Text);
}

String TDBGridEhExportAsRTF::Spacing() const {
  return DBGridEh()->Flat() ? QStringLiteral("12") : QStringLiteral("24");
}

void TDBGridEhExportAsRTF::BeginExport(TStream* AStream, bool IsExportAll) {
  TDBGridEhExport::BeginExport(AStream, IsExportAll);
  FCache.clear();
  FOut = &FCache;
  ColorTblList.clear();
  FontTblList.clear();
  FColorIndexes.clear();
  FRowShades.clear();
  FRowHead.clear();
  FCellHeads.clear();
  FRecordsWritten = 0;
  FExpectedRecords = 0;
  if (TDataSet* ds = DBGridEh()->DataSource() ? DBGridEh()->DataSource()->DataSet() : nullptr) {
    const TDBGridEhSelectionType kind = IsExportAll ? gstAll : DBGridEh()->Selection()->SelectionType();
    if (kind == gstRecordBookmarks)
      FExpectedRecords = DBGridEh()->Selection()->Rows()->Count();
    else if ((kind == gstAll || kind == gstColumns) && ds->Active() && ds->IsSequenced())
      FExpectedRecords = ds->RecordCount();
  }
  GetColorIndex(clBlack);
  GetColorIndex(clWhite);
  GetColorIndex(clBtnFace);
  // The body goes to the cache, after room for the header; nothing reaches
  // the stream before it is whole.
  FCache.resize(HeaderRoom);
}

void TDBGridEhExportAsRTF::EndExport() {
  const auto free = ScopeExit([this] {
    FCache = QByteArray();
    FOut = &FCache;
    ColorTblList.clear();
    FontTblList.clear();
    FColorIndexes.clear();
    FRowShades.clear();
    FRowHead = QByteArray();
    FCellHeads.clear();
  });
  QByteArray header;
  FOut = &header;
  PutL(QStringLiteral("{\\rtf0\\ansi"));
  Put(QStringLiteral("{\\colortbl"));
  for (const String& entry : ColorTblList)
    Put(QStringLiteral("\\red%1\\green%2\\blue%3;")
            .arg(entry.mid(0, 3).trimmed(), entry.mid(3, 3).trimmed(), entry.mid(6, 3).trimmed()));
  PutL(QStringLiteral("}"));
  Put(QStringLiteral("{\\fonttbl"));
  for (int i = 0; i < FontTblList.size(); ++i)
    Put(QStringLiteral("\\f%1\\fnil %2;").arg(i).arg(StringToRtfString(FontTblList[i])));
  PutL(QStringLiteral("}"));
  // The header goes into the room before the body where it fits, so that
  // the document is one block a memory stream takes over without a copy.
  if (header.size() <= HeaderRoom) {
    const qsizetype at = HeaderRoom - header.size();
    std::memcpy(FCache.data() + at, header.constData(), size_t(header.size()));
    FCache.remove(0, at);
  } else {
    FCache.replace(0, HeaderRoom, header);
  }
  QByteArray document = std::move(FCache);
  FCache = QByteArray();
  if (auto* memory = dynamic_cast<TCustomMemoryStream*>(Stream()))
    memory->WriteBytes(std::move(document));
  else
    Stream()->WriteBuffer(document);
}

void TDBGridEhExportAsRTF::WriteSuffix() { Put(QStringLiteral("}")); }

void TDBGridEhExportAsRTF::WriteRowStart() { Put("\\trowd\\trgaph40\r\n"); }

void TDBGridEhExportAsRTF::WriteCellEdge(const TColumnsEhList& ColumnsList, int Index, TColor Shading, int& Right) {
  Put("\\clshdng10000\\clcfpat");
  PutNumber(GetColorIndex(Shading));
  Right += RtfColumnTwips(ColumnsList[size_t(Index)]->Width(), PixelsPerInch());
  Put("\\cellx");
  PutNumber(Right);
  Put("\r\n");
}

void TDBGridEhExportAsRTF::WriteRecord(const TColumnsEhList& ColumnsList) {
  // The colours are taken in the order the columns are written, so that the
  // colour table numbers them as before.
  const qsizetype start = FOut->size();
  const size_t n = ColumnsList.size();
  std::vector<int>& shades = FShades;
  shades.resize(n);
  for (size_t i = 0; i < n; ++i) shades[i] = GetColorIndex(DataCellColor(ColumnsList[i]));
  if (FRowHead.isEmpty() || shades != FRowShades) {
    QByteArray head;
    QByteArray* out = FOut;
    FOut = &head;
    const auto back = ScopeExit([this, out] { FOut = out; });
    WriteRowStart();
    int right = 0;
    for (size_t i = 0; i < n; ++i) {
      Put(AllBorders());
      Put("\\clshdng10000\\clcfpat");
      PutNumber(shades[i]);
      right += RtfColumnTwips(ColumnsList[i]->Width(), PixelsPerInch());
      Put("\\cellx");
      PutNumber(right);
      Put("\r\n");
    }
    Put("{\\trrh0\r\n");
    FRowHead = head;
    FRowShades = shades;
  }
  FOut->append(FRowHead);
  FCellNo = 0;
  TDBGridEhExport::WriteRecord(ColumnsList);
  Put("\\pard\\intbl\\row}\r\n");
  // The first record tells how long the others are: the body is given its
  // whole size at once instead of growing (and being copied) step by step.
  if (++FRecordsWritten == 1 && FOut == &FCache && FExpectedRecords > 1) {
    const qsizetype record = FCache.size() - start;
    const double room = double(FCache.size()) + double(record) * 1.25 * (FExpectedRecords - 1) + 65536;
    // Ordinary pages: while the memory is taken (the clipboard still holds
    // the last copy's payloads) a large page waits for the system to make
    // room for it, which made Ctrl+C twice as slow as the export alone.
    if (room < 2e9 && FCache.capacity() < qsizetype(room)) {
      // The block of an earlier copy's document where there is one: its
      // pages are written already.
      QByteArray block = TakeExportBlock(qsizetype(room));
      if (!block.isNull()) {
        block.append(FCache);
        FCache = std::move(block);
      } else {
        FCache.reserve(qsizetype(room));
        PopulateRoom(FCache);
      }
    }
  }
}

void TDBGridEhExportAsRTF::WriteDataCell(TColumnEh*, TColCellParamsEh* Params) {
  const size_t no = size_t(FCellNo++);
  if (FCellHeads.size() <= no) FCellHeads.resize(no + 1);
  TCellHead& h = FCellHeads[no];
  TFont* font = Params->Font();
  const TAlignment alignment = Params->Alignment();
  const TColor background = Params->Background();
  if (h.Bytes.isEmpty() || h.Alignment != alignment || h.Background != background || h.FontSize != font->Size() ||
      h.FontStyle != font->Style() || h.FontColor != font->Color() || h.FontName != font->Name()) {
    QByteArray head;
    QByteArray* out = FOut;
    FOut = &head;
    const auto back = ScopeExit([this, out] { FOut = out; });
    Put("\\pard\\intbl{");
    Put(alignment == taRightJustify ? "\\qr" : alignment == taCenter ? "\\qc" : "\\ql");
    Put(DBGridEh()->Flat() ? "\\sb12\\sa12" : "\\sb24\\sa24");
    PutText(font, String(), background);
    h.Alignment = alignment;
    h.Background = background;
    h.FontSize = font->Size();
    h.FontStyle = font->Style();
    h.FontColor = font->Color();
    h.FontName = font->Name();
    h.Bytes = head;
  }
  FOut->append(h.Bytes);
  AppendRtfText(*FOut, Params->Text());
  Put("\\cell}\r\n");
}

void TDBGridEhExportAsRTF::WriteFooter(const TColumnsEhList& ColumnsList, int FooterNo) {
  WriteRowStart();
  int right = 0;
  for (int i = 0; i < int(ColumnsList.size()); ++i) {
    TFont font;
    TColor background = clWindow;
    TAlignment alignment = taLeftJustify;
    String text;
    FooterCellParams(ColumnsList, i, FooterNo, &font, background, alignment, text);
    Put(AllBorders());
    WriteCellEdge(ColumnsList, i, background, right);
  }
  PutL(QStringLiteral("{\\trrh0"));
  TDBGridEhExport::WriteFooter(ColumnsList, FooterNo);
  PutL(QStringLiteral("\\pard\\intbl\\row}"));
}

void TDBGridEhExportAsRTF::WriteFooterCell(int, int, TColumnEh*, TFont* AFont, TColor Background, TAlignment Alignment,
                                           const String& Text) {
  Put(QStringLiteral("\\pard\\intbl{") + RtfAlignment(Alignment) + QStringLiteral("\\sb") + Spacing() +
      QStringLiteral("\\sa") + Spacing());
  PutText(AFont, Text, Background);
  PutL(QStringLiteral("\\cell}"));
}

void TDBGridEhExportAsRTF::WriteTitle(const TColumnsEhList& ColumnsList) {
  if (DBGridEh()->UseMultiTitle()) {
    WriteMultiTitle(ColumnsList);
    return;
  }
  WriteRowStart();
  int right = 0;
  for (int i = 0; i < int(ColumnsList.size()); ++i) {
    Put(AllBorders());
    WriteCellEdge(ColumnsList, i, ColumnsList[size_t(i)]->Title()->Color(), right);
  }
  PutL(QStringLiteral("{\\trrh0"));
  for (TColumnEh* column : ColumnsList) {
    TColumnTitleEh* title = column->Title();
    Put(QStringLiteral("\\pard\\intbl{") + RtfAlignment(title->Alignment()) + QStringLiteral("\\sb") + Spacing() +
        QStringLiteral("\\sa") + Spacing());
    PutText(title->Font(), title->Caption(), title->Color());
    PutL(QStringLiteral("\\cell}"));
  }
  PutL(QStringLiteral("\\pard\\intbl\\row}"));
}

// ---- the multi-level title --------------------------------------------------------------

namespace {

// The title matrix: Rows[r][c] is the node of column position c in row r
// (row 0 the leaves, higher rows the levels above).
using TTitleMatrix = std::vector<std::vector<THeadTreeNode*>>;

TTitleMatrix BuildTitleMatrix(TCustomDBGridEh* Grid, const TColumnsEhList& Columns) {
  const size_t n = Columns.size();
  std::vector<THeadTreeNode*> node(n);
  std::vector<int> height(n);
  for (size_t c = 0; c < n; ++c) {
    node[c] = Grid->ColumnLeaf(Columns[c]);
    height[c] = node[c] ? node[c]->Height() : 0;
  }
  TTitleMatrix rows;
  bool moved = true;
  // A node moves up to its host unless the host is the tree's root; a row
  // that no column moved into ends the matrix.
  while (moved && rows.size() <= 64) {
    rows.push_back(node);
    int lowest = INT_MAX;
    for (size_t c = 0; c < n; ++c) lowest = std::min(lowest, height[c]);
    moved = false;
    for (size_t c = 0; c < n; ++c) {
      THeadTreeNode* host = node[c] ? node[c]->Host() : nullptr;
      if (height[c] != lowest || !host || !host->Host()) continue;
      node[c] = host;
      height[c] += host->Height();
      moved = true;
    }
  }
  return rows;
}

}  // namespace

void TDBGridEhExportAsRTF::WriteMultiTitle(const TColumnsEhList& ColumnsList) {
  TCustomDBGridEh* grid = DBGridEh();
  const String spacing =
      QString::number(std::abs(int(std::trunc(double(grid->VTitleMargin()) / 2 / PixelsPerInch() * 1440 - 20))));
  TTitleMatrix m = BuildTitleMatrix(grid, ColumnsList);
  const int n = int(ColumnsList.size());
  const int rowCount = int(m.size());
  // Borders left out, keyed by (column position, matrix row): left, top,
  // bottom, right.
  std::map<std::pair<int, int>, unsigned> excluded;
  enum : unsigned { xLeft = 1, xTop = 2, xBottom = 4, xRight = 8 };
  for (int row = rowCount - 1; row >= 0; --row) {
    WriteRowStart();
    int right = 0;
    for (int c = 0; c < n; ++c) {
      THeadTreeNode* node = m[size_t(row)][size_t(c)];
      int rowSpan = 1;
      int colSpan = 1;
      if (node) {
        while (row - rowSpan >= 0 && m[size_t(row - rowSpan)][size_t(c)] == node) ++rowSpan;
        while (c + colSpan < n && m[size_t(row)][size_t(c + colSpan)] == node) ++colSpan;
        for (int y = row - rowSpan + 1; y <= row; ++y)
          for (int x = c; x < c + colSpan; ++x)
            if (x != c || y != row) m[size_t(y)][size_t(x)] = nullptr;
      }
      for (int y = row - rowSpan + 1; y <= row; ++y)
        for (int x = c; x < c + colSpan; ++x) {
          unsigned& e = excluded[{x, y}];
          if (x != c) e |= xLeft;
          if (x != c + colSpan - 1) e |= xRight;
          if (y != row) e |= xTop;
          if (y != row - rowSpan + 1) e |= xBottom;
        }
      const unsigned e = excluded[{c, row}];
      Put(CellBorders(!(e & xLeft), !(e & xTop), !(e & xBottom), !(e & xRight)).constData());
      WriteCellEdge(ColumnsList, c, row > 0 ? grid->FixedColor() : ColumnsList[size_t(c)]->Title()->Color(), right);
    }
    PutL(QStringLiteral("{\\trrh0"));
    for (int c = 0; c < n; ++c) {
      THeadTreeNode* node = m[size_t(row)][size_t(c)];
      if (node)
        Put(QStringLiteral("\\pard\\intbl{\\qc\\sb") + spacing + QStringLiteral("\\sa") + spacing);
      else
        Put(QStringLiteral("\\pard\\intbl{\\qc"));
      TColumnTitleEh* title = ColumnsList[size_t(c)]->Title();
      const String text = node ? node->Text() : String();
      if (row > 0)
        PutText(grid->TitleFont(), text, grid->FixedColor());
      else
        PutText(title->Font(), text, title->Color());
      PutL(QStringLiteral("\\cell}"));
    }
    PutL(QStringLiteral("\\pard\\intbl\\row}"));
  }
}

RTL_CLASS_IMPL(TDBGridEhExportAsRTF)
