/*
 * Implements the pages of a report and the sub-report view that shows one page inside a band. A
 * report page keeps its paper in millimetres as the master size, and changes of size or
 * orientation end in UpdateDimensions, which derives the pixel size from it. Background colour,
 * frame and picture live in one inner picture view that Draw places inside the margins. Page and
 * sub-report point at each other without owning, so both destructors and SetPage undo the link. A
 * dialog page makes its window at the first ShowModal and keeps it for later calls.
 */
#include "report/Pages.h"

#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "report/ClassCast.h"
#include "report/PreviewFactory.h"
#include "report/Report.h"
#include "report/Resources.h"

#include <QPainter>

// ---- report pages ----------------------------------------------------------------

TfrxReportPage::TfrxReportPage(TComponent* AOwner)
    : TfrxPage(AOwner),
      FBackPicture(std::make_unique<TfrxPictureView>(nullptr)),
      FColumnPositions(std::make_unique<TStringList>()),
      FHGuides(std::make_unique<TStringList>()),
      FVGuides(std::make_unique<TStringList>()),
      FSubBands(std::make_unique<TList>()),
      FVSubBands(std::make_unique<TList>()) {
  FBackPicture->SetColor(clTransparent);
  // The picture is stretched over the whole printable area, whatever its own proportions.
  FBackPicture->SetKeepAspectRatio(false);
  SetBaseName(QStringLiteral("Page"));
  // Code 9 is A4, 210 by 297 mm. The setter is virtual, but called from a constructor it runs this
  // class's version, even when a subclass is being made.
  SetPaperSize(9);
}

// Without this the sub-report would keep a pointer to a freed page. SetPage calls back into this
// page to clear FSubReport, which is still valid here because members are destroyed after the
// body.
TfrxReportPage::~TfrxReportPage() {
  if (FSubReport) FSubReport->SetPage(nullptr);
}

String TfrxReportPage::GetDescription() const { return frxResources()->Get(QStringLiteral("obRepPage")); }

void TfrxReportPage::Notification(TComponent* AComponent, TOperation Operation) {
  TfrxPage::Notification(AComponent, Operation);
  if (Operation == opRemove) FDataSet.Removed(AComponent);
}

// Measures the full sheet, margins included: 210 mm is about 793.7 pixels and becomes 794.
void TfrxReportPage::UpdateDimensions() {
  SetWidth(double(Round(FPaperWidth * fr01cm)));
  SetHeight(double(Round(FPaperHeight * fr01cm)));
}

// An unknown code, or the custom one, is stored but leaves the sides as they were.
void TfrxReportPage::SetPaperSize(int Value) {
  FPaperSize = Value;
  double w = 0, h = 0;
  if (Value < DMPAPER_USER && frxGetPaperDimensions(Value, w, h)) {
    // The table's sides are turned to fit the current orientation, so code and orientation may be
    // set in either order: A4 and landscape give 297 by 210 both ways.
    if (FOrientation == poLandscape) std::swap(w, h);
    FPaperWidth = w;
    FPaperHeight = h;
  }
  UpdateDimensions();
}

void TfrxReportPage::SetPaperWidth(double Value) {
  FPaperWidth = Round8(Value);
  // A width set by hand no longer belongs to a paper code. To set sides and keep a code, use
  // SetSizeAndDimensions.
  FPaperSize = DMPAPER_USER;
  UpdateDimensions();
}

void TfrxReportPage::SetPaperHeight(double Value) {
  FPaperHeight = Round8(Value);
  FPaperSize = DMPAPER_USER;
  UpdateDimensions();
}

// Stores the three values together with no table lookup and no turning, so for a landscape page
// the caller passes the sides already turned.
void TfrxReportPage::SetSizeAndDimensions(int ASize, double AWidth, double AHeight) {
  FPaperSize = ASize;
  FPaperWidth = Round8(AWidth);
  FPaperHeight = Round8(AHeight);
  UpdateDimensions();
}

void TfrxReportPage::SetOrientation(TPrinterOrientation Value) {
  if (Value != FOrientation) {
    std::swap(FPaperWidth, FPaperHeight);
    // The margins are read before any is written, since the setters below overwrite them. Left 10,
    // right 20, top 30, bottom 40 become left 30, right 40, top 20, bottom 10 in landscape; the
    // other branch turns these back to the first four.
    const double l = LeftMargin(), r = RightMargin(), t = TopMargin(), b = BottomMargin();
    if (Value == poLandscape) {
      SetLeftMargin(t);
      SetRightMargin(b);
      SetTopMargin(r);
      SetBottomMargin(l);
    } else {
      SetLeftMargin(b);
      SetRightMargin(t);
      SetTopMargin(l);
      SetBottomMargin(r);
    }
  }
  // Setting the same orientation again swaps nothing. Column width and positions are not
  // recomputed by a turn; SetColumns does that.
  FOrientation = Value;
  UpdateDimensions();
}

