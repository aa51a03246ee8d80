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

#include <cmath>
#include <cstdio>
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

bool IsAscii(const String& S) {
  for (QChar c : S)
    if (c.unicode() >= 128) return false;
  return true;
}

}  // namespace

namespace {

// Appends the RTF form of S (see StringToRtfString) as ASCII bytes.
void AppendRtfText(QByteArray& Out, const String& S) {
  char number[16];
  for (QChar c : S) {
    const char16_t u = c.unicode();
    if (u == u'\\' || u == u'{' || u == u'}') {
      Out.append('\\');
      Out.append(char(u));
    } else if (u >= 128) {
      const int n = std::snprintf(number, sizeof number, "\\u%d?", int(int16_t(u)));
      Out.append(number, n);
    } else {
      Out.append(char(u));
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

void TDBGridEhExportAsRTF::ExportToStream(TStream* AStream, bool IsExportAll) {
  FCache.clear();
  FOut = &FCache;
  ColorTblList.clear();
  FontTblList.clear();
  FColorIndexes.clear();
  const auto free = ScopeExit([this] {
    FCache = QByteArray();
    FOut = &FCache;
    ColorTblList.clear();
    FontTblList.clear();
    FColorIndexes.clear();
  });
  GetColorIndex(clBlack);
  GetColorIndex(clWhite);
  GetColorIndex(clBtnFace);
  // The body goes to the cache; nothing reaches AStream before it is whole.
  TDBGridEhExport::ExportToStream(AStream, IsExportAll);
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
  AStream->WriteBuffer(header);
  AStream->WriteBuffer(FCache);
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
  WriteRowStart();
  int right = 0;
  for (int i = 0; i < int(ColumnsList.size()); ++i) {
    Put(AllBorders());
    WriteCellEdge(ColumnsList, i, DataCellColor(ColumnsList[size_t(i)]), right);
  }
  Put("{\\trrh0\r\n");
  TDBGridEhExport::WriteRecord(ColumnsList);
  Put("\\pard\\intbl\\row}\r\n");
}

void TDBGridEhExportAsRTF::WriteDataCell(TColumnEh*, TColCellParamsEh* Params) {
  Put("\\pard\\intbl{");
  Put(Params->Alignment() == taRightJustify ? "\\qr" : Params->Alignment() == taCenter ? "\\qc" : "\\ql");
  Put(DBGridEh()->Flat() ? "\\sb12\\sa12" : "\\sb24\\sa24");
  PutText(Params->Font(), Params->Text(), Params->Background());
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
