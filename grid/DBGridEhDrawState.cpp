// The class information of the classes of DBGridEhDrawState.h.
#include "grid/DBGridEhDrawState.h"

RTL_CLASS_IMPL(TColCellParamsEh)
