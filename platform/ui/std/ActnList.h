#pragma once
// Actions: one command (caption, hint, shortcut, enabled and checked state,
// picture) shared by the menu items and buttons that show it.
//
// A client (menu item, tool button) linked to an action takes the action's
// properties and follows their changes; clicking the client executes the
// action. Execute fires the action list's OnExecute first (which may handle
// it), then the action's own OnExecute; an action that none of them handles
// goes to the focused control of the active window and then to that window
// (their ExecuteAction), which run it when they are its target (the standard
// edit actions work on the focused edit or grid this way). Update does the
// same with OnUpdate and UpdateAction, which is where enabled states are
// computed. While the application runs, the actions that have clients are
// updated after each mouse click, key and change of focus, as when the
// application goes idle.

#include "platform/rtl/Classes.h"
#include "platform/rtl/ShortCut.h"
#include "platform/ui/ImageList.h"

#include <functional>
#include <vector>

class TActionList;

class TBasicAction : public TComponent {
  RTL_CLASS(TBasicAction, TComponent)
 public:
  explicit TBasicAction(TComponent* AOwner);
  ~TBasicAction() override;

  // True when some handler executed the action.
  virtual bool Execute();
  // True when some handler updated the action.
  virtual bool Update();

  // Whether the action works on Target (a control the active window has
  // focused); ExecuteTarget runs it there, UpdateTarget sets its state from
  // there. None by default.
  virtual bool HandlesTarget(TObject* Target) { return false; }
  virtual void ExecuteTarget(TObject* Target) {}
  virtual void UpdateTarget(TObject* Target) {}

  // Clients are told of every change (the link's OnChange).
  void RegisterChanges(TObject* Client, std::function<void()> OnChange);
  void UnRegisterChanges(TObject* Client);
  // A client's Action property: Field (the client's action) becomes Value,
  // the client unregistered from the old action and registered with the
  // new one for its changes and its freeing. False when Value was the
  // action already.
  static bool Link(TComponent* Client, TBasicAction*& Field, TBasicAction* Value, std::function<void()> OnChange);

  RTL_EVENT(TNotifyEvent, OnExecute)
  RTL_EVENT(TNotifyEvent, OnUpdate)

 protected:
  // Tells the clients that something they show changed.
  void Change();
  // Offers the action to the focused control of the active window, then to
  // the window; true when one of them took it.
  bool ExecuteInActiveForm();
  bool UpdateInActiveForm();

 private:
  struct TClient {
    TObject* Client;
    std::function<void()> OnChange;
  };
  std::vector<TClient> FClients;
};

class TContainedAction : public TBasicAction {
  RTL_CLASS(TContainedAction, TBasicAction)
 public:
  explicit TContainedAction(TComponent* AOwner) : TBasicAction(AOwner) {}
  ~TContainedAction() override;
  TActionList* ActionList() const { return FActionList; }
  void SetActionList(TActionList* Value);
  RTL_PROPERTY(String, Category, String(), )
  int Index() const;

  bool Execute() override;
  bool Update() override;

 private:
  TActionList* FActionList = nullptr;
};

class TCustomAction : public TContainedAction {
  RTL_CLASS(TCustomAction, TContainedAction)
 public:
  explicit TCustomAction(TComponent* AOwner) : TContainedAction(AOwner) {}

  RTL_PROPERTY(bool, AutoCheck, false, )
  RTL_PROPERTY(String, Caption, String(), Change())
  // Checking an action of a group (GroupIndex > 0) unchecks the others of
  // its list.
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  RTL_PUBLISH(Checked, .Default(false))
  RTL_PROPERTY(bool, Enabled, true, Change())
  RTL_PROPERTY(int, GroupIndex, 0, )
  RTL_PROPERTY(String, Hint, String(), Change())
  RTL_PROPERTY(int, ImageIndex, -1, Change())
  RTL_PROPERTY(TShortCut, ShortCut, 0, Change())
  RTL_PROPERTY(bool, Visible, true, Change())

  // Updates first; a disabled action does nothing.
  bool Execute() override;

 private:
  bool FChecked = false;
};

class TAction : public TCustomAction {
  RTL_CLASS(TAction, TCustomAction)
 public:
  explicit TAction(TComponent* AOwner) : TCustomAction(AOwner) {}
};

using TActionEvent = std::function<void(TBasicAction* Action, bool& Handled)>;

class TActionList : public TComponent {
  RTL_CLASS(TActionList, TComponent)
 public:
  explicit TActionList(TComponent* AOwner) : TComponent(AOwner) {}
  ~TActionList() override;

  int ActionCount() const { return int(FActions.size()); }
  TContainedAction* Actions(int Index) const { return FActions.at(size_t(Index)); }
  RTL_PROPERTY(TCustomImageList*, Images, nullptr, )
  // Runs every action's Update (as the application does when idle).
  void UpdateActions();
  // Executes the enabled action with that shortcut; false when none.
  bool IsShortCut(TShortCut ShortCut);

  RTL_EVENT(TActionEvent, OnExecute)
  RTL_EVENT(TActionEvent, OnUpdate)

 private:
  friend class TContainedAction;
  std::vector<TContainedAction*> FActions;
};
