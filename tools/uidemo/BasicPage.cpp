// A small window of the UI layer: a custom-drawn control, a few standard
// widgets and a drop-down popup.
//
//   uidemo                       runs the window
//   uidemo --screenshot out.png  opens the drop-down, saves the screen, exits
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Themes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

// A little table drawn cell by cell through the canvas.
class TCellGrid : public TCustomControl {
 public:
  // A click takes the focus and selects the row under it. Row 0 of the picture is the header,
  // hence the minus one: Y = 50 gives 50 / 22 - 1 = 1, the second record, while Y = 10 gives -1
  // and changes nothing. Clicks below the last record are ignored as well.
  explicit TCellGrid(TComponent* AOwner) : TCustomControl(AOwner) {
    SetColor(clWindow);
    SetTabStop(true);
    OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int X, int Y) {
      SetFocus();
      const int row = Y / kRowH - 1;
      if (row >= 0 && row < int(kRows.size())) {
        FSelected = row;
        Invalidate();
      }
    };
  }
  void WndProc(TMessage& M) override {
    // Asks for the arrow keys to be delivered to this control; otherwise dialog-style navigation
    // could use them to move the focus and KeyDown would not see them.
    if (M.Msg == WM_GETDLGCODE) {
      M.Result = DLGC_WANTARROWS;
      return;
    }
    TCustomControl::WndProc(M);
  }

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override {
    // The selection stops at both ends instead of wrapping round. The key is passed on unchanged
    // to the base class.
    if (Key == VK_DOWN && FSelected + 1 < int(kRows.size())) ++FSelected;
    if (Key == VK_UP && FSelected > 0) --FSelected;
    Invalidate();
    TCustomControl::KeyDown(Key, Shift);
  }
  // Draws back to front: header, cells with their grid lines, the focus frame over the selected
  // row, then the gradient strip at the bottom. At the height of 180 the form gives it, the header
  // and six rows take 7 * 22 = 154 pixels and the strip starts at 156, so they do not overlap.
  void Paint() override {
    TCanvas* c = Canvas();
    const int widths[] = {40, 150, 110, 90};
    const char* titles[] = {"#", "Device", "Status", "Price"};
    int x = 0;
    for (int col = 0; col < 4; ++col) {
      TRect r = Bounds(x, 0, widths[col], kRowH);
      if (ThemeServices().ThemesEnabled())
        ThemeServices().DrawElement(c, ThemeServices().GetElementDetails(thHeaderItemNormal), r);
      else
        DrawEdge(c, r, EDGE_RAISED, BF_RECT | BF_MIDDLE);
      // A clear brush lets the title be drawn without painting over the header background; the
      // bold style is taken off again after each title so that the rows come out in normal weight.
      c->Brush()->SetStyle(bsClear);
      c->Font()->SetStyle({fsBold});
      TRect t = r;
      t.Inflate(-4, 0);
      DrawText(c, QString::fromLatin1(titles[col]), -1, t, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
      c->Font()->SetStyle({});
      x += widths[col];
    }
    for (int row = 0; row < int(kRows.size()); ++row) {
      x = 0;
      const bool sel = row == FSelected;
      for (int col = 0; col < 4; ++col) {
        TRect r = Bounds(x, (row + 1) * kRowH, widths[col], kRowH);
        c->Brush()->SetStyle(bsSolid);
        // The selection colour wins over the striping, which tints the odd row indexes.
        c->Brush()->SetColor(sel ? clHighlight : (row % 2 ? RGB(245, 247, 250) : clWindow));
        c->FillRect(r);
        c->Font()->SetColor(sel ? clHighlightText : clWindowText);
        TRect t = r;
        t.Inflate(-4, 0);
        // Column 0 is the record number, counted from 1 and not stored; columns 1 to 3 read
        // entries 0 to 2 of the record, so each record needs three strings.
        const QString text = col == 0 ? QString::number(row + 1) : kRows[row][col - 1];
        DrawText(c, text, -1, t, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | (col == 3 ? DT_RIGHT : DT_LEFT));
        c->Pen()->SetColor(clBtnFace);
        // The lines lie on the last pixel column and row inside the cell, so the fill of the next
        // cell does not cover them.
        c->MoveTo(r.Right - 1, r.Top);
        c->LineTo(r.Right - 1, r.Bottom);
        c->MoveTo(r.Left, r.Bottom - 1);
        c->LineTo(r.Right, r.Bottom - 1);
        x += widths[col];
      }
    }
    // 390 is the sum of the column widths, 40 + 150 + 110 + 90, and has to change with them.
    if (Focused() && FSelected >= 0) c->DrawFocusRect(Bounds(0, (FSelected + 1) * kRowH, 390, kRowH));
    TRect g = Rect(0, ClientHeight() - 24, ClientWidth(), ClientHeight());
    FillGradient(c, g, RGB(230, 236, 245), RGB(180, 196, 222));
    c->Brush()->SetStyle(bsClear);
    c->Font()->SetColor(clWindowText);
    g.Inflate(-6, 0);
    DrawText(c, QString::fromUtf8("%1 orders").arg(kRows.size()), -1, g, DT_SINGLELINE | DT_VCENTER);
  }

 private:
  static constexpr int kRowH = 22;
  inline static const std::vector<std::vector<QString>> kRows = {
      {"Phone A52", "Accepted", "1 200,00"},
      {"Laptop T480", "In repair", "4 500,00"},
      {"Tablet Tab S6 with a long model name", "Ready", "2 100,00"},
      {"Phone 11 Pro", "Issued", "3 000,00"},
      {"Camera EOS 200D", "Accepted", "900,00"},
      {"Watch GT 2", "In repair", "1 500,00"}};
  int FSelected = 1;
};

