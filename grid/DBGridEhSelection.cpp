// The class information of the classes of DBGridEhSelection.h.
#include "grid/DBGridEhSelection.h"

RTL_CLASS_IMPL(TDBGridEhSelection)
