/*
 * Shows the bound field's display text in a label, empty without a field.
 */
#include "platform/dbstd/DBText.h"

TDBText::TDBText(TComponent* AOwner) : TFieldDataControl(AOwner) {
  SetAutoSize(false);
  SetShowAccelChar(false);
}

void TDBText::DataChange() {
  TField* f = Field();
  SetCaption(f ? f->DisplayText() : String());
}

RTL_CLASS_IMPL(TDBText)
