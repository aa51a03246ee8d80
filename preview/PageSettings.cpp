/*
 * Builds the page settings dialog in code and carries values between a page and the edits. Showing
 * the dialog fills the edits from the page; choosing a paper or an orientation sends the values
 * through the current printer's view parameters and shows what comes back. OK only checks the
 * edits, and the page is written when the dialog hides with mrOk. FUpdating is shared by the
 * handlers, so that a change made by code is not taken for one made by the user.
 */
#include "preview/PageSettings.h"

#include "platform/print/Printers.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/std/Button.h"
#include "platform/ui/std/ComboBox.h"
#include "platform/ui/std/Edit.h"
#include "platform/ui/std/GroupBox.h"
#include "platform/ui/std/Image.h"
#include "platform/ui/std/Label.h"
#include "platform/ui/std/RadioButton.h"
#include "report/Pages.h"
#include "report/Report.h"
#include "report/Resources.h"
#include "report/Utils.h"

#include <QPainter>

namespace {

// A sheet of paper with lines of text on it, upright or turned.
QImage SheetPicture(bool Landscape) {
  const int w = Landscape ? 40 : 30, h = Landscape ? 30 : 40;
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  const int fold = 8;
  // The top right corner is cut off along the fold; the polyline below draws the turned-down flap.
  const QPolygon sheet({QPoint(1, 1), QPoint(w - 1 - fold, 1), QPoint(w - 2, fold), QPoint(w - 2, h - 2),
                        QPoint(1, h - 2)});
  p.setPen(QColor(96, 96, 96));
  p.setBrush(Qt::white);
  p.drawPolygon(sheet);
  p.drawPolyline(QPolygon({QPoint(w - 1 - fold, 1), QPoint(w - 1 - fold, fold), QPoint(w - 2, fold)}));
  p.setPen(QColor(70, 110, 190));
  // The right end steps through three lengths so the lines look like text: on the upright sheet, y
  // = 12, 16 and 20 end at x = 23, 20 and 17.
  for (int y = fold + 4; y < h - 5; y += 4) p.drawLine(5, y, w - 7 - (y / 4 % 3) * 3, y);
  return image;
}

}  // namespace

