/*
 * Builds a small modal dialog in code: a warning icon, a message, two exclusive choices and the OK
 * and Cancel buttons. The constructor does all the work, and the form owns and parents each
 * control. The buttons carry modal results, so no click handlers are needed; after ShowModal the
 * caller reads the choice from the radio buttons, which live as long as the form.
 */
#include "preview/InheritErrorForm.h"

#include "platform/ui/Bitmap.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Picture.h"
#include "platform/ui/std/Button.h"
#include "platform/ui/std/Image.h"
#include "platform/ui/std/Label.h"
#include "platform/ui/std/RadioButton.h"
#include "report/Resources.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace {

// The warning sign, 32 x 32, on the box's colour.
QImage InheritWarningIcon() {
  QImage image(32, 32, QImage::Format_RGB32);
  // The RGB32 format has no alpha channel, so the icon's transparent parts show whatever was
  // filled in before it is painted.
  image.fill(ToQColor(clBtnFace));
  QPainter p(&image);
  QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).paint(&p, QRect(0, 0, 32, 32));
  return image;
}

}  // namespace

TfrxInheritErrorForm::TfrxInheritErrorForm(TComponent* AOwner) : TForm(AOwner) {
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetCaption(frxGet(6000));
  Font()->SetName(QStringLiteral("Tahoma"));
  Font()->SetHeight(-11);
  SetClientWidth(256);
  SetClientHeight(152);

  FIcon = new TImage(this);
  FIcon->SetParent(this);
  FIcon->SetBounds(12, 12, 32, 32);
  FIcon->Picture()->Bitmap()->SetImage(InheritWarningIcon());

  FMessageL = new TLabel(this);
  FMessageL->SetParent(this);
  // With automatic sizing off, a long translated message wraps inside the fixed 188 x 42 area and
  // does not run past the form's edge.
  FMessageL->SetAutoSize(false);
  FMessageL->SetWordWrap(true);
  FMessageL->SetBounds(56, 12, 188, 42);
  FMessageL->SetCaption(frxGet(6001));

  FDeleteRB = new TRadioButton(this);
  FDeleteRB->SetParent(this);
  FDeleteRB->SetBounds(56, 60, 188, 19);
  FDeleteRB->SetCaption(frxGet(6002));
  FDeleteRB->SetChecked(true);
  FRenameRB = new TRadioButton(this);
  FRenameRB->SetParent(this);
  FRenameRB->SetBounds(56, 82, 188, 19);
  FRenameRB->SetCaption(frxGet(6003));

  FOkB = new TButton(this);
  FOkB->SetParent(this);
  FOkB->SetBounds(88, 116, 75, 25);
  FOkB->SetCaption(frxGet(1));
  FOkB->SetDefault(true);
  FOkB->SetModalResult(mrOk);
  FCancelB = new TButton(this);
  FCancelB->SetParent(this);
  FCancelB->SetBounds(169, 116, 75, 25);
  FCancelB->SetCaption(frxGet(2));
  FCancelB->SetCancel(true);
  FCancelB->SetModalResult(mrCancel);

  // Mirroring moves the children that exist at this point, so it has to follow the creation and
  // placing of every control.
  if (UseRightToLeftAlignment()) FlipChildren(true);
  SetActiveControl(FOkB);
}

RTL_CLASS_IMPL(TfrxInheritErrorForm)
