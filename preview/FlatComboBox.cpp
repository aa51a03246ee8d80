/*
 * Draws a flat face over a native Qt combo box and keeps the native parts in line with it. A proxy
 * style places the edit field and arrow, a delegate fixes the row height, and an event filter
 * swaps the combo's painting for PaintFace. The same filter sizes the list when it shows and
 * repaints when the list hides or the edit's focus changes. CreateNative attaches these helpers to
 * each new native widget, and the filter itself is shared between successive ones. The face reads
 * its state at paint time, so a change of state needs only an update.
 */
#include "preview/FlatComboBox.h"

#include "platform/ui/WinApi.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionComplex>
#include <QStyledItemDelegate>

TColor Blend(TColor C1, TColor C2, int A) {
  const TColor c1 = ColorToRGB(C1), c2 = ColorToRGB(C2);
  // The scale switches at 100: A = 30 mixes 255 and 0 to (7650 + 50) / 100 = 77, while A = 100
  // means a tenth and gives (25500 + 500) / 1000 = 26. Adding d / 2 rounds to the nearest value.
  const int d = A < 100 ? 100 : 1000;
  auto mix = [&](int Shift) {
    const int a = (c1 >> Shift) & 0xFF, b = (c2 >> Shift) & 0xFF;
    return ((a * A + b * (d - A) + d / 2) / d) & 0xFF;
  };
  return TColor(mix(0) | (mix(8) << 8) | (mix(16) << 16));
}

namespace {

// Places the edit part and the arrow button where the flat face has them.
class TFlatComboStyle : public QProxyStyle {
 public:
  explicit TFlatComboStyle(TfrxCustomComboBox* Box) : FBox(Box) {}
  QRect subControlRect(ComplexControl CC, const QStyleOptionComplex* Opt, SubControl SC,
                       const QWidget* W) const override {
    if (CC == CC_ComboBox && Opt) {
      const int w = Opt->rect.width(), h = Opt->rect.height();
      // These rectangles must agree with PaintButton and PaintBorder. For a box 100 wide with a
      // button of 11 and no image room, the edit covers x 2 to 84, the dividing line is at 85 and
      // the arrow starts at 86 with a width of 13. The lower bound of 1 keeps a very small box
      // from getting an empty or negative rectangle.
      const int bw = FBox->ButtonWidth(), off = FBox->EditOffset();
      if (SC == SC_ComboBoxEditField) return QRect(off + 2, 2, std::max(w - bw - off - 6, 1), std::max(h - 4, 1));
      if (SC == SC_ComboBoxArrow) return QRect(w - bw - 3, 1, bw + 2, std::max(h - 2, 1));
      if (SC == SC_ComboBoxFrame) return Opt->rect;
    }
    return QProxyStyle::subControlRect(CC, Opt, SC, W);
  }

 private:
  TfrxCustomComboBox* FBox;
};

// Items of the dropped list all have the box's item height.
class TFixedHeightDelegate : public QStyledItemDelegate {
 public:
  TFixedHeightDelegate(TfrxCustomComboBox* Box, QObject* Parent) : QStyledItemDelegate(Parent), FBox(Box) {}
  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    // The height is read from the box at each request, and it has to match the one GetListHeight
    // multiplies, or the list would cut off rows or leave a gap.
    return QSize(QStyledItemDelegate::sizeHint(Option, Index).width(), std::max(FBox->ItemHeight(), 1));
  }

 private:
  TfrxCustomComboBox* FBox;
};

}  // namespace

// Paints the face, sizes the dropped list and repaints on focus changes.
class TfrxComboBoxFilter : public QObject {
 public:
  explicit TfrxComboBoxFilter(TfrxCustomComboBox* Box) : FBox(Box) {}
  bool eventFilter(QObject* Watched, QEvent* E) override {
    auto* combo = static_cast<QComboBox*>(FBox->NativeWidget());
    if (!combo) return false;
    if (Watched == combo && E->type() == QEvent::Paint) {
      QPainter painter(combo);
      TCanvas canvas;
      TCanvasBinding binding(&canvas, &painter);
      FBox->PaintFace(&canvas);
      // Returning true stops the combo's own paint handler, which would otherwise draw the native
      // face over this one. The line edit is a child widget and still paints itself.
      return true;
    }
    if (Watched == combo->view()->parentWidget()) {
      if (E->type() == QEvent::Show) FBox->PlaceList();
      // The border and button were highlighted while the list was down, so the face is drawn again
      // once it closes.
      if (E->type() == QEvent::Hide) combo->update();
      return false;
    }
    if (Watched == combo->lineEdit() && (E->type() == QEvent::FocusIn || E->type() == QEvent::FocusOut))
      combo->update();
    return false;
  }

