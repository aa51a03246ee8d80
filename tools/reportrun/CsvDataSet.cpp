#include "CsvDataSet.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/RtlConsts.h"

#include <QFile>
#include <QRegularExpression>

#include <charconv>
#include <functional>
#include <set>
#include <utility>

// The longest text read, and the most fields: a report's data file holds a
// few megabytes of a few dozen columns; the dataset keeps every value of a
// larger one several times over.
static constexpr qsizetype kMaxCsvLength = 16 << 20;
static constexpr int kMaxCsvFields = 1024;

void ParseCsvRecords(const String& Text, const std::function<void(QStringList& Record, qsizetype Count)>& Each) {
  if (Text.size() > kMaxCsvLength)
    throw Exception(
        QStringLiteral("the text is %1 characters long, more than the %2 allowed").arg(Text.size()).arg(kMaxCsvLength));
  QStringList record;
  qsizetype count = 0;
  String value;
  bool quoted = false, any = false;
  const int n = int(Text.size());
  auto endValue = [&] {
    if (count++ <= kMaxCsvFields) record << value;
    value.clear();
  };
  auto endRecord = [&] {
    endValue();
    Each(record, count);
    record.clear();
    count = 0;
    any = false;
  };
  for (int i = 0; i < n; ++i) {
    const QChar c = Text.at(i);
    if (quoted) {
      if (c == QLatin1Char('"')) {
        if (i + 1 < n && Text.at(i + 1) == QLatin1Char('"')) {
          value += c;
          ++i;
        } else {
          quoted = false;
        }
      } else {
        value += c;
      }
      continue;
    }
    if (c == QLatin1Char('"')) {
      quoted = true;
      any = true;
    } else if (c == QLatin1Char(',')) {
      endValue();
      any = true;
    } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      if (c == QLatin1Char('\r') && i + 1 < n && Text.at(i + 1) == QLatin1Char('\n')) ++i;
      if (any || !value.isEmpty()) endRecord();
    } else {
      value += c;
      any = true;
    }
  }
  if (quoted) throw Exception(QStringLiteral("a quoted value is not closed before the end of the text"));
  if (any || !value.isEmpty()) endRecord();
}

std::vector<QStringList> ParseCsv(const String& Text) {
  std::vector<QStringList> records;
  ParseCsvRecords(Text, [&](QStringList& Record, qsizetype) { records.push_back(std::move(Record)); });
  return records;
}

namespace {

// The start of a text for a message: at most 100 characters and "…".
String Quoted(const String& Text) { return Text.size() > 100 ? Text.left(100) + QChar(0x2026) : Text; }

// A plain decimal number ("7700.50", "-3") read in place; false for any
// other text, which the general reader then takes.
bool ReadPlainNumber(const String& Text, double& Value) {
  char buf[40];
  const qsizetype n = Text.size();
  if (n == 0 || n >= qsizetype(sizeof buf)) return false;
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = Text.at(i).unicode();
    if (!((c >= u'0' && c <= u'9') || c == u'.' || (c == u'-' && i == 0))) return false;
    buf[i] = char(c);
  }
  const auto r = std::from_chars(buf, buf + n, Value);
  return r.ec == std::errc() && r.ptr == buf + n;
}

// The value of Text as a field of Type: Null for an empty text, Empty when
// the text is not one.
Variant ReadValue(const String& Text, TFieldType Type) {
  if (Text.isEmpty()) return Variant::Null();
  bool ok = false;
  switch (Type) {
    case ftLargeint: {
      const qlonglong v = Text.trimmed().toLongLong(&ok);
      if (ok) return VarFromWhole(v, true);
      break;
    }
    case ftFloat: {
      double v = 0;
      if (ReadPlainNumber(Text, v)) return Variant(v);
      v = Text.trimmed().toDouble(&ok);  // always with a point
      if (ok) return Variant(v);
      break;
    }
    case ftDateTime: {
      static const QRegularExpression re(
          QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?:[ T](\\d{2}):(\\d{2})(?::(\\d{2}))?)?$"));
      const QRegularExpressionMatch m = re.match(Text.trimmed());
      TDateTime dt = 0;
      if (m.hasMatch() && TryEncodeDateTime(Word(m.captured(1).toInt()), Word(m.captured(2).toInt()),
                                            Word(m.captured(3).toInt()), Word(m.captured(4).toInt()),
                                            Word(m.captured(5).toInt()), Word(m.captured(6).toInt()), 0, dt))
        return Variant::FromDateTime(dt);
      break;
    }
    default: return Variant(Text);
  }
  return Variant();
}

// The value of Text as a field of Type into Value; false with Error set
// when it is none (Where names the value: it is only made for an error).
template <class W>
bool ParseValue(const String& Text, TFieldType Type, const W& Where, Variant& Value, String& Error) {
  Value = ReadValue(Text, Type);
  if (!Value.IsEmpty()) return true;
  Error = QStringLiteral("%1: \"%2\" is not a valid %3")
              .arg(Where(), Quoted(Text), Type == ftDateTime ? QStringLiteral("date") : QStringLiteral("number"));
  return false;
}

}  // namespace

