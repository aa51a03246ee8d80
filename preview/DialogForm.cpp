#include "preview/DialogForm.h"

#include "platform/rtl/RtlMath.h"
#include "platform/rtl/ScopeGuard.h"
#include "report/Pages.h"

TfrxDialogForm::TfrxDialogForm(TComponent* AOwner) : TForm(nullptr) {
  // The page asks for the defaults of the class with the tag 318.
  SetThreadSafe(AOwner && AOwner->Tag() == 318);
  if (ThreadSafe()) return;
  SetCaption(String());
  SetClientSize(115, 59);
  SetColor(clBtnFace);
  Font()->SetName(QStringLiteral("Tahoma"));
  Font()->SetHeight(-11);
  SetKeyPreview(true);
}

void TfrxDialogForm::Apply(TfrxDialogPage* Page) {
  SetCaption(Page->Caption());
  SetColor(Page->Color());
  SetBorderStyle(TFormBorderStyle(int(Page->BorderStyle())));
  SetPosition(TPosition(int(Page->Position())));
  if (Page->Width() > 0 && Page->Height() > 0)
    SetBounds(int(Round(Page->Left())), int(Round(Page->Top())), int(Round(Page->Width())), int(Round(Page->Height())));
  // A client size of the page decides over its outer size.
  if (Page->ClientWidth() > 0) SetClientWidth(int(Round(Page->ClientWidth())));
  if (Page->ClientHeight() > 0) SetClientHeight(int(Round(Page->ClientHeight())));
  SetWindowState(TWindowState(int(Page->WindowState())));
}

int TfrxDialogForm::ShowModal(TfrxDialogPage* Page) {
  Apply(Page);
  TValueRestorer showing(FShowing, Page);
  return TForm::ShowModal();
}

bool TfrxDialogForm::CloseQuery() {
  // Only the page that shows the window lets it close.
  return FShowing && TForm::CloseQuery();
}

void TfrxDialogForm::Resize() {
  TForm::Resize();
  if (!FShowing) return;
  // The page's bounds follow the window the user moved or sized.
  FShowing->SetLeft(Left());
  FShowing->SetTop(Top());
  FShowing->SetWidth(Width());
  FShowing->SetHeight(Height());
  if (OnModify) OnModify(this);
}

RTL_CLASS_IMPL(TfrxDialogForm)
