// TCustomDBLookupComboboxEh: text matching, typing, stepping, keys and the
// mouse (see DBLookupComboboxEh.h).
#include "gridtools/DBLookupComboboxEh.h"

#include "controls/SpecRow.h"
#include "grid/PopupDataGridEh.h"
#include "gridtools/DBLookupComboboxEhText.h"
#include "platform/data/DataSet.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/WinApi.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>

// Hands the edit window's mouse to the box first (the box's ListStyleMouse).
class TLookupComboMouseFilterEh : public QObject {
 public:
  using TMouseStep = std::function<bool(QObject* Watched, QEvent* E)>;
  // AParent owns the filter, so it dies with the watched window; the control serves only as the
  // sender for exception reports.
  TLookupComboMouseFilterEh(QObject* AParent, TCustomDBLookupComboboxEh* AControl, TMouseStep AStep)
      : QObject(AParent), FControl(AControl), FStep(std::move(AStep)) {}
  // The step's result decides: true swallows the event, false lets the edit window have it.
  bool eventFilter(QObject* Watched, QEvent* E) override {
    try {
      return FStep(Watched, E);
    } catch (...) {
      // An exception must not travel through Qt's event dispatch, so it is reported here and the
      // event counts as handled.
      if (Application) Application->HandleException(FControl);
      return true;
    }
  }

 private:
  TCustomDBLookupComboboxEh* FControl;
  TMouseStep FStep;
};

namespace {

// Data and internally calculated fields can be searched with Locate; null and other kinds are
// refused, so ProcessSearchStr does nothing for them.
bool SearchableField(TField* F) { return F && (F->FieldKind() == fkData || F->FieldKind() == fkInternalCalc); }

}  // namespace

// ---- text matching ----------------------------------------------------------------------

bool TCustomDBLookupComboboxEh::LocateStr(const String& Str, bool PartialKey) {
  // Finds Str in the list field and takes over that record's key and text. PartialKey accepts a
  // beginning and completes it. False means not found or not allowed.
  if (!FListActive || !CanModify(true)) return false;
  TInrenalListDataChangingLock lock(this);
  auto matching = FText->Matching();
  TDataSet* ds = ListDataSet();
  // Nothing to do if key and text already agree. This also protects duplicates: with keys 3 and 7
  // both named "Smith" and the box on 7, a new search would jump to 3.
  if (!PartialKey && LocateKey() && FListField->DisplayText() == Str && GetText() == Str) return true;
  bool found = false;
  {
    // A failed search leaves the box as after "not found" (csDropDownEh: no
    // key; csDropDownListEh: the text as it was, the caret at its end) and
    // the error goes on: a lost connection is not "no such name".
    auto failed = ScopeExit([this] {
      if (FStyle == csDropDownEh) {
        SetKeyValue(Null());
      } else {
        const String text = GetText();
        SetDisplayText(text);
        SetSelStart(int(text.size()));
        SetSelLength(0);
      }
    });
    TLocateOptions options;
    if (PartialKey) options.Include(loPartialKey);
    found = ds->Locate(FListField->FieldName(), Str, options);
    // The exact case has priority; the second pass adds to the options, so a partial search stays
    // partial.
    if (!found && CaseInsensitiveTextSearch()) {
      options.Include(loCaseInsensitive);
      found = ds->Locate(FListField->FieldName(), Str, options);
    }
    // Both searches ended without an exception, so the clean-up above must not run.
    failed.Release();
  }
  if (!found) {
    // A free text no longer stands for a record; a box that keeps to its list holds on to its key.
    if (FStyle == csDropDownEh) SetKeyValue(Null());
    return false;
  }
  {
    // Setting key and text may each report a change. They are held back and given out as one
    // Change below, when text and selection are complete.
    auto held = FText->HoldChanges();
    SetKeyValue(CurrentListKey());
    const String text = FListField->DisplayText();
    if (GetText() != text) {
      auto setting = FText->SettingText();
      SetEditTextDirect(text);
    }
    // The completed tail selected, the caret after the typed part.
    SetSelStart(int(text.size()));
    // A negative length selects leftwards from the end: "Sm" completed to "Smith" gives 2 - 5 =
    // -3, so "ith" is selected and the next character replaces it.
    SetSelLength(int(Str.size()) - int(text.size()));
  }
  if (FText->TakeHeldChange()) Change();
  return true;
}