void TfrxReportPage::SetDefaults(int APaperSize, double APaperWidth, double APaperHeight,
                                 TPrinterOrientation AOrientation) {
  SetLeftMargin(10);
  SetRightMargin(10);
  SetTopMargin(10);
  SetBottomMargin(10);
  FPaperSize = APaperSize;
  FPaperWidth = APaperWidth;
  FPaperHeight = APaperHeight;
  // Assigned directly, not through SetOrientation, which would swap the sides and turn the
  // margins; the given width and height must already suit the orientation.
  FOrientation = AOrientation;
  UpdateDimensions();
}

// A count that is too large is refused before anything changes. Zero or less is stored and empties
// the positions, but ColumnWidth keeps its last value.
void TfrxReportPage::SetColumns(int Value) {
  // Each column gets a position: a count from a file is held to a sane one.
  if (Value > frxMaxPageColumns) RaiseMsg<EPropertyError>(SInvalidPropertyValue);
  FColumns = Value;
  FColumnPositions->Clear();
  if (Value <= 0) return;
  // Uses the paper and margins of this moment, so set those first. A4 with margins of 10 and 3
  // columns gives 190 / 3 = 63.33 mm, and positions 0, 63.33 and 126.67 counted from the left
  // margin.
  SetColumnWidth((FPaperWidth - LeftMargin() - RightMargin()) / Value);
  for (int k = 0; k < Value; ++k) FColumnPositions->Add(FloatToStr(k * ColumnWidth()));
}

// Subclasses of the class match too, and the order of the objects decides which comes first.
TfrxBand* TfrxReportPage::FindBand(TClass Band) const {
  TList* list = Objects();
  for (int i = 0; i < list->Count(); ++i) {
    auto* c = static_cast<TfrxComponent*>(list->Items(i));
    if (c->InheritsFrom(Band)) return frxAs<TfrxBand>(c);
  }
  return nullptr;
}

void TfrxReportPage::ClearGuides() {
  FHGuides->Clear();
  FVGuides->Clear();
}

// The page takes the size of its printable area for a while, so that children align to the margins
// and not to the paper's edge. The full size comes back at the end.
void TfrxReportPage::AlignChildren() {
  const double printableWidth = (FPaperWidth - LeftMargin() - RightMargin()) * fr01cm;
  SetWidth(printableWidth);
  SetHeight((FPaperHeight - TopMargin() - BottomMargin()) * fr01cm);
  TfrxPage::AlignChildren();
  TList* list = Objects();
  for (int i = 0; i < list->Count(); ++i) {
    auto* object = static_cast<TfrxComponent*>(list->Items(i));
    if (!object->InheritsFrom(TfrxBand::StaticClass())) continue;
    auto* band = static_cast<TfrxBand*>(object);
    // These kinds of band span the page even when it has columns; the others get one column's
    // width. On A4 with margins of 10 and 3 columns that is about 718 pixels against 239. A column
    // count of 1 works like none.
    bool pageWide = false;
    for (TClass wide : {TfrxNullBand::StaticClass(), TfrxReportSummary::StaticClass(), TfrxPageHeader::StaticClass(),
                        TfrxPageFooter::StaticClass(), TfrxReportTitle::StaticClass(), TfrxOverlay::StaticClass()})
      pageWide = pageWide || band->InheritsFrom(wide);
    if (band->Vertical())
      band->SetHeight(Height() - band->Top());  // down to the foot of the printable area
    else if (FColumns > 1 && !pageWide)
      band->SetWidth(ColumnWidth() * fr01cm);
    else
      band->SetWidth(printableWidth - band->Left());
    // Done after the band has its final size, because its own children align to that.
    band->AlignChildren();
  }
  // Puts back the full paper size that was replaced above; without it the page would stay as small
  // as its printable area.
  UpdateDimensions();
}

// The view is resized at each call, so changed paper or margins need no other update. Colour and
// frame belong to the same view as the picture: hiding the picture, or keeping it off the printer,
// hides them as well.
void TfrxReportPage::Draw(QPainter* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) {
  FBackPicture->SetWidth((FPaperWidth - LeftMargin() - RightMargin()) * fr01cm);
  FBackPicture->SetHeight((FPaperHeight - TopMargin() - BottomMargin()) * fr01cm);
  if (BackPictureVisible() && !(IsPrinting() && !BackPicturePrintable()))
    FBackPicture->Draw(Canvas, ScaleX, ScaleY, OffsetX + ScaleX * LeftMargin() * fr01cm,
                       OffsetY + ScaleY * TopMargin() * fr01cm);
}

