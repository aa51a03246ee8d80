// The system library from source text: the report expressions the
// application prints with, var parameters and defaults through the
// compiler, and run-time errors of the functions reaching the script's
// try statements and the host.

#include "script/ClassBindings.h"
#include "script/Script.h"
#include "tests/support/rtl/RussianFormatSettings.h"

#include <QMap>
#include <QStringList>

#include <memory>
#include <vector>

namespace {

const double kSourceMoment = 46368 + 0.4375;  // 12.12.2026 10:30:00

class SysSource : public RussianFormatSettings {
 protected:
  void SetUp() override {
    RussianFormatSettings::SetUp();
    prog = std::make_unique<TfsScript>(nullptr);
    prog->AddRTTI();
    AddPrint();
  }

  // Print(Value) collects the values as text lines.
  void AddPrint() {
    prog->AddMethod(QStringLiteral("procedure Print(Value: Variant)"),
                    TfsCallMethodEvent([this](TObject*, TClass, const String&, Variant& params) {
                      printed << VarToStr(params[0]);
                      return Variant();
                    }));
  }

  // Back to the library alone (Clear keeps only the bindings), with Print.
  void Reset() {
    prog->Clear();
    AddPrint();
  }
  void TearDown() override {
    prog.reset();
    RussianFormatSettings::TearDown();
  }

  // Compiles and runs; the printed lines joined with "|", or the compile
  // error as "pos: message".
  std::string Run(const char* lang, const char* text) {
    printed.clear();
    prog->SetSyntaxType(QString::fromLatin1(lang));
    prog->Lines()->SetText(QString::fromUtf8(text));
    if (!prog->Compile()) return (prog->ErrorPos() + QStringLiteral(": ") + prog->ErrorMsg()).toStdString();
    prog->Execute();
    return printed.join(QLatin1Char('|')).toStdString();
  }

  std::unique_ptr<TfsScript> prog;
  QStringList printed;
};

// What the report registers for its expressions, in small: data fields
// read through Get, the aggregate SUM as a macro over the rows of a band,
// and the band object. Each expression is compiled once as a function of a
// second program whose parent is the report's program.
class ReportExpressions : public SysSource {
 protected:
  void SetUp() override {
    SysSource::SetUp();
    band.SetName(QStringLiteral("MasterData1"));
    prog->AddMethod(QStringLiteral("function Get(Name: String): Variant"),
                    TfsCallMethodEvent([this](TObject*, TClass, const String&, Variant& params) {
                      return rows.at(row).value(params[0].AsString(), Variant::Null());
                    }));
    prog->AddMethod(QStringLiteral("macrofunction SUM(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant"),
                    TfsCallMethodEvent([this](TObject*, TClass, const String&, Variant& params) {
                      // a macro is handed the source text of every argument
                      EXPECT_EQ(params[1].AsString(), QStringLiteral("MasterData1"));
                      Variant total(0);
                      const int saved = row;
                      for (row = 0; row < int(rows.size()); ++row) total = total + cache.Evaluate(params[0].AsString());
                      row = saved;
                      return total;
                    }));
    prog->AddObject(QStringLiteral("MasterData1"), &band);
    cache.SetParent(prog.get());
  }

  Variant Value(const char* expr) {
    const String name = QStringLiteral("fr3f%1").arg(count++);
    cache.Lines()->SetText(QStringLiteral("function ") + name + QStringLiteral(": Variant; begin Result := ") +
                           QString::fromUtf8(expr) + QStringLiteral(" end; begin end."));
    if (!cache.Compile()) {
      ADD_FAILURE() << expr << ": " << cache.ErrorPos().toStdString() << " " << cache.ErrorMsg().toStdString();
      return Variant::Null();
    }
    return cache.CallFunction(name, Variant::Null());
  }

  TComponent band{nullptr};
  TfsScript cache{nullptr};
  std::vector<QMap<String, Variant>> rows;
  int row = 0;
  int count = 0;
};

}  // namespace

TEST_F(ReportExpressions, AggregatesFormatsAndFieldReferences) {
  const String total = QStringLiteral("kassaReport.\"w_total\"");
  const String dateEnd = QStringLiteral("kassaReport.\"date_end\"");
  const String client = QStringLiteral("kassaReport.\"client\"");
  rows = {{{total, Variant(QStringLiteral("100,50"))},
           {dateEnd, Variant::FromDateTime(kSourceMoment)},
           {client, Variant(QStringLiteral("Иванов"))}},
          {{total, Variant(QStringLiteral("20"))}},
          {{total, Variant(QStringLiteral("0,25"))}}};

  EXPECT_DOUBLE_EQ(Value("SUM(StrToFloat(<kassaReport.\"w_total\">),MasterData1)").AsDouble(), 120.75);
  EXPECT_EQ(Value("FormatDateTime('dd-mm-yyyy',<kassaReport.\"date_end\">)").AsString(), QStringLiteral("12-12-2026"));
  EXPECT_EQ(Value("<kassaReport.\"client\">").AsString(), QStringLiteral("Иванов"));
  EXPECT_EQ(Value("FormatFloat('#,##0.00', SUM(StrToFloat(<kassaReport.\"w_total\">), MasterData1))").AsString(),
            QStringLiteral("120,75"));
  EXPECT_EQ(Value("IntToStr(Round(StrToFloat(<kassaReport.\"w_total\">) * 100))").AsString(), QStringLiteral("10050"));
  // a date kept as text in the data
  rows[0][dateEnd] = Variant(QStringLiteral("01.02.2025"));
  EXPECT_EQ(Value("FormatDateTime('dd-mm-yyyy',<kassaReport.\"date_end\">)").AsString(), QStringLiteral("01-02-2025"));
  // an empty field is an error of the conversion, never a silent 0
  rows[1][total] = Variant::Null();
  EXPECT_THROW(Value("SUM(StrToFloat(<kassaReport.\"w_total\">),MasterData1)"), EVariantTypeCastError);
}

