#pragma once
// TCustomMaskEdit and TMaskEdit: an edit with an edit mask (see
// platform/rtl/Mask.h for the syntax; MaskEditLogic.h for the typing rules).
//
// With a mask, Text is the value (literals kept when the mask saves them,
// blanks as spaces) and EditText what the control shows; the mask decides the
// length. Leaving the edit validates a modified entry (ValidateEdit); Esc puts
// back the text the edit had when it was entered. An exit refused for an
// incomplete entry brings the focus back without taking the pending entry for
// the text the edit was entered with, so Esc still abandons it.

#include "platform/rtl/Mask.h"
#include "platform/ui/std/Edit.h"
#include "platform/ui/std/MaskEditLogic.h"

class TCustomMaskEdit : public TCustomEdit {
  RTL_CLASS(TCustomMaskEdit, TCustomEdit)
 public:
  explicit TCustomMaskEdit(TComponent* AOwner);

  const String& EditMask() const { return FEditMask; }
  virtual void SetEditMask(const String& Value);
  RTL_PUBLISH(EditMask)
  bool IsMasked() const { return FMask.IsMasked(); }
  String EditText() const;
  void SetEditText(const String& Value);
  String GetText() const override;
  // Raises EDBEditError (and puts the caret on the first bad position) when
  // the entry does not fill the mask; only a modified entry is checked.
  virtual void ValidateEdit();
  // Puts back the text the edit had when it was entered.
  void Reset();

 protected:
  void SetTextValue(const String& Value) override;
  int EditorMaxLength() const override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void CMEnter(TMessage& Message) override;
  void CMExit(TMessage& Message) override;
  void CMWantSpecialKey(TMessage& Message) override;
  void WndProc(TMessage& Message) override;
  // The current selection as the mask logic sees it, and back.
  TMaskEditState State() const;
  void SetState(const TMaskEditState& S, bool UserEdit);
  void CheckCursor();
  void Beep();

 private:
  String FEditMask;
  TEditMask FMask;
  String FOldValue;       // edit text when entered
  bool FReEnter = false;  // the focus comes back after a refused exit: keep FOldValue
};

class TMaskEdit : public TCustomMaskEdit {
  RTL_CLASS(TMaskEdit, TCustomMaskEdit)
 public:
  explicit TMaskEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner) {}
  RTL_PUBLISH(Text)
};