// Searches by the text before the selection plus Str. Str is a typed character, a pasted text,
// "\b" for Backspace, or empty when the character is in the text already.
void TCustomDBLookupComboboxEh::ProcessSearchStr(const String& Str) {
  if (!SearchableField(FListField) || !CanModify(true)) return;
  TDataSet* filtered = nullptr;
  if (FListBox->Visible() && FDropDownBox->ListSourceAutoFilter() && FDropDownBox->ListSource())
    filtered = FDropDownBox->ListSource()->DataSet();
  std::optional<TControlsDisabled<TDataSet>> quiet;
  if (filtered) {
    // The filter is lifted so that the search sees the whole list and not just the last matches;
    // with the controls disabled, the full list does not flash up in between.
    quiet.emplace(filtered);
    RefilterDropDownBoxListSource(String());
  }
  const String text = GetText();
  String searchText;
  bool found = true;
  if (Str == QLatin1String("\b")) {
    // Backspace selects one more character to the left and searches nothing.
    const int n = int(text.size());
    const int sel = std::abs(SelLength());
    // In "Smith" with 3 characters selected the length becomes 4 and "S" remains as search text.
    // With all 5 selected it starts again at 1, and an empty text gives 0.
    const int len = std::min(n, sel == n ? 1 : sel + 1);
    SetSelStart(n);
    SetSelLength(-len);
    searchText = text.left(n - len);
  } else {
    searchText = text.left(SelStart()) + Str;
    found = LocateStr(searchText, true);
  }
  // After a miss the filter follows the text before the selection. In a box that keeps to its list
  // this leaves out the refused character, so the list stays useful.
  if (filtered) RefilterDropDownBoxListSource(found ? searchText : GetText().left(SelStart()));
}

// Matches without completing. On success the part after the caret is selected, as after a
// completion; on a miss the selection is not touched here.
void TCustomDBLookupComboboxEh::MatchWholeText(int Caret) {
  if (LocateStr(GetText(), false)) {
    SetSelStart(int(GetText().size()));
    SetSelLength(Caret - int(GetText().size()));
  }
}

// Free typing (csDropDownEh): the character goes into the text as the edit
// window types it, then the text is matched.
void TCustomDBLookupComboboxEh::TypeFreeText(QChar Key) {
  // False means that the text did not take the character, so there is nothing new to match.
  if (!TEditPlumbingEh::TypeCharIntoText(this, Key)) return;
  const int caret = SelStart();
  const bool atEnd = caret == GetText().size() && SelLength() == 0;
  auto matching = FText->Matching();
  // Completion is for typing at the end. After Backspace it would bring back what was just
  // deleted, and within the text it would replace the part behind the caret.
  if (!atEnd || Key == QChar(8)) {
    if (FListBox->Visible() && FDropDownBox->ListSourceAutoFilter()) RefilterDropDownBoxListSource(GetText());
    MatchWholeText(caret);
  } else {
    // The character is already in the text, so nothing is added to the search string.
    ProcessSearchStr(String());
  }
}

// ---- stepping ---------------------------------------------------------------------------

void TCustomDBLookupComboboxEh::SelectNextValue(bool IsPrior) {
  TInrenalListDataChangingLock lock(this);
  if (!CanModify(true) || !ListLinkSource()) return;
  TDataSet* ds = ListDataSet();
  if (!ds || ds->IsEmpty()) return;
  // The step counts from the box's key, not from wherever the list's cursor stands. A key that is
  // not in the list leads to the first record in both directions.
  if (LocateKey()) {
    if (IsPrior)
      ds->Prior();
    else
      ds->Next();
  } else {
    ds->First();
  }
  SetKeyValue(CurrentListKey());
  if (IsFocused()) SelectAll();
}

