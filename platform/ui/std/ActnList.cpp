/*
 * Runs commands through a chain of handlers and keeps their state fresh between input events.
 * Registering a client puts the action in a shared list of raw pointers and installs an
 * application-wide event filter; input events then schedule one deferred pass that calls Update on
 * the listed actions. Execute and Update try the action list's handler, the action's own and the
 * active form in turn, stopping at the first that takes the call. Property changes travel the
 * other way, from Change to the registered callbacks. An action and its list point at each other,
 * so both destructors undo that link.
 */
#include "platform/ui/std/ActnList.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {

// The actions alive that have clients, updated when the application goes
// idle after input.
std::vector<TBasicAction*>& ClientActions() {
  static std::vector<TBasicAction*> actions;
  return actions;
}

class TActionIdle : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* E) override {
    switch (E->type()) {
      case QEvent::MouseButtonRelease:
      case QEvent::KeyRelease:
      case QEvent::FocusIn:
      case QEvent::WindowActivate: Schedule(); break;
      default: break;
    }
    return false;
  }
  void Schedule() {
    // A burst of events, such as a key release followed by a focus change, shares one queued pass.
    if (FPending) return;
    FPending = true;
    QTimer::singleShot(0, this, [this] {
      // Cleared before the updates run, so an event that arrives during them can queue another
      // pass.
      FPending = false;
      // Iterates over a copy, because an update handler may register or unregister clients and so
      // change the shared list.
      const std::vector<TBasicAction*> actions = ClientActions();
      for (TBasicAction* a : actions) {
        // An action freed by an earlier one's update is gone from the list.
        const auto& now = ClientActions();
        if (std::find(now.begin(), now.end(), a) == now.end()) continue;
        TApplication::ReportExceptions(a, [a] { a->Update(); });
      }
    });
  }

 private:
  bool FPending = false;
};

QPointer<TActionIdle> gActionIdle;

