/*
 * Shows the print dialog and carries the print settings between the report's options and the
 * controls. The constructor lays the controls out and fills the lists, DoShow loads the options,
 * and DoHide writes them back only when the dialog closed with mrOk. Picking a printer changes the
 * shared printer list at once, so a cancel has to undo it. Duplex travels in ADuplexMode, which
 * the caller sets before ShowModal and reads after it. Several lists are cast between item index
 * and enum value, so their item order must follow the enums.
 */
#include "preview/PrintDialog.h"

#include "platform/print/Printers.h"
#include "platform/rtl/StrUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Screen.h"
#include "platform/ui/std/Button.h"
#include "platform/ui/std/CheckBox.h"
#include "platform/ui/std/ComboBox.h"
#include "platform/ui/std/Edit.h"
#include "platform/ui/std/GroupBox.h"
#include "platform/ui/std/Image.h"
#include "platform/ui/std/Label.h"
#include "platform/ui/std/RadioButton.h"
#include "platform/ui/std/UpDown.h"
#include "preview/PreviewPages.h"
#include "report/Report.h"
#include "report/Resources.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// A list whose items carry pictures beside their texts.
class TPictureComboBox : public TComboBox {
 public:
  using TComboBox::TComboBox;
  // Gives item i the picture i modulo the number of pictures, so a single picture serves a whole
  // list. Only items already in the list get one: call this after filling it, and with at least
  // one picture.
  void SetPictures(const std::vector<QImage>& Images, QSize Size) {
    // The Qt combo box exists only once the handle does.
    HandleNeeded();
    QComboBox* combo = Combo();
    if (!combo) return;
    combo->setIconSize(Size);
    for (int i = 0; i < combo->count(); ++i)
      combo->setItemIcon(i, QIcon(QPixmap::fromImage(Images[size_t(i) % Images.size()])));
  }
  // The height of each item of the dropped list, pixels.
  void SetItemHeight(int Value) {
    // The delegate is made a child of the combo box, which then deletes it; setItemDelegate itself
    // takes no ownership.
    HandleNeeded();
    if (QComboBox* combo = Combo()) combo->setItemDelegate(new TItemHeightDelegate(Value, combo));
  }

 private:
  // Draws the list's items as usual, each Height pixels high.
  class TItemHeightDelegate : public QStyledItemDelegate {
   public:
    TItemHeightDelegate(int Height, QObject* Parent) : QStyledItemDelegate(Parent), FHeight(Height) {}
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
      return QSize(QStyledItemDelegate::sizeHint(Option, Index).width(), FHeight);
    }

   private:
    int FHeight;
  };
};

const QColor kEdge(96, 96, 96);
const QColor kInk(70, 110, 190);

// A sheet with lines of text, at R; Number written on it when given.
void DrawSheet(QPainter& P, const QRectF& R, int Number = 0) {
  P.setPen(kEdge);
  P.setBrush(Qt::white);
  P.drawRect(R);
  // A numbered sheet returns before the text lines, which would run through its digit.
  if (Number > 0) {
    QFont f = P.font();
    // A sheet 28 high gets int(12.6), a 12 pixel digit.
    f.setPixelSize(int(R.height() * 0.45));
    f.setBold(true);
    P.setFont(f);
    P.setPen(kInk);
    P.drawText(R, Qt::AlignCenter, QString::number(Number));
    return;
  }
  P.setPen(kInk);
  // One line every 3 pixels, kept clear of the edges: a sheet from 4.5 to 28.5 has lines from 8.5
  // to 23.5, six in all.
  for (double y = R.top() + 4; y < R.bottom() - 2; y += 3)
    P.drawLine(QPointF(R.left() + 3, y), QPointF(R.right() - 3 - int(y) % 3 * 2, y));
}

QImage NewPicture(int W, int H) {
  QImage image(W, H, QImage::Format_ARGB32);
  // A new QImage holds undefined pixels until it is filled.
  image.fill(Qt::transparent);
  return image;
}

