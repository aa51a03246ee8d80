#pragma once
// The standard edit actions: cut, copy, paste, select all and delete. They
// carry no handler of their own and work on the focused control of the
// active window: a focused edit or memo is their target (the clipboard
// messages go to it, so that a data-aware edit puts its record in edit mode
// as for the keys), and a control with its own selection (the data grid)
// recognises them by class in its ExecuteAction and UpdateAction. With no
// such control focused they are disabled.
//
//   auto* copy = new TEditCopy(form);
//   copy->SetShortCut(TextToShortCut("Ctrl+C"));
//   menuItem->SetAction(copy);                // Ctrl+C or a click copies
//   toolButton->SetAction(copy);              // what the focused control selected
#include "platform/ui/std/ActnList.h"

class TEditAction : public TAction {
  RTL_CLASS(TEditAction, TAction)
 public:
  explicit TEditAction(TComponent* AOwner) : TAction(AOwner) {}
  // A focused one-line edit or memo.
  bool HandlesTarget(TObject* Target) override;
  // Disabled when no control took the update.
  bool Update() override;
};

// Puts the selection to the clipboard and out of the text; needs a selection and an editable text.
class TEditCut : public TEditAction {
  RTL_CLASS(TEditCut, TEditAction)
 public:
  explicit TEditCut(TComponent* AOwner) : TEditAction(AOwner) {}
  void ExecuteTarget(TObject* Target) override;
  void UpdateTarget(TObject* Target) override;
};

// Puts the selection to the clipboard; needs a selection.
class TEditCopy : public TEditAction {
  RTL_CLASS(TEditCopy, TEditAction)
 public:
  explicit TEditCopy(TComponent* AOwner) : TEditAction(AOwner) {}
  void ExecuteTarget(TObject* Target) override;
  void UpdateTarget(TObject* Target) override;
};

// Puts the clipboard's text in place of the selection; needs text on the clipboard and an editable text.
class TEditPaste : public TEditAction {
  RTL_CLASS(TEditPaste, TEditAction)
 public:
  explicit TEditPaste(TComponent* AOwner) : TEditAction(AOwner) {}
  void ExecuteTarget(TObject* Target) override;
  void UpdateTarget(TObject* Target) override;
};

// Selects the whole text; needs a text.
class TEditSelectAll : public TEditAction {
  RTL_CLASS(TEditSelectAll, TEditAction)
 public:
  explicit TEditSelectAll(TComponent* AOwner) : TEditAction(AOwner) {}
  void ExecuteTarget(TObject* Target) override;
  void UpdateTarget(TObject* Target) override;
};

// Takes the selection out of the text; needs a selection and an editable text.
class TEditDelete : public TEditAction {
  RTL_CLASS(TEditDelete, TEditAction)
 public:
  explicit TEditDelete(TComponent* AOwner) : TEditAction(AOwner) {}
  void ExecuteTarget(TObject* Target) override;
  void UpdateTarget(TObject* Target) override;
};
