#pragma once
// The fixture of tests of the standard edit actions as the user meets them: a
// shown form with an "Правка" menu whose commands carry the actions with
// their shortcuts, and a tool bar with a button for each.
//
//   TMenuItem* top = MakeEditMenuForm(520, 320);
//   Copy = Add<TEditCopy>(top, "Копировать", "Ctrl+C");
//   ... Put<TEdit>(...); ShowForm();

#include "platform/rtl/ShortCut.h"
#include "platform/ui/std/ActnList.h"
#include "platform/ui/std/MainMenu.h"
#include "platform/ui/std/Menus.h"
#include "platform/ui/std/StdActns.h"
#include "platform/ui/std/ToolBar.h"
#include "tests/support/ui/ShownForm.h"

#include <map>
#include <vector>

class EditActionsFormTest : public ShownFormTest {
 protected:
  // A form of that size with the action list (which notes each action it
  // runs in Executed), the tool bar across its top and the main menu (put on
  // the form with SetFormMenu once its commands are added); the menu's
  // "Правка" item.
  TMenuItem* MakeEditMenuForm(int Width, int Height) {
    MakeForm(Width, Height);
    List = new TActionList(Form);
    List->OnExecute = [this](TBasicAction* A, bool&) { Executed.push_back(A->ClassName()); };
    Bar = Put<TToolBar>(0, 0, Width, 28);
    Menu = new TMainMenu(Form);
    auto* top = new TMenuItem(Form);
    top->SetCaption(QStringLiteral("Правка"));
    Menu->Items()->Add(top);
    return top;
  }
  // An action of class T in the list, with its command under Top and its
  // button on the tool bar.
  template <typename T>
  T* Add(TMenuItem* Top, const char* Caption, const char* Keys) {
    auto* a = new T(Form);
    a->SetActionList(List);
    a->SetCaption(QString::fromUtf8(Caption));
    a->SetShortCut(TextToShortCut(QString::fromLatin1(Keys)));
    auto* item = new TMenuItem(Form);
    item->SetAction(a);
    Top->Add(item);
    auto* b = new TToolButton(Form);
    b->SetParent(Bar);
    b->SetAction(a);
    Buttons[a] = b;
    return a;
  }

  TActionList* List = nullptr;
  TToolBar* Bar = nullptr;
  TMainMenu* Menu = nullptr;
  std::map<TEditAction*, TToolButton*> Buttons;
  std::vector<String> Executed;
};
