#pragma once
// What an edit box refused and when: the note shown beside it for the last
// typed character the bound field does not take, and a value refused on
// leaving the edit (by the mask or the field) together with the user's
// action it came from, so that the focus coming back and forth around the
// message within that action neither lets the value go nor tells the user
// twice. The edit owns it (TCustomDBEditEh::Refusal): its RefuseKey,
// RefusedKeyText and ValueRefusedOnExit hand over to it (the part's code is
// in DBEditEhRefusal.cpp).
#include "platform/rtl/Types.h"

#include <QChar>

class TCustomDBEditEh;
class QWindow;

class TDBEditRefusalEh {
 public:
  explicit TDBEditRefusalEh(TCustomDBEditEh& AEdit) : FEdit(AEdit) {}
  TDBEditRefusalEh(const TDBEditRefusalEh&) = delete;
  TDBEditRefusalEh& operator=(const TDBEditRefusalEh&) = delete;

  TCustomDBEditEh& Edit() const { return FEdit; }
  // The note of the last refused character ('' when none).
  const String& KeyText() const { return FRefusedKeyText; }
  void ClearKeyText() { FRefusedKeyText.clear(); }
  // A beep, and beside the edit a note naming the field of what it takes.
  void RefuseKey(QChar Key);

  // The edit's ValueRefusedOnExit: a value was refused on leaving the edit,
  // and no key or mouse button was pressed in its window since (nor did its
  // text change: Forget).
  bool RefusedOnExit() const;
  // A value was refused now: remembered with the input its window was given
  // so far.
  void RememberExitRefused();
  void Forget() { FExitRefused = false; }
  // Takes the focus back to the edit once the focus change, and a message
  // shown about it, are over.
  void RegainFocusLater();

 private:
  // The window of the edit, and the presses it was given so far.
  const QWindow* WindowOfEdit() const;
  static quint64 WindowInputCount(const QWindow* W);

  TCustomDBEditEh& FEdit;
  String FRefusedKeyText;
  bool FExitRefused = false;
  const QWindow* FRefusedInWindow = nullptr;
  quint64 FRefusedAtInput = 0;
};
