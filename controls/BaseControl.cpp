// The class information of the classes of BaseControl.h.
#include "controls/BaseControl.h"

RTL_CLASS_IMPL(TCustomControlEh)
