/*
 * Builds a rich text window in code (tool bar, ruler, menu, status bar and editor) and runs it as
 * a drop-down or ordinary form. Text comes in as RTF through the first dynamic parameter, or from
 * a file that is opened or dropped, and goes back through the same parameter. User actions change
 * the editor's selection or paragraph attributes; SelectionChange carries state the other way,
 * from the editor to the buttons, boxes and ruler markers, with FUpdating set so that the handlers
 * do not write it back. The ruler's mouse handlers share FDragging and FDragOfs, and a release
 * ends in SelectionChange. The controls must all exist before FormCreate runs.
 */
#include "controls/RichEditWin.h"

#include "controls/ControlsConsts.h"
#include "controls/DynVars.h"
#include "platform/rtl/FileSystem.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Screen.h"
#include "platform/ui/std/Bevel.h"
#include "platform/ui/std/Button.h"
#include "platform/ui/std/ComboBox.h"
#include "platform/ui/std/Edit.h"
#include "platform/ui/std/MainMenu.h"
#include "platform/ui/std/Panel.h"
#include "platform/ui/std/RichEdit.h"
#include "platform/ui/std/StatusBar.h"
#include "platform/ui/std/StdDialogs.h"
#include "platform/ui/std/ToolBar.h"
#include "platform/ui/std/UpDown.h"

#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QUrl>

#include <cmath>

// The shared window. It is set by the constructor and cleared by the destructor of that same
// window; this pointer does not own it, Application does.
TRichEditWinEh* RichEditWinEh = nullptr;

// Makes the class known to the class registry. The constructor calls this for each window, so it
// runs again with every one made.
void RegisterRichEditWinEh() { RegisterClass(TRichEditWinEh::StaticClass()); }

namespace {

// Indents are in points, the ruler in pixels: 4/3 pixel per point, taken a
// hair above 4/3 in extended precision so that whole points land on whole
// pixels (6 points: 8 pixels) when the results are truncated.
constexpr long double kPixelsPerPoint = 1.3333333333333333334L;
// Drops the fraction: 7 points are 9.33 pixels and give 9. The mouse handlers allow for this loss
// when they convert back.
int PointsToRuler(int Points) { return int(std::trunc(Points * kPixelsPerPoint)); }
// Also drops the fraction, so pixels between two whole points fall to the one nearer zero: 10
// pixels are 7.5 points and give 7.
int RulerToPoints(int Pixels) { return int(std::trunc(Pixels / kPixelsPerPoint)); }

// The pictures of the tool bar, drawn once at 16 x 16.
enum TToolImage {
  // The values double as indexes into ToolbarImages, which the constructor fills in this order, so
  // a new picture goes before tiCount and needs a case in ToolImage.
  tiOpen,
  tiSave,
  tiPrint,
  tiCut,
  tiCopy,
  tiPaste,
  tiUndo,
  tiBold,
  tiItalic,
  tiUnderline,
  tiLeft,
  tiCenter,
  tiRight,
  tiBullets,
  tiFont,
  tiCount
};

// Starts from a fully transparent image and draws with hard pixel edges; the cases with slanted or
// curved strokes switch antialiasing on for themselves.
QImage ToolImage(TToolImage Kind) {
  QImage img(16, 16, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, false);
  const QColor ink(40, 40, 40), paper(255, 255, 255), blue(30, 90, 180), yellow(235, 190, 70);
  // A one-pixel pen puts the right and bottom edges at X + W and Y + H, so a page of 7 by 5 covers
  // 8 by 6 pixels. The same holds for the outlined drawRect calls below.
  auto page = [&](int X, int Y, int W, int H) {
    p.setPen(ink);
    p.setBrush(paper);
    p.drawRect(X, Y, W, H);
  };
  // Draws N text lines, Step pixels apart. Widths holds one length per line and must have N
  // entries; the end point is included, hence the - 1.
  auto lines = [&](int X, int Y, const int* Widths, int N, int Step) {
    p.setPen(ink);
    for (int i = 0; i < N; ++i) p.drawLine(X, Y + i * Step, X + Widths[i] - 1, Y + i * Step);
  };
  // Draws one centred letter in the style its button stands for. The size is in pixels, so the
  // letter fits the 16 x 16 image at every screen resolution.
  auto letter = [&](const char* Text, bool Bold, bool Italic, bool Underline) {
    QFont f(QStringLiteral("DejaVu Serif"));
    f.setPixelSize(13);
    f.setBold(Bold);
    f.setItalic(Italic);
    f.setUnderline(Underline);
    p.setFont(f);
    p.setPen(ink);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString::fromLatin1(Text));
  };
  switch (Kind) {
    case tiOpen: {
      p.setPen(QColor(150, 110, 20));
      p.setBrush(yellow);
      p.drawRect(1, 4, 11, 9);
      p.drawRect(1, 3, 5, 1);
      QPolygon lid;
      lid << QPoint(3, 7) << QPoint(15, 7) << QPoint(12, 13) << QPoint(1, 13);
      p.setBrush(QColor(250, 215, 110));
      p.drawPolygon(lid);
      break;
    }
    case tiSave:
      p.setPen(ink);
      p.setBrush(blue);
      p.drawRect(1, 1, 13, 13);
      p.setBrush(paper);
      p.drawRect(4, 1, 7, 5);
      p.setBrush(QColor(200, 200, 200));
      p.drawRect(4, 9, 7, 5);
      break;
    case tiPrint:
      page(4, 1, 7, 5);
      p.setBrush(QColor(190, 190, 190));
      p.drawRect(1, 6, 13, 6);
      page(4, 10, 7, 4);
      p.setPen(QColor(40, 160, 40));
      p.drawPoint(12, 8);
      break;
    case tiCut:
      // The blades and the rings are not on the pixel grid, so they need antialiasing and
      // fractional coordinates.
      p.setRenderHint(QPainter::Antialiasing, true);
      p.setPen(QPen(ink, 1.2));
      p.drawLine(QPointF(4.5, 1), QPointF(10, 10));
      p.drawLine(QPointF(11.5, 1), QPointF(6, 10));
      p.setPen(QPen(QColor(200, 40, 40), 1.4));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QPointF(5, 12), 2.5, 2.5);
      p.drawEllipse(QPointF(11, 12), 2.5, 2.5);
      break;
    case tiCopy: {
      // The second page is drawn over the first, so its white fill hides the corner that lies
      // behind it.
      page(1, 1, 8, 10);
      page(6, 5, 8, 10);
      const int w[] = {5, 4, 5};
      lines(8, 8, w, 3, 2);
      break;
    }
    case tiPaste: {
      p.setPen(QColor(120, 80, 30));
      p.setBrush(QColor(190, 140, 70));
      p.drawRect(1, 2, 10, 12);
      p.setBrush(QColor(160, 160, 160));
      p.drawRect(4, 1, 4, 2);
      page(7, 6, 7, 9);
      const int w[] = {5, 4, 5};
      lines(9, 9, w, 3, 2);
      break;
    }
    case tiUndo: {
      p.setRenderHint(QPainter::Antialiasing, true);
      QPainterPath arc;
      arc.moveTo(4, 7);
      arc.cubicTo(7, 3, 14, 4, 13, 10);
      arc.lineTo(11, 13);
      p.setPen(QPen(blue, 1.8));
      p.setBrush(Qt::NoBrush);
      p.drawPath(arc);
      // The arrow head is filled without a pen, as an outline would thicken it; it covers the
      // start of the arc at (4, 7).
      QPolygonF head;
      head << QPointF(1, 4) << QPointF(7, 4) << QPointF(2.5, 10);
      p.setPen(Qt::NoPen);
      p.setBrush(blue);
      p.drawPolygon(head);
      break;
    }
    case tiBold: letter("B", true, false, false); break;
    case tiItalic: letter("I", false, true, false); break;
    case tiUnderline: letter("U", false, false, true); break;
    case tiLeft:
    case tiCenter:
    case tiRight: {
      // One set of lengths serves the three alignments; only the start of each line differs.
      const int w[] = {14, 9, 14, 9, 14};
      p.setPen(ink);
      for (int i = 0; i < 5; ++i) {
        // The lines share a field from pixel 1 to 14. A line of 9 starts at 1 when left, at 15 - 9
        // = 6 when right, and at 1 + 5 / 2 = 3 when centred.
        const int x = Kind == tiLeft ? 1 : Kind == tiRight ? 15 - w[i] : 1 + (14 - w[i]) / 2;
        p.drawLine(x, 2 + i * 3, x + w[i] - 1, 2 + i * 3);
      }
      break;
    }
    case tiBullets: {
      for (int i = 0; i < 3; ++i) {
        // Without a pen the square is exactly 3 pixels high, rows 2 to 4 for the first, so the
        // line at row 3 meets its middle.
        p.setPen(Qt::NoPen);
        p.setBrush(blue);
        p.drawRect(1, 2 + i * 5, 3, 3);
        p.setPen(ink);
        p.drawLine(6, 3 + i * 5, 14, 3 + i * 5);
      }
      break;
    }
    case tiFont: {
      QFont f(QStringLiteral("DejaVu Serif"));
      f.setPixelSize(12);
      f.setBold(true);
      p.setFont(f);
      p.setPen(blue);
      p.drawText(QRect(0, -1, 10, 14), Qt::AlignCenter, QStringLiteral("A"));
      f.setPixelSize(9);
      f.setItalic(true);
      p.setFont(f);
      p.setPen(QColor(200, 40, 40));
      p.drawText(QRect(7, 4, 9, 12), Qt::AlignCenter, QStringLiteral("a"));
      break;
    }
    // Not a picture; it is listed so that the switch names every enumerator, and would leave the
    // image transparent.
    case tiCount: break;
  }
  return img;
}

