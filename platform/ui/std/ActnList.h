#pragma once
// Actions: one command (caption, hint, shortcut, enabled and checked state,
// picture) shared by the menu items and buttons that show it.
//
// A client (menu item, tool button) linked to an action takes the action's
// properties and follows their changes; clicking the client executes the
// action. Execute fires the action list's OnExecute first (which may handle
// it), then the action's own OnExecute. Update does the same with OnUpdate,
// which is where enabled states are computed.

#include "platform/rtl/Classes.h"
#include "platform/rtl/ShortCut.h"

#include <functional>
#include <vector>

class TActionList;
class TCustomImageList;

class TBasicAction : public TComponent {
  RTL_CLASS(TBasicAction, TComponent)
 public:
  explicit TBasicAction(TComponent* AOwner);
  ~TBasicAction() override;

  // True when some handler executed the action.
  virtual bool Execute();
  // True when some handler updated the action.
  virtual bool Update();

  // Clients are told of every change (the link's OnChange).
  void RegisterChanges(TObject* Client, std::function<void()> OnChange);
  void UnRegisterChanges(TObject* Client);

  TNotifyEvent OnExecute;
  TNotifyEvent OnUpdate;

 protected:
  void Change();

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
  const String& Category() const { return FCategory; }
  void SetCategory(const String& Value) { FCategory = Value; }
  int Index() const;

  bool Execute() override;
  bool Update() override;

 private:
  TActionList* FActionList = nullptr;
  String FCategory;
};

class TCustomAction : public TContainedAction {
  RTL_CLASS(TCustomAction, TContainedAction)
 public:
  explicit TCustomAction(TComponent* AOwner) : TContainedAction(AOwner) {}

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  bool AutoCheck() const { return FAutoCheck; }
  void SetAutoCheck(bool Value) { FAutoCheck = Value; }
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value) { FGroupIndex = Value; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value);

  bool Execute() override;

 private:
  String FCaption, FHint;
  bool FChecked = false, FAutoCheck = false, FEnabled = true, FVisible = true;
  int FGroupIndex = 0;
  int FImageIndex = -1;
  TShortCut FShortCut = 0;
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
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value) { FImages = Value; }
  // Runs every action's Update (as the application does when idle).
  void UpdateActions();
  // Executes the enabled action with that shortcut; false when none.
  bool IsShortCut(TShortCut ShortCut);

  TActionEvent OnExecute;
  TActionEvent OnUpdate;

 private:
  friend class TContainedAction;
  std::vector<TContainedAction*> FActions;
  TCustomImageList* FImages = nullptr;
};
