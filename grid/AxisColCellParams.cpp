// The class information of the classes of AxisColCellParams.h.
#include "grid/AxisColCellParams.h"

RTL_CLASS_IMPL(TAxisColCellParamsEh)
