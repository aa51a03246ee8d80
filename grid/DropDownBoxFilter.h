#pragma once
// The text filter of a drop-down list's dataset while the user types into a
// lookup cell or a lookup combo box: one rule for both.
//
//   ds->SetFilter(DropDownBoxLikeFilterText("name", typed, Contains, "*"));
//   // [name] like 'typed*' ESCAPE '\'   (Contains: '*typed*')
//
// What the user typed stands for itself: quotes are doubled and the filter
// language's wildcards (* % ? _) and the escape character are escaped, so a
// typed "50%" matches "50%" only. An empty FilterText gives an empty filter.
//
// The wildcard for any run of characters is the dataset's: an in-memory
// table answers itself, another dataset through the hook that the grid tools
// install (the dataset features of its class); "*" otherwise.

#include "platform/rtl/Types.h"

#include <functional>

class TDataSet;

String DropDownBoxLikeFilterText(const String& FieldName, const String& FilterText, bool Contains,
                                 const String& Wildcard);

// Answers the wildcard of a dataset's filter syntax; false leaves "*".
using TDropDownBoxLikeWildcardProcEh = std::function<bool(TDataSet* DataSet, String& Wildcard)>;
extern TDropDownBoxLikeWildcardProcEh DropDownBoxLikeWildcardProc;
// The wildcard for any run of characters in DataSet's filter ("*" without one).
String DropDownBoxLikeWildcard(TDataSet* DataSet);