// ---- sub-reports -------------------------------------------------------------------

TfrxSubreport::TfrxSubreport(TComponent* AOwner) : TfrxView(AOwner) {
  ExcludeComponentStyle(csPreviewVisible);
  Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
  Font()->SetName(QStringLiteral("Tahoma"));
  Font()->SetSize(8);
  SetColor(clSilver);
}

// Clears the page's pointer back to this view; the page itself is not freed.
TfrxSubreport::~TfrxSubreport() {
  if (FPage) FPage->SetSubReport(nullptr);
}

String TfrxSubreport::GetDescription() const { return frxResources()->Get(QStringLiteral("obSubRep")); }

void TfrxSubreport::Notification(TComponent* AComponent, TOperation Operation) {
  TfrxView::Notification(AComponent, Operation);
  // Just the pointer is dropped. SetPage(nullptr) would call into a page that is being removed.
  if (Operation == opRemove && AComponent == FPage) FPage = nullptr;
}

// The old page is released before the new one is linked, so setting the same page again ends with
// the link intact. Null just unlinks.
void TfrxSubreport::SetPage(TfrxReportPage* Value) {
  if (FPage) {
    FPage->SetSubReport(nullptr);
    FPage->RemoveFreeNotification(this);
  }
  FPage = Value;
  if (FPage) {
    FPage->SetSubReport(this);
    FPage->FreeNotification(this);
  }
}

void TfrxSubreport::Draw(QPainter* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) {
  TfrxView::Draw(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
  // The base class is called even without a canvas; the name can be drawn only with one.
  if (!Canvas) return;
  QFont f(Font()->Name());
  // Points to pixels at 96 per inch: size 8 at scale 1 gives 10.67, rounded to 11. At least 1 is
  // kept, because Qt rejects a pixel size of zero at small scales.
  f.setPixelSize(std::max(1, int(Round(Font()->Size() * ScaleY * 96 / 72))));
  Canvas->setFont(f);
  Canvas->setPen(frxColor(Font()->Color()));
  // Qt takes the y given here as the text's baseline, so the font's height is added to bring the
  // text below the top edge.
  Canvas->drawText(QPointF(FX() + 2, FY() + 2 + f.pixelSize()), Name());
}

// ---- dialog and data pages ------------------------------------------------------------

TfrxDialogPage::TfrxDialogPage(TComponent* AOwner) : TfrxPage(AOwner) {
  Font()->SetName(QStringLiteral("Tahoma"));
  Font()->SetSize(8);
}

// Defined here because the header merely declares the window class that the page owns.
TfrxDialogPage::~TfrxDialogPage() = default;

String TfrxDialogPage::GetDescription() const { return frxResources()->Get(QStringLiteral("obDlgPage")); }

int TfrxDialogPage::ShowModal() {
  if (!FForm) {
    // The window reads the tag while it is made: 318 asks for a window of
    // the class's defaults, for a report that builds in thread-safe mode.
    const NativeInt tag = Tag();
    TfrxReport* report = Report();
    SetTag(report && report->EngineOptions()->EnableThreadSafe() ? 318 : 0);
    // Runs when this block is left, by the early return or an exception too, so the page has its
    // own tag back before the window is shown.
    auto restoreTag = ScopeExit([&] { SetTag(tag); });
    if (const auto& make = frxPreviewFactories().DialogWindow) FForm = make(this);
    // Nothing is stored on this path, so a later call tries to make the window again.
    if (!FForm) return 2;  // mrCancel: no window to show
    // Hands over a result that was set while there was no window.
    FForm->SetModalResult(FModalResult);
  }
  return FForm->ShowModal(this);
}

int TfrxDialogPage::ModalResult() const { return FForm ? FForm->ModalResult() : FModalResult; }

// Kept in both places, so a value set early reaches the window later. A result the window sets
// itself is not copied back; ModalResult reads it from there.
void TfrxDialogPage::SetModalResult(int Value) {
  FModalResult = Value;
  if (FForm) FForm->SetModalResult(Value);
}

TfrxDataPage::TfrxDataPage(TComponent* AOwner) : TfrxPage(AOwner) {
  SetWidth(1000);
  SetHeight(1000);
}

String TfrxDataPage::GetDescription() const { return frxResources()->Get(QStringLiteral("obDataPage")); }

RTL_CLASS_IMPL(TfrxPage)
RTL_CLASS_IMPL(TfrxReportPage)
RTL_CLASS_IMPL(TfrxSubreport)
RTL_CLASS_IMPL(TfrxDialogPage)
RTL_CLASS_IMPL(TfrxDataPage)
