// The bounds of a script's values: a text, an array and a stream's read are
// refused by the memory they would take, with the script's own error, before
// anything is allocated, in every language and however they grow (declared,
// resized, created, joined, doubled, inserted); memory the system refuses
// anywhere inside a script is the script error "Out of memory", which the
// script's try statements catch and the host receives from every entry.

#include "lang_fixture.h"

#include "script/ValueBounds.h"

#include <new>

namespace {

class ScriptBounds : public LangFixture {
 protected:
  void Prepare(TfsScript* s) override {
    s->AddRTTI();
    LangFixture::Prepare(s);
    // A host function that finds no memory.
    s->AddMethod(
        QStringLiteral("procedure Starve"),
        TfsCallMethodEvent([](TObject*, TClass, const String&, Variant&) -> Variant { throw std::bad_alloc(); }));
  }
};

const String kText = QStringLiteral("Text too long: %1 characters, more than the 16777216 a script may make");
const String kArray =
    QStringLiteral("Array too large: %1 elements take %2 bytes, more than the 134217728 a script may make");

String TextRefused(Int64 Length) { return kText.arg(Length); }
String ArrayRefused(Int64 Count) { return kArray.arg(Count).arg(Count * 32); }

}  // namespace

TEST_F(ScriptBounds, TextsAndArraysPastTheirBoundsAreScriptErrors) {
  static_assert(sizeof(Variant) == 32, "the messages below count 32 bytes an element");
  const struct {
    const char* Lang;
    const char* Text;
    String Printed;
  } cases[] = {
      {"RovaduDadudo", "var a: Variant; begin a := VarArrayCreate([0, 5], 12); SetLength(a, 100000000) end.",
       ArrayRefused(100000000)},
      {"RovaduDadudo", "var a: Variant; begin a := VarArrayCreate([0, 99999999], 12) end.", ArrayRefused(100000000)},
      {"RovaduDadudo", "var a: Variant; begin a := VarArrayCreate([1, 5000, 1, 5000], 12) end.",
       ArrayRefused(25000000)},
      {"JScript", "var a = VarArrayCreate([0, 3, 0, 3], 12); SetLength(a, 5000000);", ArrayRefused(20000000)},
      {"RovaduDadudo", "var s: String; begin SetLength(s, 2147483647) end.", TextRefused(2147483647)},
      // doubled until the next would pass the bound: 2 characters, 24 times
      {"RovaduDadudo", "var s: String; i: Integer; begin s := 'ab'; for i := 1 to 40 do s := s + s end.",
       TextRefused(Int64(1) << 25)},
      // (and refused before any is made: from 10,000,000 at once)
      {"V++Irovov", "{ string s; SetLength(s, 10000000); s += s; }", TextRefused(20000000)},
      {"JScript", "var s = \"\"; SetLength(s, 10000000); s = s + s;", TextRefused(20000000)},
      {"DozuvUzizuv", "Dim s\r\ns = \"\"\r\nSetLength(s, 10000000)\r\ns = s & s\r\n", TextRefused(20000000)},
      {"RovaduDadudo", "var s: String; begin SetLength(s, 10000000); Insert(s, s, 1) end.", TextRefused(20000000)},
      {"RovaduDadudo", "var s: Variant; begin s := ''; SetLength(s, 10000000); Inc(s, s) end.", TextRefused(20000000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    Renew();
    ASSERT_TRUE(Compile(QString::fromLatin1(c.Lang), QString::fromLatin1(c.Text))) << prog->ErrorMsg().toStdString();
    try {
      prog->Execute();
      ADD_FAILURE() << "no error";
    } catch (const EfsError& e) {
      EXPECT_EQ(e.Message().toStdString(), c.Printed.toStdString());
    }
  }
}

// Declared arrays are made as the program is compiled: a compile error.
TEST_F(ScriptBounds, DeclaredArraysPastTheBoundDoNotCompile) {
  const struct {
    const char* Lang;
    const char* Text;
    const char* Pos;
    Int64 Count;
  } cases[] = {
      {"RovaduDadudo", "var a: array[0..99999999] of Integer; begin end.", "1:25", 100000000},
      {"RovaduDadudo", "var a: array[0..9999, 0..9999] of Integer; begin end.", "1:30", 100000000},
      {"V++Irovov", "{ int a[100000000]; }", "1:18", 100000000},
      {"JScript", "var a[5000, 5000];", "1:17", 25000000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    Renew();
    EXPECT_FALSE(Compile(QString::fromLatin1(c.Lang), QString::fromLatin1(c.Text)));
    EXPECT_EQ(prog->ErrorMsg().toStdString(), ArrayRefused(c.Count).toStdString());
    EXPECT_EQ(prog->ErrorPos().toStdString(), c.Pos);
  }
  // at the bound itself
  Renew();
  EXPECT_EQ(Run(QStringLiteral("V++Irovov"), QStringLiteral("{ int a[%1]; a[%2] = 7; Print(a[%2]); }")
                                                 .arg(fsMaxArrayElements)
                                                 .arg(fsMaxArrayElements - 1)),
            QStringLiteral("7"));
}

// A stream's Read takes no more than the stream holds from its position,
// whatever count it is given.
TEST_F(ScriptBounds, AStreamReadsWhatItHolds) {
  EXPECT_EQ(Run(QStringLiteral("RovaduDadudo"),
                QStringLiteral("var m: TMemoryStream; s: String; n: Integer;\r\n"
                               "begin m := TMemoryStream.Create; m.Write('abcdef', 6); m.Position := 2;\r\n"
                               "  n := m.Read(s, 2147483647); Print(n); Print(s); m.Free end.")),
            QStringLiteral("4|cdef"));
}

// Memory the system refuses is "Out of memory": caught by the script's try
// statement as any error, and given to the host by Execute, by a call of a
// routine by name and by a routine the host calls itself.
TEST_F(ScriptBounds, MemoryTheSystemRefusesIsAScriptError) {
  EXPECT_EQ(Run(QStringLiteral("JScript"),
                QStringLiteral("try { Starve(); } except { Print(ExceptionClassName + \": \" + ExceptionMessage); }")),
            QStringLiteral("EfsError: Out of memory"));
  Renew();
  ASSERT_TRUE(Compile(QStringLiteral("RovaduDadudo"),
                      QStringLiteral("function Hungry(n: Integer): Integer; begin Starve; Result := n end;\r\n"
                                     "begin Starve end.")));
  const auto refused = [](const std::function<void()>& Entry) {
    try {
      Entry();
    } catch (const EfsError& e) {
      return e.Message();
    }
    return String();
  };
  const String outOfMemory = QStringLiteral("Out of memory");
  EXPECT_EQ(refused([this] { prog->Execute(); }), outOfMemory);
  EXPECT_EQ(refused([this] { prog->CallFunction(QStringLiteral("Hungry"), VarArrayOf({Variant(1)})); }), outOfMemory);
  EXPECT_EQ(refused([this] { prog->FindLocal(QStringLiteral("Hungry"))->GetValue(); }), outOfMemory);
}
