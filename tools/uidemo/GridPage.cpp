// Shows the base grid: 1,000,000 rows and 50 columns, two fixed columns (the
// second frozen), a fixed title row, a contra column pair at the right and a
// contra row at the bottom. It scrolls with the wheel, its scroll bars and
// the keyboard; columns and rows are sized and moved with the mouse (a cell
// keeps its "column:row" name when it moves); a cell is edited in place by
// typing, Enter or F2 (Esc cancels). --top N starts at row N; --screenshot
// FILE saves the window's picture and exits.
#include "controls/BaseGrid.h"
#include "platform/ui/Forms.h"
#include "tools/uidemo/DesktopWalk.h"

#include <QApplication>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <map>
#include <numeric>
#include <vector>

namespace {

// The grid with a text per cell: a cell's name follows it when its column or
// row moves, and what is typed into a cell stays with it.
class TDemoGrid : public TCustomGridEh {
  RTL_CLASS(TDemoGrid, TCustomGridEh)
 public:
  explicit TDemoGrid(TComponent* AOwner) : TCustomGridEh(AOwner) {}

  // Every cell at its own place (after the counts are set).
  void ResetOrder() {
    FColIds.resize(size_t(FullColCount()));
    FRowIds.resize(size_t(FullRowCount()));
    std::iota(FColIds.begin(), FColIds.end(), 0);
    std::iota(FRowIds.begin(), FRowIds.end(), 0);
  }

 protected:
  String CellText(int ACol, int ARow) const {
    const int c = FColIds[size_t(ACol)], r = FRowIds[size_t(ARow)];
    auto it = FTexts.find({c, r});
    return it != FTexts.end() ? it->second : QString::number(c) + QLatin1Char(':') + QString::number(r);
  }
  String GetEditText(int ACol, int ARow) override { return CellText(ACol, ARow); }
  void SetEditText(int ACol, int ARow, const String& Value) override {
    FTexts[{FColIds[size_t(ACol)], FRowIds[size_t(ARow)]}] = Value;
    InvalidateCell(ACol, ARow);
  }
  void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState State) override {
    TCanvas* c = PaintCanvas();
    TColor back = State.Contains(gdFixed) ? FixedColor() : Color();
    TColor text = clWindowText;
    if (State.Contains(gdSelected) && !State.Contains(gdFixed)) {
      back = IsActiveControl() ? clHighlight : clBtnShadow;
      text = clHighlightText;
    }
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(back);
    c->Font()->SetColor(text);
    c->TextRect(ARect, ARect.Left + 2, ARect.Top + 2, CellText(ACol, ARow));
  }
  void ColumnMoved(int FromIndex, int ToIndex) override {
    TCustomGridEh::ColumnMoved(FromIndex, ToIndex);
    Move(FColIds, FromIndex, ToIndex);
  }
  void RowMoved(int FromIndex, int ToIndex) override {
    TCustomGridEh::RowMoved(FromIndex, ToIndex);
    Move(FRowIds, FromIndex, ToIndex);
  }

 private:
  static void Move(std::vector<int>& Ids, int From, int To) {
    if (From < To)
      std::rotate(Ids.begin() + From, Ids.begin() + From + 1, Ids.begin() + To + 1);
    else if (From > To)
      std::rotate(Ids.begin() + To, Ids.begin() + From, Ids.begin() + From + 1);
  }
  std::vector<int> FColIds, FRowIds;
  std::map<std::pair<int, int>, String> FTexts;
};

}  // namespace

int RunGridPage(QApplication& app, const QStringList& args) {
  InitApplicationObjects();
  QString shot;
  int top = 1;
  for (int i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == QLatin1String("--screenshot")) shot = args[i + 1];
    if (args[i] == QLatin1String("--top")) top = args[i + 1].toInt();
  }

  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption(QStringLiteral("Base grid: 1,000,000 rows, 50 columns"));
  form->SetBounds(40, 40, 960, 600);

  auto* grid = new TDemoGrid(form);
  grid->SetParent(form);
  grid->SetAlign(alClient);
  grid->BeginUpdateBoundaries();
  grid->SetFixedColCount(2);
  grid->SetFrozenColCount(1);
  grid->SetFixedRowCount(1);
  grid->SetContraColCount(2);
  grid->SetContraRowCount(1);
  grid->SetColCount(48);       // 2 fixed + 46 rolling, + 2 contra = 50 columns
  grid->SetRowCount(999'999);  // 1 fixed + 999,998 rolling, + 1 contra = 1,000,000 rows
  for (int c = 0; c < grid->FullColCount(); ++c) grid->SetColWidths(c, 40 + (c * 7) % 30);
  grid->SetColWidths(0, 28);
  grid->SetOptions(grid->Options() + goRangeSelectEh + goTabsEh);
  grid->ResetOrder();
  grid->EndUpdateBoundaries();
  grid->UpdateBoundaries();
  if (top > grid->FixedRowCount() && top < grid->RowCount()) grid->SetTopRow(top);
  grid->SetRow(std::min(grid->RowCount() - 1, std::max(1, top + 2)));
  grid->SetCol(4);

  return *ShowDemoPage(app, form, grid, false, shot);
}

RTL_CLASS_IMPL(TDemoGrid)
