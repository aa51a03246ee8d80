// The standard edit actions on the focused edit or memo.
#include "platform/ui/std/StdActns.h"

#include "platform/ui/Messages.h"
#include "platform/ui/std/Edit.h"
#include "platform/ui/std/Memo.h"

#include <QApplication>
#include <QClipboard>

#include <cstdlib>

namespace {

// What the actions ask of their target, one-line edit or memo alike.
struct TEditTarget {
  TWinControl* Control = nullptr;
  int SelLength = 0;
  int TextLength = 0;
  bool ReadOnly = false;
  bool Hidden = false;  // a password's characters never leave the edit
  bool Clears = true;   // answers WM_CLEAR
};

// Takes a snapshot of the target's state, so the rules below need not know which kind of control
// they judge. Any other object, null included, gives false and leaves T as it was.
bool TargetOf(TObject* Target, TEditTarget& T) {
  if (auto* e = dynamic_cast<TCustomEdit*>(Target)) {
    // The rules test SelLength > 0, so abs makes a negative length count as a selection too.
    // Clears keeps its default of true here, while the memo case sets it to false.
    T = {e, std::abs(e->SelLength()), int(e->Text().size()), e->ReadOnly(), !e->PasswordChar().isNull()};
    return true;
  }
  if (auto* m = dynamic_cast<TCustomMemo*>(Target)) {
    T = {m, std::abs(m->SelLength()), int(m->Text().size()), m->ReadOnly(), false, false};
    return true;
  }
  return false;
}

// Rule is a plain function pointer, so the lambdas passed in cannot capture anything. It runs only
// for a recognised target; otherwise the action is disabled.
void SetEnabledFor(TObject* Target, TEditAction* Action, bool (*Rule)(const TEditTarget&)) {
  TEditTarget t;
  Action->SetEnabled(TargetOf(Target, t) && Rule(t));
}

bool ClipboardHasText() {
  const QClipboard* c = QApplication::clipboard();
  return c && !c->text().isEmpty();
}

}  // namespace

bool TEditAction::HandlesTarget(TObject* Target) {
  TEditTarget t;
  // TargetOf must come first: it sets Control, which is null until then.
  return TargetOf(Target, t) && t.Control->Focused();
}

bool TEditAction::Update() {
  const bool handled = TAction::Update();
  // When the update was handled, the enabled state is left as it stands.
  if (!handled) SetEnabled(false);
  return handled;
}

void TEditCut::ExecuteTarget(TObject* Target) {
  if (auto* c = dynamic_cast<TWinControl*>(Target)) c->Perform(WM_CUT);
}
void TEditCut::UpdateTarget(TObject* Target) {
  SetEnabledFor(Target, this, [](const TEditTarget& t) { return t.SelLength > 0 && !t.ReadOnly && !t.Hidden; });
}

void TEditCopy::ExecuteTarget(TObject* Target) {
  if (auto* c = dynamic_cast<TWinControl*>(Target)) c->Perform(WM_COPY);
}
void TEditCopy::UpdateTarget(TObject* Target) {
  SetEnabledFor(Target, this, [](const TEditTarget& t) { return t.SelLength > 0 && !t.Hidden; });
}

void TEditPaste::ExecuteTarget(TObject* Target) {
  if (auto* c = dynamic_cast<TWinControl*>(Target)) c->Perform(WM_PASTE);
}
void TEditPaste::UpdateTarget(TObject* Target) {
  // The read-only test comes first, so the clipboard's text is fetched only for a target that can
  // take it.
  SetEnabledFor(Target, this, [](const TEditTarget& t) { return !t.ReadOnly && ClipboardHasText(); });
}

void TEditSelectAll::ExecuteTarget(TObject* Target) {
  // Edit and memo are cast separately, since SelectAll is called on each class directly rather
  // than sent as a message.
  if (auto* e = dynamic_cast<TCustomEdit*>(Target))
    e->SelectAll();
  else if (auto* m = dynamic_cast<TCustomMemo*>(Target))
    m->SelectAll();
}
void TEditSelectAll::UpdateTarget(TObject* Target) {
  SetEnabledFor(Target, this, [](const TEditTarget& t) { return t.TextLength > 0; });
}

void TEditDelete::ExecuteTarget(TObject* Target) {
  if (auto* c = dynamic_cast<TWinControl*>(Target)) c->Perform(WM_CLEAR);
}
void TEditDelete::UpdateTarget(TObject* Target) {
  // Hidden is not tested, because deleting puts nothing on the clipboard: a password can be
  // deleted but not cut. For a memo Clears is false, so the action stays disabled even with a
  // selection.
  SetEnabledFor(Target, this, [](const TEditTarget& t) { return t.SelLength > 0 && !t.ReadOnly && t.Clears; });
}

RTL_CLASS_IMPL(TEditAction)
RTL_CLASS_IMPL(TEditCut)
RTL_CLASS_IMPL(TEditCopy)
RTL_CLASS_IMPL(TEditPaste)
RTL_CLASS_IMPL(TEditSelectAll)
RTL_CLASS_IMPL(TEditDelete)
