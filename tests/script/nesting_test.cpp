// Hostile source texts: nesting far deeper than any program (brackets,
// conditions, blocks, NOTs) is a compile error "Too deeply nested" at its
// position in every language, and the deepest nesting accepted compiles and
// runs on a Qt thread's stack; a very long expression likewise; unclosed
// nesting and long runs of one character are read in linear time; an array
// bound at the edge of the Integer range is refused with a message.

#include "lang_fixture.h"

#include "tests/support/growth/Growth.h"
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

namespace {

using TMake = std::function<String(int)>;

String Times(const char* Piece, int N) { return QString::fromLatin1(Piece).repeated(N); }

struct TNesting {
  const char* Lang;
  const char* What;
  TMake Make;
  const char* Printed;  // what the program prints when it compiles (N even)
};

const TNesting kNestings[] = {
    {"RovaduDadudo", "brackets",
     [](int n) { return "var x: Integer; begin x := " + Times("(", n) + "1" + Times(")", n) + "; Print(x) end."; },
     "1"},
    {"RovaduDadudo", "conditions",
     [](int n) { return "var x: Integer; begin " + Times("if 1 = 1 then ", n) + "x := 1; Print(x) end."; }, "1"},
    {"RovaduDadudo", "blocks",
     [](int n) { return "begin " + Times("begin ", n) + "Print(2)" + Times(" end", n) + " end."; }, "2"},
    {"RovaduDadudo", "NOTs",
     [](int n) { return "var b: Boolean; begin b := " + Times("not ", n) + "(1 = 1); Print(b) end."; }, "True"},
    {"V++Irovov", "brackets",
     [](int n) { return "{ int x; x = " + Times("(", n) + "1" + Times(")", n) + "; Print(x); }"; }, "1"},
    {"V++Irovov", "conditions", [](int n) { return "{ " + Times("if (1 == 1) ", n) + "Print(1); }"; }, "1"},
    {"V++Irovov", "blocks", [](int n) { return "{ " + Times("{ ", n) + "Print(2); " + Times("} ", n) + "}"; }, "2"},
    {"V++Irovov", "NOTs", [](int n) { return "{ bool b; b = " + Times("!", n) + "(1 == 1); Print(b); }"; }, "True"},
    {"JScript", "brackets", [](int n) { return "var x = " + Times("(", n) + "1" + Times(")", n) + "; Print(x);"; },
     "1"},
    {"JScript", "conditions", [](int n) { return Times("if (1 == 1) ", n) + "Print(1);"; }, "1"},
    {"JScript", "blocks", [](int n) { return Times("{ ", n) + "Print(2); " + Times("} ", n); }, "2"},
    {"JScript", "NOTs", [](int n) { return "var b = " + Times("!", n) + "(1 == 1); Print(b);"; }, "True"},
    {"DozuvUzizuv", "brackets",
     [](int n) { return "Dim x\r\nx = " + Times("(", n) + "1" + Times(")", n) + "\r\nPrint(x)\r\n"; }, "1"},
    {"DozuvUzizuv", "conditions",
     [](int n) { return Times("If 1 = 1 Then\r\n", n) + "Print(1)\r\n" + Times("End If\r\n", n); }, "1"},
    {"DozuvUzizuv", "NOTs", [](int n) { return "Dim b\r\nb = " + Times("Not ", n) + "(1 = 1)\r\nPrint(b)\r\n"; },
     "True"},
};

class ScriptNesting : public LangFixture {
 protected:
  // The compile error of Text, "" when it compiles.
  String CompileError(const char* Lang, const String& Text) {
    Renew();
    return Compile(QString::fromLatin1(Lang), Text) ? String() : prog->ErrorMsg();
  }

  // Compiles and runs Text on a thread of Qt's own, with its default stack:
  // what it printed, or the compile error.
  String RunOnAThread(const char* Lang, const String& Text) {
    Renew();
    String result;
    std::unique_ptr<QThread> thread(QThread::create([&] {
      try {
        result = Run(QString::fromLatin1(Lang), Text);
      } catch (const Exception& e) {
        result = e.Message();
      }
    }));
    thread->start();
    EXPECT_TRUE(thread->wait(120000));
    return result;
  }
};

}  // namespace

TEST_F(ScriptNesting, DeepNestingIsACompileErrorWithItsPosition) {
  for (const TNesting& c : kNestings) {
    SCOPED_TRACE(std::string(c.Lang) + " " + c.What);
    // Past the bound, and as deep as the longest source holds.
    const qint64 perLevel = c.Make(1001).size() - c.Make(1000).size();
    for (int depth : {2000, int((fsMaxSourceLength - 1000) / perLevel)}) {
      Renew();
      EXPECT_FALSE(Compile(QString::fromLatin1(c.Lang), c.Make(depth))) << depth;
      EXPECT_EQ(prog->ErrorMsg(), QStringLiteral("Too deeply nested")) << depth;
      // "line:column" of the element where the nesting grew too deep
      const QStringList pos = prog->ErrorPos().split(QLatin1Char(':'));
      ASSERT_EQ(pos.size(), 2) << prog->ErrorPos().toStdString();
      EXPECT_GT(pos[0].toInt() * 1000 + pos[1].toInt(), 100) << prog->ErrorPos().toStdString();
    }
  }
}

