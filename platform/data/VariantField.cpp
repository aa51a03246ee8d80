// The class information of the classes of VariantField.h.
#include "platform/data/VariantField.h"

RTL_CLASS_IMPL(TVariantField)