TCsvDataSet::TCsvDataSet(TComponent* AOwner) : TCustomInMemoryDataSet(AOwner) {}

void TCsvDataSet::LoadFromFile(const String& FileName) {
  QFile f(FileName);
  if (!f.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("%1: %2").arg(FileName, f.errorString()));
  // At most four bytes a character: a larger file is refused unread.
  if (f.size() > 4 * kMaxCsvLength)
    throw Exception(QStringLiteral("%1: the file is %2 bytes long, more than a CSV file may be").arg(FileName).arg(f.size()));
  String text = String::fromUtf8(f.readAll());
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);  // a byte order mark some editors write
  LoadFromText(text, FileName);
}

void TCsvDataSet::LoadFromText(const String& Text, const String& Source) {
  CheckInactive();
  ClearRows();
  FColumns.clear();
  FLoaded.reset();
  // Each record goes into the store as it is read: the file's values are
  // held once, compactly, and never all as texts. The first error of the
  // data is told once the whole text has been read (a quote left open is
  // told first).
  std::unique_ptr<TRecordStore> store;
  String error;
  size_t r = 0;
  auto read = [&](QStringList& Values, qsizetype Count) {
    if (!error.isEmpty()) return;
    if (r++ == 0) {
      error = ReadHeader(Values, Count, Source);
      if (error.isEmpty()) store = NewStore();
      return;
    }
    const size_t record = r - 1;
    if (size_t(Count) > FColumns.size()) {
      error = QStringLiteral("%1: record %2 has %3 values for %4 fields")
                  .arg(Source)
                  .arg(record)
                  .arg(Count)
                  .arg(FColumns.size());
      return;
    }
    const int slot = store->AddRow();
    for (size_t c = 0; c < FColumns.size(); ++c) {
      const String text = int(c) < Values.size() ? Values.at(int(c)) : String();
      const auto where = [&] {
        return QStringLiteral("%1: record %2, field %3").arg(Source).arg(record).arg(Quoted(FColumns[c].Name));
      };
      Variant v;
      if (!ParseValue(text, FColumns[c].Type, where, v, error)) return;
      store->Set(slot, int(c), v);
      if (FColumns[c].Type == ftWideString) FColumns[c].Size = std::max(FColumns[c].Size, int(text.size()));
    }
  };
  try {
    ParseCsvRecords(Text, read);
  } catch (const Exception& e) {
    FColumns.clear();
    throw Exception(QStringLiteral("%1: %2").arg(Source, e.Message()));
  }
  if (r == 0) error = QStringLiteral("%1: no header line naming the fields").arg(Source);
  if (!error.isEmpty()) {
    FColumns.clear();
    throw Exception(error);
  }
  FLoaded = std::move(store);
}

String TCsvDataSet::ReadHeader(const QStringList& Names, qsizetype Count, const String& Source) {
  if (Count > kMaxCsvFields)
    return QStringLiteral("%1: %2 fields, more than the %3 allowed").arg(Source).arg(Count).arg(kMaxCsvFields);
  std::set<String> names;
  for (const String& head : Names) {
    TColumn column;
    const int colon = int(head.lastIndexOf(QLatin1Char(':')));
    const String type = colon < 0 ? String() : head.mid(colon + 1).trimmed().toLower();
    column.Name = (colon < 0 ? head : head.left(colon)).trimmed();
    if (type == QLatin1StringView("int"))
      column.Type = ftLargeint;
    else if (type == QLatin1StringView("float"))
      column.Type = ftFloat;
    else if (type == QLatin1StringView("datetime"))
      column.Type = ftDateTime;
    else if (!type.isEmpty() && type != QLatin1StringView("string"))
      return QStringLiteral("%1: unknown type \"%2\" of field %3").arg(Source, Quoted(type), Quoted(column.Name));
    if (column.Name.isEmpty()) return QStringLiteral("%1: a field without a name").arg(Source);
    // Field names ignore case, as the dataset's do.
    if (!names.insert(column.Name.toCaseFolded()).second)
      return QStringLiteral("%1: field %2 is named twice").arg(Source, Quoted(column.Name));
    FColumns.push_back(column);
  }
  DefineFields();
  return String();
}

void TCsvDataSet::DefineFields() {
  FieldDefs().Clear();
  for (const TColumn& c : FColumns) FieldDefs().Add(c.Name, c.Type, c.Type == ftWideString ? c.Size : 0, false);
}

void TCsvDataSet::OpenData() {
  DefineFields();
  // The rows read move into the dataset on the first open and stay there.
  if (FLoaded) ReplaceRows(std::move(FLoaded));
}

RTL_CLASS_IMPL(TCsvDataSet)
