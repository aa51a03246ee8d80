/*
 * Shows one page at a time under a row of Qt tabs. FPages holds the pages in order and FActivePage
 * the one shown; the tab bar is only a picture of them, which UpdateTabs rebuilds from scratch.
 * Clicks and keys meet in TabClicked, which asks OnChanging, switches through SetActivePage and
 * then fires OnChange, while a direct SetActivePage fires neither. FSyncing is set while the
 * control itself changes the bar, so that the bar's signals are not taken for the user's.
 */
#include "platform/ui/std/PageControl.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Form.h"

#include <QFrame>
#include <QPainter>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// The keyboard stays with the control's window, never with the Qt tab bar:
// the bar draws the control's focus rectangle around its current tab itself.
class TPageTabBar : public QTabBar {
 public:
  TPageTabBar(QWidget* Parent, TPageControl* Control) : QTabBar(Parent), FControl(Control) {}

 protected:
  void paintEvent(QPaintEvent* E) override {
    QTabBar::paintEvent(E);
    const int current = currentIndex();
    if (current < 0 || !FControl->Focused()) return;
    const QRect q = tabRect(current);
    // QRect's right and bottom lie inside the tab, hence the + 1: a tab 60 wide at 0 has right()
    // 59, so r spans 0 to 60 and, after the inset, 3 to 57.
    TRect r(q.left(), q.top(), q.right() + 1, q.bottom() + 1);
    r.Inflate(-3, -3);
    QPainter painter(this);
    TCanvas canvas;
    TCanvasBinding bind(&canvas, &painter);
    canvas.DrawFocusRect(r);
  }

 private:
  TPageControl* FControl;
};

}  // namespace

// ---- TTabSheet --------------------------------------------------------------------

TTabSheet::TTabSheet(TComponent* AOwner) : TCustomControl(AOwner) {
  SetAlign(alClient);
  // A page stays hidden until SetActivePage shows it.
  SetVisible(false);
  SetControlStyle(ControlStyle() + csAcceptsControls);
  SetColor(clBtnFace);
}

TTabSheet::~TTabSheet() {
  Destroying();
  if (FPageControl) FPageControl->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* Value) {
  if (Value == FPageControl) return;
  if (FPageControl) FPageControl->RemovePage(this);
  // The parent comes first: InsertPage may make this the active page at once, which shows it and
  // brings it to the front.
  SetParent(Value);
  if (Value) Value->InsertPage(this);
}

int TTabSheet::PageIndex() const {
  if (!FPageControl) return -1;
  for (int i = 0; i < FPageControl->PageCount(); ++i)
    if (FPageControl->Pages(i) == this) return i;
  return -1;
}

// The position among the visible tabs, which is how the Qt bar counts: with pages A, B (tab
// hidden) and C, page C has PageIndex 2 but TabIndex 1. A page whose tab is hidden gives -1.
int TTabSheet::TabIndex() const {
  if (!FPageControl || !FTabVisible) return -1;
  int n = 0;
  for (int i = 0; i < FPageControl->PageCount(); ++i) {
    const TTabSheet* s = FPageControl->Pages(i);
    if (s == this) return n;
    if (s->TabVisible()) ++n;
  }
  return -1;
}

void TTabSheet::TabChanged() {
  if (FPageControl) FPageControl->UpdateTabs();
}

void TTabSheet::CMTextChanged(TMessage& Message) {
  TCustomControl::CMTextChanged(Message);
  TabChanged();
}

void TTabSheet::Paint() {
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(ClientRect());
}

// ---- TPageControl -----------------------------------------------------------------

TPageControl::TPageControl(TComponent* AOwner) : TNativeControl(AOwner) {
  SetBounds(0, 0, 289, 193);
  SetTabStop(true);
  SetControlStyle(ControlStyle() + csAcceptsControls);
}

TPageControl::~TPageControl() {
  Destroying();
  // Pages may outlive the control; with the link cleared, their destructors do not call back into
  // it.
  for (TTabSheet* s : FPages) s->FPageControl = nullptr;
}

QTabBar* TPageControl::Tabs() const { return NativeWidget() ? NativeWidget()->findChild<QTabBar*>() : nullptr; }