TfrxPageSettingsForm::TfrxPageSettingsForm(TComponent* AOwner) : TForm(AOwner) {
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  // The form sees keys before the focused edit does, which lets KeyDown answer F1 from any
  // control.
  SetKeyPreview(true);
  Font()->SetName(QStringLiteral("Tahoma"));
  Font()->SetHeight(-11);
  SetClientSize(286, 359);
  SetCaption(frxGet(400));

  auto group = [this](int Top, int Height, int Caption) {
    auto* g = new TGroupBox(this);
    g->SetParent(this);
    g->SetBounds(6, Top, 274, Height);
    g->SetCaption(frxGet(Caption));
    return g;
  };
  // Each radio button has its group box as parent, so the orientation pair and the apply pair are
  // chosen independently.
  auto radio = [](TWinControl* Parent, int X, int Y, int Width, int Caption) {
    auto* r = new TRadioButton(Parent);
    r->SetParent(Parent);
    r->SetBounds(X, Y, Width, 19);
    r->SetCaption(frxGet(Caption));
    return r;
  };

  FSizeL = group(4, 100, 403);
  FSizeCB = new TComboBox(FSizeL);
  FSizeCB->SetParent(FSizeL);
  FSizeCB->SetStyle(csDropDownList);
  FSizeCB->SetBounds(10, 20, 254, 23);
  FSizeCB->SetDropDownCount(12);
  FSizeCB->OnSelect = [this](TObject* Sender) { SizeCBClick(Sender); };
  AddLabel(FSizeL, 10, 52, frxGet(401));
  FWidthE = AddEdit(FSizeL, 80, 49, 64);
  FUnitL[0] = AddLabel(FSizeL, 150, 52, String());
  AddLabel(FSizeL, 10, 76, frxGet(402));
  FHeightE = AddEdit(FSizeL, 80, 73, 64);
  FUnitL[1] = AddLabel(FSizeL, 150, 76, String());
  // Width and height share one handler, since typing in either makes the size a custom one.
  FWidthE->OnChange = [this](TObject* Sender) { WidthEChange(Sender); };
  FHeightE->OnChange = [this](TObject* Sender) { WidthEChange(Sender); };

  FOrientationL = group(108, 66, 404);
  FPortraitRB = radio(FOrientationL, 10, 20, 160, 410);
  FLandscapeRB = radio(FOrientationL, 10, 42, 160, 411);
  FPortraitRB->OnClick = [this](TObject* Sender) { PortraitRBClick(Sender); };
  FLandscapeRB->OnClick = [this](TObject* Sender) { PortraitRBClick(Sender); };
  FPortraitImg = new TImage(FOrientationL);
  FPortraitImg->SetParent(FOrientationL);
  FPortraitImg->SetBounds(214, 18, 30, 40);
  FPortraitImg->Picture()->Bitmap()->SetImage(SheetPicture(false));
  FPortraitImg->SetTransparent(true);
  FLandscapeImg = new TImage(FOrientationL);
  FLandscapeImg->SetParent(FOrientationL);
  FLandscapeImg->SetBounds(209, 23, 40, 30);
  FLandscapeImg->Picture()->Bitmap()->SetImage(SheetPicture(true));
  FLandscapeImg->SetTransparent(true);

  FMarginsL = group(178, 76, 409);
  AddLabel(FMarginsL, 10, 24, frxGet(405));
  FMarginLeftE = AddEdit(FMarginsL, 58, 21, 50);
  FUnitL[2] = AddLabel(FMarginsL, 112, 24, String());
  AddLabel(FMarginsL, 10, 50, frxGet(406));
  FMarginTopE = AddEdit(FMarginsL, 58, 47, 50);
  FUnitL[3] = AddLabel(FMarginsL, 112, 50, String());
  AddLabel(FMarginsL, 142, 24, frxGet(407));
  FMarginRightE = AddEdit(FMarginsL, 192, 21, 50);
  FUnitL[4] = AddLabel(FMarginsL, 246, 24, String());
  AddLabel(FMarginsL, 142, 50, frxGet(408));
  FMarginBottomE = AddEdit(FMarginsL, 192, 47, 50);
  FUnitL[5] = AddLabel(FMarginsL, 246, 50, String());

  FOtherL = group(258, 64, 412);
  FApplyToCurRB = radio(FOtherL, 10, 18, 254, 413);
  FApplyToAllRB = radio(FOtherL, 10, 39, 254, 414);
  FApplyToCurRB->SetChecked(true);

  FOKB = new TButton(this);
  FOKB->SetParent(this);
  FOKB->SetBounds(124, 328, 75, 25);
  FOKB->SetCaption(frxGet(1));
  FOKB->SetDefault(true);
  // OK gets no modal result here, unlike Cancel: OKBClick sets it only after every edit has been
  // read, so a bad value keeps the dialog open.
  FOKB->OnClick = [this](TObject* Sender) { OKBClick(Sender); };
  FCancelB = new TButton(this);
  FCancelB->SetParent(this);
  FCancelB->SetBounds(205, 328, 75, 25);
  FCancelB->SetCaption(frxGet(2));
  FCancelB->SetCancel(true);
  FCancelB->SetModalResult(mrCancel);
}

TfrxPageSettingsForm::~TfrxPageSettingsForm() = default;

TLabel* TfrxPageSettingsForm::AddLabel(TWinControl* Parent, int X, int Y, const String& Caption) {
  auto* l = new TLabel(Parent);
  l->SetParent(Parent);
  l->SetLeft(X);
  l->SetTop(Y);
  l->SetCaption(Caption);
  return l;
}

