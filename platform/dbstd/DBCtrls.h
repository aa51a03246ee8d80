#pragma once
// The standard class library's own data-aware controls: an edit (DBEdit.h), a
// memo (DBMemo.h) and a label (DBText.h), each bound to one field through a
// TFieldDataLink (FieldDataLink.h). The control library's data-aware grids,
// lookups and editors are another library (dbcontrols).
//
// Each shows the field of the current record. The edit and the memo write
// their value into the field when the focus leaves them and when the record
// is posted, only when the user changed it; typing first puts the dataset in
// edit mode, and a control whose field (or dataset, or link) cannot be
// changed refuses typing.

#include "platform/dbstd/DBEdit.h"
#include "platform/dbstd/DBMemo.h"
#include "platform/dbstd/DBText.h"
