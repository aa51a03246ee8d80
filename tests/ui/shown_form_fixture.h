#pragma once
// The standard controls' tests use the shared shown-form fixture.
#include "tests/support/ui/ShownForm.h"