TEdit* TfrxPageSettingsForm::AddEdit(TWinControl* Parent, int X, int Y, int Width) {
  auto* e = new TEdit(Parent);
  e->SetParent(Parent);
  e->SetBounds(X, Y, Width, 22);
  return e;
}

bool TfrxPageSettingsForm::NeedRebuild() const { return FApplyToAllRB->Checked(); }

// Pixels and characters are treated as centimetres, in line with the unit label set in DoShow. A
// width of 210 mm gives 21 in centimetres and about 8.27 in inches.
double TfrxPageSettingsForm::mmToUnits(double Value) const {
  switch (FUnits) {
    case duCM:
    case duPixels:
    case duChars: return Value / 10;
    case duInches: return Value / 25.4;
    default: return 0;
  }
}

double TfrxPageSettingsForm::UnitsTomm(double Value) const {
  switch (FUnits) {
    case duCM:
    case duPixels:
    case duChars: return Value * 10;
    case duInches: return Value * 25.4;
    default: return 0;
  }
}

void TfrxPageSettingsForm::DoShow() {
  // Holds the handlers off for the whole fill; otherwise setting the first edit could select the
  // custom paper while the others still hold old text.
  TValueRestorer updating(FUpdating, true);
  FUnits = duCM;
  if (FReport) FUnits = FReport->GetIniFile()->ReadInteger(QStringLiteral("Form.TfrxDesignerForm"),
                                                          QStringLiteral("Units"), duCM);
  const String unit = frxResources()->Get(FUnits == duInches ? QStringLiteral("uInch") : QStringLiteral("uCm"));
  for (TLabel* l : FUnitL) l->SetCaption(unit);

  TfrxCustomPrinter* printer = frxPrinters()->Printer();
  FSizeCB->Items()->Assign(printer->Papers());
  if (FPage) {
    int index = printer->PaperIndex(FPage->PaperSize());
    // A paper the current printer does not list is shown as the custom entry, with the page's own
    // width and height in the edits.
    if (index < 0) index = printer->PaperIndex(DMPAPER_USER);
    FSizeCB->SetItemIndex(index);
    FWidthE->SetText(frxFloatToStr(mmToUnits(FPage->PaperWidth())));
    FHeightE->SetText(frxFloatToStr(mmToUnits(FPage->PaperHeight())));
    FMarginLeftE->SetText(frxFloatToStr(mmToUnits(FPage->LeftMargin())));
    FMarginRightE->SetText(frxFloatToStr(mmToUnits(FPage->RightMargin())));
    FMarginTopE->SetText(frxFloatToStr(mmToUnits(FPage->TopMargin())));
    FMarginBottomE->SetText(frxFloatToStr(mmToUnits(FPage->BottomMargin())));
    // Recorded from the page so that the first call of SizeCBClick can tell whether the user has
    // turned the sheet.
    FShownLandscape = FPage->Orientation() == poLandscape;
    (FShownLandscape ? FLandscapeRB : FPortraitRB)->SetChecked(true);
  }
  // FUpdating is still set, so this only switches the sheet pictures; the nested SizeCBClick
  // returns before it touches the printer or the sizes just filled in.
  PortraitRBClick(nullptr);
  TForm::DoShow();
}

void TfrxPageSettingsForm::PortraitRBClick(TObject*) {
  FPortraitImg->SetVisible(FPortraitRB->Checked());
  FLandscapeImg->SetVisible(!FPortraitRB->Checked());
  SizeCBClick(nullptr);
}