// The files dropped on the window (its own widget or the editor's) open in
// it; other drops go on as usual.
class TFileDropFilter : public QObject {
 public:
  // Keeps a plain pointer to the window. The window holds the filter in FDropFilter, so the filter
  // is not meant to outlive it.
  explicit TFileDropFilter(TRichEditWinEh* Win) : FWin(Win) {}

 protected:
  // Returning true ends the event here, false lets the watched widget handle it. Text dragged into
  // the editor therefore still works as the editor's own drop.
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    switch (Event->type()) {
      case QEvent::DragEnter:
      // Both events have to be accepted, as Qt delivers a drop only where the drag was accepted.
      // Their classes derive from QDropEvent, which makes the cast valid.
      case QEvent::DragMove: {
        auto* e = static_cast<QDropEvent*>(Event);
        if (LocalFiles(e->mimeData()).isEmpty()) return false;
        e->acceptProposedAction();
        return true;
      }
      case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(Event);
        const QStringList files = LocalFiles(e->mimeData());
        if (files.isEmpty()) return false;
        // The drop is finished whatever the opening does.
        e->acceptProposedAction();
        // Loading a file can raise, and an exception must not pass through Qt's event dispatch, so
        // it is reported through Application here.
        try {
          FWin->WMDropFiles(files);
        } catch (...) {
          if (Application) Application->HandleException(FWin);
        }
        return true;
      }
      default: return QObject::eventFilter(Watched, Event);
    }
  }

 private:
  // Gives the paths of the URLs that name local files. A dragged web link yields an empty list,
  // and the caller then leaves the drop to the widget.
  static QStringList LocalFiles(const QMimeData* Data) {
    QStringList files;
    if (!Data || !Data->hasUrls()) return files;
    for (const QUrl& u : Data->urls())
      if (u.isLocalFile()) files << u.toLocalFile();
    return files;
  }
  TRichEditWinEh* FWin;
};

// Owner frees the button, Bar shows it. Image is a TToolImage value, or -1 for none. The texts are
// read as Latin-1, so they must stay within that character set.
TToolButton* AddButton(TToolBar* Bar, TComponent* Owner, const char* Name, const char* Caption, const char* Hint,
                       int Image, TToolButtonStyle Style = tbsButton) {
  auto* b = new TToolButton(Owner);
  b->SetName(QLatin1String(Name));
  b->SetCaption(QLatin1String(Caption));
  b->SetHint(QLatin1String(Hint));
  b->SetImageIndex(Image);
  b->SetStyle(Style);
  b->SetParent(Bar);
  return b;
}

