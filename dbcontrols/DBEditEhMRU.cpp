/*
 * Filters the recent entries by the text and shows them in a popup list box. UserChange or
 * DropDownAll asks the entry list to open or close, and its handlers pass that to the host, whose
 * steps come back here: DropDown fills FMRUListItems, shows the box and marks the list as down;
 * CloseUp hides the box and may write the chosen entry. The down mark is shared by most steps, so
 * when it changes matters.
 */
#include "dbcontrols/DBEditEhMRU.h"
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
// closes it; Enter takes the selected entry, Esc closes it. The state and
// the steps are the edit's recent-entries part (DBEditEhMRU.h).

namespace {

// The list box holds the keyboard while it shows; the typing belongs to the
// edit, which filters the list and moves its selection itself. This filter
// sends the keys the list box gets on to the edit.
class TMRUKeyForwarderEh : public QObject {
 public:
  // The list widget is the parent and deletes the filter with itself; the name lets
  // ShowListControl find it again.
  TMRUKeyForwarderEh(QWidget* List, QWidget* Edit) : QObject(List), FEdit(Edit) { setObjectName(Name()); }
  static QString Name() { return QStringLiteral("dbEditMRUKeys"); }

 protected:
  bool eventFilter(QObject*, QEvent* Event) override {
    if (Event->type() != QEvent::KeyPress && Event->type() != QEvent::KeyRelease) return false;
    // The guarded pointer turns null when the edit's widget is gone, and the list box then keeps
    // its keys.
    if (!FEdit) return false;
    // Qt still owns the original event, so a copy is sent; returning true keeps the original from
    // the list box.
    std::unique_ptr<QEvent> copy(Event->clone());
    QCoreApplication::sendEvent(FEdit, copy.get());
    return true;
  }

 private:
  QPointer<QWidget> FEdit;
};

}  // namespace

// ---- the part ------------------------------------------------------------------

TDBEditMRUEh::TDBEditMRUEh(TCustomDBEditEh& AEdit, IDBEditMRUHostEh& AHost)
    : FEdit(AEdit),
      FHost(AHost),
      FMRUList(std::make_unique<TMRUListEh>(&AEdit)),
      FMRUListItems(std::make_unique<TStringList>()) {
  FMRUList->OnSetDropDown = [this](TObject*) { FHost.MRUListDropDown(); };
  FMRUList->OnSetCloseUp = [this](TObject*, bool Accept) { FHost.MRUListCloseUp(Accept); };
}

TDBEditMRUEh::~TDBEditMRUEh() = default;

void TDBEditMRUEh::Detach() {
  // The handlers go first, so the entry list can no longer call the host while the parts are taken
  // down.
  FMRUList->OnSetDropDown = nullptr;
  FMRUList->OnSetCloseUp = nullptr;
  delete FMRUListControl;
  FMRUListControl = nullptr;
}

void TDBEditMRUEh::Notification(TComponent* AComponent) {
  // GetListControl asks for this notice; dropping the pointer lets the next call create a new box.
  if (AComponent == FMRUListControl) FMRUListControl = nullptr;
}

bool TDBEditMRUEh::DroppedDown() const { return FMRUList->DroppedDown(); }

void TDBEditMRUEh::UserChange() {
  // The text of an empty mask counts as no text.
  const String mask = FEdit.EditMask();
  // With a mask, the comparison text is what the mask yields when nothing has been typed.
  const String blank = FEdit.IsMasked() ? TEditMask(mask).TextFromEditText(TEditMask(mask).EmptyEditText()) : String();
  const String text = FEdit.GetText();
  if (FMRUList->DroppedDown() && text == blank) {
    FMRUList->CloseUp(false);
  } else if (FMRUList->Active() && FEdit.Showing() && !FEdit.DroppedDown() && text != blank && FEdit.Focused()) {
    // Also reached while the list is down, which filters it again for the new text.
    FMRUList->DropDown();
  }
}

bool TDBEditMRUEh::DropDownAll() {
  if (!FMRUList->Active() || !FEdit.Showing() || FEdit.DroppedDown()) return false;
  FMRUList->DropDown();
  // True means that opening was asked for; with no entries the list stays closed, yet KeyPress
  // still uses up the Backspace.
  return true;
}

