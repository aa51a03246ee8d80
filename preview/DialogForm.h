#pragma once
// TfrxDialogForm: the window of a report's dialog page (a window the report
// shows before its build, with controls of its own). The page makes it
// through the DialogWindow factory (report/PreviewFactory.h) that
// InstallPreviewFactories fills, and shows it with ShowModal: the window
// takes the page's caption, colour, bounds, border style, position and
// state, and its modal result is the page's.
//
//   TfrxDialogForm form(page);
//   int result = form.ShowModal(page);
//
// A page made with its tag at 318 (a report that builds in thread-safe
// mode) gets a window of the class's defaults. Moved or sized by the user,
// the window tells OnModify, and the page's bounds follow it. The window
// closes only while its page shows it.

#include "platform/ui/Forms.h"
#include "report/PreviewFactory.h"

class TfrxDialogForm : public TForm, public TfrxDialogWindow {
  RTL_CLASS(TfrxDialogForm, TForm)
 public:
  explicit TfrxDialogForm(TComponent* AOwner);

  RTL_PUBLIC_PROPERTY(bool, ThreadSafe, false, )
  TNotifyEvent OnModify;

  // ---- what the dialog page asks of its window
  int ShowModal(TfrxDialogPage* Page) override;
  int ModalResult() const override { return TForm::ModalResult(); }
  void SetModalResult(int Value) override { TForm::SetModalResult(Value); }

  bool CloseQuery() override;

 protected:
  void Resize() override;

 private:
  // Takes the page's settings.
  void Apply(TfrxDialogPage* Page);

  TfrxDialogPage* FShowing = nullptr;
};