// Does nothing until a QApplication exists; each later registration tries again. The filter is a
// child of the application and dies with it, which resets the QPointer and lets a new application
// get its own filter.
void WatchIdle() {
  if (gActionIdle || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  gActionIdle = new TActionIdle();
  gActionIdle->setParent(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(gActionIdle);
}

void Forget(TBasicAction* A) {
  auto& v = ClientActions();
  v.erase(std::remove(v.begin(), v.end(), A), v.end());
}

}  // namespace

// ---- TBasicAction -----------------------------------------------------------

TBasicAction::TBasicAction(TComponent* AOwner) : TComponent(AOwner) {}

TBasicAction::~TBasicAction() { Forget(this); }

bool TBasicAction::Execute() {
  if (!OnExecute) return false;
  OnExecute(this);
  return true;
}

bool TBasicAction::Update() {
  if (!OnUpdate) return false;
  OnUpdate(this);
  return true;
}

void TBasicAction::RegisterChanges(TObject* Client, std::function<void()> OnChange) {
  // Drops an earlier registration first, so a client has one callback per action and the latest
  // one wins.
  UnRegisterChanges(Client);
  FClients.push_back({Client, std::move(OnChange)});
  auto& v = ClientActions();
  if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
  WatchIdle();
}

// The old action is detached while Field still points to it. OnChange is only stored here, not
// called, so a caller that wants the new action's properties at once must copy them when this
// returns true.
bool TBasicAction::Link(TComponent* Client, TBasicAction*& Field, TBasicAction* Value,
                        std::function<void()> OnChange) {
  if (Value == Field) return false;
  if (Field) {
    Field->UnRegisterChanges(Client);
    Field->RemoveFreeNotification(Client);
  }
  Field = Value;
  if (Field) {
    Field->FreeNotification(Client);
    Field->RegisterChanges(Client, std::move(OnChange));
  }
  return true;
}

void TBasicAction::UnRegisterChanges(TObject* Client) {
  FClients.erase(std::remove_if(FClients.begin(), FClients.end(), [&](const TClient& c) { return c.Client == Client; }),
                 FClients.end());
  // Without clients the action leaves the idle pass, though it can still be executed or updated
  // directly.
  if (FClients.empty()) Forget(this);
}

bool TBasicAction::ExecuteInActiveForm() {
  TCustomForm* form = Screen ? Screen->ActiveForm() : nullptr;
  if (!form) return false;
  if (TWinControl* c = form->ActiveControl(); c && c->ExecuteAction(this)) return true;
  return form->ExecuteAction(this);
}

bool TBasicAction::UpdateInActiveForm() {
  TCustomForm* form = Screen ? Screen->ActiveForm() : nullptr;
  if (!form) return false;
  if (TWinControl* c = form->ActiveControl(); c && c->UpdateAction(this)) return true;
  return form->UpdateAction(this);
}

void TBasicAction::Change() {
  const std::vector<TClient> clients = FClients;  // a client may unregister meanwhile
  for (const TClient& c : clients)
    if (c.OnChange) c.OnChange();
}

// ---- TContainedAction -------------------------------------------------------

TContainedAction::~TContainedAction() { SetActionList(nullptr); }

void TContainedAction::SetActionList(TActionList* Value) {
  if (Value == FActionList) return;
  if (FActionList) {
    auto& v = FActionList->FActions;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  FActionList = Value;
  // A joining action goes to the end, so its Index is the highest in the new list.
  if (FActionList) FActionList->FActions.push_back(this);
}

int TContainedAction::Index() const {
  if (!FActionList) return -1;
  const auto& v = FActionList->FActions;
  auto it = std::find(v.begin(), v.end(), this);
  return it == v.end() ? -1 : int(it - v.begin());
}

bool TContainedAction::Execute() {
  if (FActionList && FActionList->OnExecute) {
    bool handled = false;
    FActionList->OnExecute(this, handled);
    if (handled) return true;
  }
  return TBasicAction::Execute() || ExecuteInActiveForm();
}

bool TContainedAction::Update() {
  if (FActionList && FActionList->OnUpdate) {
    bool handled = false;
    FActionList->OnUpdate(this, handled);
    if (handled) return true;
  }
  return TBasicAction::Update() || UpdateInActiveForm();
}

// ---- TCustomAction ----------------------------------------------------------

void TCustomAction::SetChecked(bool Value) {
  if (Value == FChecked) return;
  // Set before the group is walked. With A and B in group 1 and B checked, A.SetChecked(true)
  // calls B.SetChecked(false), which skips the walk because its Value is false; B's clients hear
  // of the change before A's. Group 0 means no group.
  FChecked = Value;
  // Checking one action of a group unchecks the others of its list.
  if (Value && FGroupIndex > 0 && ActionList())
    for (int i = 0; i < ActionList()->ActionCount(); ++i)
      if (auto* a = dynamic_cast<TCustomAction*>(ActionList()->Actions(i)))
        if (a != this && a->FGroupIndex == FGroupIndex) a->SetChecked(false);
  Change();
}

bool TCustomAction::Execute() {
  // The result is ignored; the call matters because a handler may change FEnabled, which is tested
  // next.
  Update();
  if (!FEnabled) return false;
  // Toggled before the handlers run, so OnExecute sees the new state. The toggle stays even when
  // no handler takes the action.
  if (FAutoCheck) SetChecked(!FChecked);
  return TContainedAction::Execute();
}

// ---- TActionList ------------------------------------------------------------

TActionList::~TActionList() {
  // SetActionList erases from FActions, hence the copy. Clearing the back pointers keeps actions
  // that outlive the list from reaching into it.
  const std::vector<TContainedAction*> actions = FActions;
  for (TContainedAction* a : actions) a->SetActionList(nullptr);
}

void TActionList::UpdateActions() {
  const std::vector<TContainedAction*> actions = FActions;
  for (TContainedAction* a : actions) a->Update();
}

bool TActionList::IsShortCut(TShortCut ShortCut) {
  // Zero is the default ShortCut, so it would otherwise match the first action that has none.
  if (ShortCut == 0) return false;
  for (TContainedAction* a : FActions) {
    auto* ca = dynamic_cast<TCustomAction*>(a);
    if (!ca || ca->ShortCut() != ShortCut) continue;
    ca->Update();
    // The first match decides: if it is disabled, a later action with the same shortcut is not
    // tried.
    if (!ca->Enabled()) return false;
    ca->Execute();
    return true;
  }
  return false;
}

RTL_CLASS_IMPL(TBasicAction)
RTL_CLASS_IMPL(TContainedAction)
RTL_CLASS_IMPL(TCustomAction)
RTL_CLASS_IMPL(TAction)
RTL_CLASS_IMPL(TActionList)