// Runs for a new paper and for a new orientation. The printer receives the paper code with the
// edits' sizes in millimetres, and its resulting width and height replace the edits.
void TfrxPageSettingsForm::SizeCBClick(TObject*) {
  if (FUpdating) return;
  TValueRestorer updating(FUpdating, true);
  TfrxCustomPrinter* printer = frxPrinters()->Printer();
  const int code = printer->PaperNameToNumber(FSizeCB->Text());
  const double w = UnitsTomm(frxStrToFloat(FWidthE->Text()));
  const double h = UnitsTomm(frxStrToFloat(FHeightE->Text()));
  const bool landscape = !FPortraitRB->Checked();
  const TPrinterOrientation orientation = landscape ? poLandscape : poPortrait;
  // For a custom sheet of 100 x 200 mm turned to landscape, 200 x 100 is passed. Another call with
  // the same orientation passes the sizes as they are, so the sheet does not turn back.
  if (code == DMPAPER_USER) {
    // A custom sheet turns only when the orientation changes.
    if (landscape != FShownLandscape)
      printer->SetViewParams(code, h, w, orientation);
    else
      printer->SetViewParams(code, w, h, orientation);
  } else {
    printer->SetViewParams(code, w, h, orientation);
  }
  // Updated together with the edits: a stale value would swap a custom sheet's sides on the next
  // call, or fail to swap them.
  FShownLandscape = landscape;
  // Written under FUpdating, because a change event from here would reach WidthEChange and replace
  // the chosen paper with entry 0.
  FWidthE->SetText(frxFloatToStr(mmToUnits(printer->PaperWidth())));
  FHeightE->SetText(frxFloatToStr(mmToUnits(printer->PaperHeight())));
}

// A size typed by hand no longer belongs to the named paper. Entry 0 of the list is taken to be
// the custom one.
void TfrxPageSettingsForm::WidthEChange(TObject*) {
  if (FUpdating) return;
  TValueRestorer updating(FUpdating, true);
  FSizeCB->SetItemIndex(0);
}

TfrxPageSettingsForm::TValues TfrxPageSettingsForm::ReadValues() {
  auto read = [this](TEdit* E) {
    try {
      // Conversion uses the current FUnits, so the results are in millimetres whatever the edits
      // show. The edits are read in turn, and the first bad one gets the focus before the
      // exception goes on to the caller.
      return UnitsTomm(frxStrToFloat(E->Text()));
    } catch (const Exception&) {
      if (E->CanFocus()) E->SetFocus();
      throw;
    }
  };
  TValues v;
  v.Width = read(FWidthE);
  v.Height = read(FHeightE);
  v.Left = read(FMarginLeftE);
  v.Right = read(FMarginRightE);
  v.Top = read(FMarginTopE);
  v.Bottom = read(FMarginBottomE);
  return v;
}

// The values read here are dropped; the reading serves as a check, and DoHide reads the same edits
// again to apply them.
void TfrxPageSettingsForm::OKBClick(TObject*) {
  try {
    (void)ReadValues();
  } catch (const Exception& E) {
    MessageDlg(E.Message(), mtError, TMsgDlgButtons{mbOK});
    return;
  }
  SetModalResult(mrOk);
}

// Applies the edits after an accepted dialog; with Cancel, or without a page, the page stays
// untouched.
void TfrxPageSettingsForm::DoHide() {
  TForm::DoHide();
  if (ModalResult() != mrOk || !FPage) return;
  // Everything is read before anything is applied.
  const TValues v = ReadValues();
  const int code = frxPrinters()->Printer()->PaperNameToNumber(FSizeCB->Text());
  // The edits already hold width and height as seen in the chosen orientation, so nothing is
  // swapped here.
  FPage->SetOrientation(FPortraitRB->Checked() ? poPortrait : poLandscape);
  FPage->SetPaperWidth(v.Width);
  FPage->SetPaperHeight(v.Height);
  FPage->SetPaperSize(code);
  FPage->SetLeftMargin(v.Left);
  FPage->SetRightMargin(v.Right);
  FPage->SetTopMargin(v.Top);
  FPage->SetBottomMargin(v.Bottom);
  // Comes last because the children have to be aligned to the new paper size and margins.
  FPage->AlignChildren();
}

void TfrxPageSettingsForm::KeyDown(Word& Key, TShiftState Shift) {
  TForm::KeyDown(Key, Shift);
  if (Key == VK_F1) frxResources()->Help(this);
}

RTL_CLASS_IMPL(TfrxPageSettingsForm)
