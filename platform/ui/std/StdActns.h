#pragma once
// The standard edit actions: cut, copy, paste, select all and delete. They
// carry no handler of their own: the focused control that knows them (a
// grid's ExecuteAction and UpdateAction) recognises them by class and does
// the work on its own selection.
//
//   auto* copy = new TEditCopy(form);
//   if (copy->Update() ...)   // or grid->UpdateAction(copy): enabled by the grid
#include "platform/ui/std/ActnList.h"

class TEditAction : public TAction {
  RTL_CLASS(TEditAction, TAction)
 public:
  explicit TEditAction(TComponent* AOwner) : TAction(AOwner) {}
};

class TEditCut : public TEditAction {
  RTL_CLASS(TEditCut, TEditAction)
 public:
  explicit TEditCut(TComponent* AOwner) : TEditAction(AOwner) {}
};

class TEditCopy : public TEditAction {
  RTL_CLASS(TEditCopy, TEditAction)
 public:
  explicit TEditCopy(TComponent* AOwner) : TEditAction(AOwner) {}
};

class TEditPaste : public TEditAction {
  RTL_CLASS(TEditPaste, TEditAction)
 public:
  explicit TEditPaste(TComponent* AOwner) : TEditAction(AOwner) {}
};

class TEditSelectAll : public TEditAction {
  RTL_CLASS(TEditSelectAll, TEditAction)
 public:
  explicit TEditSelectAll(TComponent* AOwner) : TEditAction(AOwner) {}
};

class TEditDelete : public TEditAction {
  RTL_CLASS(TEditDelete, TEditAction)
 public:
  explicit TEditDelete(TComponent* AOwner) : TEditAction(AOwner) {}
};