// Separators are named buttons too, without caption, hint or picture.
TToolButton* AddSeparator(TToolBar* Bar, TComponent* Owner, const char* Name) {
  return AddButton(Bar, Owner, Name, "", "", -1, tbsSeparator);
}

// Adds the item at the end of Parent, so the order of the calls is the order in the menu. A
// heading such as File passes nullptr as OnClick and uses the result as the parent of its own
// items.
TMenuItem* AddItem(TMenuItem* Parent, TComponent* Owner, const char* Caption, TNotifyEvent OnClick) {
  auto* i = new TMenuItem(Owner);
  i->SetCaption(QLatin1String(Caption));
  i->OnClick = std::move(OnClick);
  Parent->Add(i);
  return i;
}

}  // namespace

// ---- TRulerMarkerEh ------------------------------------------------------------------------------

TRulerMarkerEh::TRulerMarkerEh(TComponent* AOwner) : TGraphicControl(AOwner) {}

// The first-indent marker points down from the ruler's upper half, the others point up from below.
// With a width of 10 and a height of 9 the first one has its corners at (0, 0), (9, 0) and (4, 8).
void TRulerMarkerEh::Paint() {
  TCanvas* c = Canvas();
  if (TCanvasPainter cp{c}) {
    QPainter* p = cp.Get();
    const int w = Width(), h = Height();
    QPolygon tri;
    if (FKind == rmkFirstIndentEh)
      tri << QPoint(0, 0) << QPoint(w - 1, 0) << QPoint((w - 1) / 2, h - 1);
    else
      tri << QPoint((w - 1) / 2, 0) << QPoint(w - 1, h - 1) << QPoint(0, h - 1);
    p->setPen(QColor(64, 64, 64));
    p->setBrush(QColor(214, 214, 214));
    p->drawPolygon(tri);
  }
}

// ---- TRichEditWinEh ---------------------------------------------------------------------------

