// Axis grid: data cell drawing (the default cell painter and the steps it is
// made of: fills, highlight colours, text, in-cell buttons, check boxes,
// images, pictures and the 3D edge).
#include "grid/DBAxisGrid.h"

#include "controls/ColorFunctions.h"
#include "controls/LibraryBase.h"
#include "controls/TextOutput.h"
#include "grid/AxisBar.h"
#include "grid/AxisColCellParams.h"
#include "grid/AxisGridDataLink.h"
#include "grid/GridConsts.h"
#include "platform/data/BlobFields.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Themes.h"

#include <QPainter>

#include <cstring>
#include <optional>

namespace {

// The painted face of an edit button style (a glyph button paints itself).
TDrawButtonControlStyleEh PaintedStyle(TEditButtonStyleEh Style) {
  // PaintInplaceButton handles ebsGlyphEh before it gets here; the case only keeps the mapping
  // complete. Styles not listed get the drop-down face.
  switch (Style) {
    case ebsEllipsisEh: return bcsEllipsisEh;
    case ebsGlyphEh:
    case ebsUpDownEh: return bcsUpDownEh;
    case ebsPlusEh: return bcsPlusEh;
    case ebsMinusEh: return bcsMinusEh;
    case ebsAltDropDownEh: return bcsAltDropDownEh;
    case ebsAltUpDownEh: return bcsAltUpDownEh;
    default: return bcsDropDownEh;
  }
}

// A rectangle of a right-to-left grid's mirrored canvas as it lies on the
// unmirrored one: reflected about the client width.
TRect Mirrored(const TRect& R, int Width) { return TRect(Width - R.Right, R.Top, Width - R.Left, R.Bottom); }

}  // namespace

// The style the column's own (main) button is drawn with in its cells; false
// when the column shows no button of its own.
bool MainCellButtonStyle(TAxisBarEh* Bar, TEditButtonStyleEh& Style) {
  // Four styles are passed on as they are, and the rest are shown as a plain drop-down button.
  // Style is left untouched when the result is false, so the caller must give it a value first.
  TAxisBarMainEditButtonEh* b = Bar->EditButton();
  if (!b->Visible()) return false;
  switch (b->Style()) {
    case ebsEllipsisEh:
    case ebsUpDownEh:
    case ebsAltUpDownEh:
    case ebsAltDropDownEh: Style = b->Style(); break;
    default: Style = ebsDropDownEh; break;
  }
  return true;
}

// ---- the default cell painter ---------------------------------------------------------------