bool TCustomDBLookupComboboxEh::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  // An open list gets the wheel as an arrow key; KeyDown takes its key by reference, hence the
  // variable.
  Word down = VK_DOWN;
  if (FListBox->KeyDown(down, TShiftState())) return true;
  if (TCustomDBEditEh::DoMouseWheelDown(Shift, MousePos)) return true;
  // Edit comes last in the chain, so the data set enters edit mode only when a step will follow.
  if (FKeyTextIndependent || !Shift.Empty() || ReadOnly() || !DataLink()->Edit()) return false;
  SelectNextValue(false);
  return true;
}

// Offers the wheel in the same order as DoMouseWheelDown: open list, base class, then a step back.
bool TCustomDBLookupComboboxEh::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  Word up = VK_UP;
  if (FListBox->KeyDown(up, TShiftState())) return true;
  if (TCustomDBEditEh::DoMouseWheelUp(Shift, MousePos)) return true;
  if (FKeyTextIndependent || !Shift.Empty() || ReadOnly() || !DataLink()->Edit()) return false;
  SelectNextValue(true);
  return true;
}

// ---- keys -------------------------------------------------------------------------------

bool TCustomDBLookupComboboxEh::DeleteKeyClears() {
  // An empty or wholly selected text may be cleared even when a master field is required, provided
  // there are master fields. With 3 of 5 characters selected, one required field is enough to
  // refuse.
  const int n = int(GetText().size());
  const bool whole = n == 0 || std::abs(SelLength()) == n;
  bool required = false;
  for (TField* f : FMasterFields) required = required || f->Required();
  return (whole && !FMasterFields.empty()) || !required;
}

// The order matters: Enter, then the open list, then the base class, and only what these leave
// over reaches the special row, the arrows and Delete. Key set to 0 marks it as used up.
void TCustomDBLookupComboboxEh::KeyDown(Word& Key, TShiftState Shift) {
  // Enter with the list closed keeps the box's choice (a free text matched
  // against the list first) and moves on to the next field (with the list
  // open, KeyPress takes the list's choice first).
  if (Key == VK_RETURN && !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt) && !FListBox->Visible() && EnterMovesOn() &&
      !FKeyTextIndependent) {
    if (FStyle == csDropDownEh && CanModify(false)) {
      auto matching = FText->Matching();
      LocateStr(GetText(), false);
    }
    Key = 0;
    SelectNextByEnter();
    return;
  }
  if (!Shift.Contains(ssAlt)) {
    // Home and End go to the list only with Ctrl, since alone they move the caret in the text.
    // With the list closed FListBox returns false and the key goes on below.
    const bool listKey = Key == VK_CONTROL || Key == VK_PRIOR || Key == VK_NEXT || Key == VK_UP || Key == VK_DOWN ||
                         ((Key == VK_HOME || Key == VK_END) && Shift.Contains(ssCtrl));
    if (listKey && FListBox->KeyDown(Key, Shift)) {
      Key = 0;
      return;
    }
  }
  TCustomDBEditEh::KeyDown(Key, Shift);
  // The base class or a handler it calls may have used up the key.
  if (Key == 0 || FKeyTextIndependent) return;
  TSpecRowEh* spec = FDropDownBox->SpecRow();
  // The special row's shortcut is consumed even when the box cannot be modified.
  if (FListActive && spec->Visible() && ShortCut(Key, Shift) == spec->ShortCut()) {
    if (CanModify(true)) {
      SetKeyValue(spec->Value());
      SetDisplayText(SpecRowText());
      SelectAll();
    }
    Key = 0;
    return;
  }
  if ((Key == VK_UP || Key == VK_DOWN) && !FListBox->Visible() && FListActive && Shift.Empty()) {
    // If modifying is refused, the arrow key stays unconsumed.
    if (CanModify(true)) {
      SelectNextValue(Key == VK_UP);
      Key = 0;
    }
    return;
  }
  if (Key != VK_DELETE || !Shift.Empty()) return;
  // Delete is known by its key; a typed full stop is a character like any.
  if (FStyle == csDropDownListEh) {
    // A box that keeps to its list has no partly deleted text: Delete clears key and text together
    // or does nothing.
    if (CanModify(true) && DeleteKeyClears()) {
      SetKeyValue(Null());
      SetDisplayText(String());
      if (FListBox->Visible() && FDropDownBox->ListSourceAutoFilter()) RefilterDropDownBoxListSource(String());
    }
  } else if (CanModify(true)) {
    const int n = int(GetText().size());
    // With no selection the character right of the caret is selected and deleted; at the end of
    // the text there is none.
    if (SelLength() == 0) {
      if (SelStart() >= n) {
        Key = 0;
        return;
      }
      SetSelLength(1);
    }
    SetSelText(String());
    auto matching = FText->Matching();
    // Deleting the x in "Smixth" gives "Smith" with the caret at 3; if that is in the list, its
    // key is taken and "th" is selected.
    MatchWholeText(SelStart());
  }
  Key = 0;
}