TRichEditWinEh::TRichEditWinEh(TComponent* AOwner) : TCustomDropDownFormEh(AOwner) {
  RegisterRichEditWinEh();
  // Only the first window owned by Application becomes the shared one. A window with another
  // owner, or a later one, leaves the global pointer as it is.
  if (!RichEditWinEh && AOwner && AOwner == Application) {
    RichEditWinEh = this;
    SetGlobalRef(this);
  }
  SetCaption(QStringLiteral("Rich Editor"));
  SetClientWidth(771);
  SetClientHeight(408);
  SetPosition(poScreenCenter);
  SetBorderIcons(TBorderIcons{});
  SetFormElements(TDropDownFormElementsEh{ddfeLeftGripEh, ddfeRightGripEh});

  ToolbarImages = new TImageList(this, 16, 16);
  // The loop follows TToolImage, so picture n of the list is enumerator n, which is what the
  // buttons are given as their image index.
  for (int i = 0; i < tiCount; ++i) ToolbarImages->AddImage(ToolImage(TToolImage(i)));

  // From the bottom up: the status bar, the button panel; then the tool bar
  // and the ruler at the top, and the editor in what is left.
  StatusBar = new TStatusBar(this);
  StatusBar->SetParent(this);
  StatusBar->SetAlign(alBottom);
  // UpdateCursorPos writes the caret position to panel 1 and SetModified its mark to panel 2, so
  // both must change if a panel is put in before them.
  for (int w : {20, 120, 60, 50}) StatusBar->AddPanel().Width = w;
  StatusBar->Panels(2).Alignment = taCenter;

  Panel1 = new TPanel(this);
  Panel1->SetParent(this);
  Panel1->SetAlign(alBottom);
  Panel1->SetHeight(41);
  Panel1->SetBevelOuter(bvNone);
  Panel1->SetCaption(String());
  Panel2 = new TPanel(this);
  Panel2->SetParent(Panel1);
  Panel2->SetAlign(alRight);
  Panel2->SetWidth(185);
  Panel2->SetBevelOuter(bvNone);
  Panel2->SetCaption(String());
  OKButton = new TButton(this);
  OKButton->SetParent(Panel2);
  OKButton->SetBounds(16, 8, 75, 25);
  OKButton->SetCaption(QStringLiteral("&OK"));
  OKButton->SetDefault(true);
  // The button carries the modal result and OKButtonClick sets it as well; the handler is needed
  // for the drop-down mode, where it also closes the window.
  OKButton->SetModalResult(mrOk);
  OKButton->OnClick = [this](TObject* Sender) { OKButtonClick(Sender); };
  CancelButton = new TButton(this);
  CancelButton->SetParent(Panel2);
  CancelButton->SetBounds(98, 8, 75, 25);
  CancelButton->SetCaption(QStringLiteral("Cancel"));
  CancelButton->SetCancel(true);
  CancelButton->SetModalResult(mrCancel);
  CancelButton->OnClick = [this](TObject* Sender) { CancelButtonClick(Sender); };

  // Aligned to the top before the ruler is, which places the tool bar above it.
  StandardToolBar = new TToolBar(this);
  StandardToolBar->SetParent(this);
  StandardToolBar->SetAlign(alTop);
  StandardToolBar->SetBorderWidth(2);
  StandardToolBar->SetIndent(4);
  StandardToolBar->SetImages(ToolbarImages);
  StandardToolBar->SetShowHint(true);
  TToolBar* bar = StandardToolBar;
  OpenButton = AddButton(bar, this, "OpenButton", "&Open...", "Open an existing file", tiOpen);
  OpenButton->OnClick = [this](TObject* Sender) { FileOpen(Sender); };
  SaveButton = AddButton(bar, this, "SaveButton", "&Save", "Save current file", tiSave);
  SaveButton->OnClick = [this](TObject* Sender) { FileSave(Sender); };
  PrintButton = AddButton(bar, this, "PrintButton", "&Print", "Print current file", tiPrint);
  PrintButton->OnClick = [this](TObject* Sender) { FilePrint(Sender); };
  ToolButton5 = AddSeparator(bar, this, "ToolButton5");
  CutButton = AddButton(bar, this, "CutButton", "Cu&t", "Delete selected item", tiCut);
  CutButton->OnClick = [this](TObject* Sender) { EditCut(Sender); };
  CopyButton = AddButton(bar, this, "CopyButton", "&Copy", "Copy selected item to clipboard", tiCopy);
  CopyButton->OnClick = [this](TObject* Sender) { EditCopy(Sender); };
  PasteButton = AddButton(bar, this, "PasteButton", "&Paste", "Paste contents of clipboard", tiPaste);
  PasteButton->OnClick = [this](TObject* Sender) { EditPaste(Sender); };
  UndoButton = AddButton(bar, this, "UndoButton", "&Undo", "Undo the last action", tiUndo);
  UndoButton->OnClick = [this](TObject* Sender) { EditUndo(Sender); };
  ToolButton10 = AddSeparator(bar, this, "ToolButton10");
  FontName = new TComboBox(this);
  FontName->SetName(QStringLiteral("FontName"));
  FontName->SetWidth(173);
  FontName->SetHeight(22);
  FontName->SetDropDownCount(10);
  FontName->SetHint(QStringLiteral("Font Name|Select font name"));
  FontName->SetParent(bar);
  FontName->OnChange = [this](TObject* Sender) { FontNameChange(Sender); };
  FontSize = new TComboBox(this);
  FontSize->SetName(QStringLiteral("FontSize"));
  FontSize->SetWidth(55);
  FontSize->SetHeight(22);
  FontSize->SetDropDownCount(16);
  // These sizes are suggestions; the box also takes typed numbers, which ApplySize checks.
  for (int s : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72}) FontSize->Items()->Add(IntToStr(s));
  FontSize->SetParent(bar);
  FontSize->OnChange = [this](TObject* Sender) { FontSizeChange(Sender); };
  ToolButton11 = AddSeparator(bar, this, "ToolButton11");
  BoldButton = AddButton(bar, this, "BoldButton", "Bold", "Bold", tiBold, tbsCheck);
  BoldButton->SetAllowAllUp(true);
  BoldButton->OnClick = [this](TObject* Sender) { BoldButtonClick(Sender); };
  ItalicButton = AddButton(bar, this, "ItalicButton", "Italic", "Italic", tiItalic, tbsCheck);
  ItalicButton->SetAllowAllUp(true);
  ItalicButton->OnClick = [this](TObject* Sender) { ItalicButtonClick(Sender); };
  UnderlineButton = AddButton(bar, this, "UnderlineButton", "Underline", "Underline", tiUnderline, tbsCheck);
  UnderlineButton->SetAllowAllUp(true);
  UnderlineButton->OnClick = [this](TObject* Sender) { UnderlineButtonClick(Sender); };
  ToolButton16 = AddSeparator(bar, this, "ToolButton16");
  LeftAlign = AddButton(bar, this, "LeftAlign", "Align Left", "Align Left", tiLeft, tbsCheck);
  CenterAlign = AddButton(bar, this, "CenterAlign", "Center", "Center", tiCenter, tbsCheck);
  RightAlign = AddButton(bar, this, "RightAlign", "Align Right", "Align Right", tiRight, tbsCheck);
  // AlignButtonClick casts the tag to TAlignment. The numbers follow that enumeration and not the
  // order on the bar: centre is 2 and right is 1.
  LeftAlign->SetTag(0);
  CenterAlign->SetTag(2);
  RightAlign->SetTag(1);
  for (TToolButton* b : {LeftAlign, CenterAlign, RightAlign}) {
    // Grouped check buttons release each other. SelectionChange relies on this, as it presses the
    // button of the current alignment and does not lift the other two.
    b->SetGrouped(true);
    b->OnClick = [this](TObject* Sender) { AlignButtonClick(Sender); };
  }
  ToolButton20 = AddSeparator(bar, this, "ToolButton20");
  BulletsButton = AddButton(bar, this, "BulletsButton", "", "Bullets|Enter bullet mode", tiBullets, tbsCheck);
  BulletsButton->SetAllowAllUp(true);
  BulletsButton->OnClick = [this](TObject* Sender) { BulletsButtonClick(Sender); };
  FontSizeOld = new TEdit(this);
  FontSizeOld->SetName(QStringLiteral("FontSizeOld"));
  // The text is set before OnChange is assigned, so filling the hidden box does not reach the
  // editor; ApplySize would skip a size of 0 anyway.
  FontSizeOld->SetText(QStringLiteral("0"));
  FontSizeOld->SetHint(QStringLiteral("Font Size|Select font size"));
  FontSizeOld->SetVisible(false);
  FontSizeOld->SetParent(bar);
  FontSizeOld->OnChange = [this](TObject*) { ApplySize(FontSizeOld->Text()); };
  UpDown1 = new TUpDown(this);
  UpDown1->SetVisible(false);
  UpDown1->SetParent(bar);
  ToolButton1 = AddSeparator(bar, this, "ToolButton1");
  tbSelectFont = AddButton(bar, this, "tbSelectFont", "", "Font", tiFont);
  tbSelectFont->OnClick = [this](TObject* Sender) { SelectFont(Sender); };
  // Called once the buttons, boxes and separators are all on the bar, so that the layout takes
  // every one of them into account.
  bar->ArrangeButtons();

  Ruler = new TPanel(this);
  Ruler->SetParent(this);
  Ruler->SetAlign(alTop);
  Ruler->SetHeight(26);
  Ruler->SetBevelOuter(bvNone);
  Ruler->SetAlignment(taLeftJustify);
  Ruler->Font()->SetName(QStringLiteral("Arial"));
  Ruler->Font()->SetSize(8);
  Ruler->Font()->SetColor(clBlack);
  Ruler->OnResize = [this](TObject* Sender) { RulerResize(Sender); };
  Bevel1 = new TBevel(this);
  Bevel1->SetParent(Ruler);
  Bevel1->SetShape(bsTopLine);
  Bevel1->SetAlign(alTop);
  Bevel1->SetHeight(2);
  RulerLine = new TBevel(this);
  RulerLine->SetParent(Ruler);
  RulerLine->SetShape(bsTopLine);
  RulerLine->SetBounds(4, 12, 100, 2);
  // Makes one ruler marker. Pressing and moving are the same for the three and are wired here; the
  // release is wired below, since each marker writes a different indent. The left position of 2
  // only holds until SelectionChange places the marker.
  auto marker = [this](TRulerMarkerKindEh Kind, const char* Name, int Top, int W, int H) {
    auto* m = new TRulerMarkerEh(this);
    m->SetName(QLatin1String(Name));
    m->SetKind(Kind);
    m->SetParent(Ruler);
    m->SetBounds(2, Top, W, H);
    m->OnMouseDown = [this](TObject* S, TMouseButton B, TShiftState Sh, int X, int Y) {
      RulerItemMouseDown(S, B, Sh, X, Y);
    };
    m->OnMouseMove = [this](TObject* S, TShiftState Sh, int X, int Y) { RulerItemMouseMove(S, Sh, X, Y); };
    return m;
  };
  // FirstInd and LeftInd must keep the same width: FirstIndMouseUp passes on to LeftIndMouseUp,
  // which then uses the drag offset taken from FirstInd.
  FirstInd = marker(rmkFirstIndentEh, "FirstInd", 2, 10, 9);
  LeftInd = marker(rmkLeftIndentEh, "LeftInd", 12, 10, 11);
  RightInd = marker(rmkRightIndentEh, "RightInd", 13, 9, 12);
  FirstInd->OnMouseUp = [this](TObject* S, TMouseButton B, TShiftState Sh, int X, int Y) {
    FirstIndMouseUp(S, B, Sh, X, Y);
  };
  LeftInd->OnMouseUp = [this](TObject* S, TMouseButton B, TShiftState Sh, int X, int Y) {
    LeftIndMouseUp(S, B, Sh, X, Y);
  };
  RightInd->OnMouseUp = [this](TObject* S, TMouseButton B, TShiftState Sh, int X, int Y) {
    RightIndMouseUp(S, B, Sh, X, Y);
  };

  Editor = new TRichEdit(this);
  Editor->SetName(QStringLiteral("Editor"));
  Editor->SetParent(this);
  // Takes the space that the aligned bars, the panel and the ruler leave.
  Editor->SetAlign(alClient);
  Editor->Font()->SetName(QStringLiteral("Courier New"));
  Editor->Font()->SetSize(8);
  // Keeps the selection visible while the focus is in the font or size box, so the user sees what
  // a change will apply to.
  Editor->SetHideSelection(false);
  Editor->SetScrollBars(ssVertical);
  // Tab is typed into the text instead of moving the focus to the next control.
  Editor->SetWantTabs(true);
  Editor->OnChange = [this](TObject* Sender) { RichEditChange(Sender); };
  Editor->OnSelectionChange = [this](TObject* Sender) { SelectionChange(Sender); };
  Editor->OnKeyDown = [this](TObject*, Word& Key, TShiftState) {
    if (Key == VK_ESCAPE) Close();
  };
  SetActiveControl(Editor);

  MainMenu = new TMainMenu(this);
  auto* file = AddItem(MainMenu->Items(), this, "&File", nullptr);
  // The editor's flag is reset after Clear, because clearing counts as a change. SetModified then
  // updates the status bar, which the editor's flag alone does not do.
  AddItem(file, this, "&New", [this](TObject*) {
    Editor->Clear();
    Editor->SetModified(false);
    SetModified(false);
  });
  AddItem(file, this, "&Open...", [this](TObject* S) { FileOpen(S); });
  AddItem(file, this, "&Save", [this](TObject* S) { FileSave(S); });
  AddItem(file, this, "Save &As...", [this](TObject* S) { FileSaveAs(S); });
  AddItem(file, this, "&Print", [this](TObject* S) { FilePrint(S); });
  AddItem(file, this, "E&xit", [this](TObject* S) { FileExit(S); });
  auto* edit = AddItem(MainMenu->Items(), this, "&Edit", nullptr);
  AddItem(edit, this, "&Undo", [this](TObject* S) { EditUndo(S); });
  // The cut and copy items are kept in fields because UpdateCursorPos enables them together with
  // their tool buttons.
  EditCutItem = AddItem(edit, this, "Cu&t", [this](TObject* S) { EditCut(S); });
  EditCopyItem = AddItem(edit, this, "&Copy", [this](TObject* S) { EditCopy(S); });
  AddItem(edit, this, "&Paste", [this](TObject* S) { EditPaste(S); });
  AddItem(edit, this, "&Font...", [this](TObject* S) { SelectFont(S); });

  // Pairs of a description and its mask, separated by bars; both dialogs use the same list.
  const String filter = QStringLiteral("Rich Text Files (*.RTF)|*.RTF|Text Files (*.TXT)|*.TXT");
  OpenDialog = new TOpenDialog(this);
  OpenDialog->SetFilter(filter);
  SaveDialog = new TSaveDialog(this);
  SaveDialog->SetFilter(filter);
  PrintDialog = new TPrintDialog(this);
  FontDialog1 = new TFontDialog(this);

  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnResize = [this](TObject* Sender) { FormResize(Sender); };
  OnPaint = [this](TObject* Sender) { FormPaint(Sender); };
  OnInitForm = [this](TCustomDropDownFormEh* Sender, TDynVarsEh* DynParams) {
    CustomDropDownFormEhInitForm(Sender, DynParams);
  };
  OnReturnParams = [this](TCustomDropDownFormEh* Sender, TDynVarsEh* DynParams) {
    CustomDropDownFormEhReturnParams(Sender, DynParams);
  };
  // Has to come last: it fills the font box and the ruler and calls SelectionChange, which touches
  // the markers, buttons, status bar and menu items made above.
  FormCreate(this);
}

