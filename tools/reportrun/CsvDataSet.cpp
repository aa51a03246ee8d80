#include "CsvDataSet.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/RegularFile.h"
#include "platform/rtl/RtlConsts.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <charconv>
#include <functional>
#include <set>
#include <utility>

// The most fields of a header: a report's data file holds a few dozen
// columns.
static constexpr int kMaxCsvFields = 1024;

namespace {

// What the parser reads at a time from a file.
constexpr qint64 kCsvPiece = qint64(1) << 20;

String RecordName(qint64 Records) {
  return Records == 0 ? QStringLiteral("the header") : QStringLiteral("record %1").arg(Records);
}

}  // namespace

void TCsvParser::TooLong(const String& What) const { throw Exception(What); }

void TCsvParser::Feed(QStringView Text) {
  const QChar* p = Text.data();
  const qsizetype n = Text.size();
  // Appends a run of the value read (kept while the record keeps values).
  const auto append = [&](qsizetype From, qsizetype To) {
    FValueLength += To - From;
    if (FValueLength > kMaxCsvValueLength)
      TooLong(QStringLiteral("%1, field %2: a value longer than the %3 characters allowed")
                  .arg(RecordName(FRecords))
                  .arg(FCount + 1)
                  .arg(kMaxCsvValueLength));
    if (FCount > kMaxCsvFields) return;
    FRecordLength += To - From;
    if (FRecordLength > kMaxCsvRecordLength)
      TooLong(QStringLiteral("%1: values longer than the %2 characters allowed together")
                  .arg(RecordName(FRecords))
                  .arg(kMaxCsvRecordLength));
    FValue.append(p + From, To - From);
  };
  qsizetype i = 0;
  while (i < n) {
    const char16_t c = p[i].unicode();
    if (FAfterCR) {
      FAfterCR = false;
      if (c == u'\n') {
        ++i;
        continue;
      }
    }
    if (FQuoteSeen) {
      FQuoteSeen = false;
      if (c == u'"') {
        append(i, i + 1);  // "" stands for a quote
        ++i;
        continue;
      }
      FQuoted = false;  // the quote closed the value: c is read below
    }
    if (FQuoted) {
      qsizetype j = i;
      while (j < n && p[j] != QLatin1Char('"')) ++j;
      append(i, j);
      i = j;
      if (j < n) {
        FQuoteSeen = true;
        ++i;
      }
      continue;
    }
    switch (c) {
      case u'"':
        FQuoted = true;
        FAny = true;
        ++i;
        break;
      case u',':
        EndValue();
        FAny = true;
        ++i;
        break;
      case u'\r':
      case u'\n':
        if (FAny || FValueLength > 0) EndRecord();
        FAfterCR = c == u'\r';
        ++i;
        break;
      default: {
        qsizetype j = i + 1;
        while (j < n) {
          const char16_t d = p[j].unicode();
          if (d == u'"' || d == u',' || d == u'\r' || d == u'\n') break;
          ++j;
        }
        append(i, j);
        FAny = true;
        i = j;
      }
    }
  }
}

void TCsvParser::EndValue() {
  if (FCount++ <= kMaxCsvFields) FRecord << FValue;
  FValue.clear();
  FValueLength = 0;
}

void TCsvParser::EndRecord() {
  EndValue();
  ++FRecords;
  FEach(FRecord, FCount);
  FRecord.clear();
  FCount = 0;
  FRecordLength = 0;
  FAny = false;
}

void TCsvParser::Finish() {
  if (FQuoteSeen) {
    FQuoteSeen = false;
    FQuoted = false;
  }
  if (FQuoted) throw Exception(QStringLiteral("a quoted value is not closed before the end of the text"));
  if (FAny || FValueLength > 0) EndRecord();
}

void ParseCsvRecords(const String& Text, const TCsvParser::TEach& Each) {
  TCsvParser parser(Each);
  parser.Feed(Text);
  parser.Finish();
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
  std::unique_ptr<TRegularFileReader> file;
  try {
    file = std::make_unique<TRegularFileReader>(FileName);
  } catch (const EStreamError& e) {
    throw Exception(e.Message());
  }
  Load(
      [&](TCsvParser& Parser) {
        QByteArray piece(kCsvPiece, Qt::Uninitialized);
        // The encoding from the byte-order mark the file starts with (the
        // decoder skips the mark itself).
        qint64 have = 0;
        while (have < 3) {
          const Int64 n = file->Read(piece.data() + have, 3 - have);
          if (n == 0) break;
          have += n;
        }
        const auto byte = [&](int At) { return At < have ? uchar(piece[At]) : 0; };
        QStringConverter::Encoding encoding = QStringConverter::Utf8;
        if (byte(0) == 0xFF && byte(1) == 0xFE)
          encoding = QStringConverter::Utf16LE;
        else if (byte(0) == 0xFE && byte(1) == 0xFF)
          encoding = QStringConverter::Utf16BE;
        QStringDecoder decoder(encoding);
        for (;;) {
          const Int64 n = file->Read(piece.data() + have, kCsvPiece - have);
          have += n;
          if (have == 0) break;
          const String text = decoder.decode(QByteArrayView(piece.constData(), have));
          Parser.Feed(text);
          have = 0;
          if (n == 0) break;
        }
      },
      FileName);
}

void TCsvDataSet::LoadFromText(const String& Text, const String& Source) {
  Load([&](TCsvParser& Parser) { Parser.Feed(Text); }, Source);
}

void TCsvDataSet::Load(const std::function<void(TCsvParser& Parser)>& Feed, const String& Source) {
  CheckInactive();
  ClearRows();
  FColumns.clear();
  FLoaded.reset();
  // Each record goes into the store as it is read: the file's values are
  // held once, compactly, and never all as texts. The first error of the
  // data is told once the whole text has been read (a quote left open is
  // told first); a value or record past the bounds stops the reading.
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
    TCsvParser parser(read);
    Feed(parser);
    parser.Finish();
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
