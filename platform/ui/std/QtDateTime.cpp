/*
 * Converts between TDateTime and QDateTime field by field, down to the millisecond.
 */
#include "platform/ui/std/QtDateTime.h"

#include "platform/rtl/DateUtils.h"

QDateTime DateTimeToQDateTime(TDateTime Value) {
  Word y, m, d, h, n, s, ms;
  DecodeDate(Value, y, m, d);
  DecodeTime(Value, h, n, s, ms);
  return QDateTime(QDate(y, m, d), QTime(h, n, s, ms));
}

TDateTime QDateTimeToDateTime(const QDateTime& Value) {
  const QDate d = Value.date();
  const QTime t = Value.time();
  const TDateTime date = EncodeDate(Word(d.year()), Word(d.month()), Word(d.day()));
  const TDateTime time = EncodeTime(Word(t.hour()), Word(t.minute()), Word(t.second()), Word(t.msec()));
  // The time part counts away from zero: on day -2, 06:00 is -2.25, so the time is subtracted.
  return date >= 0 ? date + time : date - time;
}
