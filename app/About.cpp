// TfAbout: the About box.

#include "app/About.h"

#include "app/AppConsts.h"
#include "app/ListDialog.h"
#include "platform/ui/std/Button.h"
#include "platform/ui/std/Label.h"

// Builds a fixed-size modal box of an emblem, five text lines and one button, and publishes it in
// fAbout.
TfAbout* fAbout = nullptr;

namespace {

// Every line shares the left edge at 128 and a width of 240; Bold also raises the font to size 12
// and the height from 18 to 24, so the larger letters fit.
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
  SetupFixedDialog(this, "fAbout", SCaptionAbout, 384, 168);
  Image1 = AddEmblem(this);

  lbProduct = AddLine(this, RtlMsg(SProductName), 14, true);
  lbAuthor = AddLine(this, RtlMsg(SAboutAuthor), 48);
  lbAuthorLine = AddLine(this, RtlMsg(SAboutAuthorLine), 66);
  lbContacts = AddLine(this, RtlMsg(SAboutContacts), 92);
  lbContactsLine = AddLine(this, RtlMsg(SAboutContactsLine), 110);

  btnOk = AddDialogButton(this, "btnOk", SButtonOk, mrOk, 282, 130);
  // Makes Esc press Ok too, as the box has no Cancel button.
  btnOk->SetCancel(true);
}

RTL_CLASS_IMPL(TfAbout)
