#pragma once
// TDateTime and Qt's dates, both ways (the date controls show Qt's date
// widgets). Dates before 1899-12-30 keep their time of day.

#include "platform/rtl/Types.h"

#include <QDateTime>

QDateTime DateTimeToQDateTime(TDateTime Value);
TDateTime QDateTimeToDateTime(const QDateTime& Value);