// Receives the character after KeyDown has seen the key. A box that keeps to its list searches
// instead of typing; a free one types first and then matches.
void TCustomDBLookupComboboxEh::KeyPress(QChar& Key) {
  // Enter takes the choice of the list and moves on, as with the list closed.
  if (KeyClosesPopup(Key, FListBox->Visible(), EnterMovesOn() && !FKeyTextIndependent)) return;
  const char16_t c = Key.unicode();
  if (FKeyTextIndependent) {
    TCustomDBEditEh::KeyPress(Key);
    return;
  }
  // DEL (the Delete key's character on X11) is no text: KeyDown took the key.
  const bool typed = TEditPlumbingEh::IsTextChar(Key);
  // The list opens before the search, because ProcessSearchStr filters only a visible one.
  if (typed && FDropDownBox->AutoDrop() && !FListBox->Visible() && FListActive) DropDown();
  if (FStyle == csDropDownListEh) {
    if (typed || c == 8) {
      ProcessSearchStr(c == 8 ? QStringLiteral("\b") : String(Key));
      // The character is used up: the text changes only through a record that was found.
      Key = QChar();
      return;
    }
    TCustomDBEditEh::KeyPress(Key);
    return;
  }
  TCustomDBEditEh::KeyPress(Key);
  // The base class may refuse the character by clearing it.
  if (Key.isNull()) return;
  const TShiftState shift = KeyboardStateToShiftState();
  if ((TEditPlumbingEh::IsTextChar(Key) || Key == QChar(8)) && !shift.Contains(ssCtrl) && !shift.Contains(ssAlt)) {
    TypeFreeText(Key);
    // TypeFreeText has put the character into the text; left in Key, it would be typed twice.
    Key = QChar();
  }
}

void TCustomDBLookupComboboxEh::KeyUp(Word& Key, TShiftState Shift) {
  // Releasing Ctrl ends the grid's sort marking.
  if (Key == VK_CONTROL) FListBox->KeyUp(Key, Shift);
  TCustomDBEditEh::KeyUp(Key, Shift);
}

// Claims Enter and Escape while the list is open, so that they reach the box and not the form's
// default or cancel button.
void TCustomDBLookupComboboxEh::CMWantSpecialKey(TMessage& Message) {
  const Word key = Message.CharCode();
  if (FListBox->Visible() && (key == VK_RETURN || key == VK_ESCAPE)) {
    Message.Result = 1;
    return;
  }
  if (key == VK_RETURN && EnterMovesOn() && !FKeyTextIndependent) {
    Message.Result = 1;
    return;
  }
  TCustomDBEditEh::CMWantSpecialKey(Message);
}