// The drop-down: a frameless popup list below its button.
class TDropList : public TCustomControl {
 public:
  explicit TDropList(TComponent* AOwner) : TCustomControl(AOwner) {
    SetVisible(false);
    SetColor(clWindow);
  }
  std::vector<QString> Items{"Accepted", "In repair", "Ready", "Issued"};
  int Hot = 2;

 protected:
  // The style is replaced, not extended, which drops the child-window style and makes the list a
  // top-level popup that can reach beyond the form. The extended styles keep it out of the taskbar
  // and above other windows.
  void CreateParams(TCreateParams& Params) override {
    TCustomControl::CreateParams(Params);
    Params.Style = WS_POPUP | WS_BORDER;
    Params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  }
  void Paint() override {
    TCanvas* c = Canvas();
    // Rows are 20 pixels high; Hot picks the highlighted one. The button's Toggle sizes the popup
    // to match.
    for (int i = 0; i < int(Items.size()); ++i) {
      TRect r = Bounds(0, i * 20, ClientWidth(), 20);
      c->Brush()->SetColor(i == Hot ? clHighlight : clWindow);
      c->FillRect(r);
      c->Font()->SetColor(i == Hot ? clHighlightText : clWindowText);
      r.Inflate(-4, 0);
      DrawText(c, Items[i], -1, r, DT_SINGLELINE | DT_VCENTER);
    }
  }
};

// A button drawn by hand that opens the drop-down.
class TDropButton : public TCustomControl {
 public:
  // The list is only pointed to, so it has to outlive the button. Its Hot entry is also the text
  // shown on the button, and must stay a valid index into Items.
  TDropButton(TComponent* AOwner, TDropList* List) : TCustomControl(AOwner), FList(List) {
    OnClick = [this](TObject*) { Toggle(); };
  }
  void Toggle() {
    // The handle is asked for only once one exists, so testing a list that was never opened goes
    // straight on to showing it.
    if (FList->HandleAllocated() && FList->Handle()->isVisible()) {
      FList->Handle()->hide();
      return;
    }
    const TPoint o = ClientToScreen(Point(0, 0));
    // The popup is placed in screen coordinates, from the button's rectangle on the screen. The
    // height 82 is four items of 20 pixels plus a one-pixel border at the top and bottom; it does
    // not follow the number of items.
    ShowPopupWindow(FList, PlacePopup(Bounds(o.X, o.Y, Width(), Height()), Width(), 82));
  }

