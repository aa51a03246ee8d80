/*
 * Builds a small modal dialog with one masked edit; the buttons close it through their modal
 * results, and the caller reads the text afterwards.
 */
#include "preview/PasswordForm.h"

#include "platform/ui/std/Button.h"
#include "platform/ui/std/Edit.h"
#include "platform/ui/std/Label.h"
#include "report/Resources.h"

TfrxPasswordForm::TfrxPasswordForm(TComponent* AOwner) : TForm(AOwner) {
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetCaption(frxGet(5000));
  Font()->SetName(QStringLiteral("Tahoma"));
  Font()->SetHeight(-11);
  SetClientWidth(252);
  SetClientHeight(92);

  FPasswordL = new TLabel(this);
  FPasswordL->SetParent(this);
  FPasswordL->SetBounds(12, 10, 228, 14);
  FPasswordL->SetCaption(frxGet(5001));
  FPasswordE = new TEdit(this);
  FPasswordE->SetParent(this);
  FPasswordE->SetBounds(12, 28, 228, 22);
  FPasswordE->SetPasswordChar(QLatin1Char('*'));
  FPasswordL->SetFocusControl(FPasswordE);

  FOkB = new TButton(this);
  FOkB->SetParent(this);
  FOkB->SetBounds(84, 60, 75, 25);
  FOkB->SetCaption(frxGet(1));
  FOkB->SetDefault(true);
  // The result is set without any check of the text, so an empty password is accepted here and
  // judged by the caller.
  FOkB->SetModalResult(mrOk);
  FCancelB = new TButton(this);
  FCancelB->SetParent(this);
  FCancelB->SetBounds(165, 60, 75, 25);
  FCancelB->SetCaption(frxGet(2));
  FCancelB->SetCancel(true);
  FCancelB->SetModalResult(mrCancel);

  // Mirroring comes after all controls have their bounds, since it works on the children that
  // exist at that moment.
  if (UseRightToLeftAlignment()) FlipChildren(true);
  SetActiveControl(FPasswordE);
}

RTL_CLASS_IMPL(TfrxPasswordForm)