void TCustomDBAxisGridEh::DefaultDrawDataCell(const TGridCoord& Cell, const TGridCoord& AreaCell, TAxisBarEh* AxisBar,
                                              const TRect& AreaRect, TAxisColCellParamsEh* Params) {
  // P is the grid's current cell parameter object, which the highlight step below changes; Params
  // is the one handed in by the caller.
  TAxisColCellParamsEh* P = GetColCellParamsEh();
  TCanvas* C = PaintCanvas();
  TRect r = AreaRect;
  bool the3D = CellHave3DRect(Cell, r, Params->State());
  // A blank cell takes the 3D look of the fixed cells even where its own state does not ask for
  // it.
  if (P->BlankCell() && !the3D) the3D = IsFixed3D();
  const bool byThemes = Params->DrawCellByThemes();
  const TRect frameRect = AreaRect;
  int xOffs;
  if (the3D) {
    // The edge takes one pixel, and the offset gives it back, so text lines up with that of cells
    // without an edge. With an offset of 2, text starts at 1 + 1 in an unthemed 3D cell and at 0 +
    // 2 in a plain one.
    xOffs = AxisBar->GetDataCellHorzOffset() - 1;
    if (byThemes) {
      GetThemeTitleFillRect(r, true, true);
    } else if (Flat()) {
      ++r.Left;
      ++r.Top;
    } else {
      r.Inflate(-1, -1);
    }
  } else {
    xOffs = AxisBar->GetDataCellHorzOffset();
  }
  // The vertical offset follows the horizontal one up to 2, and a flat grid takes one off: 3 gives
  // 2, or 1 when flat, while 0 stays 0.
  int yOffs = std::min(xOffs, 2);
  if (Flat() && yOffs > 0) --yOffs;
  // One pixel for the line that parts the buttons of a flat grid without themes.
  const int lineWidth = Flat() && !ThemesEnabled() ? 1 : 0;
  TEditButtonStyleEh mainStyle = ebsDropDownEh;
  bool mainButton = false;
  int buttonsWidth = 0;
  // Keeps the room including the buttons, which are later clipped to it, while r shrinks to the
  // part left for the content.
  const TRect cellRect = r;
  const bool drawButton = AxisBar->IsDrawEditButton(Cell.Y);
  if (drawButton && !P->BlankCell()) {
    mainButton = MainCellButtonStyle(AxisBar, mainStyle);
    buttonsWidth = AxisBar->EditButtonsWidth();
    r.Right -= buttonsWidth;
  }
  if (!P->SuppressActiveCellColor() && P->BlankCell()) P->SetBackground(FixedColor());
  // Must come before the fills: it sets the brush to the cell's final background and may add
  // gdSelected to the state, which CheckFillDataCell reads next. In row select mode every cell of
  // the current row counts as current.
  const bool highlight =
      ApplyDataCellHighlight(C, AreaCell, Cell.Y == Row() && (Cell.X == Col() || Options().Contains(goRowSelectEh)), P);
  // From here filled means that the background is already on the canvas, and the steps below must
  // not paint over it.
  bool filled = CheckFillDataCell(Cell, AreaCell, AxisBar, AreaRect, Params);
  // A cell in the grid's own colour is left unfilled, so the background already drawn behind the
  // grid shows through.
  if (GridBackgroundFilled() && C->Brush()->Color() == InternalColor()) filled = true;

  if (!P->BlankCell() && DefaultDrawing() && !r.IsEmpty()) {
    // A themed selection is laid over an existing background or painted with one of its own,
    // depending on filled. Either way the content that follows must not fill again.
    if (highlight && IsDrawCellSelectionThemed(Cell.X, Cell.Y, Params->State())) {
      if (filled)
        DrawCellDataBackground(Cell.X, Cell.Y, r, Params->State());
      else
        FillCellDataBackground(Cell.X, Cell.Y, r, Params->State());
      filled = true;
    }
    if (AxisBar->ImageList() && AxisBar->ShowImageAndText()) {
      TCustomImageList* images = AxisBar->ImageList();
      // The image gets its own strip in the column's colour, even in a highlighted cell, and the
      // brush then returns to the cell's background for the text. With images 16 wide the strip is
      // 20 wide and the content starts 21 to the right.
      const TRect strip(r.Left, r.Top, r.Left + images->Width() + 4, r.Bottom);
      C->Brush()->SetColor(AxisBar->Color());
      if (!filled) C->FillRect(r);
      DrawClipped(images, nullptr, C, strip, P->ImageIndex(), 0, taCenter, strip);
      C->Brush()->SetColor(P->Background());
      r.Left = strip.Right + 1;
    }
    switch (AxisBar->GetBarType()) {
      case ctCommon:
      case ctPickList:
      case ctLookupField:
      case ctKeyPickList: {
        // Wrapping depends on the height left in the cell; without it the text is forced onto a
        // single line.
        const bool wrap = AxisBar->CurLineWordWrap(r.Height());
        WriteCellText(AxisBar, C, byThemes ? frameRect : r, !filled, xOffs, yOffs, P->Text(), P->Alignment(),
                      AxisBar->Layout(), wrap, AxisBar->EndEllipsis(), 0, 0, !wrap);
        break;
      }
      case ctKeyImageList:
        if (!filled) C->FillRect(r);
        DrawImage(C, r, AxisBar->ImageList(), P->ImageIndex(), false);
        break;
      case ctCheckboxes: {
        if (!filled) C->FillRect(r);
        // Centred along each side; where the cell is smaller, the whole side.
        auto place = [](int Lo, int Hi, int Size, int& From, int& To) {
          // With a side from 10 to 50 and a box of 13, the box starts at 10 + 20 - 6 = 24 and ends
          // at 37.
          From = Hi - Lo < Size ? Lo : Lo + (Hi - Lo) / 2 - Size / 2;
          To = Hi - Lo < Size ? Hi : From + Size;
        };
        TRect box;
        place(r.Left, r.Right, DefaultCheckBoxWidth(), box.Left, box.Right);
        place(r.Top, r.Bottom, DefaultCheckBoxHeight(), box.Top, box.Bottom);
        PaintButtonControl(C, box, C->Brush()->Color(), bcsCheckboxEh, 0, Flat(), false, true, P->CheckboxState());
        break;
      }
      case ctGraphicData: DrawGraphicCell(AxisBar, r, C->Brush()->Color(), !filled); break;
      // Nothing is drawn as content for this type; only the steps outside the switch apply to it.
      case ctDataList: break;
    }
  }

  if (!P->BlankCell() && drawButton) {
    const int transparency = GetDataEditButtonTransparency(Cell, r, P);
    // The first button starts where the content ends, and it is cut at the cell's bottom if the
    // row is lower than a button.
    TRect b(r.Right, r.Top, r.Right + AxisBar->InplaceEditorButtonWidth() + lineWidth,
            std::min(r.Top + AxisBar->InplaceEditorButtonHeight(), cellRect.Bottom));
    const bool active = DataLink()->Active();
    // Taken once before the first button, because painting a button may leave another colour in
    // the canvas brush.
    const TColor parent = C->Brush()->Color();
    // Draws the line left of a button down to the bottom of the cell, in the current brush colour.
    // Only a flat 3D cell without themes has it.
    auto separator = [&](const TRect& B) {
      if (Flat() && the3D && !ThemesEnabled()) C->FillRect(TRect(B.Left - 1, B.Top, B.Left, r.Bottom));
    };
    if (mainButton) {
      // Moves the button over the edge of the 3D cell, one pixel right and one up; the cell
      // rectangle still clips it.
      if (the3D) b.Offset(1, -1);
      PaintInplaceButton(AxisBar, C, mainStyle, b, cellRect, 0, IsMouseInRect(b), Flat(), active, parent, nullptr,
                         transparency, nullptr, 0);
      separator(b);
      b.Left += AxisBar->InplaceEditorButtonWidth() + lineWidth;
    }
    TEditButtonsEh* more = AxisBar->EditButtons();
    for (int i = 0; i < more->Count(); ++i) {
      TEditButtonEh* eb = more->Items(i);
      // A hidden button takes no room, so the next one moves up to its place.
      if (!eb->Visible()) continue;
      const int w = eb->Width() > 0 ? eb->Width() + lineWidth : AxisBar->InplaceEditorButtonWidth();
      b.Right = b.Left + w + lineWidth;
      PaintInplaceButton(AxisBar, C, eb->Style(), b, cellRect, 0, IsMouseInRect(b), Flat(), active, parent, eb->Glyph(),
                         transparency, eb->Images()->NormalImages(), eb->Images()->NormalIndex());
      separator(b);
      b.Left += w + lineWidth;
    }
    // Buttons lower than the cell leave a strip beneath them that the content did not cover; it is
    // filled here across all of them.
    if (AxisBar->InplaceEditorButtonHeight() < r.Height())
      C->FillRect(TRect(r.Right, b.Bottom, r.Right + buttonsWidth, r.Bottom));
  }
  if (!P->BlankCell() && drawButton && mainButton && Flat()) r.Right += buttonsWidth;
  if (P->BlankCell()) FillBlankDataCellRect(r, highlight, Params, the3D);
  // The edge comes last and uses the full cell area, so the fills and buttons above cannot cover
  // it. A themed cell already has its border from the header element.
  if (the3D && !byThemes) DrawEdgeEh(C, frameRect, false, highlight, true, !(Flat() && ThemesEnabled()), Flat());
}