QWidget* TPageControl::CreateNative(QWidget* Parent) {
  auto* box = new QWidget(Parent);
  auto* lay = new QVBoxLayout(box);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  auto* tabs = new TPageTabBar(box, this);
  tabs->setDrawBase(true);
  tabs->setExpanding(false);
  tabs->setFocusPolicy(Qt::TabFocus);
  lay->addWidget(tabs);
  auto* frame = new QFrame(box);
  frame->setFrameShape(QFrame::StyledPanel);
  lay->addWidget(frame, 1);
  QObject::connect(tabs, &QTabBar::tabBarClicked, tabs, [this](int index) {
    if (!FSyncing && index >= 0) TabClicked(index);
  });
  QObject::connect(tabs, &QTabBar::currentChanged, tabs, [this](int index) {
    // Keys move between tabs too.
    if (!FSyncing && index >= 0) TabClicked(index);
  });
  return box;
}

int TPageControl::NativeColorRole() const { return QPalette::Window; }

void TPageControl::NativeCreated() {
  // The tabs go in before Realign, which takes the page area from the bar's size hint.
  UpdateTabs();
  Realign();
}

// Without a widget the height is estimated from the font, so that pages can be laid out early.
int TPageControl::TabBarHeight() const {
  if (QTabBar* t = Tabs()) return t->sizeHint().height();
  QFontMetrics fm(Font()->Handle());
  return fm.height() + 10;
}

void TPageControl::AdjustClientRect(TRect& Rect) {
  Rect.Top += TabBarHeight() + 2;
  Rect.Left += 2;
  Rect.Right -= 2;
  Rect.Bottom -= 2;
}

void TPageControl::InsertPage(TTabSheet* Page) {
  FPages.push_back(Page);
  Page->FPageControl = this;
  UpdateTabs();
  // The first page added becomes the active one; SetActivePage accepts it only because
  // FPageControl is already set.
  if (!FActivePage) SetActivePage(Page);
}

void TPageControl::RemovePage(TTabSheet* Page) {
  auto it = std::find(FPages.begin(), FPages.end(), Page);
  if (it == FPages.end()) return;
  TTabSheet* next = nullptr;
  // Looked up while Page is still in the list, since the search starts from its index. It wraps
  // round: removing the active C of A, B, C gives A. A lone page finds itself, which becomes
  // nullptr below.
  if (Page == FActivePage) next = FindNextPage(Page, true, true);
  FPages.erase(it);
  Page->FPageControl = nullptr;
  if (Page == FActivePage) {
    FActivePage = nullptr;
    if (next == Page) next = nullptr;
    if (!ComponentState().Contains(csDestroying)) SetActivePage(next);
  }
  if (!ComponentState().Contains(csDestroying)) UpdateTabs();
}

void TPageControl::UpdateTabs() {
  QTabBar* t = Tabs();
  if (!t) return;
  // Removing and adding tabs moves the bar's current index and emits currentChanged, which would
  // otherwise switch pages.
  TValueRestorer syncing(FSyncing, true);
  while (t->count() > 0) t->removeTab(t->count() - 1);
  for (TTabSheet* s : FPages) {
    if (!s->TabVisible()) continue;
    const int i = t->addTab(s->Caption());
    if (FImages && s->ImageIndex() >= 0) t->setTabIcon(i, ImageListIcon(FImages, s->ImageIndex()));
  }
  t->setCurrentIndex(FActivePage ? FActivePage->TabIndex() : -1);
  // A tab bar not yet shown does not tell its layout that its height
  // changed: the layout would keep the height of the empty bar (none).
  t->updateGeometry();
}

// Switches without asking or reporting. A page of another control is ignored, and nullptr leaves
// no page shown. The new page is shown in front before the old one hides.
void TPageControl::SetActivePage(TTabSheet* Value) {
  if (Value && Value->FPageControl != this) return;
  if (Value == FActivePage) return;
  TTabSheet* old = FActivePage;
  FActivePage = Value;
  if (Value) {
    Value->SetVisible(true);
    Value->BringToFront();
  }
  if (old) old->SetVisible(false);
  if (QTabBar* t = Tabs()) {
    TValueRestorer syncing(FSyncing, true);
    t->setCurrentIndex(Value ? Value->TabIndex() : -1);
  }
}

