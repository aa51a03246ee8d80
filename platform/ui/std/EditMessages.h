#pragma once
// The undo and clipboard messages every edit control answers (the one-line
// edit, the memo and the rich edit), mapped onto the control's own calls:
//
//   void TCustomMemo::WndProc(TMessage& Message) {
//     if (EditClipboardMessage(this, Message)) return;
//     ...
//   }

#include "platform/ui/Messages.h"

// EM_UNDO, WM_UNDO, WM_CUT, WM_COPY and WM_PASTE: runs the edit's Undo,
// CutToClipboard, CopyToClipboard or PasteFromClipboard and answers true;
// false for any other message.
template <typename TEdit>
bool EditClipboardMessage(TEdit* Edit, TMessage& Message) {
  switch (Message.Msg) {
    case EM_UNDO:
    case WM_UNDO:
      Edit->Undo();
      Message.Result = 1;
      return true;
    case WM_CUT: Edit->CutToClipboard(); return true;
    case WM_COPY: Edit->CopyToClipboard(); return true;
    case WM_PASTE: Edit->PasteFromClipboard(); return true;
    default: return false;
  }
}
