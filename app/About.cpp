// TfAbout: the About box.

#include "app/About.h"

#include "app/AppConsts.h"
#include "app/AppImages.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Picture.h"
#include "platform/ui/std/Button.h"
#include "platform/ui/std/Image.h"
#include "platform/ui/std/Label.h"

TfAbout* fAbout = nullptr;

namespace {

TLabel* AddLine(TForm* Form, const String& Caption, int Top, bool Bold = false) {
  auto* l = new TLabel(Form);
  l->SetParent(Form);
  l->SetCaption(Caption);
  l->SetBounds(128, Top, 240, 18);
  if (Bold) {
    l->Font()->SetStyle(TFontStyles{fsBold});
    l->Font()->SetSize(12);
    l->SetHeight(24);
  }
  return l;
}

}  // namespace

TfAbout::TfAbout(TComponent* AOwner) : TForm(AOwner) {
  fAbout = this;
  SetName(QStringLiteral("fAbout"));
  SetCaption(RtlMsg(SCaptionAbout));
  SetBorderStyle(bsDialog);
  SetBorderIcons(TBorderIcons{biSystemMenu});
  SetPosition(poMainFormCenter);
  SetClientWidth(384);
  SetClientHeight(168);

  Image1 = new TImage(this);
  Image1->SetName(QStringLiteral("Image1"));
  Image1->SetParent(this);
  Image1->SetBounds(14, 16, 96, 96);
  TBitmap emblem;
  emblem.SetImage(AppEmblem(96));
  Image1->Picture()->SetGraphic(&emblem);

  lbProduct = AddLine(this, RtlMsg(SProductName), 14, true);
  lbAuthor = AddLine(this, RtlMsg(SAboutAuthor), 48);
  lbAuthorLine = AddLine(this, RtlMsg(SAboutAuthorLine), 66);
  lbContacts = AddLine(this, RtlMsg(SAboutContacts), 92);
  lbContactsLine = AddLine(this, RtlMsg(SAboutContactsLine), 110);

  btnOk = new TButton(this);
  btnOk->SetName(QStringLiteral("btnOk"));
  btnOk->SetParent(this);
  btnOk->SetCaption(RtlMsg(SButtonOk));
  btnOk->SetModalResult(mrOk);
  btnOk->SetDefault(true);
  btnOk->SetCancel(true);
  btnOk->SetBounds(282, 130, 88, 27);
}

RTL_CLASS_IMPL(TfAbout)
