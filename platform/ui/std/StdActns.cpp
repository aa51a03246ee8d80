// The standard edit actions' class information.
#include "platform/ui/std/StdActns.h"

RTL_CLASS_IMPL(TEditAction)
RTL_CLASS_IMPL(TEditCut)
RTL_CLASS_IMPL(TEditCopy)
RTL_CLASS_IMPL(TEditPaste)
RTL_CLASS_IMPL(TEditSelectAll)
RTL_CLASS_IMPL(TEditDelete)