TRichEditWinEh::~TRichEditWinEh() {
  // The children go after this part of the window: the focus leaving the
  // size or name box as they are freed must not reach the editor.
  FontName->OnChange = nullptr;
  FontSize->OnChange = nullptr;
  FontSizeOld->OnChange = nullptr;
  Editor->OnChange = nullptr;
  Editor->OnSelectionChange = nullptr;
  // Another window being freed must not clear the shared pointer. Once it is cleared, the next
  // call of Shared makes a new window.
  if (RichEditWinEh == this) {
    RichEditWinEh = nullptr;
    SetGlobalRef(nullptr);
  }
}

TCustomDropDownFormEh* TRichEditWinEh::GetGlobalRef() { return Shared(); }

// The new window is not stored here: its constructor sees Application as the owner and sets
// RichEditWinEh itself. Application must therefore exist first, which is why
// InitApplicationObjects is called before it.
TRichEditWinEh* TRichEditWinEh::Shared() {
  if (!RichEditWinEh) {
    InitApplicationObjects();
    new TRichEditWinEh(Application);
  }
  return RichEditWinEh;
}

void TRichEditWinEh::CreateWndDone() {
  TCustomDropDownFormEh::CreateWndDone();
  // Files may be dropped on the window and on the editor.
  if (!FDropFilter) FDropFilter = std::make_unique<TFileDropFilter>(this);
  Handle()->setAcceptDrops(true);
  Handle()->installEventFilter(FDropFilter.get());
  // A text edit gets its drag events through its viewport, so the filter goes on both. If the
  // native widget is no QTextEdit, only the window itself takes files.
  if (auto* e = qobject_cast<QTextEdit*>(Editor->NativeWidget())) {
    e->installEventFilter(FDropFilter.get());
    e->viewport()->installEventFilter(FDropFilter.get());
  }
}