TEST_F(SysSource, CallsThroughTheCompiler) {
  EXPECT_EQ(
      Run("RovaduDadudo",
          "var i: Integer; s: String; y, m, d: Word; a: Variant;\n"
          "begin\n"
          "  i := 5; Inc(i); Inc(i, 10); Dec(i); Print(i);\n"
          "  s := 'Hello world'; Delete(s, 1, 6); Insert('big ', s, 1); Print(s);\n"
          "  Print(Format('%d-%s-%.1f', [i, s, 2.5]));\n"
          "  DecodeDate(EncodeDate(2026, 12, 12), y, m, d);\n"
          "  Print(IntToStr(d) + '.' + IntToStr(m) + '.' + IntToStr(y));\n"
          "  Print(COPY('abc', 2, 10) + uppercase('x') + NameCase('иван петров'));\n"
          "  Print(Round(2.5) + Round(3.5)); Print(Int(2.7)); Print(Round(3e9));\n"
          "  a := VarArrayCreate([1, 5], varInteger); Print(Length(a)); Print(VarType(a) = varArray or varInteger);\n"
          "  SetLength(s, 3); Print(s + '|' + IntToStr(Length(s)));\n"
          "  Print(Chr(Ord('A') + 1) + BoolToStr(True) + VarToStr(Null) + FloatToStr(Pi * 0));\n"
          "  Print(DaysInMonth(2024, 2)); Print(DayOfWeek(EncodeDate(2026, 12, 12)));\n"
          "end."),
      "15|big world|15-big world-2,5|12.12.2026|bcXИван Петров|6|2|3000000000|5|True|big|3|B-10|29|7");

  Reset();
  // "delete" is a word of JScript: scripts there call DeleteStr
  EXPECT_EQ(Run("JScript",
                "var s = \"abc\"; var i = 1; Inc(i); DeleteStr(s, 1, 1);\n"
                "Print(s + IntToStr(i) + Format(\"%s%d\", [\"x\", 7]) + Trim(\"  t  \"));\n"),
            "bc2x7t");
  Reset();
  EXPECT_EQ(Run("DozuvUzizuv",
                "Dim s\r\ns = \"abc\"\r\nInsert(\"X\", s, 2)\r\nPrint(UpperCase(s) & IntToStr(Pos(\"c\", s)))\r\n"),
            "AXBC4");
  Reset();
  EXPECT_EQ(Run("V++Irovov", "{ int i = 3; Dec(i, 5); Print(Abs(i)); Print(Sqrt(16)); }"), "2|4");
}

// Errors of the functions stop the script with their message; the
// script's try statements catch them first.
TEST_F(SysSource, ErrorsReachTryAndHost) {
  prog->AddVariable(QStringLiteral("StringOfX"), QStringLiteral("String"), Variant(String(300, QLatin1Char('x'))));
  EXPECT_EQ(Run("RovaduDadudo",
                "var i: Integer;\n"
                "begin\n"
                "  try Print(Ord('')) except Print(ExceptionClassName + ': ' + ExceptionMessage) end;\n"
                "  try Print(DaysInMonth(2024, 13)) except Print(ExceptionClassName) end;\n"
                "  try i := Round(3e9) except Print(ExceptionClassName) end;\n"
                "  try Print(Format('%d', [Null])) except Print(ExceptionClassName) end;\n"
                "  try RaiseException('Заказ закрыт') except Print(ExceptionMessage) end;\n"
                "  Print(Length(Format('%s', [StringOfX])));\n"
                "end."),
            "ERangeError: Range check error|ERangeError|EVariantOverflowError|EVariantTypeCastError|Заказ закрыт|300");

  Reset();
  printed.clear();
  prog->Lines()->SetText(QStringLiteral("begin Print(1); Print(StrToInt('12a')); Print(2) end."));
  ASSERT_TRUE(prog->Compile());
  try {
    prog->Execute();
    ADD_FAILURE() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("'12a' is not a valid integer value"));
  }
  EXPECT_EQ(printed.join(QLatin1Char('|')), QStringLiteral("1"));

  // Evaluate sees the library as well.
  EXPECT_EQ(prog->Evaluate(QStringLiteral("Pos('b', 'abc') * 10")).AsInteger(), 20);
}
