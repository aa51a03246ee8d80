#pragma once
// Statements: the statement family of a compiled script. This header gathers
// the statement list and its base (Statement.h) and the statement kinds.

#include "script/Assignments.h"
#include "script/Branches.h"
#include "script/Jumps.h"
#include "script/Loops.h"
#include "script/Statement.h"
#include "script/TryStatement.h"
