/*
 * Applies keys and pastes to a plain TMaskEditState, with no widget involved. The editing calls
 * first normalize the state, then change the text through the mask and finish with SetCursor. A
 * selection of at most one character therefore counts as the caret, and only a longer one as a
 * range to blank.
 */
#include "platform/ui/std/MaskEditLogic.h"

#include "platform/rtl/ShortCut.h"

namespace MaskEditLogic {

namespace {

// Blanks a selection of more than one character and puts the caret at its
// first input position.
void ClearWideSelection(const TEditMask& Mask, TMaskEditState& S) {
  if (S.SelLength > 1) {
    Mask.ClearRange(S.EditText, S.SelStart, S.SelLength);
    S.SelLength = 0;
    S.SelStart = Mask.NextEditPos(S.SelStart);
  }
}

// Makes the state fit the mask. The start is clamped before the length, whose limit depends on it:
// in a mask of 10, start 8 with length 5 becomes length 2.
void Normalize(const TEditMask& Mask, TMaskEditState& S) {
  if (S.EditText.size() != Mask.Length()) S.EditText = Mask.EditTextFromText(Mask.TextFromEditText(S.EditText));
  S.SelStart = std::clamp(S.SelStart, 0, Mask.Length());
  S.SelLength = std::clamp(S.SelLength, 0, Mask.Length() - S.SelStart);
}

}  // namespace

void SetCursor(const TEditMask& Mask, TMaskEditState& S, int Pos) {
  Pos = std::clamp(Pos, 0, Mask.Length());
  S.SelStart = Pos;
  S.SelLength = Pos < Mask.Length() ? 1 : 0;
}

int TypingEnd(const TEditMask& Mask, const TMaskEditState& S) {
  // One past the last filled input position; gaps do not count, so characters at 1 and 5 give 6.
  int end = 0;
  for (int i = 0; i < Mask.Length() && i < int(S.EditText.size()); ++i)
    if (!Mask.IsLiteral(i) && S.EditText[i] != Mask.BlankChar()) end = i + 1;
  return Mask.NextEditPos(end);
}

bool InputChar(const TEditMask& Mask, TMaskEditState& S, QChar Ch) {
  Normalize(Mask, S);
  // The wide selection is blanked before the mask is asked about Ch, so this runs on a copy that a
  // refusal throws away.
  TMaskEditState t = S;
  ClearWideSelection(Mask, t);
  int pos = Mask.NextEditPos(t.SelStart);
  if (!Mask.InputChar(t.EditText, pos, Ch)) return false;
  S = t;
  SetCursor(Mask, S, pos);
  return true;
}

bool Backspace(const TEditMask& Mask, TMaskEditState& S) {
  Normalize(Mask, S);
  if (S.SelLength > 1) {
    ClearWideSelection(Mask, S);
    SetCursor(Mask, S, S.SelStart);
    return true;
  }
  // The input position before the caret.
  int pos = S.SelStart - 1;
  while (pos >= 0 && Mask.IsLiteral(pos)) --pos;
  // With literals at 0 and 3, a caret at 4 passes 3 and blanks 2, while a caret at 1 finds nothing
  // to blank.
  if (pos < 0) return false;
  Mask.ClearRange(S.EditText, pos, 1);
  SetCursor(Mask, S, pos);
  return true;
}

bool DeleteChar(const TEditMask& Mask, TMaskEditState& S) {
  Normalize(Mask, S);
  if (S.SelLength > 1) {
    ClearWideSelection(Mask, S);
    SetCursor(Mask, S, S.SelStart);
    return true;
  }
  const int pos = Mask.NextEditPos(S.SelStart);
  if (pos >= Mask.Length()) return false;
  Mask.ClearRange(S.EditText, pos, 1);
  SetCursor(Mask, S, pos);
  return true;
}

bool Paste(const TEditMask& Mask, TMaskEditState& S, const String& Text) {
  Normalize(Mask, S);
  TMaskEditState t = S;
  if (t.SelLength > 1) Mask.ClearRange(t.EditText, t.SelStart, t.SelLength);
  int pos = t.SelStart;
  bool any = false;
  auto isMaskLiteral = [&](QChar c) {
    for (int i = 0; i < Mask.Length(); ++i)
      if (Mask.IsLiteral(i) && Mask.Position(i).Literal == c) return true;
    return false;
  };
  for (QChar c : Text) {
    // A literal that matches at its own place is stepped over before the mask is offered the
    // character.
    if (pos < Mask.Length() && Mask.IsLiteral(pos) && Mask.Position(pos).Literal == c) {
      ++pos;
      continue;
    }
    if (Mask.InputChar(t.EditText, pos, c)) {
      any = true;
      continue;
    }
    // Tested only after the refusal, so a character that is also a literal elsewhere is still
    // typed where the mask takes it.
    if (isMaskLiteral(c)) continue;  // "+7(916)..." pasted over the same literals
    break;
  }
  // Blanking a wide selection counts as a change even if no character was typed.
  if (!any && t.EditText == S.EditText) return false;
  S = t;
  SetCursor(Mask, S, pos);
  return true;
}

bool MoveCaret(const TEditMask& Mask, TMaskEditState& S, Word Key) {
  Normalize(Mask, S);
  switch (Key) {
    case VK_LEFT: {
      int pos = S.SelStart - 1;
      while (pos >= 0 && Mask.IsLiteral(pos)) --pos;
      // With no input position to the left, the caret goes to the first one and not onto a leading
      // literal.
      SetCursor(Mask, S, pos < 0 ? Mask.FirstEditPos() : pos);
      return true;
    }
    case VK_RIGHT: SetCursor(Mask, S, Mask.NextEditPos(std::min(S.SelStart + 1, Mask.Length()))); return true;
    case VK_HOME: SetCursor(Mask, S, Mask.FirstEditPos()); return true;
    case VK_END: SetCursor(Mask, S, Mask.Length()); return true;
    default: return false;
  }
}

}  // namespace MaskEditLogic