 protected:
  void Paint() override {
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    c->Brush()->SetColor(clWindow);
    c->FillRect(r);
    // BF_ADJUST shrinks r to the area inside the edge, so the arrow box and the text rectangle
    // have to be worked out after this call.
    DrawEdge(c, r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    TRect b = Rect(r.Right - 17, r.Top, r.Right, r.Bottom);
    DrawFrameControl(c, b, DFC_SCROLL, DFCS_SCROLLCOMBOBOX);
    TRect t = Rect(r.Left + 3, r.Top, b.Left, r.Bottom);
    c->Brush()->SetStyle(bsClear);
    DrawText(c, FList->Items[FList->Hot], -1, t, DT_SINGLELINE | DT_VCENTER);
  }

 private:
  TDropList* FList;
};

class TDemoForm : public TForm {
 public:
  explicit TDemoForm(TComponent* AOwner) : TForm(AOwner) {
    SetCaption(QString::fromUtf8("Quorvel — UI layer"));
    SetBounds(60, 60, 640, 420);
    Font()->SetName("Tahoma");
    Font()->SetSize(9);
    Grid = new TCellGrid(this);
    Grid->SetParent(this);
    Grid->SetBounds(12, 12, 392, 180);
    Grid->SetBorderWidth(0);
    // Created before the button, which takes a pointer to it, and given no parent because it opens
    // as a window of its own.
    List = new TDropList(this);
    Button = new TDropButton(this, List);
    Button->SetParent(this);
    Button->SetBounds(420, 36, 190, 22);

    // A few Qt widgets inside the form's client area.
    QWidget* client = Handle();
    auto* label = new QLabel(QString::fromUtf8("Status:"), client);
    label->setGeometry(420, 14, 190, 18);
    auto* edit = new QLineEdit(QString::fromUtf8("Ivanov I. I."), client);
    edit->setGeometry(420, 80, 190, 24);
    auto* check = new QCheckBox(QString::fromUtf8("Warranty repair"), client);
    check->setChecked(true);
    check->setGeometry(420, 112, 190, 22);
    auto* combo = new QComboBox(client);
    combo->addItems({"Phone", "Laptop", "Tablet"});
    combo->setGeometry(420, 142, 190, 24);
    auto* ok = new QPushButton("OK", client);
    ok->setGeometry(430, 370, 90, 28);
    auto* cancel = new QPushButton(QString::fromUtf8("Cancel"), client);
    cancel->setGeometry(530, 370, 90, 28);
    QObject::connect(cancel, &QPushButton::clicked, [this] { Close(); });
  }
  TCellGrid* Grid;
  TDropList* List;
  TDropButton* Button;
};

}  // namespace

int RunBasicPage(QApplication& app, const QStringList& args) {
  QApplication::setStyle("Fusion");
  InitApplicationObjects();
  Application->Initialize();
  TDemoForm* form = nullptr;
  // Fills in form, so the timers below must be set up after it: they copy the pointer.
  Application->CreateForm(form);
  QString shot;
  // The bound leaves room for a value after the option; if it is repeated, the last one wins.
  for (int i = 1; i + 1 < args.size(); ++i)
    if (args[i] == QLatin1String("--screenshot")) shot = args[i + 1];
  if (!shot.isEmpty()) {
    // The timers fire once Run is handling events. The second comes 800 ms after the first, which
    // gives the drop-down time to appear and be painted.
    QTimer::singleShot(400, [form] {
      form->Grid->SetFocus();
      form->Button->Toggle();
    });
    QTimer::singleShot(1200, [shot] {
      // The whole screen is grabbed, since the drop-down is a separate window and would be missing
      // from a picture of the form alone.
      QGuiApplication::primaryScreen()->grabWindow(0).save(shot);
      Application->Terminate();
    });
  }
  Application->Run();
  delete Application;
  return 0;
}