// Paste and cut bypass KeyPress, so they are caught here and the resulting text is matched against
// the list.
void TCustomDBLookupComboboxEh::WndProc(TMessage& Message) {
  if (!FKeyTextIndependent) {
    switch (Message.Msg) {
      case WM_PASTE:
        if (ReadOnly()) return;
        if (FStyle == csDropDownListEh) {
          // The clipboard text is searched; the edit pastes nothing.
          if (!CanModify(true)) return;
          const String text = QApplication::clipboard()->text();
          if (!text.isEmpty()) ProcessSearchStr(text);
          return;
        }
        // The data set must be in edit mode before the window changes the text; the match follows,
        // as it needs the pasted result.
        DataLink()->Edit();
        TCustomDBEditEh::WndProc(Message);
        {
          auto matching = FText->Matching();
          LocateStr(GetText(), false);
        }
        return;
      case WM_CUT:
        DataLink()->Edit();
        TCustomDBEditEh::WndProc(Message);
        if (FStyle == csDropDownEh) {
          auto matching = FText->Matching();
          LocateStr(GetText(), false);
        }
        return;
      default: break;
    }
  }
  TCustomDBEditEh::WndProc(Message);
}

// ---- focus and outside activity ---------------------------------------------------------

void TCustomDBLookupComboboxEh::WMKillFocus(TMessage& Message) {
  // Leaving the box discards the list's choice, and the list is closed before the base class
  // handles the loss of focus.
  if (FListBox->Visible()) CloseUp(false);
  TCustomDBEditEh::WMKillFocus(Message);
}

void TCustomDBLookupComboboxEh::CMCancelMode(TMessage& Message) {
  auto* sender = reinterpret_cast<TControl*>(Message.LParam);
  // Activity in the box, its child controls or the grid keeps the list open; anywhere else it
  // closes without a choice.
  if (FListBox->Visible() && sender && sender != this && !ContainsControl(sender) && !FListBox->Holds(sender))
    CloseUp(false);
  TCustomDBEditEh::CMCancelMode(Message);
}

// ---- mouse ------------------------------------------------------------------------------

void TCustomDBLookupComboboxEh::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // A press on a box that keeps to its list drops the list down.
  if (FStyle == csDropDownListEh && !FKeyTextIndependent && ButtonEnabled() && !FListBox->Visible() &&
      PressDropsDown(Button, Shift, X, Y))
    DropDown();
  TCustomDBEditEh::MouseDown(Button, Shift, X, Y);
}

void TCustomDBLookupComboboxEh::Click() {
  // A click on the open box closes its list, unless NoClickCloseUp is set; that flag is used up by
  // a single click.
  if (FStyle == csDropDownListEh && FListBox->Visible() && !NoClickCloseUp()) CloseUp(false);
  SetNoClickCloseUp(false);
  TCustomDBEditEh::Click();
}

void TCustomDBLookupComboboxEh::MouseMove(TShiftState Shift, int X, int Y) {
  // Dragging from the box into the list passes the mouse to the grid; until the pointer is over
  // its data rows the base class goes on handling the move.
  if (FListBox->Visible() && MouseCapture() && TraceMouseMoveForPopupListbox(this, X, Y)) return;
  TCustomDBEditEh::MouseMove(Shift, X, Y);
}

void TCustomDBLookupComboboxEh::EditButtonMouseMove(TObject* Sender, TShiftState Shift, int X, int Y) {
  auto* c = dynamic_cast<TEditButtonControlEh*>(Sender);
  // The coordinates are relative to the button, so the button is passed on as the sender and not
  // the box.
  if (c && c->Tag() == 0 && c->MouseCapture()) TraceMouseMoveForPopupListbox(c, X, Y);
}

bool TCustomDBLookupComboboxEh::TraceMouseMoveForPopupListbox(TObject* Sender, int X, int Y) {
  return FListBox->TakePress(dynamic_cast<TControl*>(Sender), X, Y);
}

// ---- the text part ------------------------------------------------------------------------

