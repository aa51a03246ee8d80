// The report expressions the application uses, compiled as the report's
// expression cache compiles them (one function per expression, in
// RovaduDadudo, added to one program) under the pinned format settings:
// an aggregate macro that receives the text of its expression, date
// formatting of a data field, and a bare data field.

#include "script/ILParser.h"
#include "script/Script.h"

#include "platform/rtl/SysUtils.h"
#include "tests/support/rtl/RussianFormatSettings.h"

#include <QStringList>

namespace {

class ScriptReportExpr : public RussianFormatSettings {
 protected:
  void SetUp() override {
    RussianFormatSettings::SetUp();
    fsSetFrontEnd([](TfsScript* p) -> std::unique_ptr<TfsFrontEnd> { return std::make_unique<TfsILParser>(p); });
    prog.AddRTTI();
    prog.AddObject(QStringLiteral("MasterData1"), &band);
    prog.AddMethod(QStringLiteral("function Get(Name: String): Variant"),
                   TfsCallMethodEvent([this](TObject*, TClass, const String&, Variant& params) {
                     fields << params[0].AsString();
                     if (params[0].AsString() == QLatin1String("kassaReport.\"w_total\""))
                       return Variant(QStringLiteral("1234,5"));
                     if (params[0].AsString() == QLatin1String("kassaReport.\"date_end\""))
                       return VarFromDateTime(EncodeDate(2024, 3, 5));
                     return Variant::Null();
                   }));
    prog.AddMethod(QStringLiteral("macrofunction SUM(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant"),
                   TfsCallMethodEvent([this](TObject*, TClass, const String&, Variant& params) {
                     sums << params[0].AsString() + QLatin1Char('|') + params[1].AsString();
                     return Variant(42);
                   }));
  }

  // Compiles the expression as the next cached function and calls it.
  Variant Value(const String& expr) {
    const String name = QStringLiteral("fr3f%1").arg(count++);
    cache.Lines()->SetText(QStringLiteral("function ") + name + QStringLiteral(": Variant; begin Result := ") + expr +
                           QStringLiteral(" end; begin end."));
    if (!cache.Compile())
      return Variant(QStringLiteral("error: ") + cache.ErrorPos() + QLatin1Char(' ') + cache.ErrorMsg());
    auto* f = dynamic_cast<TfsProcVariable*>(cache.Find(name));
    if (!f) return Variant(QStringLiteral("no function"));
    return f->GetValue();
  }

  TfsScript prog{nullptr};
  TfsScript cache{nullptr};
  TComponent band{nullptr};
  QStringList fields, sums;
  int count = 0;
};

}  // namespace

TEST_F(ScriptReportExpr, TheApplicationsExpressions) {
  cache.SetParent(&prog);
  EXPECT_EQ(Value(QStringLiteral("SUM(StrToFloat(<kassaReport.\"w_total\">),MasterData1)")).AsInteger(), 42);
  ASSERT_EQ(sums.size(), 1);
  EXPECT_EQ(sums[0].toStdString(), "StrToFloat(<kassaReport.\"w_total\">)|MasterData1");
  EXPECT_TRUE(fields.isEmpty());  // the macro decides when its expression is evaluated

  EXPECT_DOUBLE_EQ(Value(QStringLiteral("StrToFloat(<kassaReport.\"w_total\">)")).AsDouble(), 1234.5);
  EXPECT_EQ(Value(QStringLiteral("FormatDateTime('dd-mm-yyyy',<kassaReport.\"date_end\">)")).AsString().toStdString(),
            "05-03-2024");
  const Variant date = Value(QStringLiteral("<kassaReport.\"date_end\">"));
  EXPECT_EQ(FormatDateTime(QStringLiteral("dd.mm.yyyy"), date.AsDateTime()).toStdString(), "05.03.2024");
  EXPECT_EQ(fields.join(QLatin1Char(',')).toStdString(),
            "kassaReport.\"w_total\",kassaReport.\"date_end\",kassaReport.\"date_end\"");
  // earlier functions stay callable; a bad expression names its error
  EXPECT_EQ(cache.CallFunction(QStringLiteral("fr3f0"), Variant()).AsInteger(), 42);
  EXPECT_EQ(Value(QStringLiteral("StrToFloat(<kassaReport.\"w_total\">")).AsString().toStdString(),
            "error: 1:77 ')' expected");
}