// The first parameter holds the document as RTF text; without parameters the editor keeps what it
// has.
void TRichEditWinEh::SetInDynParams(TDynVarsEh* DynParams) {
  TCustomDropDownFormEh::SetInDynParams(DynParams);
  if (DynParams && DynParams->Count() > 0) SetRichEditTextAsRtfText(Editor, DynParams->Items(0)->AsString());
}

// Writes the text into the object the base class returns, replacing the first value. The caller
// gets that same object, which may be null or empty.
TDynVarsEh* TRichEditWinEh::GetOutDynParams() {
  TDynVarsEh* vars = TCustomDropDownFormEh::GetOutDynParams();
  if (vars && vars->Count() > 0) vars->Items(0)->SetValue(GetRichEditTextAsRtfText(Editor));
  return vars;
}

// Prepares the window for a new use: text first, then margins, then the controls that mirror the
// text, and the modified mark last so that loading does not show as an edit.
void TRichEditWinEh::CustomDropDownFormEhInitForm(TCustomDropDownFormEh*, TDynVarsEh* DynParams) {
  FPassParams = PassParamsForCountEh(DynParams ? DynParams->Count() : 0);
  // Items(0) is read without a check of its own, so PassParamsForCountEh has to give
  // pspByFieldNamesEh for a count of 0, which also stands for null DynParams.
  if (FPassParams != pspByFieldNamesEh) SetRichEditTextAsRtfText(Editor, DynParams->Items(0)->AsString());
  // A read-only window can be left with Cancel but not confirmed with OK.
  OKButton->SetEnabled(!GetReadOnly());
  Editor->SetReadOnly(GetReadOnly());
  SetEditRect();
  SelectionChange(this);
  SetModified(false);
}

// Hands the text back in the parameter it came from; with no parameter there is nowhere to put it.
void TRichEditWinEh::CustomDropDownFormEhReturnParams(TCustomDropDownFormEh*, TDynVarsEh* DynParams) {
  if (DynParams && DynParams->Count() > 0) DynParams->Items(0)->SetValue(GetRichEditTextAsRtfText(Editor));
}

// A modal loop ends when it sees the modal result, but a drop-down window has none and must be
// closed here. The result is set first, so it is already there while the window closes.
void TRichEditWinEh::OKButtonClick(TObject*) {
  SetModalResult(mrOk);
  if (DropDownMode()) Close();
}

void TRichEditWinEh::CancelButtonClick(TObject*) {
  SetModalResult(mrCancel);
  if (DropDownMode()) Close();
}

void TRichEditWinEh::FormCreate(TObject*) {
  // The installed font families (sorted).
  FontName->Items()->Assign(Screen->Fonts());
  String tabs;
  // Each tab followed by a bar becomes one tick of the ruler, drawn as the panel's left-aligned
  // caption. A hundred ticks are meant to run past the right edge.
  for (int i = 0; i < 100; ++i) tabs += QStringLiteral("\t|");
  Ruler->SetCaption(tabs);
  SelectionChange(this);
  // What is typed first takes the library's default font.
  TFont def;
  Editor->SelAttributes()->SetName(def.Name());
  // A font height is negative when it gives the character height in pixels, hence the sign. A
  // height of -12 at 96 pixels per inch is 12 * 72 / 96 = 9 points.
  Editor->SelAttributes()->SetSize(-def.Height() * 72 / Screen->PixelsPerInch());
}

void TRichEditWinEh::FormShow(TObject*) {
  UpdateCursorPos();
  SetModified(Editor->Modified());
  // SetFocus raises for a control that cannot take the focus, so this is asked first.
  if (Editor->CanFocus()) Editor->SetFocus();
}

// The right marker is measured from the right edge of the ruler, so a new width means placing it
// again, which SelectionChange does.
void TRichEditWinEh::FormResize(TObject* Sender) {
  SetEditRect();
  SelectionChange(Sender);
}

void TRichEditWinEh::FormPaint(TObject*) { SetEditRect(); }

// Runs after loading, on resizing and on every paint, because a newly loaded document can bring
// other margins with it.
void TRichEditWinEh::SetEditRect() {
  // A margin of 6 pixels left and right of the text.
  QTextDocument* doc = Editor->Document();
  QTextFrame* root = doc->rootFrame();
  QTextFrameFormat f = root->frameFormat();
  // Without this early return every paint would change the document's format, which asks for
  // another layout and paint.
  if (f.leftMargin() == 6 && f.rightMargin() == 6 && f.topMargin() == 0 && f.bottomMargin() == 0) return;
  // Setting the frame format marks the document as modified. The flag is put back so that a mere
  // margin does not look like an edit by the user.
  const bool modified = doc->isModified();
  // Sets all four margins, so it must come before the left and right ones.
  f.setMargin(0);
  f.setLeftMargin(6);
  f.setRightMargin(6);
  root->setFrameFormat(f);
  doc->setModified(modified);
}