// Paints the cell like a fixed one and returns true if it did so, which tells DefaultDrawDataCell
// not to fill again. A highlighted cell is never filled here, as its selection colour would be
// lost.
bool TCustomDBAxisGridEh::CheckFillDataCell(const TGridCoord& Cell, const TGridCoord&, TAxisBarEh*,
                                            const TRect& AreaRect, TAxisColCellParamsEh* Params) {
  const bool the3D = CellHave3DRect(Cell, AreaRect, Params->State());
  const bool highlight = GetColCellParamsEh()->State().Contains(gdSelected);
  const bool result = the3D && !highlight && (Params->DrawCellByThemes() || (Flat() && ThemesEnabled()));
  if (result)
    FillCellRect(Params->DrawCellByThemes() ? cfstThemedEh : GetDefaultFixedCellFillStyle(), AreaRect, false, false,
                 EmptyRect(), the3D, Params->State().Contains(gdFocused), clNone);
  return result;
}

TGridCellFillStyleEh TCustomDBAxisGridEh::GetDefaultFixedCellFillStyle() {
  // Flat wins over themes: a flat grid gets the solid fill even while themes are on.
  if (Flat()) return cfstSolidEh;
  return ThemesEnabled() ? cfstThemedEh : cfstSolidEh;
}

void TCustomDBAxisGridEh::GetThemeTitleFillRect(TRect& AFillRect, bool IncVerBoundary, bool IncHorzBoundary) {
  // A vertical boundary line lies at the right and a horizontal one at the bottom, so the first
  // flag widens the rectangle and the second makes it taller, by two pixels each.
  if (IncVerBoundary) AFillRect.Right += 2;
  if (IncHorzBoundary) AFillRect.Bottom += 2;
}

