// Reads filter-row texts, one a line, and writes what the grid makes of each:
//
//   filtersql [--type string|number|date|boolean] [--default fdoContains]
//             [--field NAME] [--locale ru_RU] [--dialect MYSQL]
//             [--marker "1=1 AND"] [--null-as-equal] [FILE]
//
// For every line (FILE, or standard input):
//   > <the text>
//   text:  <the filter text of the parsed condition>
//   sql:   <the SQL condition>
//   line:  <the filter line of the SQL text, exactly>
//   local: <the dataset Filter condition>
// or, when the text can't be read,
//   error <position>: <message>
// Exits with 1 when a line had an error, 2 for wrong arguments.

#include "gridfilter/ColumnFilterText.h"
#include "gridfilter/FilterBuilders.h"
#include "gridtools/SQLTextRewrite.h"
#include "gridfilter/STFilterExpression.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/TypInfo.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QTextStream>

#include <cstdio>

namespace {

// Kept at file scope because DialectDate is handed over as a bare callback, with no parameter to
// carry the dialect. main reads the options before the first filter text, so the value is settled
// before a date is formatted.
String Dialect = QStringLiteral("MYSQL");

// Called back for date values while the SQL condition is built. The dataset argument is ignored,
// and main passes a null one.
String DialectDate(TDataSet*, const Variant& Value) { return DateValueToDataBaseSQLString(Dialect, Value); }

int Usage(const char* why) {
  std::fprintf(stderr,
               "filtersql: %s\nusage: filtersql [--type string|number|date|boolean] [--default fdoXXX] "
               "[--field NAME] [--locale NAME] [--dialect KIND] [--marker TEXT] [--null-as-equal] [FILE]\n",
               why);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments();
  // The program's own name comes first in the arguments; left in, it would be taken for FILE.
  args.removeFirst();

  TSTOperandTypeEh type = botString;
  TSTFilterDefaultOperatorEh def = fdoAuto;
  String field = QStringLiteral("f");
  String marker = QStringLiteral("1=1 AND");
  String file;
  TNullComparisonSyntaxEh nullSyntax = ncsAsIsNullEh;
  // This is a global, so it has to be set before the first text is parsed; without --locale the
  // invariant settings stay.
  FormatSettings = TFormatSettings::Invariant();
  for (int i = 0; i < args.size(); ++i) {
    const String a = args[i];
    // Takes the following argument as a value and moves the loop's index past it, so it isn't read
    // again as an option. After the last argument it gives an empty string: a closing "--type"
    // matches no type name and ends in the usage message.
    auto next = [&]() -> String { return i + 1 < args.size() ? args[++i] : String(); };
    if (a == QLatin1String("--type")) {
      const String t = next();
      if (t == QLatin1String("string"))
        type = botString;
      else if (t == QLatin1String("number"))
        type = botNumber;
      else if (t == QLatin1String("date"))
        type = botDateTime;
      else if (t == QLatin1String("boolean"))
        type = botBoolean;
      else
        return Usage("unknown --type");
    } else if (a == QLatin1String("--default")) {
      // Looks the operator up by its enum name, such as fdoContains; a negative result means there
      // is no such name.
      const int v = GetEnumValue(RtlEnumInfo<TSTFilterDefaultOperatorEh>::Get(), next());
      if (v < 0) return Usage("unknown --default");
      def = TSTFilterDefaultOperatorEh(v);
    } else if (a == QLatin1String("--field")) {
      field = next();
    } else if (a == QLatin1String("--locale")) {
      const String name = next();
      FormatSettings =
          name == QLatin1String("C") ? TFormatSettings::Invariant() : TFormatSettings::Create(QLocale(name));
    } else if (a == QLatin1String("--dialect")) {
      Dialect = next();
    } else if (a == QLatin1String("--marker")) {
      marker = next();
    } else if (a == QLatin1String("--null-as-equal")) {
      nullSyntax = ncsAsEqualToNullEh;
    } else if (a.startsWith(QLatin1String("--"))) {
      // Has to stay below the known options, since they start with "--" too.
      return Usage("unknown option");
    } else {
      file = a;
    }
  }

  QFile in;
  // The comma sets the file name before the open is tried; either branch is true when opening
  // fails.
  if (file.isEmpty() ? !in.open(stdin, QIODevice::ReadOnly) : (in.setFileName(file), !in.open(QIODevice::ReadOnly)))
    return Usage("cannot read the input");
  QTextStream out(stdout);
  int status = 0;
  while (!in.atEnd()) {
    // readLine keeps the line ending, so "abc\r\n" loses first the \n, then the \r.
    String text = String::fromUtf8(in.readLine());
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'))) text.chop(1);
    out << "> " << text << '\n';
    // Made anew for each line, so nothing of an earlier condition carries over.
    TSTFieldFilterEh filter;
    filter.FieldName = field;
    filter.Expression.ExpressionType = type;
    try {
      ParseSTFilterExpressionEh(text, filter.Expression, def);
      // The null syntax is fixed here: --null-as-equal changes only the local condition below.
      const String sql = GetExpressionAsString(filter, nullptr, GetOneExpressionAsSQLWhereString, DialectDate, false,
                                               false, ncsAsIsNullEh);
      const String local =
          GetExpressionAsString(filter, nullptr, GetOneExpressionAsLocalFilterString, nullptr, false, true, nullSyntax);
      TStringList lines;
      lines.Add(marker);
      ReplaceSQLFilterLine(lines, marker, sql);
      // Parsing and both conversions are done by now, so a text that fails in them gets only its
      // error line below the echo.
      out << "text:  " << STFilterExpressionText(filter.Expression, false) << '\n';
      out << "sql:   " << sql.trimmed() << '\n';
      out << "line:  " << lines[0] << '\n';
      out << "local: " << local.trimmed() << '\n';
    } catch (const ESTFilterError& e) {
      out << "error " << e.Position() << ": " << e.Message() << '\n';
      // The loop goes on with the next text; later successes don't reset the status.
      status = 1;
    } catch (const Exception& e) {
      out << "error: " << e.Message() << '\n';
      status = 1;
    }
  }
  return status;
}
