// The data-access layer's message table in force (DBConsts.h), and the
// quoting of a field's text in its messages.

#include "platform/data/DBConsts.h"

#include "platform/data/Field.h"
#include "platform/rtl/SysUtilsNumber.h"

TFieldValueMessages FieldValueMessages = EnglishFieldValueMessages;

String FieldValueText(const char* Msg, const String& Value, const String& Field, const String& Least,
                      const String& Greatest) {
  const String args[] = {Value, Field, Least, Greatest};
  const String msg = String::fromUtf8(Msg);
  String out;
  out.reserve(msg.size() + Value.size() + Field.size());
  for (int i = 0; i < msg.size(); ++i) {
    if (msg[i] == QLatin1Char('%') && i + 1 < msg.size() && msg[i + 1] >= QLatin1Char('1') &&
        msg[i + 1] <= QLatin1Char('4')) {
      out += args[msg[i + 1].unicode() - '1'];
      ++i;
    } else {
      out += msg[i];
    }
  }
  return out;
}

void TField::TextConversionError(const char* msg, const String& text) const {
  throw EConvertError(FieldValueText(msg, TextForMessage(text), DisplayName()));
}

String TField::TextForMessage(const String& text) { return rtl_detail::TextForMessage(text); }