void TCustomDBAxisGridEh::FillCellRect(TGridCellFillStyleEh CellFillStyle, const TRect& ARect, bool IsDown,
                                       bool IsSelected, const TRect& ClipRect, bool, bool, TColor GradSecondColor) {
  TCanvas* C = PaintCanvas();
  // A themed fill is possible only while themes are on; otherwise this style ends in the plain
  // fill at the bottom.
  if (CellFillStyle == cfstThemedEh && ThemesEnabled()) {
    const TThemedElementDetails details =
        ThemeServices().GetElementDetails(IsSelected || IsDown ? thHeaderItemPressed : thHeaderItemNormal);
    // An empty clip rectangle means no clipping. The brush colour goes under the header element in
    // both cases, over the same area the element may cover.
    if (IsRectEmptyEh(ClipRect)) {
      C->FillRect(ARect);
      ThemeServices().DrawElement(C, details, ARect);
    } else {
      C->FillRect(ClipRect);
      ThemeServices().DrawElement(C, details, ARect, &ClipRect);
    }
    return;
  }
  if (CellFillStyle == cfstGradientEh) {
    // The gradient runs from a first colour to the brush colour. Selection decides the first
    // colour before the one passed in does, and clDefault and clNone both count as not given, so a
    // grey is derived from the brush and the grid's colour.
    const TColor brush = C->Brush()->Color();
    TColor first;
    if (IsSelected)
      first = ApproximateColor(brush, clWindow, 127);
    else if (GradSecondColor == clDefault || GradSecondColor == clNone)
      first = ColorToGray(ApproximateColor(brush, Color(), 240));
    else
      first = GradSecondColor;
    FillGradientEh(C, ARect, first, brush);
    return;
  }
  C->FillRect(ARect);
}

void TCustomDBAxisGridEh::FillBlankDataCellRect(const TRect& ARect, bool IsSelected, TAxisColCellParamsEh* Params,
                                                bool Cell3D) {
  // The cell is also passed as its own clip rectangle, so a themed element cannot paint beyond it.
  FillCellRect(Params->DrawCellByThemes() ? cfstThemedEh : GetDefaultFixedCellFillStyle(), ARect, false, IsSelected,
               ARect, Cell3D, false, clDefault);
}

