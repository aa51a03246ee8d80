#pragma once
// The keys of the program's lists, as desktop programs have them: Insert
// adds, Enter and F2 open the current record (as a double click does); the
// lists of the main window add Shift+Insert (the second kind of new record)
// and Ctrl+P (the print menu). Esc closes a list window as it closes every
// modal window (TCustomForm). Each command is
// also a tool button whose hint names its key, and the list's context menu
// (a right click, Shift+F10, the menu key) carries them too.
//
//   TListKeyCommands keys;
//   keys.Add = [this] { tbAddClick(tbAdd); };
//   keys.Edit = [this] { tbEditClick(tbEdit); };
//   SetListKeys(DBGridEh1, std::move(keys));
//
// The grid keeps its own keys otherwise (Ctrl+Delete, the find dialog).

#include "platform/rtl/Types.h"

#include <functional>
#include <initializer_list>

class TDBGridEh;
class TMenuItem;
class TPopupMenu;
class TToolButton;

struct TListKeyCommands {
  std::function<void()> Add;       // Insert
  std::function<void()> AddOther;  // Shift+Insert
  std::function<void()> Edit;      // Enter, F2
  std::function<void()> Print;     // Ctrl+P
};

// Installs the keys on Grid, before whatever key handler it has.
void SetListKeys(TDBGridEh* Grid, TListKeyCommands Commands);

// The hint of a command with its key: "Добавить (Insert)".
String HintWithKey(const char* Hint, const char* Key);

// A context menu for Grid with one item a command (a caption of
// AppConsts.h; nullptr: a separator line); returns the menu.
struct TListMenuItem {
  const char* Caption;
  std::function<void()> Click;
};
TPopupMenu* SetListMenu(TDBGridEh* Grid, const char* Name, std::initializer_list<TListMenuItem> Items);
// More items at the end of a list's context menu.
void AddListMenuItems(TPopupMenu* Menu, std::initializer_list<TListMenuItem> Items);
// The context menu of a list whose commands are the record buttons of its
// tool bar: "Добавить", "Редактировать", a line and "Удалить", each
// clicking its button.
TPopupMenu* SetRecordListMenu(TDBGridEh* Grid, const char* Name, TToolButton* Add, TToolButton* Edit,
                              TToolButton* Delete);
