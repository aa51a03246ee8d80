// The lookup lists of the windows (see LookupBox.h): the control library's
// lookup combo box.
#include "app/LookupBox.h"

#include "gridtools/DBLookupComboboxEh.h"

// Hides the concrete lookup combo class behind TCustomDBEditEh, so windows create, read and set
// such boxes without including its header.
TCustomDBEditEh* CreateLookupBox(TComponent* Owner, TWinControl* Parent, TDataSource* ListSource,
                                 const String& KeyField, const String& ListField) {
  auto* box = new TDBLookupComboboxEh(Owner);
  box->SetParent(Parent);
  box->DropDownBox()->SetRows(10);
  box->SetListSource(ListSource);
  box->SetKeyField(KeyField);
  box->SetListField(ListField);
  return box;
}

// Empty text and an unset value both come back as Null, giving callers one case to test; a numeric
// 0 is returned unchanged.
Variant LookupBoxKey(TCustomDBEditEh* Box) {
  Variant v = Variant::Null();
  if (auto* lookup = dynamic_cast<TCustomDBLookupComboboxEh*>(Box))
    v = lookup->KeyValue();
  else if (Box)
    v = Box->Value();
  if (v.IsEmpty() || (v.IsText() && v.AsString().isEmpty())) return Variant::Null();
  return v;
}

// A null Box or one of another class fails the cast and is left alone.
void ChooseInLookupBox(TCustomDBEditEh* Box, const Variant& Key) {
  if (auto* lookup = dynamic_cast<TCustomDBLookupComboboxEh*>(Box)) lookup->SelectKeyValue(Key);
}