// The deepest nesting of each kind that compiles runs on a thread's stack:
// the bound leaves room for the tree builder and for running the program.
TEST_F(ScriptNesting, TheDeepestAcceptedNestingRunsOnAQtThread) {
  for (const TNesting& c : kNestings) {
    SCOPED_TRACE(std::string(c.Lang) + " " + c.What);
    // The deepest even depth that compiles, found by halving.
    int ok = 2, refused = 4000;
    while (refused - ok > 2) {
      const int mid = (ok + refused) / 4 * 2;
      (CompileError(c.Lang, c.Make(mid)).isEmpty() ? ok : refused) = mid;
    }
    EXPECT_GE(ok, 100) << "real programs nest this deep";
    EXPECT_EQ(CompileError(c.Lang, c.Make(refused)), QStringLiteral("Too deeply nested"));
    EXPECT_EQ(RunOnAThread(c.Lang, c.Make(ok)), QString::fromLatin1(c.Printed)) << ok;
  }
}

// A long chain of one operator is as deep a tree as it is long: a sum of
// 60,000 terms is refused at the term where it grows too deep; a sum of a
// few thousand compiles and runs on a thread.
TEST_F(ScriptNesting, LongExpressionsAreBoundedLikeNesting) {
  const String sum = QStringLiteral("var x: Integer; begin x := 0") + Times("+1", 60000) + "; Print(x) end.";
  EXPECT_EQ(Run(QStringLiteral("RovaduDadudo"), sum).section(QLatin1Char(':'), 2).trimmed(),
            QStringLiteral("Too deeply nested"));
  EXPECT_TRUE(prog->ErrorPos().startsWith(QStringLiteral("1:"))) << prog->ErrorPos().toStdString();
  const int where = prog->ErrorPos().mid(2).toInt();
  EXPECT_GT(where, 1000);
  EXPECT_LT(where, sum.size());
  EXPECT_EQ(RunOnAThread("RovaduDadudo",
                         QStringLiteral("var x: Integer; begin x := 0") + Times("+1", 3000) + "; Print(x) end."),
            QStringLiteral("3000"));
  EXPECT_EQ(RunOnAThread("JScript", QStringLiteral("var s = \"a\"") + Times(" + \"b\"", 3000) + "; Print(s);"),
            QStringLiteral("a") + Times("b", 3000));
}

// An expression of more items than a tree is allowed, but shallow (a sum of
// sums in brackets, 17 levels), is refused as it is read, before its tree
// takes memory in proportion; one of half as many leaves compiles and runs.
TEST_F(ScriptNesting, AHugeShallowExpressionIsRefused) {
  auto balanced = [](int levels) {
    String e = QStringLiteral("1");
    for (int i = 0; i < levels; ++i) e = QLatin1Char('(') + e + QLatin1Char('+') + e + QLatin1Char(')');
    return QStringLiteral("var x: Integer; begin x := ") + e + QStringLiteral("; Print(x) end.");
  };
  Renew();
  EXPECT_FALSE(Compile(QStringLiteral("RovaduDadudo"), balanced(17)));
  EXPECT_EQ(prog->ErrorMsg(), QStringLiteral("Expression too large"));
  EXPECT_EQ(RunOnAThread("RovaduDadudo", balanced(14)), QStringLiteral("16384"));
}

// Texts that once took time doubling with each level, or growing with the
// square of their length: unclosed nesting in the C family (each level tried
// as several alternatives), and long runs of "<" in an expression.
TEST_F(ScriptNesting, HostileTextsAreReadInLinearTime) {
  struct TCase {
    const char* Lang;
    std::function<String(int)> Text;
    int Size;  // of the larger text
  } cases[] = {
      {"V++Irovov", [](int n) { return "int a[3]" + Times("[a[3]", n); }, 300},
      {"V++Irovov", [](int n) { return "{ int a[3]" + Times("[a[3]", n) + " }"; }, 300},
      {"V++Irovov", [](int n) { return "{ " + Times("if (", n) + " }"; }, 300},
      {"V++Irovov", [](int n) { return "{ x = " + Times("f(a[3]", n) + " }"; }, 300},
      {"RovaduDadudo", [](int n) { return "begin x := a " + Times("<", n) + " end."; }, 300000},
      {"V++Irovov", [](int n) { return "{ x = 1 " + Times("<", n) + "; }"; }, 300000},
      {"JScript", [](int n) { return "x = 1 " + Times("<", n) + ";"; }, 300000},
      {"DozuvUzizuv", [](int n) { return "x = 1 " + Times("<", n); }, 300000},
      {"JScript", [](int n) { return "x = '" + Times("&#", n) + "';"; }, 300000},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text(4).toStdString());
    const auto compile = [&c, this](int n) {
      return [this, lang = c.Lang, text = c.Text(n)] { CompileError(lang, text); };
    };
    EXPECT_TRUE(growth::Linear(compile(c.Size / 10), compile(c.Size)));
  }
}