void TRichEditWinEh::RulerResize(TObject*) {
  // Leaves the same gap on both sides: with Left at 4, a ruler of 300 pixels gets a line of 292.
  RulerLine->SetWidth(Ruler->ClientWidth() - RulerLine->Left() * 2);
}

void TRichEditWinEh::FileOpen(TObject*) {
  if (!OpenDialog->Execute()) return;
  PerformFileOpen(OpenDialog->FileName());
  // The dialog reports its read-only box in Options after Execute, so each opened file sets the
  // editor's state anew. If loading raises, this line is not reached.
  Editor->SetReadOnly(OpenDialog->Options().Contains(ofReadOnly));
}

// Used by the dialog and by dropped files. Margins are restored after the load, and the modified
// flags are cleared once the text is in place. A load that raises skips all of this, and the
// caller has to deal with it.
void TRichEditWinEh::PerformFileOpen(const String& AFileName) {
  Editor->Lines()->LoadFromFile(AFileName);
  SetEditRect();
  if (Editor->CanFocus()) Editor->SetFocus();
  Editor->SetModified(false);
  SetModified(false);
  SelectionChange(this);
}

// Only the first of several dropped files is opened, as the window holds one document.
void TRichEditWinEh::WMDropFiles(const QStringList& FileNames) {
  if (!FileNames.isEmpty()) PerformFileOpen(FileNames.first());
}

// Saving always asks for a name through the dialog.
void TRichEditWinEh::FileSave(TObject* Sender) { FileSaveAs(Sender); }

void TRichEditWinEh::FileSaveAs(TObject*) {
  if (!SaveDialog->Execute()) return;
  String name = SaveDialog->FileName();
  // Compares the last four characters without regard to case: "A.RTF" stays as it is, "notes.txt"
  // becomes "notes.txt.rtf".
  if (name.right(4).toUpper() != QLatin1String(".RTF")) name += QStringLiteral(".rtf");
  // Asked here for the final name, since the extension may have been added after the dialog
  // closed. Both No and Cancel give up the whole save.
  if (FileExists(name) &&
      MessageDlg(Format(QLatin1String(SRichEditOverwrite), {name}), mtConfirmation,
                 TMsgDlgButtons{mbYes, mbNo, mbCancel}) != mrYes)
    return;
  Editor->Lines()->SaveToFile(name);
  // Reached only if writing succeeded; when SaveToFile raises, the text still counts as modified.
  Editor->SetModified(false);
  SetModified(false);
}

void TRichEditWinEh::FilePrint(TObject*) {
  if (PrintDialog->Execute()) Editor->Print(FFileName);
}

void TRichEditWinEh::FileExit(TObject*) { Close(); }

void TRichEditWinEh::EditUndo(TObject*) {
  if (Editor->HandleAllocated()) Editor->Undo();
}

void TRichEditWinEh::EditCut(TObject*) { Editor->CutToClipboard(); }

void TRichEditWinEh::EditCopy(TObject*) { Editor->CopyToClipboard(); }

void TRichEditWinEh::EditPaste(TObject*) { Editor->PasteFromClipboard(); }

void TRichEditWinEh::SelectFont(TObject* Sender) {
  {
    // The font dialog's activation does not close the window.
    const bool keep = KeepFormVisible();
    SetKeepFormVisible(true);
    // Puts the earlier value back at the end of the block, also when the dialog raises, and so
    // before the focus returns to the editor.
    auto restore = ScopeExit([this, keep] { SetKeepFormVisible(keep); });
    // The dialog opens with the selection's font and passes its choice back through the same
    // object. Cancelling leaves the selection untouched.
    TFont* f = FontDialog1->Font();
    TTextAttributes* a = Editor->SelAttributes();
    f->SetName(a->Name());
    f->SetSize(a->Size());
    f->SetStyle(a->Style());
    f->SetColor(a->Color());
    if (FontDialog1->Execute()) a->Assign(f);
  }
  // The style buttons and font boxes do not know of the dialog, so they are refreshed from the
  // editor.
  SelectionChange(Sender);
  if (Editor->CanFocus()) Editor->SetFocus();
}

// Changes one style and keeps the others by reading the whole set first. While SelectionChange
// presses the buttons, FUpdating stops their clicks from being applied to the text.
void TRichEditWinEh::ApplyStyle(int Style, bool On) {
  if (FUpdating) return;
  TFontStyles s = Editor->SelAttributes()->Style();
  if (On)
    s.Include(TFontStyle(Style));
  else
    s.Exclude(TFontStyle(Style));
  Editor->SelAttributes()->SetStyle(s);
}

void TRichEditWinEh::BoldButtonClick(TObject*) { ApplyStyle(fsBold, BoldButton->Down()); }

void TRichEditWinEh::ItalicButtonClick(TObject*) { ApplyStyle(fsItalic, ItalicButton->Down()); }

void TRichEditWinEh::UnderlineButtonClick(TObject*) { ApplyStyle(fsUnderline, UnderlineButton->Down()); }

void TRichEditWinEh::FontNameChange(TObject*) {
  if (FUpdating) return;
  const int i = FontName->ItemIndex();
  // An entry picked from the list wins over the text in the box; the text is used for a typed name
  // that is not an entry. A blank name is ignored.
  const String name = i >= 0 ? FontName->Items()->Strings(i) : FontName->Text();
  if (!name.trimmed().isEmpty()) Editor->SelAttributes()->SetName(name);
}

void TRichEditWinEh::ApplySize(const String& Text) {
  if (FUpdating) return;
  // A box being cleared to type another size says nothing yet.
  int size = 0;
  // " 12 " gives 12, while an empty text, "abc", "0" and "-3" leave the selection as it is.
  if (TryStrToInt(Text.trimmed(), size) && size > 0) Editor->SelAttributes()->SetSize(size);
}

void TRichEditWinEh::FontSizeChange(TObject*) { ApplySize(FontSize->Text()); }

void TRichEditWinEh::AlignButtonClick(TObject* Sender) {
  if (FUpdating) return;
  // The tag set in the constructor is the alignment itself, so the three buttons share this
  // handler. A sender that is no component is ignored.
  if (auto* b = dynamic_cast<TComponent*>(Sender)) Editor->Paragraph()->SetAlignment(TAlignment(b->Tag()));
}