// The four print modes: one page on its sheet, a big page over two sheets,
// two small pages on one sheet, a page stretched to the sheet.
std::vector<QImage> PrintModePictures() {
  std::vector<QImage> result;
  // The pictures are matched to the print mode list by position, so they follow its order:
  // default, split, join, scale.
  for (int mode = 0; mode < 4; ++mode) {
    QImage image = NewPicture(64, 32);
    {
      // The painter lives in a block of its own, so that it has finished with the image before the
      // image is copied into the result.
      QPainter p(&image);
      const QPen arrow(QColor(200, 60, 40), 2);
      switch (mode) {
        case 0:
          DrawSheet(p, QRectF(8.5, 4.5, 18, 24));
          p.setPen(arrow);
          p.drawLine(30, 16, 36, 16);
          DrawSheet(p, QRectF(40.5, 4.5, 18, 24));
          break;
        case 1:
          DrawSheet(p, QRectF(2.5, 1.5, 24, 30));
          p.setPen(arrow);
          p.drawLine(29, 16, 33, 16);
          DrawSheet(p, QRectF(36.5, 4.5, 12, 24));
          DrawSheet(p, QRectF(50.5, 4.5, 12, 24));
          break;
        case 2:
          DrawSheet(p, QRectF(2.5, 8.5, 10, 14));
          DrawSheet(p, QRectF(14.5, 8.5, 10, 14));
          p.setPen(arrow);
          p.drawLine(28, 16, 33, 16);
          DrawSheet(p, QRectF(36.5, 6.5, 26, 19));
          p.setPen(kEdge);
          p.drawLine(49, 7, 49, 25);
          break;
        default:
          DrawSheet(p, QRectF(6.5, 9.5, 12, 14));
          p.setPen(arrow);
          p.drawLine(22, 16, 32, 16);
          p.drawLine(29, 13, 32, 16);
          p.drawLine(29, 19, 32, 16);
          DrawSheet(p, QRectF(38.5, 3.5, 20, 26));
          break;
      }
    }
    result.push_back(image);
  }
  return result;
}

// Copies of pages 1 to 3: collated, two stacks of 1, 2, 3; uncollated,
// stacks of 1, 1 and 2, 2 and 3, 3. The front sheet shows its number.
QImage CopiesPicture(bool Collated) {
  QImage image = NewPicture(100, 44);
  QPainter p(&image);
  // Both cases show six sheets. The widest, uncollated, ends at 2 * 33 + 5 + 0.5 + 20 = 91.5,
  // inside the 100 pixels of the picture.
  const int stacks = Collated ? 2 : 3, sheets = Collated ? 3 : 2;
  const int step = Collated ? 50 : 33;
  for (int stack = 0; stack < stacks; ++stack)
    for (int i = 0; i < sheets; ++i) {
      // Sheets are drawn back to front, each 5 pixels further right and higher, so the last one
      // drawn is in front. Collated, that is i = 2 and number 3 - 2 = 1; uncollated, each stack
      // shows its own page.
      const int number = Collated ? sheets - i : stack + 1;
      const double x = stack * step + i * 5 + 0.5, y = (sheets - 1 - i) * 5 + 0.5;
      DrawSheet(p, QRectF(x, y, 20, 28), i == sheets - 1 ? number : 0);
    }
  return image;
}

}  // namespace