bool TCustomDBAxisGridEh::HighlightDataCellColor(const TGridCoord& DataCell, const String&, TGridDrawState AState,
                                                 TColor& AColor, TFont* AFont) {
  // Where the theme paints the selection no colour is changed, and the cell is reported as not
  // highlighted.
  if (CanFillSelectionByTheme()) return false;
  // A selected cell is coloured only while the grid has its window and the focus. On a false
  // result AColor and the font keep what the caller gave.
  const bool result = HandleAllocated() && Focused() && AState.Contains(gdSelected);
  if (!result) return false;
  // An active selection not drawn by the theme gets the system highlight colours for background
  // and text. The other case changes the background alone, yet still returns true.
  if (IsSelectionActive() && !IsDrawCellSelectionThemed(DataCell.X, DataCell.Y, AState)) {
    AColor = clHighlight;
    if (AFont) AFont->SetColor(clHighlightText);
  } else {
    AColor = clBtnFace;
  }
  return true;
}

void TCustomDBAxisGridEh::GetDefaultFixedGradientColor(TColor& AStartColor, TColor& AEndColor, bool IsTrack,
                                                       bool IsPressed) {
  // The fill and text colours are needed only for the call. As the method below leaves everything
  // unset, both gradient ends come back as clDefault.
  TColor fill = clDefault, text = clDefault;
  GetCustomStyleFixedColors(fill, text, AStartColor, AEndColor, cfstGradientEh, IsTrack, IsPressed);
}

void TCustomDBAxisGridEh::GetCustomStyleFixedColors(TColor& AFillColor, TColor& ATextColor, TColor& AStartColor,
                                                    TColor& AEndColor, TGridCellFillStyleEh, bool, bool) {
  // No custom visual style exists here: every colour stays unset.
  AFillColor = ATextColor = AStartColor = AEndColor = clDefault;
}

// ---- text, buttons, edges -------------------------------------------------------------------

void TCustomDBAxisGridEh::WriteCellText(TAxisBarEh* AxisBar, TCanvas* ACanvas, const TRect& ARect, bool FillRect,
                                        int DX, int DY, const String& Text, TAlignment Alignment, TTextLayout Layout,
                                        bool MultyL, bool EndEllipsis, int LeftMarg, int RightMarg,
                                        bool ForceSingleLine) {
  // Without a column the grid's own reading direction applies.
  const bool rtlReading = AxisBar ? AxisBar->UseRightToLeftAlignment() : UseRightToLeftAlignment();
  if (!CanvasRightToLeftReflected()) {
    WriteTextEh(ACanvas, ARect, FillRect, DX, DY, Text, Alignment, Layout, MultyL, EndEllipsis, LeftMarg, RightMarg,
                rtlReading, ForceSingleLine);
    return;
  }
  // The text itself is not mirrored: it is written unmirrored where the
  // mirrored cell lies.
  const TRect r = Mirrored(ARect, ClientWidth());
  ChangeGridOrientation(false);
  // Puts the mirroring back even if the writing raises; otherwise the cells painted afterwards
  // would land on the wrong side.
  const auto back = ScopeExit([&] { ChangeGridOrientation(true); });
  // On the unmirrored canvas left and right change places, so the alignment and the two margins
  // are swapped along with the cell. Centred text needs no change.
  if (rtlReading) {
    if (Alignment == taLeftJustify)
      Alignment = taRightJustify;
    else if (Alignment == taRightJustify)
      Alignment = taLeftJustify;
    std::swap(LeftMarg, RightMarg);
  }
  WriteTextEh(ACanvas, r, FillRect, DX, DY, Text, Alignment, Layout, MultyL, EndEllipsis, LeftMarg, RightMarg,
              rtlReading, ForceSingleLine);
}