 private:
  TfrxCustomComboBox* FBox;
};

TfrxCustomComboBox::TfrxCustomComboBox(TComponent* AOwner) : TCustomComboBox(AOwner) {
  SetStyle(csDropDown);
  // Measured here so that the list has a row height before any font change arrives; CMFontChanged
  // measures again later.
  FItemHeight = GetFontHeight();
  SetWidth(100);
}

TfrxCustomComboBox::~TfrxCustomComboBox() {
  Destroying();
  // Deleting a QObject also removes it as an event filter, so events of the native widgets can no
  // longer reach this box through it.
  delete FFilter;
}

int TfrxCustomComboBox::GetFontHeight() const {
  // A canvas of its own makes the measurement possible before a native widget exists.
  TCanvas canvas;
  canvas.Font()->Assign(Font());
  return canvas.TextMetrics().tmHeight;
}

int TfrxCustomComboBox::GetListHeight() const {
  const int count = Items()->Count();
  // The 2 is the one-pixel frame above and below the rows. With rows of 13, a limit of 8 and 3
  // items, the height is 13 * 3 + 2 = 41; an empty list keeps the room of one row.
  if (DropDownCount() > 0 && count > 0) return FItemHeight * std::min(DropDownCount(), count) + 2;
  return FItemHeight + 2;
}

QWidget* TfrxCustomComboBox::CreateNative(QWidget* Parent) {
  QWidget* w = TCustomComboBox::CreateNative(Parent);
  auto* combo = static_cast<QComboBox*>(w);
  auto* style = new TFlatComboStyle(this);
  // QWidget::setStyle does not take ownership, so the style is parented to the combo and goes away
  // with it. The delegate below gets the combo as parent for the same reason.
  style->setParent(combo);
  combo->setStyle(style);
  combo->setItemDelegate(new TFixedHeightDelegate(this, combo));
  // CreateNative runs again after RecreateWnd; the existing filter is kept and installed on the
  // new widgets.
  if (!FFilter) FFilter = new TfrxComboBoxFilter(this);
  combo->installEventFilter(FFilter);
  // The view's parent is the popup window that holds the list. Its frame is set to one pixel and
  // its layout margins to zero, so that the height from GetListHeight fits the rows exactly.
  QWidget* container = combo->view()->parentWidget();
  container->installEventFilter(FFilter);
  if (auto* frame = qobject_cast<QFrame*>(container)) {
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setLineWidth(1);
  }
  if (container->layout()) container->layout()->setContentsMargins(0, 0, 0, 0);
  return w;
}

void TfrxCustomComboBox::NativeCreated() {
  TCustomComboBox::NativeCreated();
  auto* combo = static_cast<QComboBox*>(NativeWidget());
  if (QLineEdit* edit = combo->lineEdit()) {
    edit->setFrame(false);
    // A recreated native widget has a new line edit, so the read-only state is applied again from
    // the field.
    edit->setReadOnly(FReadOnly);
    edit->installEventFilter(FFilter);
  }
}

void TfrxCustomComboBox::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  if (auto* combo = static_cast<QComboBox*>(NativeWidget()))
    if (QLineEdit* edit = combo->lineEdit()) edit->setReadOnly(Value);
}

void TfrxCustomComboBox::PlaceList() {
  auto* combo = static_cast<QComboBox*>(NativeWidget());
  if (!combo) return;
  QWidget* container = combo->view()->parentWidget();
  const QPoint below = combo->mapToGlobal(QPoint(0, combo->height()));
  // Called from the popup's Show event, so this replaces the geometry Qt chose: the list starts at
  // the box's lower left corner and may be wider than the box.
  container->setGeometry(below.x(), below.y(), GetListWidth(), GetListHeight());
}

bool TfrxCustomComboBox::SolidBorder() const {
  auto* combo = static_cast<QComboBox*>(NativeWidget());
  const bool editFocused = combo && combo->lineEdit() && combo->lineEdit()->hasFocus();
  return DroppedDown() || editFocused || MouseInControl();
}

void TfrxCustomComboBox::DrawImage(TCanvas* Canvas, int, const TRect& R) {
  // Without image room the rectangle passed by PaintFace has no width, so there is nothing to
  // fill.
  if (FEditOffset <= 0) return;
  Canvas->Brush()->SetColor(clWindow);
  Canvas->FillRect(R);
}

