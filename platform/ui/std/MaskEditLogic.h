#pragma once
// The editing rules of the masked edit, apart from the widget.
//
// A masked edit always shows the whole mask (its edit text) and types over:
// the caret is shown as the one character it stands on, selected; typing puts
// the character at the next input position (skipping literals) if the mask
// takes it there, and refuses it otherwise; Backspace blanks the input
// position before the caret, Delete the one under it; a selection of more
// than one character is blanked before anything is typed.
//
// The state is the edit text with the selection: Start is the caret and
// Length runs from it (negative: to the left).

#include "platform/rtl/Exception.h"
#include "platform/rtl/Mask.h"

RTL_DECLARE_EXCEPTION(EDBEditError, Exception)

struct TMaskEditState {
  String EditText;
  int SelStart = 0;   // lower end of the selection
  int SelLength = 0;  // never negative here
};

namespace MaskEditLogic {

// The selection that shows the caret at Pos: the character there, unless Pos
// is past the last position.
void SetCursor(const TEditMask& Mask, TMaskEditState& S, int Pos);
// Where typing goes on after what was entered: the first input position
// after the last one that holds a character (the first input position of
// all when none does).
int TypingEnd(const TEditMask& Mask, const TMaskEditState& S);
// Types Ch. False (and no change at all) when the mask does not take it.
bool InputChar(const TEditMask& Mask, TMaskEditState& S, QChar Ch);
// Backspace and Delete. False when there was nothing to blank.
bool Backspace(const TEditMask& Mask, TMaskEditState& S);
bool DeleteChar(const TEditMask& Mask, TMaskEditState& S);
// Pastes Text at the selection: literals of the mask found in Text are passed
// over, other characters are typed in turn; pasting stops at the first
// character the mask refuses. False when nothing was taken.
bool Paste(const TEditMask& Mask, TMaskEditState& S, const String& Text);
// Caret keys: VK_LEFT, VK_RIGHT, VK_HOME, VK_END. False for other keys.
bool MoveCaret(const TEditMask& Mask, TMaskEditState& S, Word Key);

}  // namespace MaskEditLogic
