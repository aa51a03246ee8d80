#include "platform/rtl/Currency.h"

#include "platform/rtl/Exception.h"

#include <cmath>

Currency Currency::FromDouble(double v) {
  const double scaled = v * double(Scale);
  if (!std::isfinite(scaled) || scaled >= 9.2233720368547758e18 || scaled < -9.2233720368547758e18)
    throw EOverflow(QStringLiteral("Floating point overflow"));
  // nearbyint rounds ties to even under the default rounding mode.
  return FromRaw(static_cast<Int64>(std::nearbyint(scaled)));
}