void TRichEditWinEh::BulletsButtonClick(TObject*) {
  if (FUpdating) return;
  Editor->Paragraph()->SetNumbering(BulletsButton->Down() ? nsBullet : nsNone);
}

// Copies the editor's own flag to the status bar after each change.
void TRichEditWinEh::RichEditChange(TObject*) { SetModified(Editor->Modified()); }

// Brings the controls in line with the selection. It is called after loading, resizing and ruler
// drags as well as by the editor, and must not change the text itself.
void TRichEditWinEh::SelectionChange(TObject*) {
  // Holds FUpdating true until this method returns. Setting the buttons and boxes below may fire
  // their handlers, which would otherwise write the values straight back to the selection.
  TValueRestorer updating(FUpdating, true);
  TParaAttributes* para = Editor->Paragraph();
  const int first = para->FirstIndent();
  FirstInd->SetLeft(PointsToRuler(first) + 2);
  // The left indent is counted from the first line's indent, so the two are added: 6 and 12 points
  // make 18, which is 24 pixels, and the marker goes to 26.
  LeftInd->SetLeft(PointsToRuler(para->LeftIndent() + first) + 2);
  // Measured from the right edge: on a ruler of 300 pixels, an indent of 0 puts the marker at 300
  // - 8 - 6 = 286. RightIndMouseUp undoes this sum, so the two must change together.
  RightInd->SetLeft(Ruler->ClientWidth() - PointsToRuler(para->RightIndent() + 6) - 6);
  TTextAttributes* a = Editor->SelAttributes();
  const TFontStyles s = a->Style();
  BoldButton->SetDown(s.Contains(fsBold));
  ItalicButton->SetDown(s.Contains(fsItalic));
  UnderlineButton->SetDown(s.Contains(fsUnderline));
  BulletsButton->SetDown(para->Numbering() == nsBullet);
  FontSize->SetText(IntToStr(a->Size()));
  FontName->SetText(a->Name());
  // Pressing one button is enough, as the group releases the one that was down.
  switch (para->Alignment()) {
    case taLeftJustify: LeftAlign->SetDown(true); break;
    case taRightJustify: RightAlign->SetDown(true); break;
    case taCenter: CenterAlign->SetDown(true); break;
  }
  UpdateCursorPos();
}

// Only writes the status bar. Callers that want the document to count as unmodified have to reset
// the editor's flag themselves.
void TRichEditWinEh::SetModified(bool Value) {
  StatusBar->SetPanelText(2, Value ? QLatin1String(SRichEditModified) : String());
}

void TRichEditWinEh::UpdateCursorPos() {
  const int start = Editor->SelStart();
  const int line = Editor->LineFromChar(start);
  const int col = start - Editor->LineIndex(line);
  StatusBar->SetPanelText(1, Format(QLatin1String(SRichEditCaretPos), {line + 1, col + 1}));
  // Cut and copy need a selection, so their buttons and menu items are switched together.
  const bool selected = Editor->SelLength() > 0;
  CopyButton->SetEnabled(selected);
  CutButton->SetEnabled(selected);
  EditCopyItem->SetEnabled(selected);
  EditCutItem->SetEnabled(selected);
}

void TRichEditWinEh::RulerItemMouseDown(TObject* Sender, TMouseButton Button, TShiftState, int X, int) {
  auto* m = dynamic_cast<TControl*>(Sender);
  if (!m || Button != mbLeft) return;
  // Half the marker's width, kept for the moves and the release, so that the pointer stands for
  // the marker's centre.
  FDragOfs = m->Width() / 2;
  // X counts from the marker's left edge. A marker 10 wide at 50, pressed at X = 8, goes to 50 + 8
  // - 5 = 53, which puts its centre under the pointer at 58.
  m->SetLeft(m->Left() + X - FDragOfs);
  FDragging = true;
}

void TRichEditWinEh::RulerItemMouseMove(TObject* Sender, TShiftState, int X, int) {
  if (!FDragging) return;
  // X is relative to where the marker is now, not to where the drag began, so each move adds to
  // the current Left.
  if (auto* m = dynamic_cast<TControl*>(Sender)) m->SetLeft(m->Left() + X - FDragOfs);
}

void TRichEditWinEh::FirstIndMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
  FDragging = false;
  // SelectionChange adds 2, but here 5 - 6 takes off only 1. The spare pixel makes up for the
  // dropped fraction: 7 points are placed at 9 + 2 = 11, and 11 + 5 - 6 = 10 pixels give 7 again,
  // where 9 would give 6.
  Editor->Paragraph()->SetFirstIndent(RulerToPoints(FirstInd->Left() + FDragOfs - 6));
  // The left indent keeps its place on the ruler.
  LeftIndMouseUp(Sender, Button, Shift, X, Y);
}

void TRichEditWinEh::LeftIndMouseUp(TObject* Sender, TMouseButton, TShiftState, int, int) {
  FDragging = false;
  TParaAttributes* para = Editor->Paragraph();
  // The marker shows the sum of both indents, so the first one is taken off again to get the value
  // to store.
  para->SetLeftIndent(RulerToPoints(LeftInd->Left() + FDragOfs - 6) - para->FirstIndent());
  // Places the markers anew from the stored whole points, so a marker dropped between two points
  // jumps to its real position.
  SelectionChange(Sender);
}

void TRichEditWinEh::RightIndMouseUp(TObject* Sender, TMouseButton, TShiftState, int, int) {
  FDragging = false;
  // With the marker at 286 on a ruler of 300 and an offset of 9 / 2 = 4, this is 300 + 4 - 286 - 2
  // = 16 pixels, or 12 points, less 12: an indent of 0, as SelectionChange placed it.
  Editor->Paragraph()->SetRightIndent(RulerToPoints(Ruler->ClientWidth() + FDragOfs - RightInd->Left() - 2) - 12);
  SelectionChange(Sender);
}

RTL_CLASS_IMPL(TRulerMarkerEh)
RTL_CLASS_IMPL(TRichEditWinEh)