void TPageControl::SetActivePageIndex(int Value) {
  SetActivePage(Value >= 0 && Value < PageCount() ? FPages[size_t(Value)] : nullptr);
}

void TPageControl::TabClicked(int TabIndex) {
  TTabSheet* page = nullptr;
  for (TTabSheet* s : FPages)
    if (s->TabIndex() == TabIndex) page = s;
  if (!page || page == FActivePage) return;
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  if (!allow) {
    // The bar may already have moved to the refused tab; rebuilding it selects the active page's
    // tab again.
    UpdateTabs();
    return;
  }
  // The keyboard in the page that goes away moves to the new page.
  TCustomForm* form = GetParentForm(this);
  TWinControl* focused = form ? form->ActiveControl() : nullptr;
  // Worked out before the switch, while FActivePage is still the page being left. If the focus was
  // elsewhere, on the tabs for example, it stays there.
  const bool keyboardLeaves = FActivePage && focused && FActivePage->ContainsControl(focused);
  SetActivePage(page);
  if (keyboardLeaves && form->Showing()) {
    TWinControl* next = page->FindNextControl(nullptr, true, true, false);
    if (next && next->CanFocus())
      next->SetFocus();
    else if (CanFocus())
      SetFocus();
  }
  if (OnChange) OnChange(this);
}

void TPageControl::KeyDown(Word& Key, TShiftState Shift) {
  TNativeControl::KeyDown(Key, Shift);
  if (!(Shift * TShiftState{ssShift, ssCtrl, ssAlt}).Empty()) return;
  switch (Key) {
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      SelectNextPage(Key == VK_RIGHT || Key == VK_DOWN);
      // The arrow is used up even when there is no other page to go to.
      Key = 0;
      break;
    default: break;
  }
}

void TPageControl::CMChildKey(TMessage& Message) {
  const TShiftState shift = KeyboardStateToShiftState();
  const Word key = Message.CharCode();
  if (shift.Contains(ssCtrl) && !shift.Contains(ssAlt) && (key == VK_TAB || key == VK_NEXT || key == VK_PRIOR)) {
    // Ctrl+Tab and Ctrl+Page Down go forward, Ctrl+Shift+Tab and Ctrl+Page Up back.
    SelectNextPage(key == VK_TAB ? !shift.Contains(ssShift) : key == VK_NEXT);
    Message.Result = 1;
    return;
  }
  TNativeControl::CMChildKey(Message);
}

void TPageControl::WMSetFocus(TMessage& Message) {
  TNativeControl::WMSetFocus(Message);
  // The focus rectangle depends on the control's focus, not the bar's own, so the bar has to be
  // told to repaint.
  if (QTabBar* t = Tabs()) t->update();
}

void TPageControl::WMKillFocus(TMessage& Message) {
  TNativeControl::WMKillFocus(Message);
  if (QTabBar* t = Tabs()) t->update();
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* CurrentPage, bool GoForward, bool CheckTabVisible) const {
  if (FPages.empty()) return nullptr;
  // With no current page the start lies one step before the wanted end: of three pages, forward
  // starts at 2 and steps to 0, backward starts at 0 and steps to 2. The loop makes a full round,
  // so CurrentPage itself is tried last and may be returned.
  int start = CurrentPage ? CurrentPage->PageIndex() : (GoForward ? int(FPages.size()) - 1 : 0);
  int i = start;
  for (size_t n = 0; n < FPages.size(); ++n) {
    i = GoForward ? (i + 1) % int(FPages.size()) : (i - 1 + int(FPages.size())) % int(FPages.size());
    TTabSheet* s = FPages[size_t(i)];
    if (!CheckTabVisible || s->TabVisible()) return s;
  }
  return nullptr;
}

void TPageControl::SelectNextPage(bool GoForward) {
  TTabSheet* p = FindNextPage(FActivePage, GoForward, true);
  // Goes through TabClicked, so OnChanging can refuse a key's move just as it can a click.
  if (p && p != FActivePage) TabClicked(p->TabIndex());
}

RTL_CLASS_IMPL(TTabSheet)
RTL_CLASS_IMPL(TPageControl)