void TfrxCustomComboBox::PaintFace(TCanvas* Canvas) {
  if (!Enabled()) {
    PaintDisabled(Canvas);
    return;
  }
  Canvas->Brush()->SetColor(clWindow);
  Canvas->FillRect(TRect(0, 0, Width(), Height()));
  // The background and image come first because the border's inner rings are drawn over their
  // edges.
  DrawImage(Canvas, ItemIndex(), TRect(3, 3, FEditOffset + 3, Height() - 3));
  if (SolidBorder()) {
    PaintBorder(Canvas, true);
    // The states are 0 for idle, 1 for highlighted and 2 for a dropped list, which takes the
    // stronger tint.
    PaintButton(Canvas, DroppedDown() ? 2 : 1);
  } else {
    PaintBorder(Canvas, false);
    PaintButton(Canvas, 0);
  }
}

void TfrxCustomComboBox::PaintBorder(TCanvas* Canvas, bool Solid) {
  TRect r(0, 0, Width(), Height());
  Canvas->Brush()->SetColor(Solid ? clHighlight : clBtnFace);
  Canvas->FrameRect(r);
  r.Inflate(-1, -1);
  Canvas->Brush()->SetColor(clWindow);
  Canvas->FrameRect(r);
  r.Inflate(-1, -1);
  // The third ring surrounds only the edit part. In a box 100 wide with a button of 11, the right
  // side moves from 98 to 85, which is just where the dividing line of PaintButton stands.
  r.Right -= FButtonWidth + 2;
  Canvas->FrameRect(r);
}

void TfrxCustomComboBox::PaintButton(TCanvas* Canvas, int State) {
  const TRect r(Width() - FButtonWidth - 3, 1, Width() - 1, Height() - 1);
  const int lineX = Width() - FButtonWidth - 4;
  TColor line = clHighlight, glyph = clBtnText;
  Canvas->Brush()->SetStyle(bsSolid);
  switch (State) {
    case 0:
      Canvas->Brush()->SetColor(clBtnFace);
      Canvas->FillRect(r);
      Canvas->Brush()->SetColor(clWindow);
      Canvas->FrameRect(r);
      // An idle button gets a line in the window colour, so the divider blends with the background
      // instead of standing out.
      line = clWindow;
      break;
    case 1:
      Canvas->Brush()->SetColor(Blend(clHighlight, clWindow, 30));
      Canvas->FillRect(r);
      break;
    default:
      Canvas->Brush()->SetColor(Blend(clHighlight, clWindow, 50));
      Canvas->FillRect(r);
      glyph = clCaptionText;
      break;
  }
  Canvas->Pen()->SetColor(line);
  Canvas->Pen()->SetWidth(1);
  Canvas->MoveTo(lineX, 1);
  Canvas->LineTo(lineX, Height() - 1);
  PaintButtonGlyph(Canvas, glyph);
}

void TfrxCustomComboBox::PaintButtonGlyph(TCanvas* Canvas, TColor Color) {
  // The arrow is three shrinking rows. For a box of 49 x 19 with a button of 11, x is 5 + 49 - 11
  // - 4 = 39 and y is 15 / 2 + 1 = 8, and the rows run from 39 to 44, 40 to 43 and 41 to 42.
  const int x = FButtonWidth / 2 + Width() - FButtonWidth - 4;
  const int y = (Height() - 4) / 2 + 1;
  Canvas->Pen()->SetColor(Color);
  Canvas->Pen()->SetWidth(1);
  for (int i = 0; i < 3; ++i) {
    Canvas->MoveTo(x + i, y + i);
    Canvas->LineTo(x + 5 - i, y + i);
  }
}

void TfrxCustomComboBox::PaintDisabled(TCanvas* Canvas) {
  const TRect r(0, 0, Width(), Height());
  Canvas->Brush()->SetColor(clBtnFace);
  Canvas->FillRect(r);
  Canvas->Brush()->SetColor(clBtnShadow);
  Canvas->FrameRect(r);
  PaintButtonGlyph(Canvas, clGrayText);
}

void TfrxCustomComboBox::CMMouseEnter(TMessage& Message) {
  TCustomComboBox::CMMouseEnter(Message);
  if (QWidget* w = NativeWidget()) w->update();
}

void TfrxCustomComboBox::CMMouseLeave(TMessage& Message) {
  TCustomComboBox::CMMouseLeave(Message);
  if (QWidget* w = NativeWidget()) w->update();
}

void TfrxCustomComboBox::CMFontChanged(TMessage& Message) {
  TCustomComboBox::CMFontChanged(Message);
  // The new font's height replaces any value given through SetItemHeight; the native widget is
  // then rebuilt with it.
  FItemHeight = GetFontHeight();
  RecreateWnd();
}

void TfrxCustomComboBox::CMEnabledChanged(TMessage& Message) {
  TCustomComboBox::CMEnabledChanged(Message);
  if (QWidget* w = NativeWidget()) w->update();
}

RTL_CLASS_IMPL(TfrxCustomComboBox)
RTL_CLASS_IMPL(TfrxComboBox)