void TCustomDBAxisGridEh::PaintButtonControl(TCanvas* ACanvas, const TRect& ARect, TColor ParentColor,
                                             TDrawButtonControlStyleEh Style, int DownButton, bool AFlat, bool Active,
                                             bool Enabled, TCheckBoxState State) {
  // Works as WriteCellText does: on a mirrored canvas the control is painted unmirrored at its
  // reflected place, so that a check mark or an arrow is not reversed.
  if (!CanvasRightToLeftReflected()) {
    PaintButtonControlEh(ACanvas, ARect, ParentColor, Style, DownButton, AFlat, Active, Enabled, State);
    return;
  }
  const TRect r = Mirrored(ARect, ClientWidth());
  ChangeGridOrientation(false);
  const auto back = ScopeExit([&] { ChangeGridOrientation(true); });
  PaintButtonControlEh(ACanvas, r, ParentColor, Style, DownButton, AFlat, Active, Enabled, State);
}

void TCustomDBAxisGridEh::PaintInplaceButton(TAxisBarEh*, TCanvas* ACanvas, TEditButtonStyleEh ButtonStyle,
                                             const TRect& Rect, const TRect& ClipRect, int DownButton, bool Active,
                                             bool AFlat, bool Enabled, TColor ParentColor, TBitmap* Bitmap,
                                             int TransparencyPercent, TCustomImageList* imList, int ImageIndex) {
  TRect visible;
  // A button wholly outside the cell is skipped. The overlap found here also limits the blending
  // at the end.
  if (!IntersectRect(visible, Rect, ClipRect)) return;
  // A transparent button is painted aside and blended over the parent colour.
  std::unique_ptr<TBitmap> aside;
  TCanvas* target = ACanvas;
  TRect rect = Rect;
  TRect clip = ClipRect;
  // The button is painted opaque on a bitmap of its own size, whose origin is the button's corner,
  // so both rectangles are moved there. A button starting at 100 and visible up to 110 gets a clip
  // from 0 to 10.
  if (TransparencyPercent > 0) {
    ACanvas->Brush()->SetColor(ParentColor);
    ACanvas->FillRect(visible);
    aside = std::make_unique<TBitmap>(Rect.Width(), Rect.Height());
    target = aside->Canvas();
    target->Brush()->SetColor(ParentColor);
    target->FillRect(TRect(0, 0, Rect.Width(), Rect.Height()));
    rect.Offset(-Rect.Left, -Rect.Top);
    clip =
        TRect(visible.Left - Rect.Left, visible.Top - Rect.Top, visible.Right - Rect.Left, visible.Bottom - Rect.Top);
  }
  {
    // The inner block ends before the blending, so its clip and orientation are undone by then.
    // The orientation guard is declared after the clip and is therefore undone first, while the
    // clip still stands.
    std::optional<TClipRectangleEh> clipped;
    // Clipping is set up only when the button sticks out of the cell.
    if (!(clip.Left <= rect.Left && clip.Top <= rect.Top && rect.Right <= clip.Right && rect.Bottom <= clip.Bottom))
      clipped.emplace(target, clip);
    // The bitmap has no mirrored coordinates, so orientation matters only when painting straight
    // onto the grid's canvas.
    const bool mirror = !aside && CanvasRightToLeftReflected();
    if (mirror) {
      // The clip above was set in mirrored coordinates; only from here on is the button's
      // rectangle an unmirrored one.
      rect = Mirrored(rect, ClientWidth());
      ChangeGridOrientation(false);
    }
    const auto back = ScopeExit([&] {
      if (mirror) ChangeGridOrientation(true);
    });
    if (AFlat && !ThemesEnabled()) {
      // A flat button without themes gives its leftmost pixel column to a parting line, in the
      // button colour while active and otherwise in the parent's so that it blends in. The face
      // starts one pixel further right.
      target->Brush()->SetColor(Active ? clBtnFace : ParentColor);
      target->FrameRect(TRect(rect.Left, rect.Top, rect.Left + 1, rect.Bottom));
      ++rect.Left;
    }
    if (ButtonStyle == ebsGlyphEh) {
      // Both ways draw a face with a border and then shrink the rectangle, by 1 or by 2, so the
      // glyph is clipped inside the border.
      if (AFlat && !ThemesEnabled()) {
        target->Brush()->SetColor(ParentColor);
        target->FrameRect(rect);
        rect.Inflate(-1, -1);
        target->Brush()->SetColor(clBtnFace);
        target->FillRect(rect);
      } else {
        DrawUserButtonBackground(target, rect, clWindow, Enabled, Active, AFlat, DownButton != 0);
        rect.Inflate(-2, -2);
      }
      // An image list takes precedence; the bitmap is used only without one.
      DrawClipped(imList, imList ? nullptr : Bitmap, target, rect, ImageIndex, 0, taCenter, rect);
    } else {
      PaintButtonControlEh(target, rect, ParentColor, PaintedStyle(ButtonStyle), DownButton, AFlat, Active, Enabled,
                           cbUnchecked);
    }
  }
  if (aside) {
    // Turns the percentage into an opacity from 0 to 255: 30 percent transparent gives 70 * 2.55 =
    // 178.5, cut to 178.
    const Byte alpha = Byte(Trunc((100 - TransparencyPercent) * 2.55));
    TClipRectangleEh clipped(ACanvas, visible);
    ACanvas->Draw(Rect.Left, Rect.Top, aside.get(), alpha);
  }
}