TValueRestorer<bool> TDBLookupComboboxTextEh::HoldChanges() {
  // Each hold starts without a noted change. The returned object ends the hold when it goes out of
  // scope, so the caller must keep it.
  FChangedWhileHeld = false;
  return TValueRestorer<bool>(FChangeHeld, true);
}

// True tells the caller to suppress its change report; that it happened is remembered for
// TakeHeldChange.
bool TDBLookupComboboxTextEh::HoldBack() {
  if (FChangeHeld) FChangedWhileHeld = true;
  return FChangeHeld;
}

// Reads and clears in one step, so a held change is reported only once.
bool TDBLookupComboboxTextEh::TakeHeldChange() { return std::exchange(FChangedWhileHeld, false); }

// ---- the edit window's mouse --------------------------------------------------------------

void TCustomDBLookupComboboxEh::NativeCreated() {
  // The base class goes first, as the filter is installed on the window that exists afterwards.
  TCustomDBEditEh::NativeCreated();
  // The filter goes with the window.
  if (QWidget* w = NativeWidget())
    w->installEventFilter(new TLookupComboMouseFilterEh(
        w, this, [this](QObject* Watched, QEvent* E) { return ListStyleMouse(Watched, E); }));
  UpdateCursor();
}

void TCustomDBLookupComboboxEh::UpdateCursor() {
  if (QWidget* w = NativeWidget())
    w->setCursor(FStyle == csDropDownListEh && !FKeyTextIndependent ? Qt::ArrowCursor : Qt::IBeamCursor);
}

// Turns the edit window's mouse events into messages for the box, so that a box that keeps to its
// list behaves like a button and not like a text field. True keeps the event from the edit window.
bool TCustomDBLookupComboboxEh::ListStyleMouse(QObject* Watched, QEvent* E) {
  if (FStyle != csDropDownListEh || FKeyTextIndependent || Watched != NativeWidget()) return false;
  auto* me = static_cast<QMouseEvent*>(E);
  switch (E->type()) {
    case QEvent::MouseMove:
      // No text is selected by dragging.
      return me->buttons() != Qt::NoButton;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: break;
    default: return false;
  }
  // A double click counts as a press as well, but gets its own message.
  const bool press = E->type() != QEvent::MouseButtonRelease;
  const bool dbl = E->type() == QEvent::MouseButtonDblClick;
  UINT msg = 0;
  if (me->button() == Qt::LeftButton)
    msg = dbl ? WM_LBUTTONDBLCLK : press ? WM_LBUTTONDOWN : WM_LBUTTONUP;
  else if (me->button() == Qt::RightButton)
    msg = dbl ? WM_RBUTTONDBLCLK : press ? WM_RBUTTONDOWN : WM_RBUTTONUP;
  // Other mouse buttons are swallowed without a message.
  if (!msg) return true;
  const QPoint global = me->globalPosition().toPoint();
  // The event's position belongs to the edit window; by way of the screen it becomes one in the
  // box's own widget.
  const QPoint p = Widget() ? Widget()->mapFromGlobal(global) : QPoint();
  Word keys = 0;
  if (me->buttons() & Qt::LeftButton) keys |= MK_LBUTTON;
  if (me->buttons() & Qt::RightButton) keys |= MK_RBUTTON;
  if (me->modifiers() & Qt::ShiftModifier) keys |= MK_SHIFT;
  if (me->modifiers() & Qt::ControlModifier) keys |= MK_CONTROL;
  // Handlers run by WndProc may destroy the window, so its survival is checked before the context
  // menu is asked for.
  QPointer<QObject> alive(Watched);
  TMessage m(msg, keys, MAKELPARAM(p.x(), p.y()));
  WndProc(m);
  if (alive && msg == WM_RBUTTONUP) {
    // WM_CONTEXTMENU carries screen coordinates, unlike the button messages above.
    TMessage cm(WM_CONTEXTMENU, WPARAM(Widget()), MAKELPARAM(global.x(), global.y()));
    WndProc(cm);
  }
  return true;
}