TMRUListboxEh* TDBEditMRUEh::CreateListControl() {
  auto* list = new TMRUListboxEh(&FEdit);
  list->SetVisible(false);
  list->SetCtl3D(false);
  list->SetSorted(true);
  list->OnMouseUp = [this](TObject*, TMouseButton Button, TShiftState, int X, int Y) {
    ListControlMouseUp(Button, X, Y);
  };
  return list;
}

void TDBEditMRUEh::ListControlMouseUp(TMouseButton Button, int X, int Y) {
  if (Button != mbLeft || !FMRUListControl) return;
  // Letting the button go outside the client area closes the list without taking an entry.
  FHost.MRUListCloseUp(PtInRect(FMRUListControl->ClientRect(), TPoint(X, Y)));
}

TMRUListboxEh* TDBEditMRUEh::GetListControl() {
  if (!FMRUListControl) {
    FMRUListControl = FHost.CreateMRUListControl();
    FMRUListControl->FreeNotification(&FEdit);
  }
  return FMRUListControl;
}

void TDBEditMRUEh::ListControlResized() {
  // The size is kept only while the list counts as down; ShowListControl reads it back at the next
  // opening.
  if (!FMRUList->DroppedDown() || !FMRUListControl) return;
  FMRUList->SetRows(FMRUListControl->RowCount());
  FMRUList->SetWidth(FMRUListControl->Width());
}

int TDBEditMRUEh::SelectedIndex() const {
  return FMRUListControl && FMRUList->DroppedDown() ? FMRUListControl->ItemIndex() : -1;
}