TfrxPrintDialog::TfrxPrintDialog(TComponent* AOwner) : TForm(AOwner) {
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  // Lets the form's KeyDown see F1 whichever control has the focus.
  SetKeyPreview(true);
  Font()->SetName(QStringLiteral("Tahoma"));
  Font()->SetHeight(-11);
  SetClientSize(557, 372);
  SetCaption(frxGet(200));

  // Captions here are resource numbers; the helpers below take finished text, so their callers do
  // the lookup.
  auto group = [this](int X, int Y, int W, int H, int Caption) {
    auto* g = new TGroupBox(this);
    g->SetParent(this);
    g->SetBounds(X, Y, W, H);
    g->SetCaption(frxGet(Caption));
    return g;
  };
  auto label = [](TWinControl* Parent, int X, int Y, const String& Caption) {
    auto* l = new TLabel(Parent);
    l->SetParent(Parent);
    l->SetLeft(X);
    l->SetTop(Y);
    l->SetCaption(Caption);
    return l;
  };
  auto list = [](TWinControl* Parent, int X, int Y, int W, const QStringList& Items) {
    auto* c = new TComboBox(Parent);
    c->SetParent(Parent);
    c->SetStyle(csDropDownList);
    c->SetBounds(X, Y, W, 23);
    for (const String& s : Items) c->Items()->Add(s);
    return c;
  };
  auto radio = [](TWinControl* Parent, int X, int Y, int W, const String& Caption) {
    auto* r = new TRadioButton(Parent);
    r->SetParent(Parent);
    r->SetBounds(X, Y, W, 19);
    r->SetCaption(Caption);
    return r;
  };
  auto check = [](TWinControl* Parent, int X, int Y, int W, const String& Caption) {
    auto* c = new TCheckBox(Parent);
    c->SetParent(Parent);
    c->SetBounds(X, Y, W, 19);
    c->SetCaption(Caption);
    return c;
  };
  TfrxResources* res = frxResources();

  // Printer.
  FPrinterGB = group(8, 6, 541, 86, 201);
  label(FPrinterGB, 12, 26, frxGet(212));
  auto* printers = new TPictureComboBox(FPrinterGB);
  FPrintersCB = printers;
  FPrintersCB->SetParent(FPrinterGB);
  FPrintersCB->SetStyle(csDropDownList);
  FPrintersCB->SetBounds(64, 21, 300, 25);
  FPrintersCB->SetDropDownCount(12);
  FPrintersCB->OnSelect = [this](TObject*) { PrintersCBClick(); };
  FPropButton = new TButton(FPrinterGB);
  FPropButton->SetParent(FPrinterGB);
  FPropButton->SetBounds(382, 20, 147, 25);
  FPropButton->SetCaption(frxGet(209));
  FPropButton->OnClick = [this](TObject*) { PropButtonClick(); };
  label(FPrinterGB, 12, 56, frxGet(208));
  FWhereL1 = label(FPrinterGB, 64, 56, String());
  FFileCB = check(FPrinterGB, 382, 54, 147, frxGet(210));

  // Pages.
  FPagesGB = group(8, 98, 265, 132, 202);
  FAllRB = radio(FPagesGB, 12, 20, 240, frxGet(3));
  FCurPageRB = radio(FPagesGB, 12, 42, 240, frxGet(4));
  FPageNumbersRB = radio(FPagesGB, 12, 64, 76, frxGet(5));
  FPageNumbersE = new TEdit(FPagesGB);
  FPageNumbersE->SetParent(FPagesGB);
  FPageNumbersE->SetBounds(90, 62, 163, 22);
  // The edit and its radio button follow each other: entering the edit ticks the button, and
  // clicking the button moves the focus to the edit. The focus is moved only when the form is
  // visible and the edit can take it.
  FPageNumbersE->OnEnter = [this](TObject*) { FPageNumbersRB->SetChecked(true); };
  FPageNumbersRB->OnClick = [this](TObject*) {
    if (Visible() && FPageNumbersE->CanFocus()) FPageNumbersE->SetFocus();
  };
  FDescrL = label(FPagesGB, 12, 90, frxGet(9));
  FDescrL->SetWordWrap(true);
  FDescrL->SetAutoSize(false);
  FDescrL->SetBounds(12, 90, 241, 36);
  FAllRB->SetChecked(true);

  // Copies.
  FCopiesGB = group(281, 98, 268, 132, 205);
  label(FCopiesGB, 12, 26, frxGet(203));
  FCopiesE = new TEdit(FCopiesGB);
  FCopiesE->SetParent(FCopiesGB);
  FCopiesE->SetBounds(160, 22, 60, 22);
  FCopiesE->SetText(QStringLiteral("1"));
  // Drops printable characters other than digits. Codes below 32 pass, so that Backspace still
  // works.
  FCopiesE->OnKeyPress = [](TObject*, QChar& Key) {
    if (!Key.isDigit() && Key.unicode() >= 32) Key = QChar();
  };
  FUpDown1 = new TUpDown(FCopiesGB);
  FUpDown1->SetParent(FCopiesGB);
  FUpDown1->SetBounds(220, 22, 17, 22);
  FUpDown1->SetMin(1);
  FUpDown1->SetMax(100);
  FUpDown1->SetIncrement(1);
  FUpDown1->SetAssociate(FCopiesE);
  FUpDown1->SetPosition(1);
  FCopiesPB = new TImage(FCopiesGB);
  FCopiesPB->SetParent(FCopiesGB);
  FCopiesPB->SetBounds(12, 54, 100, 44);
  FCopiesPB->SetTransparent(true);
  FCollateCB = check(FCopiesGB, 140, 66, 116, frxGet(204));
  FCollateCB->SetChecked(true);
  FCollateCB->OnClick = [this](TObject*) { CollateCBClick(); };

  // Other.
  FOtherGB = group(8, 236, 265, 100, 207);
  label(FOtherGB, 12, 22, frxGet(206));
  // DoHide casts the index of this list to TfrxPrintPages, so the items stand in the order of that
  // enum.
  FPrintPagesCB =
      list(FOtherGB, 100, 18, 153,
           {res->Get(QStringLiteral("ppAll")), res->Get(QStringLiteral("ppOdd")), res->Get(QStringLiteral("ppEven"))});
  label(FOtherGB, 12, 48, frxGet(211));
  FOrderCB =
      list(FOtherGB, 100, 44, 153, {res->Get(QStringLiteral("poDirect")), res->Get(QStringLiteral("poReverse"))});
  label(FOtherGB, 12, 74, frxGet(216));
  // The item index is the TfrxDuplexMode value in DoShow, DoHide and PropButtonClick.
  FDuplexCB = list(FOtherGB, 100, 70, 153,
                   {res->Get(QStringLiteral("dupDefault")), res->Get(QStringLiteral("dupVert")),
                    res->Get(QStringLiteral("dupHorz")), res->Get(QStringLiteral("dupSimpl"))});
  FPrintPagesCB->SetItemIndex(0);
  FOrderCB->SetItemIndex(0);
  FDuplexCB->SetItemIndex(0);

  // Print mode.
  FScaleGB = group(281, 236, 268, 100, 213);
  auto* modes = new TPictureComboBox(FScaleGB);
  FPrintModeCB = modes;
  FPrintModeCB->SetParent(FScaleGB);
  FPrintModeCB->SetStyle(csDropDownList);
  FPrintModeCB->SetBounds(12, 18, 244, 40);
  // The items are added before SetPictures below, which sets icons only on items it finds.
  for (const char* key : {"pmDefault", "pmSplit", "pmJoin", "pmScale"})
    FPrintModeCB->Items()->Add(res->Get(QLatin1StringView(key)));
  FPrintModeCB->SetItemIndex(0);
  FPrintModeCB->OnSelect = [this](TObject*) { PrintModeCBClick(); };
  modes->SetPictures(PrintModePictures(), QSize(64, 32));
  label(FScaleGB, 12, 72, frxGet(214));
  FPagPageSizeCB = list(FScaleGB, 100, 68, 156, {});

  FOkB = new TButton(this);
  FOkB->SetParent(this);
  FOkB->SetBounds(393, 342, 75, 25);
  FOkB->SetCaption(frxGet(1));
  FOkB->SetDefault(true);
  // No modal result is set on this button, because OkBClick may still turn the answer into a
  // cancel.
  FOkB->OnClick = [this](TObject*) { OkBClick(); };
  FCancelB = new TButton(this);
  FCancelB->SetParent(this);
  FCancelB->SetBounds(474, 342, 75, 25);
  FCancelB->SetCaption(frxGet(2));
  FCancelB->SetCancel(true);
  FCancelB->SetModalResult(mrCancel);

  FFileDlg = new TSaveDialog(this);
  FFileDlg->SetTitle(frxGet(507));
  FFileDlg->SetFilter(QStringLiteral("PDF (*.pdf)|*.pdf"));
  FFileDlg->SetDefaultExt(QStringLiteral("pdf"));
  FFileDlg->SetOptions(FFileDlg->Options() + ofOverwritePrompt);

  // The printers, the current one chosen.
  TfrxPrinters* all = frxPrinters();
  FPrintersCB->Items()->Assign(all->Printers());
  FPrintersCB->SetItemIndex(all->PrinterIndex());
  const std::vector<QImage> buttons = frxResources()->GetPreviewButtonImages();
  // The size check keeps the index inside the vector. The one picture is repeated for every
  // printer.
  if (buttons.size() > size_t(frxpiPrint)) printers->SetPictures({buttons[frxpiPrint]}, QSize(16, 16));
  // Above 96 pixels per inch the printers' list has taller items.
  printers->SetItemHeight(Screen && Screen->PixelsPerInch() > 96 ? 19 : 16);
  // Called by hand to fill the port and the paper list for the printer just chosen.
  PrintersCBClick();
  // The printer that DoHide returns to after a cancel.
  OldIndex = all->PrinterIndex();
  CollateCBClick();
  // A program laid out from right to left gets the dialog mirrored.
  if (QGuiApplication::isRightToLeft()) SetBiDiMode(bdRightToLeft);
  // Mirrors the controls where they stand, so it has to follow the whole layout.
  if (UseRightToLeftAlignment()) FlipChildren(true);
}

