/*
 * Supplies the implementation side of the class's RTL_CLASS declaration; it adds no behaviour.
 */
#include "grid/AxisGridDropDownFormSysParams.h"

RTL_CLASS_IMPL(TAxisGridDropDownFormSysParams)
