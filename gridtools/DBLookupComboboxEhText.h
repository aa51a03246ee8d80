#pragma once
// What the lookup combo box keeps of its text while it matches it against
// the list: whether the text is being matched (a key the list lacks then
// keeps the typed text), whether OnChange is held back while a match
// completes the text (and whether the text changed meanwhile), whether the
// box sets its text itself, and whether a data-independent box keeps a free
// text rather than a key. The box owns it (TCustomDBLookupComboboxEh::
// TextState); the code is in DBLookupComboboxEhInput.cpp.
#include "platform/rtl/ScopeGuard.h"

class TDBLookupComboboxTextEh {
 public:
  TDBLookupComboboxTextEh() = default;
  TDBLookupComboboxTextEh(const TDBLookupComboboxTextEh&) = delete;
  TDBLookupComboboxTextEh& operator=(const TDBLookupComboboxTextEh&) = delete;

  // The text is matched against the list until the guard goes.
  [[nodiscard]] TValueRestorer<bool> Matching() { return TValueRestorer<bool>(FMatching, true); }
  bool IsMatching() const { return FMatching; }

  // The box sets its text itself until the guard goes.
  [[nodiscard]] TValueRestorer<bool> SettingText() { return TValueRestorer<bool>(FSettingText, true); }
  bool IsSettingText() const { return FSettingText; }

  // OnChange is held back until the guard goes; a change meanwhile is
  // noted (HoldBack) and handed over once (TakeHeldChange).
  [[nodiscard]] TValueRestorer<bool> HoldChanges();
  // True when changes are held back: this one is noted.
  bool HoldBack();
  // Whether a change was held back since HoldChanges; forgets it.
  bool TakeHeldChange();

  // A data-independent box keeps a free text, not a key.
  bool ValueIsText() const { return FValueIsText; }
  void SetValueIsText(bool Value) { FValueIsText = Value; }

 private:
  bool FMatching = false;
  bool FSettingText = false;
  bool FChangeHeld = false;
  bool FChangedWhileHeld = false;
  bool FValueIsText = false;
};
