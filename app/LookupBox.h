#pragma once
// The lookup lists of the windows: a box that shows ListField of the records
// of ListSource's dataset, drops them down, and holds the KeyField value of
// the record chosen. Choosing a record moves the list dataset to it. Bound
// to a field (SetDataSource/SetDataField) the box edits that field's key;
// unbound it keeps the key as a value of its own (the sign-in list).
//
//   TCustomDBEditEh* users = CreateLookupBox(this, UsersSource, "id", "name");
//   Variant chosen = LookupBoxKey(users);      // Null until a user is chosen
//
// These two functions are the only place that knows which control stands
// behind a lookup list.

#include "platform/rtl/Types.h"
#include "platform/rtl/Variant.h"

class TComponent;
class TCustomDBEditEh;
class TDataSource;
class TWinControl;

// A lookup list owned by Owner, on Parent.
TCustomDBEditEh* CreateLookupBox(TComponent* Owner, TWinControl* Parent, TDataSource* ListSource,
                                 const String& KeyField, const String& ListField);
// The key of the record chosen in the box (its field's value when bound);
// Null when none is chosen.
Variant LookupBoxKey(TCustomDBEditEh* Box);
// Chooses the record whose key is Key in the box, as the user's choice
// does: a bound box writes it into its field.
void ChooseInLookupBox(TCustomDBEditEh* Box, const Variant& Key);