TfrxPrintDialog::~TfrxPrintDialog() = default;

// Turns a paper code into its place in the sheet list, which is the printer's list without the
// custom entry and with the default entry put first. With custom at 2, the paper at 1 moves to 2,
// while the paper at 4 stays at 4, as the removal and the insertion cancel out. Without a printer,
// or for a paper it lacks, the answer is 0, the default entry.
int TfrxPrintDialog::SheetPosition(int Code) const {
  TfrxCustomPrinter* printer = frxPrinters()->Printer();
  if (!printer) return 0;
  const int index = printer->PaperIndex(Code);
  if (index < 0) return 0;
  const int custom = printer->PaperIndex(DMPAPER_USER);
  if (Code == DMPAPER_USER) return 1;
  return custom >= 0 && custom < index ? index : index + 1;
}

// Switches to the chosen printer and rebuilds the sheet list, keeping the chosen paper when the
// new printer has it too. The paper's code is read before the switch, because its name belongs to
// the old printer's list. The default entry leaves the code at -1.
void TfrxPrintDialog::PrintersCBClick() {
  TfrxPrinters* all = frxPrinters();
  int code = -1;
  if (FPagPageSizeCB->ItemIndex() > 0 && all->Printer())
    code = all->Printer()->PaperNameToNumber(FPagPageSizeCB->Text());
  all->SetPrinterIndex(FPrintersCB->ItemIndex());
  TfrxCustomPrinter* printer = all->Printer();
  FWhereL1->SetCaption(printer ? printer->Port() : String());
  TStrings* items = FPagPageSizeCB->Items();
  items->Clear();
  if (printer) {
    items->Assign(printer->Papers());
    const int custom = printer->PaperIndex(DMPAPER_USER);
    // Deleted before the default entry is inserted, while the positions still match the printer's
    // own.
    if (custom >= 0) items->Delete(custom);
  }
  items->Insert(0, frxResources()->Get(QStringLiteral("pgDefault")));
  FPagPageSizeCB->SetItemIndex(code < 0 || !printer || printer->PaperIndex(code) < 0 ? 0 : SheetPosition(code));
}