// Moves the selection without wrapping round. With 10 entries and 4 rows, Page Down goes from 7 to
// 9 and Page Up from 2 to 0. With nothing selected (-1), Down gives 0 and Page Down gives 4.
void TDBEditMRUEh::Key(Word Key) {
  TMRUListboxEh* list = FEdit.GetMRUListControl();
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

void TDBEditMRUEh::ShowListControl() {
  TMRUListboxEh* list = FEdit.GetMRUListControl();
  const bool wasDown = FMRUList->DroppedDown();
  list->Items()->Assign(FMRUListItems.get());
  // Looks and selection are set up on opening only, not each time typing narrows the list.
  if (!wasDown) {
    list->SetColor(FEdit.Color());
    list->Font()->Assign(FEdit.Font());
    list->SetItemHeight(list->GetTextHeight());
    list->SetItemIndex(-1);
  }
  // Three entries with Rows at 8 give 3 rows; five entries with Rows at 0 give 1.
  const int rows = std::min(FMRUListItems->Count(), std::max(1, FMRUList->Rows()));
  // Below the text, as wide as it (or as the user made it).
  const TRect r = FEdit.CalcEditRect();
  const TPoint tl = FEdit.ClientToScreen(TPoint(r.Left, 0));
  // The full client height is used, so the list lines up with the text sideways but clears the
  // whole edit.
  const TPoint br = FEdit.ClientToScreen(TPoint(r.Right, FEdit.ClientHeight()));
  const TRect screenRect(tl.X, tl.Y, br.X, br.Y);
  const int width = FMRUList->Width() > 0 ? FMRUList->Width() : screenRect.Width();
  // Sized before it is placed, because the alignment and the popup bounds work from the list's own
  // size.
  list->SetBounds(list->Left(), list->Top(), width, rows * list->ItemHeight() + list->GetBorderSize());
  const TPoint p = AlignDropDownWindowRect(screenRect, list, taLeftJustify);
  ShowPopupWindow(list, Bounds(p.X, p.Y, list->Width(), list->Height()));
  // The typing stays with the edit.
  QWidget* w = list->Handle();
  QObject* forwarder = w->findChild<QObject*>(TMRUKeyForwarderEh::Name(), Qt::FindDirectChildrenOnly);
  if (!forwarder) forwarder = new TMRUKeyForwarderEh(w, FEdit.Widget());
  // Installing it anew puts it first again, as Qt runs the last installed filter first, and keeps
  // it from being there twice.
  w->removeEventFilter(forwarder);
  w->installEventFilter(forwarder);
  // Cleared after the sizing above, so that HideListControl sees only a later resize by the user.
  list->SetSizeGripResized(false);
}

void TDBEditMRUEh::HideListControl() {
  if (!FMRUListControl) return;
  // The size is saved only while the list is still marked as down, so CloseUp must clear that mark
  // after this call.
  if (FMRUListControl->SizeGripResized()) FHost.MRUListControlResized();
  // A mouse grab left behind by a hidden popup would keep clicks from the other windows.
  if (QWidget* cap = QWidget::mouseGrabber()) cap->releaseMouse();
  if (FMRUListControl->HandleAllocated()) FMRUListControl->Handle()->hide();
  FMRUListControl->SetVisible(false);
}

void TDBEditMRUEh::DropDown() {
  if (!FMRUList->FilterItemsTo(FMRUListItems.get(), FEdit.GetText())) {
    FHost.MRUListCloseUp(false);
    return;
  }
  if (FMRUList->DroppedDown()) {
    // Typing has narrowed an open list to nothing, so it closes.
    if (FMRUListItems->Count() == 0) {
      FHost.MRUListCloseUp(false);
      return;
    }
    FHost.ShowMRUListControl();
    return;
  }
  if (FMRUListItems->Count() == 0) return;
  FHost.ShowMRUListControl();
  // Marked after showing, because ShowListControl tells a fresh opening by the mark still being
  // off.
  FMRUList->SetDroppedDown(true);
}

void TDBEditMRUEh::CloseUp(bool Accept) {
  if (!FMRUList->DroppedDown()) return;
  // Read before closing, since SelectedIndex gives -1 once the list is no longer down.
  const int index = FHost.MRUListSelectedIndex();
  FHost.HideMRUListControl();
  FMRUList->SetDroppedDown(false);
  // The text stays as it was if the data link refuses to edit or nothing is selected.
  if (Accept && !FEdit.ReadOnly() && FEdit.DataLink()->Edit() && index >= 0 && index < FMRUListItems->Count()) {
    FHost.InternalSetText(FMRUListItems->Get(index));
    if (FEdit.Focused()) FEdit.SelectAll();
  }
}

// ---- the edit's steps ------------------------------------------------------------

TMRUListEh* TCustomDBEditEh::MRUList() const { return FRecentEntries->List(); }
// The settings are copied into the list the part owns; Value itself is not kept.
void TCustomDBEditEh::SetMRUList(TMRUListEh* Value) { FRecentEntries->List()->Assign(Value); }
TStrings* TCustomDBEditEh::MRUListItems() const { return FRecentEntries->Items(); }
void TCustomDBEditEh::UserChange() { FRecentEntries->UserChange(); }

void TCustomDBEditEh::FilterMRUItem(const String& AText, bool& Accept) {
  TMRUListEh* list = FRecentEntries->List();
  const String text = GetText();
  // Only as many characters as were typed are compared. For "ab", the entry "Abc" gives "Ab" and
  // passes unless case counts, while the entry "a" fails. An empty text matches every entry.
  const String head = AText.left(text.size());
  Accept = list->CaseSensitive() ? NlsCompareStr(head, text) == 0 : NlsCompareText(head, text) == 0;
  // The handler comes last and can overrule the comparison.
  if (list->OnFilterItem) list->OnFilterItem(list, Accept);
}

TMRUListboxEh* TCustomDBEditEh::CreateMRUListControl() { return FRecentEntries->CreateListControl(); }
TMRUListboxEh* TCustomDBEditEh::GetMRUListControl() { return FRecentEntries->GetListControl(); }

void TCustomDBEditEh::MRUListControlMouseUp(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
  FRecentEntries->ListControlMouseUp(Button, X, Y);
}

void TCustomDBEditEh::MRUListControlResized() { FRecentEntries->ListControlResized(); }
int TCustomDBEditEh::MRUListSelectedIndex() const { return FRecentEntries->SelectedIndex(); }
void TCustomDBEditEh::MRUListKey(Word Key) { FRecentEntries->Key(Key); }
void TCustomDBEditEh::ShowMRUListControl() { FRecentEntries->ShowListControl(); }
void TCustomDBEditEh::HideMRUListControl() { FRecentEntries->HideListControl(); }
void TCustomDBEditEh::MRUListDropDown() { FRecentEntries->DropDown(); }
void TCustomDBEditEh::MRUListCloseUp(bool Accept) { FRecentEntries->CloseUp(Accept); }

void TCustomDBEditEh::CloseUp(bool Accept) {
  // Without an open recent-entries list this does nothing.
  if (FRecentEntries->DroppedDown()) MRUListCloseUp(Accept);
}
