#pragma once
// Items: everything a script can name. This header gathers the item family:
// the item base (CustomVariable.h), variables (Variables.h) and routines
// (Routines.h).

#include "script/CustomVariable.h"
#include "script/Routines.h"
#include "script/Variables.h"