void TfrxPrintDialog::PropButtonClick() {
  TfrxCustomPrinter* printer = frxPrinters()->Printer();
  if (!printer) return;
  printer->PropertiesDlg();
  // Zero means that the printer reported none of the three known values; the dialog's duplex
  // choice is then left alone.
  int mode = 0;
  switch (printer->Duplex()) {
    case 1: mode = dmSimplex; break;
    case 2: mode = dmVertical; break;
    case 3: mode = dmHorizontal; break;
    default: break;
  }
  if (mode > 0) {
    // The list is set as well, since DoHide takes the duplex mode from the list and overwrites
    // this field.
    ADuplexMode = TfrxDuplexMode(mode);
    FDuplexCB->SetItemIndex(mode);
  }
}

// In default mode the sheet list goes back to its first entry and is disabled, as pages then print
// on their own paper. The other modes need a sheet, so one is proposed, but only if the user has
// not picked one already.
void TfrxPrintDialog::PrintModeCBClick() {
  if (FPrintModeCB->ItemIndex() <= 0) {
    FPagPageSizeCB->SetItemIndex(0);
    FPagPageSizeCB->SetEnabled(false);
    return;
  }
  FPagPageSizeCB->SetEnabled(true);
  if (FPagPageSizeCB->ItemIndex() == 0) {
    TfrxCustomPrinter* printer = frxPrinters()->Printer();
    // A4 when the printer has it; nothing chosen otherwise.
    FPagPageSizeCB->SetItemIndex(printer ? printer->PaperIndex(9) : -1);
  }
}

void TfrxPrintDialog::CollateCBClick() {
  FCopiesPB->Picture()->Bitmap()->SetImage(CopiesPicture(FCollateCB->Checked()));
}

