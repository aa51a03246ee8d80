#pragma once
// A hook for driving the program from outside (the end-to-end tests): with
// the environment variable QUORVEL_UI_MAP naming a file, the program keeps
// in it the screen rectangles of its shown forms and of their shown named
// controls, one a line, rewritten whole whenever they change:
//
//   fMain 10 10 800 600
//   fMain.tbAdd 16 62 23 22
//   fMainEdit.tsValues.tab 210 300 80 24
//
// (name, left, top, width, height in screen pixels; a form made without a
// name goes by its class, the tab of a page of a page control by the
// page's name and ".tab", the edit buttons of an edit box from the left as
// "<form>.<control>.button1", "button2"...; a control made without a name
// but with a hint, while enabled, as an item "<form>.hint.item" with its
// hint, and a push button made without a name, while enabled, as an item
// "<form>.button.item" with its caption). The popups that show follow the forms: a
// drop-down list as "<form>.<control>.list" after the control it drops from
// (a popup of no named control as "popup"), a menu as "menu"; the rows of a
// list (and of a list grid of a form, with the texts of its columns joined
// by " | "), the days of a drop-down calendar (with their dates,
// "yyyy-MM-dd"), the commands of a menu and of a form's menu bar come each on an
// item line with its text after the rectangle; a message box shows as
// "message", another dialog of the toolkit's own (a file dialog) as
// "dialog", each with its buttons as items; a report preview's page view
// shows as "<form>.pages" with the pages in view as its items, each the
// page's whole rectangle and its number:
//
//   fMainEdit.DBLookupComboboxEh3.list 120 240 300 200
//   fMainEdit.DBLookupComboboxEh3.list.item 121 241 298 18 Мария Кузнецова
//   fMain.menu.item 60 30 54 20 Отчеты
//   menu.item 300 90 140 22 Акт приемки
//   message.item 520 330 80 26 Да
//   TfrxPreviewForm.pages.item 563 58 794 1123 1
//
// Last comes the named control that has the keyboard (or the named control
// that holds it), as the item "focus.item" with its name, and its text as
// the item "focus.text.item":
//
//   focus.item 76 272 398 21 fMainEdit.DBEditEh4
//   focus.text.item 76 272 398 21 Galaxy S21
//
// It writes nothing else and changes nothing in the program.

// Starts keeping the file when QUORVEL_UI_MAP is set.
void InstallUiMap();
