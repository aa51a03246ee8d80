// The keys and context menus of the program's lists.

#include "app/ListKeys.h"

#include "app/AppConsts.h"
#include "grid/DBGridEh.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/ui/std/PopupMenu.h"
#include "platform/ui/std/ToolBar.h"

// Routes a list's keystrokes and context menu picks to callbacks supplied by its window.
// SetListKeys wraps the grid's current OnKeyDown: a key whose command is set is consumed and run,
// and any other goes on to the wrapped handler, so a second call puts its commands ahead of the
// first's. The menu functions turn caption and callback pairs into items, and SetRecordListMenu
// points them at tool buttons, so both ways run the same click code.
void SetListKeys(TDBGridEh* Grid, TListKeyCommands Commands) {
  auto before = std::move(Grid->OnKeyDown);
  Grid->OnKeyDown = [Grid, Commands = std::move(Commands), before = std::move(before)](TObject* Sender, Word& Key,
                                                                                       TShiftState Shift) {
    // Drops mouse button states, then matches exactly: Ctrl+Shift+Insert equals neither set below
    // and reaches the earlier handler.
    const TShiftState mods = Shift * TShiftState{ssShift, ssCtrl, ssAlt};
    const std::function<void()>* command = nullptr;
    if (mods.Empty()) {
      switch (Key) {
        case VK_INSERT: command = &Commands.Add; break;
        case VK_RETURN:
        case VK_F2: command = &Commands.Edit; break;
        default: break;
      }
    } else if (mods == TShiftState{ssShift} && Key == VK_INSERT) {
      command = &Commands.AddOther;
    } else if (mods == TShiftState{ssCtrl} && Key == 'P') {
      command = &Commands.Print;
    }
    if (command && *command) {
      Key = 0;
      (*command)();
      return;
    }
    if (before) before(Sender, Key, Shift);
  };
}

String HintWithKey(const char* Hint, const char* Key) {
  return RtlMsg(Hint) + QStringLiteral(" (") + QString::fromUtf8(Key) + QLatin1Char(')');
}

void AddListMenuItems(TPopupMenu* Menu, std::initializer_list<TListMenuItem> Items) {
  for (const TListMenuItem& i : Items) {
    auto* item = new TMenuItem(Menu->Owner());
    item->SetCaption(i.Caption ? RtlMsg(i.Caption) : QStringLiteral("-"));
    // The callback is copied because the initializer list's elements end with the call, while the
    // item stays.
    if (i.Click) item->OnClick = [Click = i.Click](TObject*) { Click(); };
    Menu->Items()->Add(item);
  }
}

TPopupMenu* SetListMenu(TDBGridEh* Grid, const char* Name, std::initializer_list<TListMenuItem> Items) {
  auto* menu = new TPopupMenu(Grid->Owner());
  menu->SetName(QString::fromLatin1(Name));
  AddListMenuItems(menu, Items);
  Grid->SetPopupMenu(menu);
  return menu;
}

TPopupMenu* SetRecordListMenu(TDBGridEh* Grid, const char* Name, TToolButton* Add, TToolButton* Edit,
                              TToolButton* Delete) {
  // The items keep bare button pointers, so the buttons must outlive the menu.
  return SetListMenu(Grid, Name,
                     {{SHintAdd, [Add] { Add->Click(); }},
                      {SHintEditRecord, [Edit] { Edit->Click(); }},
                      {nullptr, nullptr},
                      {SHintDeleteRecord, [Delete] { Delete->Click(); }}});
}