// Loads the report's options into the controls. Without a report they keep what the constructor
// gave them.
void TfrxPrintDialog::DoShow() {
  if (AReport) {
    TfrxPrintOptions* o = AReport->PrintOptions();
    FUpDown1->SetPosition(o->Copies());
    // The text is held to the limits of the up-down control: 0 copies shows as 1, and 500 as 100.
    FCopiesE->SetText(QString::number(std::clamp(o->Copies(), 1, 100)));
    FCollateCB->SetChecked(o->Collate());
    // Redraws the picture directly, so that it fits the box whether or not setting the box raised
    // a click.
    CollateCBClick();
    FPageNumbersE->SetText(o->PageNumbers());
    // With no page numbers stored, the choice of all pages made in the constructor stands.
    if (!o->PageNumbers().isEmpty()) FPageNumbersRB->SetChecked(true);
    FPrintPagesCB->SetItemIndex(int(o->PrintPages()));
    FOrderCB->SetItemIndex(o->Reverse() ? 1 : 0);
    FPrintModeCB->SetItemIndex(int(o->PrintMode()));
    FDuplexCB->SetItemIndex(int(ADuplexMode));
    // Comes after the mode is set and before the stored sheet is chosen: it enables the list and
    // may propose a paper, which the stored sheet then replaces.
    PrintModeCBClick();
    if (o->PrintMode() != pmDefault) FPagPageSizeCB->SetItemIndex(SheetPosition(o->PrintOnSheet()));
  }
  TForm::DoShow();
}

void TfrxPrintDialog::OkBClick() {
  TfrxCustomPrinter* printer = frxPrinters()->Printer();
  // Clears a file name left on the printer by an earlier job; a new one is set only when the file
  // box is ticked.
  if (printer) printer->SetFileName(String());
  if (FFileCB->Checked()) {
    if (!FFileDlg->Execute()) {
      // Giving up the file dialog cancels the whole print dialog, and DoHide then restores the
      // printer.
      SetModalResult(mrCancel);
      return;
    }
    // The print layer writes a PDF.
    if (printer) printer->SetFileName(ChangeFileExt(FFileDlg->FileName(), QStringLiteral(".pdf")));
  }
  SetModalResult(mrOk);
}

// Acts on the modal result. On mrOk the controls go into the report's options, and the chosen
// printer stays current; otherwise the options are not touched. Print saves the options before the
// dialog and restores them after the job, so these values last for one run.
void TfrxPrintDialog::DoHide() {
  TForm::DoHide();
  TfrxPrinters* all = frxPrinters();
  if (ModalResult() != mrOk) {
    // Any cancel, also of the file dialog, puts the former printer back.
    if (all->PrinterIndex() != OldIndex) all->SetPrinterIndex(OldIndex);
    return;
  }
  if (!AReport) return;
  TfrxPrintOptions* o = AReport->PrintOptions();
  bool ok = false;
  const int copies = FCopiesE->Text().trimmed().toInt(&ok);
  // Empty text, 0 or a number too large for an int all give 1 copy. No upper limit is applied
  // here.
  o->SetCopies(ok && copies >= 1 ? copies : 1);
  o->SetCollate(FCollateCB->Checked());
  // The page choice is stored as text: empty for all pages, the number of the page in view, or the
  // list as typed. Without prepared pages the current page counts as 1.
  if (FAllRB->Checked())
    o->SetPageNumbers(String());
  else if (FCurPageRB->Checked())
    o->SetPageNumbers(QString::number(AReport->PreviewPages() ? AReport->PreviewPages()->CurPreviewPage() : 1));
  else
    o->SetPageNumbers(FPageNumbersE->Text());
  // A list with nothing chosen has index -1, which is raised to 0, the first item, before the
  // cast.
  o->SetPrintPages(TfrxPrintPages(std::max(0, FPrintPagesCB->ItemIndex())));
  ADuplexMode = TfrxDuplexMode(std::max(0, FDuplexCB->ItemIndex()));
  o->SetReverse(FOrderCB->ItemIndex() == 1);
  o->SetPrintMode(TfrxPrintMode(std::max(0, FPrintModeCB->ItemIndex())));
  TfrxCustomPrinter* printer = all->Printer();
  // The paper is looked up by its name, because positions in the sheet list differ from those in
  // the printer's list.
  o->SetPrintOnSheet(printer ? printer->PaperNameToNumber(FPagPageSizeCB->Text()) : DMPAPER_USER);
}

void TfrxPrintDialog::KeyDown(Word& Key, TShiftState Shift) {
  // The inherited handler goes first and gets Key by reference, so a key it clears does not open
  // the help.
  TForm::KeyDown(Key, Shift);
  if (Key == VK_F1) frxResources()->Help(this);
}

RTL_CLASS_IMPL(TfrxPrintDialog)
