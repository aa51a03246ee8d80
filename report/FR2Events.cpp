/*
 * Creates the events object on first call, as a function-local static.
 */
#include "report/FR2Events.h"

#include <memory>

TfrxFR2Events* frxFR2Events() {
  static const std::unique_ptr<TfrxFR2Events> events = std::make_unique<TfrxFR2Events>();
  return events.get();
}

RTL_CLASS_IMPL(TfrxFR2Events)
