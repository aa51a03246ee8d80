// The data-access layer's message table in force (DBConsts.h), and the
// quoting of a field's text in its messages.

#include "platform/data/DBConsts.h"

#include "platform/data/Field.h"
#include "platform/rtl/SysUtilsNumber.h"

#include "platform/data/DataSet.h"

#include <QRegularExpression>

#include <cstring>

TFieldValueMessages FieldValueMessages = EnglishFieldValueMessages;

namespace {

struct TLocalMessage {
  const char* Own;
  const char* Russian;
};

// Each message of DBConsts.h that a user may meet, in Russian: a field by its
// label in «», no dataset named.
constexpr TLocalMessage kRussianMessages[] = {
    {SDataSetClosed, "Действие невозможно: данные не открыты."},
    {SDataSetOpen, "Действие невозможно, пока данные открыты."},
    {SDataSetEmpty, "Действие невозможно: в списке нет ни одной записи."},
    {SDataSetReadOnly, "Эти данные только для чтения: изменить их нельзя."},
    {SNotEditing, "Действие невозможно: запись не открыта для изменения."},
    {SRecordNotFound, "Запись не найдена."},
    {SBookmarkNotFound, "Запись не найдена: возможно, её изменил или удалил другой пользователь."},
    {SCircularDataLink, "Данные не могут ссылаться сами на себя по кругу."},
    {SDataSourceChange, "Источник данных этого элемента изменить нельзя."},
    {SFieldNotFound, "Поле «%1» не найдено."},
    {SDuplicateFieldName, "Поле «%1» уже есть."},
    {SFieldIndexError, "Номер поля вне допустимых пределов."},
    {SFieldRequired, "Поле «%1» должно быть заполнено."},
    {SFieldReadOnly, "Поле «%1» изменить нельзя."},
    {SFieldTypeMismatch, "Поле «%1»: неверный тип данных (ожидался %2, получен %3)."},
    {SFieldRangeError, "Поле «%2»: значение %1 недопустимо. Допустимы значения от %3 до %4."},
    {SFieldValueError, "Поле «%1»: недопустимое значение."},
    {SFieldAccessError, "Поле «%1» нельзя прочитать как %2."},
    {SLookupInfoError, "Для поля подстановки «%1» указаны не все сведения."},
    {SParameterNotFound, "Параметр «%1» не найден."},
};

bool GRussian = false;

// A server's refusal of a written value, in Russian: %1 the field's label,
// %2 the value or the limit.
constexpr char SServerValueMissing[] = "Поле «%1» должно быть заполнено.";
constexpr char SServerTooLong[] = "Поле «%1»: текст длиннее допустимых %2 символов.";
constexpr char SServerTooLongNoSize[] = "Поле «%1»: текст длиннее допустимого.";
constexpr char SServerOutOfRange[] = "Поле «%1»: значение вне допустимых пределов.";
constexpr char SServerBadValue[] = "Поле «%1»: значение «%2» недопустимо.";
constexpr char SServerKeyTaken[] = "Поле «%1»: значение «%2» уже есть у другой записи, а повторяться оно не может.";
constexpr char SServerRowChanged[] =
    "Запись не сохранена: пока она была открыта, её изменил или удалил другой пользователь. Закройте окно без "
    "сохранения и откройте запись заново.";
constexpr char SServerKeyTakenNoField[] = "Значение «%1» уже есть у другой записи, а повторяться оно не может.";

// Failures of the connection or the driver, in Russian: what became of the
// data and what to do; the driver's own text follows for support.
constexpr char SDriverConnectionLost[] =
    "Связь с сервером базы данных прервалась. Несохранённое не записано, но и не потеряно: введённое осталось в "
    "окне. Проверьте сеть и повторите действие — программа подключится к серверу снова сама.";
// The same met by a statement that only reads: nothing was being written,
// so there is no input to speak of.
constexpr char SDriverConnectionLostReading[] =
    "Связь с сервером базы данных прервалась, и действие не выполнено. Данные не изменены. Проверьте сеть и "
    "повторите действие — программа подключится к серверу снова сама.";
constexpr char SDriverCommitUnknown[] =
    "Связь с сервером базы данных прервалась в момент сохранения, и неизвестно, успело ли оно записаться. "
    "Введённое осталось в окне. Когда связь восстановится, сохраните снова: программа сначала проверит, не "
    "записано ли оно уже, и дважды его не запишет.";
constexpr char SDriverTimeout[] =
    "Сервер базы данных не ответил вовремя, и действие прервано. Данные не изменены: повторите действие "
    "чуть позже; если так будет снова, сообщите администратору.";
constexpr char SDriverLocked[] =
    "Эти данные сейчас изменяют на другом рабочем месте, и действие не выполнено. Данные не изменены: повторите "
    "действие через несколько секунд.";
constexpr char SDriverProgramFault[] =
    "Действие не выполнено из-за ошибки в программе. Данные не изменены; повторять действие бесполезно — "
    "сообщите разработчику текст ниже.";
constexpr char SDriverTextForSupport[] = "%1\n\nДля службы поддержки: %2";

// The first capture of Pattern in Text ("" when it does not match).
String Capture(const String& Text, const char* Pattern, int Group = 1) {
  const QRegularExpression re(QString::fromLatin1(Pattern));
  const QRegularExpressionMatch m = re.match(Text);
  return m.hasMatch() ? m.captured(Group) : String();
}

// A column as the server names it ("name", "`db`.`table`.`name`"): the last part, unquoted.
String ColumnName(String Quoted) {
  Quoted.remove(QLatin1Char('`'));
  Quoted.remove(QLatin1Char('\''));
  Quoted.remove(QLatin1Char('"'));
  return Quoted.section(QLatin1Char('.'), -1);
}

}  // namespace

