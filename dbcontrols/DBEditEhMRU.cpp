#include "controls/DropDownForm.h"
#include "controls/LibraryBase.h"
#include "controls/Listbox.h"
#include "dbcontrols/DBEditEh.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include <memory>

// The recent-entries drop-down of the edit box: typing drops it down with the
// entries that begin with the text, typing on narrows it, erasing the text
// closes it; Enter takes the selected entry, Esc closes it.

namespace {

// The list box holds the keyboard while it shows; the typing belongs to the
// edit, which filters the list and moves its selection itself. This filter
// sends the keys the list box gets on to the edit.
class TMRUKeyForwarderEh : public QObject {
 public:
  TMRUKeyForwarderEh(QWidget* List, QWidget* Edit) : QObject(List), FEdit(Edit) { setObjectName(Name()); }
  static QString Name() { return QStringLiteral("dbEditMRUKeys"); }

 protected:
  bool eventFilter(QObject*, QEvent* Event) override {
    if (Event->type() != QEvent::KeyPress && Event->type() != QEvent::KeyRelease) return false;
    if (!FEdit) return false;
    std::unique_ptr<QEvent> copy(Event->clone());
    QCoreApplication::sendEvent(FEdit, copy.get());
    return true;
  }

 private:
  QPointer<QWidget> FEdit;
};

}  // namespace

void TCustomDBEditEh::UserChange() {
  // The text of an empty mask counts as no text.
  const String blank =
      IsMasked() ? TEditMask(EditMask()).TextFromEditText(TEditMask(EditMask()).EmptyEditText()) : String();
  const String text = GetText();
  if (FMRUList->DroppedDown() && text == blank) {
    FMRUList->CloseUp(false);
  } else if (FMRUList->Active() && Showing() && !FDroppedDown && text != blank && Focused()) {
    FMRUList->DropDown();
  }
}

void TCustomDBEditEh::FilterMRUItem(const String& AText, bool& Accept) {
  const String text = GetText();
  const String head = AText.left(text.size());
  Accept = FMRUList->CaseSensitive() ? NlsCompareStr(head, text) == 0 : NlsCompareText(head, text) == 0;
  if (FMRUList->OnFilterItem) FMRUList->OnFilterItem(FMRUList.get(), Accept);
}

TMRUListboxEh* TCustomDBEditEh::CreateMRUListControl() {
  auto* list = new TMRUListboxEh(this);
  list->SetVisible(false);
  list->SetCtl3D(false);
  list->SetSorted(true);
  list->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    MRUListControlMouseUp(Sender, Button, Shift, X, Y);
  };
  return list;
}

TMRUListboxEh* TCustomDBEditEh::GetMRUListControl() {
  if (!FMRUListControl) {
    FMRUListControl = CreateMRUListControl();
    FMRUListControl->FreeNotification(this);
  }
  return FMRUListControl;
}

void TCustomDBEditEh::MRUListControlMouseUp(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
  if (Button != mbLeft || !FMRUListControl) return;
  MRUListCloseUp(PtInRect(FMRUListControl->ClientRect(), TPoint(X, Y)));
}

void TCustomDBEditEh::MRUListControlResized() {
  if (!FMRUList->DroppedDown() || !FMRUListControl) return;
  FMRUList->SetRows(FMRUListControl->RowCount());
  FMRUList->SetWidth(FMRUListControl->Width());
}

int TCustomDBEditEh::MRUListSelectedIndex() const {
  return FMRUListControl && FMRUList->DroppedDown() ? FMRUListControl->ItemIndex() : -1;
}

void TCustomDBEditEh::MRUListKey(Word Key) {
  TMRUListboxEh* list = GetMRUListControl();
  const int n = FMRUListItems->Count();
  if (n == 0) return;
  int i = list->ItemIndex();
  const int page = std::max(1, list->RowCount());
  switch (Key) {
    case VK_DOWN: i = std::min(i + 1, n - 1); break;
    case VK_UP: i = std::max(i - 1, 0); break;
    case VK_NEXT: i = std::min(std::max(i, 0) + page, n - 1); break;
    case VK_PRIOR: i = std::max(i - page, 0); break;
    case VK_HOME: i = 0; break;
    case VK_END: i = n - 1; break;
    default: break;
  }
  list->SetItemIndex(i);
}

void TCustomDBEditEh::ShowMRUListControl() {
  TMRUListboxEh* list = GetMRUListControl();
  const bool wasDown = FMRUList->DroppedDown();
  list->Items()->Assign(FMRUListItems.get());
  if (!wasDown) {
    list->SetColor(Color());
    list->Font()->Assign(Font());
    list->SetItemHeight(list->GetTextHeight());
    list->SetItemIndex(-1);
  }
  const int rows = std::min(FMRUListItems->Count(), std::max(1, FMRUList->Rows()));
  // Below the text, as wide as it (or as the user made it).
  const TRect r = CalcEditRect();
  const TPoint tl = ClientToScreen(TPoint(r.Left, 0));
  const TPoint br = ClientToScreen(TPoint(r.Right, ClientHeight()));
  const TRect screenRect(tl.X, tl.Y, br.X, br.Y);
  const int width = FMRUList->Width() > 0 ? FMRUList->Width() : screenRect.Width();
  list->SetBounds(list->Left(), list->Top(), width, rows * list->ItemHeight() + list->GetBorderSize());
  const TPoint p = AlignDropDownWindowRect(screenRect, list, taLeftJustify);
  ShowPopupWindow(list, Bounds(p.X, p.Y, list->Width(), list->Height()));
  // The typing stays with the edit.
  QWidget* w = list->Handle();
  QObject* forwarder = w->findChild<QObject*>(TMRUKeyForwarderEh::Name(), Qt::FindDirectChildrenOnly);
  if (!forwarder) forwarder = new TMRUKeyForwarderEh(w, Widget());
  w->removeEventFilter(forwarder);
  w->installEventFilter(forwarder);
  list->SetSizeGripResized(false);
}

void TCustomDBEditEh::HideMRUListControl() {
  if (!FMRUListControl) return;
  if (FMRUListControl->SizeGripResized()) MRUListControlResized();
  if (QWidget* cap = QWidget::mouseGrabber()) cap->releaseMouse();
  if (FMRUListControl->HandleAllocated()) FMRUListControl->Handle()->hide();
  FMRUListControl->SetVisible(false);
}

void TCustomDBEditEh::MRUListDropDown() {
  if (!FMRUList->FilterItemsTo(FMRUListItems.get(), GetText())) {
    MRUListCloseUp(false);
    return;
  }
  if (FMRUList->DroppedDown()) {
    if (FMRUListItems->Count() == 0) {
      MRUListCloseUp(false);
      return;
    }
    ShowMRUListControl();
    return;
  }
  if (FMRUListItems->Count() == 0) return;
  ShowMRUListControl();
  FMRUList->SetDroppedDown(true);
}

void TCustomDBEditEh::MRUListCloseUp(bool Accept) {
  if (!FMRUList->DroppedDown()) return;
  const int index = MRUListSelectedIndex();
  HideMRUListControl();
  FMRUList->SetDroppedDown(false);
  if (Accept && !FReadOnly && FDataLink->Edit() && index >= 0 && index < FMRUListItems->Count()) {
    InternalSetText(FMRUListItems->Get(index));
    if (Focused()) SelectAll();
  }
}

void TCustomDBEditEh::CloseUp(bool Accept) {
  if (FMRUList->DroppedDown()) MRUListCloseUp(Accept);
}
