// The data grid's cell borders: which side of which cell draws a line, in
// which colour, by the line settings of its band (titles, sub-titles,
// indicator, data, footers), and the boundary line around the data area.
#include "controls/ColorFunctions.h"
#include "grid/DBGridEhPrivate.h"
#include "grid/DBGridParams.h"

namespace {

bool IsVert(TGridCellBorderTypeEh T) { return T == cbtLeftEh || T == cbtRightEh; }

// The comparison is strict: two colours of equal luminance give false both ways, so the rules
// below then keep the colour already chosen.
bool Darker(TColor A, TColor B) { return GetColorLuminance(A) < GetColorLuminance(B); }

// MightierColor of two line colours, the dark colour when that is none.
TColor Mightier(TColor A, TColor B, TColor Dark) {
  const TColor c = MightierColor(A, B);
  return c == clNone ? Dark : c;
}

}  // namespace

// The answer is built in layers, each overwriting the one before: general defaults, the rule of
// the cell's band, the boundary line, and last the multi-title exception. The two early exits set
// IsDraw alone and leave BorderColor and IsExtent as the caller passed them, so a caller must look
// at IsDraw first.
void TCustomDBGridEh::CheckDrawCellBorder(int ACol, int ARow, TGridCellBorderTypeEh BorderType, bool& IsDraw,
                                          TColor& BorderColor, bool& IsExtent) {
  const bool vert = IsVert(BorderType);
  // A zero-width column draws no side lines. ACol may equal ColCount(), the position just past the
  // last column, and its width must not be asked for; hence the bounds test first.
  if (vert && ACol < ColCount() && ColWidths(ACol) <= 0) {
    IsDraw = false;
    return;
  }
  if (FPrivate->FGroupRows->GroupRowOwnsBorder(ACol, ARow, BorderType)) {
    IsDraw = false;
    return;
  }
  TDBGridLineParamsEh* lines = GridLineParams();
  const TColor dark = lines->GetDarkColor();
  // These defaults stand for a cell that no band rule below claims; the rules also rely on them
  // when they change only one of the values.
  IsDraw = vert ? FPrivate->FOptions.Contains(dgColLines) : FPrivate->FOptions.Contains(dgRowLines);
  IsExtent = true;
  const bool fixed = ACol < FixedColCount() || ARow < FixedRowCount();
  BorderColor = fixed ? dark : lines->GetBrightColor();

  int areaCol = 0, areaRow = 0;
  const TCellAreaTypeEh area = GetCellAreaType(ACol, ARow, areaCol, areaRow);
  const bool indicator = area.HorzType == hctIndicatorEh;
  // Counted over FullRowCount(), unlike the data boundary further down, which works with
  // RowCount(). The footer rules use it to find the bottom outer edge.
  const bool lastRow = ARow == FullRowCount() - 1;

  auto titleRule = [&] {
    // In fill style the title's own line settings are ignored: just the vertical sides of the
    // indicator cell remain, in the default colour set above.
    if (TitleParams()->BorderInFillStyle()) {
      IsDraw = indicator && vert;
      return;
    }
    if (vert) {
      IsDraw = TitleParams()->VertLines();
      if (IsDraw) BorderColor = TitleParams()->GetVertLineColor();
      if (indicator && IndicatorParams()->GetVertLineColor() != clNone &&
          Darker(IndicatorParams()->GetHorzLineColor(), TitleParams()->GetVertLineColor())) {
        BorderColor = IndicatorParams()->GetVertLineColor();
        IsDraw = true;
      }
    } else {
      BorderColor = TitleParams()->GetHorzLineColor();
      IsDraw = TitleParams()->HorzLines();
    }
  };
  // The footer's own settings decide its inner lines, but the top of its first row separates it
  // from the data and follows the grid's row lines or the boundary setting instead.
  auto footerRule = [&] {
    TDBGridFooterParamsEh* fp = FooterParams();
    if (vert) {
      if (fp->VertLines() && fp->GetVertLineColor() != clNone) {
        BorderColor = fp->GetVertLineColor();
        IsDraw = true;
      } else {
        IsDraw = false;
        BorderColor = IndicatorParams()->GetVertLineColor();
      }
      return;
    }
    const bool top = BorderType == cbtTopEh && areaRow == 0;
    if (top) {
      IsDraw = FPrivate->FOptions.Contains(dgRowLines) || lines->GridBoundaries();
      BorderColor = fp->GetHorzLineColor();
    } else if (fp->HorzLines() && fp->GetHorzLineColor() != clNone) {
      BorderColor = fp->GetHorzLineColor();
      IsDraw = true;
    } else {
      IsDraw = false;
    }
    // On the top and bottom outer edges the darker of the two footer colours wins, so a pale
    // horizontal line does not break a dark frame.
    if ((top || (BorderType == cbtBottomEh && lastRow)) && Darker(fp->GetVertLineColor(), fp->GetHorzLineColor()))
      BorderColor = fp->GetVertLineColor();
  };
  // The indicator's footer cells share their horizontal lines with the footer band. Without
  // horizontal indicator lines the footer rule decides alone; with them, the top and bottom edges
  // keep the footer's conditions but take indicator colours, and lines between footer rows fall
  // through to the plain rule at the end.
  auto indicatorRule = [&] {
    TDBGridIndicatorParamsEh* ip = IndicatorParams();
    if (area.VertType == vctFooterEh && !vert) {
      if (!ip->HorzLines()) {
        footerRule();
        return;
      }
      if (BorderType == cbtTopEh && areaRow == 0) {
        IsDraw = FPrivate->FOptions.Contains(dgRowLines) || lines->GridBoundaries();
        BorderColor = ip->GetHorzLineColor();
        return;
      }
      if (BorderType == cbtBottomEh && lastRow) {
        IsDraw = FooterParams()->HorzLines();
        BorderColor = ip->GetHorzLineColor();
        if (Darker(ip->GetVertLineColor(), ip->GetHorzLineColor())) BorderColor = ip->GetVertLineColor();
        return;
      }
    }
    const bool on = vert ? ip->VertLines() : ip->HorzLines();
    const TColor color = vert ? ip->GetVertLineColor() : ip->GetHorzLineColor();
    IsDraw = on && color != clNone;
    if (IsDraw) BorderColor = color;
  };
  // Here the colour carries the decision: a switched-off line becomes clNone, and clNone means no
  // line. The right side of the last fixed column is dark, unless there are frozen columns and an
  // explicit vertical data colour. With three fixed columns that is the right side of column 2.
  auto dataRule = [&] {
    if (!vert) {
      BorderColor = lines->DataHorzLines() ? lines->GetDataHorzColor() : clNone;
    } else if (BorderType == cbtRightEh && ACol == FixedColCount() - 1 &&
               (FrozenColCount() == 0 || lines->DataVertColor() == clDefault)) {
      BorderColor = dark;
    } else {
      BorderColor = lines->DataVertLines() ? lines->GetDataVertColor() : clNone;
    }
    IsExtent = true;
    IsDraw = BorderColor != clNone;
  };

  switch (area.VertType) {
    case vctTitleEh: titleRule(); break;
    // The title rule decides whether the line is drawn; the filter row's colour replaces the
    // title's unless it is clNone.
    case vctSubTitleEh: {
      titleRule();
      const TColor c = vert ? STFilter()->GetVertLineColor() : STFilter()->GetHorzLineColor();
      if (c != clNone) BorderColor = c;
      break;
    }
    // The indicator is tested before the data and footer bands because its cells belong to those
    // bands as well; in another order they would get the data or footer lines.
    default:
      if (indicator)
        indicatorRule();
      else if (area.VertType == vctDataEh)
        dataRule();
      else if (area.VertType == vctFooterEh)
        footerRule();
      break;
  }

  // The boundary line around the data area.
  bool boundary = false;
  // Trailing hidden columns are skipped so that the boundary sits on a column that can be seen:
  // with six columns and column 5 of zero width, the result is 4. If no scrollable column has a
  // width, the last index is returned.
  auto lastVisibleCol = [&] {
    for (int c = ColCount() - 1; c >= FixedColCount(); --c)
      if (ColWidths(c) > 0) return c;
    return ColCount() - 1;
  };
  auto lastVisibleRow = [&] {
    for (int r = RowCount() - 1; r >= FixedRowCount(); --r)
      if (RowHeights(r) > 0) return r;
    return RowCount() - 1;
  };
  const bool boundaries = lines->GridBoundaries();
  const bool pastLast = BorderType == cbtLeftEh && ACol == ColCount();
  // Sets the boundary colour and tells whether there is a boundary to draw. An explicit colour is
  // used as it is, with clNone also clearing IsDraw. For clDefault, two default data colours give
  // the dark colour, two differing ones or clNone give the mightier, and two equal ones give that
  // shared colour.
  auto dataBoundaryColor = [&]() -> bool {
    const TColor own = lines->DataBoundaryColor();
    if (own == clDefault) {
      if (lines->DataVertColor() == clDefault && lines->DataHorzColor() == clDefault)
        BorderColor = dark;
      else if (lines->GetDataVertColor() != lines->GetDataHorzColor() || lines->GetDataVertColor() == clNone)
        BorderColor = Mightier(lines->GetDataVertColor(), lines->GetDataHorzColor(), dark);
      else
        BorderColor = lines->GetDataVertColor();
      return true;
    }
    BorderColor = own;
    if (own == clNone) {
      IsDraw = false;
      return false;
    }
    return true;
  };
  if (vert && ((ACol == lastVisibleCol() && (BorderType == cbtRightEh || BorderType == cbtLeftEh)) || pastLast)) {
    switch (area.VertType) {
      case vctTitleEh:
        if (boundaries || (!AutoFitColWidths() && TitleParams()->VertLines()) ||
            (pastLast && FPrivate->FOptions.Contains(dgColLines))) {
          BorderColor = Mightier(TitleParams()->GetVertLineColor(), TitleParams()->GetHorzLineColor(), dark);
          boundary = true;
        }
        break;
      case vctDataEh:
        if (boundaries || pastLast) boundary = dataBoundaryColor();
        break;
      case vctFooterEh:
        if (boundaries || (!AutoFitColWidths() && FooterParams()->HorzLines()) || pastLast) {
          BorderColor = Mightier(FooterParams()->GetVertLineColor(), FooterParams()->GetHorzLineColor(), dark);
          boundary = true;
        }
        break;
      case vctSubTitleEh:
        if (boundaries || (!AutoFitColWidths() && TitleParams()->VertLines()) ||
            (pastLast && FPrivate->FOptions.Contains(dgColLines))) {
          BorderColor = Mightier(STFilter()->GetVertLineColor(), STFilter()->GetHorzLineColor(), dark);
          boundary = true;
        }
        break;
      default:
        if (boundaries && FPrivate->FOptions.Contains(dgRowLines)) {
          if (Darker(lines->GetDataHorzColor(), lines->GetDataVertColor()) || !FPrivate->FOptions.Contains(dgColLines))
            BorderColor = lines->GetDataHorzColor();
          boundary = true;
        }
        break;
    }
    if (boundary) IsExtent = true;
  } else if (boundaries && !vert && ARow == lastVisibleRow() && lines->VertEmptySpaceStyle() == dessNonEh &&
             area.VertType == vctDataEh) {
    if (indicator) {
      BorderColor = dark;
      boundary = true;
      IsExtent = true;
    } else {
      boundary = dataBoundaryColor();
      // Unlike the vertical boundary, the bottom one turns dark when both data colours are the
      // same, instead of taking the shared colour.
      if (boundary && lines->DataBoundaryColor() == clDefault &&
          !(lines->GetDataVertColor() != lines->GetDataHorzColor() || lines->GetDataVertColor() == clNone))
        BorderColor = dark;
    }
  }
  // A boundary only ever switches the line on. Where there is none, the band rule's answer stays,
  // or the false that dataBoundaryColor has set.
  if (boundary) IsDraw = true;

  // Must come last, as it overrides the title rule: with multi-titles the vertical sides of title
  // cells are dropped, except at the indicator and on the boundary.
  if (IsUseMultiTitle() && vert && area.VertType == vctTitleEh && !indicator && !boundary) IsDraw = false;
}