String LocalServerWriteMessage(const TDataSet* DataSet, int Native, const String& ServerText) {
  // A server's message is a line of at most 512 bytes: a longer text is
  // none of those read here.
  if (!GRussian || ServerText.size() > 2048) return String();
  // The record's row, as it was read, is no longer on the server (the ADO
  // layer's own words for an update or delete that matched nothing).
  if (Native == 0 && ServerText.startsWith(QLatin1String("Row cannot be located for updating")))
    return RtlMsg(SServerRowChanged);
  const TField* field = nullptr;
  auto label = [&](const String& Column) {
    field = DataSet && !Column.isEmpty() ? DataSet->FindField(Column) : nullptr;
    return field ? field->DisplayName() : Column;
  };
  // The column the server names: "Column 'x'", "Field 'x'", "for column 'x'",
  // "for column `db`.`t`.`x`".
  const String column = ColumnName(Capture(ServerText, "(?:Column|Field|column) ([^ ]+)"));
  switch (Native) {
    case 1048:  // Column 'x' cannot be null
    case 1364:  // Field 'x' doesn't have a default value
    case 1263:  // NULL supplied to NOT NULL column 'x'
      if (column.isEmpty()) break;
      return RtlMsg(SServerValueMissing, label(column));
    case 1406: {  // Data too long for column 'x'
      if (column.isEmpty()) break;
      const String name = label(column);
      return field && field->Size() > 0 ? RtlMsg(SServerTooLong, name, field->Size())
                                        : RtlMsg(SServerTooLongNoSize, name);
    }
    case 1264:  // Out of range value for column 'x'
      if (column.isEmpty()) break;
      return RtlMsg(SServerOutOfRange, label(column));
    case 1292:  // Incorrect datetime value: 'v' for column 'x'
    case 1366:  // Incorrect integer value: 'v' for column 'x'
      if (column.isEmpty()) break;
      return RtlMsg(SServerBadValue, label(column), Capture(ServerText, "value: '(.*)' for column"));
    case 1062: {  // Duplicate entry 'v' for key 'k' (or 't.k')
      const String value = Capture(ServerText, "Duplicate entry '(.*)' for key");
      String key = ColumnName(Capture(ServerText, "for key ('[^']+')"));
      // The primary key is the record's number; another key is named after its column.
      if (key == QLatin1String("PRIMARY") && DataSet) {
        for (TField* f : DataSet->Fields())
          if (f->DataType() == ftAutoInc) key = f->FieldName();
      }
      if (DataSet && DataSet->FindField(key)) return RtlMsg(SServerKeyTaken, label(key), value);
      return RtlMsg(SServerKeyTakenNoField, value);
    }
    default: break;
  }
  return String();
}

String LocalDriverFailureMessage(const String& SQLState, int Native, const String& DriverText,
                                 TDriverFailureDuring During) {
  if (!GRussian) return String();
  const char* text = nullptr;
  if (SQLState == QLatin1String("08007"))
    text = SDriverCommitUnknown;  // connection failure during a transaction's commit
  else if (SQLState.startsWith(QLatin1String("HYT")) || Native == 1969 || Native == 3024)
    text = SDriverTimeout;  // no answer in time; the server's statement time limit
  else if (SQLState.startsWith(QLatin1String("08")) || Native == 2006 || Native == 2013 || Native == 5014)
    text = During == TDriverFailureDuring::Writing ? SDriverConnectionLost : SDriverConnectionLostReading;
  else if (Native == 1205 || Native == 1213)
    text = SDriverLocked;  // a lock wait timeout, a deadlock: the transaction did not go through
  else if (SQLState == QLatin1String("07009") || SQLState == QLatin1String("07002") ||
           DriverText.contains(QLatin1String("Invalid parameter index")))
    text = SDriverProgramFault;  // a parameter the statement has not, or one too few
  if (!text) return String();
  return RtlMsg(SDriverTextForSupport, RtlMsg(text), DriverText);
}

void UseRussianDatabaseMessages() {
  GRussian = true;
  FieldValueMessages = RussianFieldValueMessages;
}

const char* LocalDatabaseMessage(const char* Msg) {
  if (!GRussian || !Msg) return nullptr;
  // By the text: every file has its own copy of a message constant.
  for (const TLocalMessage& m : kRussianMessages)
    if (std::strcmp(m.Own, Msg) == 0) return m.Russian;
  return nullptr;
}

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