// A report field left open before a long text: the field is read to the end
// once, and the error stays "'>' expected" where the text ends; a field
// closed by "]" is no field either.
TEST_F(ScriptNesting, AnUnclosedReportFieldIsAMissingGreaterThanSign) {
  const String tail = Times("a", 400000);
  struct TCase {
    const char* Lang;
    String Text;
    int Line;  // the text's last line
  } cases[] = {
      {"RovaduDadudo", "begin\r\nx := <" + tail, 2},
      {"V++Irovov", "{\r\nx = <" + tail, 2},
      {"JScript", "x = <" + tail, 1},
      {"DozuvUzizuv", "x = <" + tail, 1},
      {"JScript", "x = <" + tail + "]", 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Lang) + " " + c.Text.right(3).toStdString());
    EXPECT_EQ(CompileError(c.Lang, c.Text), QStringLiteral("'>' expected"));
    // The script's lines end with a line end: the text's end is the start
    // of the line after its last; the "]" stands where it stands.
    const String end = c.Text.mid(c.Text.lastIndexOf(QLatin1Char('\n')) + 1);
    EXPECT_EQ(prog->ErrorPos(), c.Text.endsWith(QLatin1Char(']'))
                                    ? QString::number(c.Line) + QLatin1Char(':') + QString::number(end.size())
                                    : QString::number(c.Line + 1) + QStringLiteral(":1"));
  }
}

// An array bound at the edge of the Integer range: a size of MinInt once
// overflowed "size - 1"; it is refused, as is an array of more elements
// than an array can hold.
TEST_F(ScriptNesting, ArrayBoundsAtTheEdgesOfTheIntegerRangeAreRefused) {
  struct TCase {
    const char* Lang;
    const char* Text;
  } cases[] = {
      {"V++Irovov", "{ int a[-2147483648]; }"},
      {"V++Irovov", "{ int a[-2147483647 - 1]; }"},
      {"JScript", "var a[-2147483648];"},
      {"RovaduDadudo", "var a: array[-2147483648..2147483647] of Integer; begin end."},
      {"RovaduDadudo", "var a: array[0..2147483647] of Integer; begin end."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    Renew();
    EXPECT_FALSE(Compile(QString::fromLatin1(c.Lang), QString::fromLatin1(c.Text)));
    EXPECT_FALSE(prog->ErrorMsg().isEmpty());
  }
  EXPECT_EQ(Run(QStringLiteral("V++Irovov"), QStringLiteral("{ int a[3]; a[2] = 5; Print(a[2]); }")),
            QStringLiteral("5"));
}

// A source text beyond any report's script is refused before it is read,
// with the limit in the message; its units count towards it, whether the
// host gives them or they are files.
TEST_F(ScriptNesting, ASourceBeyondTheLargestIsRefused) {
  const String message = QStringLiteral("Script too large: more than 1048576 characters");
  const String program = QStringLiteral("begin Print(1) end.");
  Renew();
  prog->Lines()->SetText(program + QStringLiteral("\r\n") + String(int(fsMaxSourceLength), QLatin1Char(' ')));
  EXPECT_FALSE(prog->Compile());
  EXPECT_EQ(prog->ErrorMsg(), message);
  EXPECT_EQ(prog->ErrorPos(), QStringLiteral("1:1"));

  // Units: one at the limit with the program's text beside it, two that
  // are each under it but not together, and a file four times as long.
  const String half(int(fsMaxSourceLength / 2), QLatin1Char(' '));
  QTemporaryDir dir;
  {
    QFile f(dir.filePath(QStringLiteral("huge.pas")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(4 * fsMaxSourceLength + 1));
  }
  struct TUnitCase {
    const char* Uses;
    const char* Unit;  // the unit refused
  };
  for (const TUnitCase& c : {TUnitCase{"uses 'whole.pas';", "whole.pas"}, TUnitCase{"uses 'a.pas', 'b.pas';", "a.pas"},
                             TUnitCase{"uses 'huge.pas';", "huge.pas"}}) {
    SCOPED_TRACE(c.Uses);
    Renew();
    if (QByteArray(c.Uses).contains("huge")) {
      prog->IncludePath()->Add(dir.path());
    } else {
      prog->OnGetUnit = [&](TfsScript*, const String& Name, String& Text) {
        Text = Name == QLatin1String("whole.pas") ? String(int(fsMaxSourceLength), QLatin1Char(' ')) + program
                                                  : half + program;
      };
    }
    EXPECT_FALSE(Compile(QStringLiteral("RovaduDadudo"), QString::fromLatin1(c.Uses) + program));
    EXPECT_EQ(prog->ErrorMsg(), message);
    EXPECT_EQ(prog->ErrorUnit().toStdString(), c.Unit);
  }
  // Together under the limit: compiled.
  Renew();
  prog->OnGetUnit = [&](TfsScript*, const String&, String& Text) { Text = String(1000, QLatin1Char(' ')) + program; };
  EXPECT_TRUE(Compile(QStringLiteral("RovaduDadudo"), QStringLiteral("uses 'a.pas';") + program)) << prog->ErrorMsg().toStdString();
}
