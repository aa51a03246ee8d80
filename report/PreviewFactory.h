#pragma once
// The preview window and the page store live in the preview library, which
// builds on this one: the preview library installs factories for them here
// (InstallPreviewFactories, preview/PreviewFactories.h) and the report makes
// both through them.
//
//   if (auto& make = frxPreviewFactories().PreviewWindow) {
//     TfrxPreviewWindow* window = make(report);   // owned by the application
//     window->Init();
//     window->ShowModal();
//     delete window;
//   }

#include "platform/rtl/ColorValues.h"
#include "platform/rtl/Types.h"

#include <functional>
#include <memory>

class QImage;
class QPoint;
class TfrxCustomPreview;
class TfrxCustomPreviewPages;
class TfrxDialogPage;
class TfrxFont;
class TfrxReport;

// What the report asks of its preview window.
class TfrxPreviewWindow {
 public:
  virtual ~TfrxPreviewWindow() = default;
  // The window's preview control.
  virtual TfrxCustomPreview* PreviewControl() = 0;
  // Takes the report's preview options (the control gets the report first).
  virtual void Init() = 0;
  // Shows the window and returns when it closes.
  virtual int ShowModal() = 0;
  // Shows the window and returns at once; the window frees itself on close.
  virtual void ShowModeless() = 0;
  virtual void Close() = 0;
  // A progress message, or with IsHint a hint, for the status bar.
  virtual void SetMessageText(const String& Value, bool IsHint) = 0;
  // The report may keep the window, hidden, once its modal preview closes,
  // and show it again for its next preview after Init, which then sets back
  // what a new window would have. A window of a component says so; the
  // report then hears of its freeing.
  virtual bool Reusable() const { return false; }
};

// The small window shown while a report builds, prints or exports: a
// message and a Cancel button.
class TfrxProgressWindow {
 public:
  virtual ~TfrxProgressWindow() = default;
  // Shows the window: the bar (0 to MaxValue) when Progress, Cancel when
  // Canceled, the message Msg.
  virtual void Execute(int MaxValue, const String& Msg, bool Canceled, bool Progress) = 0;
  virtual void SetMessage(const String& Value) = 0;
  // The user pressed Cancel.
  virtual bool Terminated() const = 0;
};

// The window of a report's dialog page (a window a report shows before its
// build, with controls of its own).
class TfrxDialogWindow {
 public:
  virtual ~TfrxDialogWindow() = default;
  // Takes the page's caption, colour, bounds, border style, position and
  // state, shows the window modally and returns its modal result.
  virtual int ShowModal(TfrxDialogPage* Page) = 0;
  virtual int ModalResult() const = 0;
  virtual void SetModalResult(int Value) = 0;
};

struct TfrxPreviewFactories {
  // A new preview window for the report, owned by the application.
  std::function<TfrxPreviewWindow*(TfrxReport* Report)> PreviewWindow;
  // The report's store of prepared pages.
  std::function<std::unique_ptr<TfrxCustomPreviewPages>(TfrxReport* Report)> PreviewPages;
  // The progress window of a build, print or export.
  std::function<std::unique_ptr<TfrxProgressWindow>(TfrxReport* Report)> ProgressWindow;
  // The modal message box of the report's errors: an error icon, the text
  // and the caption.
  std::function<void(const String& Text, const String& Caption)> ErrorMessage;
  // Asks for the password of a protected report; false when cancelled.
  std::function<bool(TfrxReport* Report, String& Password)> PasswordPrompt;
  // Asks what to do with the objects of a report whose names its template
  // has too: false when cancelled, else DeleteDuplicates tells delete or
  // rename.
  std::function<bool(TfrxReport* Report, bool& DeleteDuplicates)> InheritConflictPrompt;
  // The window of a dialog page, made when the page is first shown.
  std::function<std::unique_ptr<TfrxDialogWindow>(TfrxDialogPage* Page)> DialogWindow;
  // Puts a picture into the platform's cursor table under the number Cursor,
  // pointing at HotSpot (the report's own cursors, report/Cursors.h).
  std::function<void(int Cursor, const QImage& Picture, QPoint HotSpot)> LoadCursor;
  // The colour dialog of the colour property editor, starting at Color:
  // true and the chosen colour when the user confirms.
  std::function<bool(TColor& Color)> ColorDialog;
  // The font dialog of the font property editor over Font (existing fonts
  // of the screen and the printer only): true and the chosen font when the
  // user confirms.
  std::function<bool(TfrxFont* Font)> FontDialog;
};

// The installed factories (empty until the preview library installs them).
TfrxPreviewFactories& frxPreviewFactories();