void TCustomDBAxisGridEh::DrawEdgeEh(TCanvas* ACanvas, const TRect& qrc, bool IsDown, bool, bool NeedLeft,
                                     bool NeedRight, bool AFlatMode) {
  TRect r = qrc;
  const unsigned edge = IsDown ? BDR_SUNKENINNER : BDR_RAISEDINNER;
  if (!AFlatMode) {
    // With both sides wanted a single call draws the whole frame. Otherwise the top and bottom are
    // drawn separately, each bringing along its own side only if asked for.
    if (NeedLeft && NeedRight) {
      DrawEdge(ACanvas, r, edge, BF_RECT);
    } else {
      TRect top = r, bottom = r;
      DrawEdge(ACanvas, top, edge, BF_TOP | (NeedLeft ? BF_LEFT : 0u));
      DrawEdge(ACanvas, bottom, edge, BF_BOTTOM | (NeedRight ? BF_RIGHT : 0u));
    }
    return;
  }
  // Flat: the bottom (and right) line in the fill colour, the top (and left)
  // edge raised or sunken.
  const TColor line = ACanvas->Brush()->Color();
  ACanvas->Brush()->SetColor(line);
  // The bottom line lies inside the rectangle, on its last pixel row, and the right line likewise
  // on its last column, as Right and Bottom are themselves exclusive.
  ACanvas->FillRect(TRect(r.Left, r.Bottom - 1, r.Right, r.Bottom));
  if (NeedRight) ACanvas->FillRect(TRect(r.Right - 1, r.Top, r.Right, r.Bottom));
  DrawEdge(ACanvas, r, edge, BF_TOP | (NeedLeft ? BF_LEFT : 0u));
}

// ---- pictures ---------------------------------------------------------------------------------

std::unique_ptr<TPicture> TCustomDBAxisGridEh::GetPictureForField(TAxisBarEh* AxisBar) {
  auto pic = std::make_unique<TPicture>();
  TField* f = AxisBar ? AxisBar->GetField() : nullptr;
  auto* blob = dynamic_cast<TBlobField*>(f);
  // The result is never a null pointer: without a column or field, or with a field that is no blob
  // or is null, the picture is simply empty.
  if (!blob || !blob->IsBlob() || blob->IsNull()) return pic;
  QByteArray bytes = blob->AsBytes();
  // The header is looked for only when the bytes are no known picture as they stand, the field
  // allows for it, and 8 bytes are there to read.
  if (!TPicture::GraphicClassForData(bytes) && blob->GraphicHeader() && bytes.size() >= 8) {
    // An 8-byte header (count 1, type 0x0100, size of the rest) before the
    // picture's own data.
    quint16 count = 0, type = 0;
    quint32 size = 0;
    // Copied out byte by byte rather than through a cast pointer, since the data need not be
    // aligned for 16 and 32 bit reads.
    std::memcpy(&count, bytes.constData(), 2);
    std::memcpy(&type, bytes.constData() + 2, 2);
    std::memcpy(&size, bytes.constData() + 4, 4);
    // All three values must agree before anything is cut off: in a blob of 1008 bytes the size has
    // to be 1000. Otherwise the data goes on to the loader whole.
    if (count == 1 && type == 0x0100 && qint64(size) == bytes.size() - 8) bytes = bytes.mid(8);
  }
  // A blob no picture format reads raises EInvalidGraphic.
  pic->LoadFromBytes(bytes);
  return pic;
}

void TCustomDBAxisGridEh::DrawGraphicCell(TAxisBarEh* AxisBar, const TRect& ARect, TColor Background,
                                          bool FillBackground) {
  TCanvas* C = PaintCanvas();
  // Used for text in place of the picture. It sets the grid's font and the cell's background
  // first, and keeps the output inside the cell even if the text is larger.
  auto centred = [&](const String& Text) {
    C->Font()->Assign(Font());
    C->Brush()->SetColor(Background);
    const int w = C->TextWidth(Text), h = C->TextHeight(Text);
    C->TextRect(ARect, ARect.Left + (ARect.Width() - w) / 2, ARect.Top + (ARect.Height() - h) / 2, Text);
  };
  // With picture drawing off the blob is not loaded at all; the field's display text stands for
  // it.
  if (!DrawGraphicData()) {
    TField* f = AxisBar->GetField();
    centred(f ? f->DisplayText() : String());
    return;
  }
  std::unique_ptr<TPicture> pic;
  try {
    pic = GetPictureForField(AxisBar);
  } catch (EInvalidGraphic& E) {
    centred(E.Message() + RtlMsg(SIncorrectImageFormat));
    return;
  }
  C->Brush()->SetColor(Background);
  TGraphic* g = pic->Graphic();
  // An empty picture still needs its background, unless the caller has painted it already.
  if (!g || g->Empty()) {
    if (FillBackground) C->FillRect(ARect);
    return;
  }
  int w = pic->Width(), h = pic->Height();
  const int rw = ARect.Width(), rh = ARect.Height();
  if (w > rw || h > rh) {
    // The larger of the two ratios shrinks both sides, so the picture keeps its proportions and
    // fits. A 200 by 100 picture in a 50 by 50 cell has ratios 4 and 2 and becomes 50 by 25,
    // placed 12 below the top. Smaller pictures are not enlarged.
    const double ratio = std::max(double(w) / rw, double(h) / rh);
    w = int(Round(w / ratio));
    h = int(Round(h / ratio));
  }
  const TRect dest = Bounds(ARect.Left + (rw - w) / 2, ARect.Top + (rh - h) / 2, w, h);
  // Filled before the drawing, because a centred picture leaves margins at the sides or above and
  // below.
  if (FillBackground) C->FillRect(ARect);
  C->StretchDraw(dest, g);
}

bool TCustomDBAxisGridEh::ApplyDataCellHighlight(TCanvas* C, const TGridCoord& AreaCell, bool CurrentCell,
                                                 TAxisColCellParamsEh* P) {
  bool highlight = false;
  // Suppressing the active cell colour affects just the current cell; other selected cells are
  // still highlighted.
  if (!(P->SuppressActiveCellColor() && CurrentCell)) {
    // The colour goes through a local copy that the highlight step may replace, and is stored back
    // in either case.
    TColor background = P->Background();
    highlight = HighlightDataCellColor(AreaCell, P->Text(), P->State(), background, C->Font());
    P->SetBackground(background);
  }
  if (highlight) {
    // Records the highlight in the shared cell parameters, where CheckFillDataCell finds it and
    // leaves the cell to its selection colour.
    TGridDrawState state = P->State();
    state.Include(gdSelected);
    P->SetState(state);
  }
  // The painter relies on this brush from here on: its fills, and the parent colour of the
  // buttons, take the cell's background from it.
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(P->Background());
  return highlight;
}
