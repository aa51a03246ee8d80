// The script front end on mutated and hostile programs in each of the four
// languages: every text compiles, or fails with a compile error that has a
// message (mutated programs are never run). Seeded from the acceptance
// programs and their included units. Besides the usual hostile cases, whole
// programs of the shapes that cost the front end most, about a megabyte
// each: hundreds of thousands of short statements, of declarations, of
// operators in one expression, of routines, and a long string.
//
//   script_parse_fuzz [INPUTS] [SEED]

#include "script/ClassBindings.h"
#include "script/ILParser.h"
#include "script/Script.h"
#include "tests/support/fuzz/Fuzz.h"

#include <QDir>
#include <QFile>

#include <map>
#include <memory>
#include <stdexcept>

namespace {

class TFuzzTally : public TObject {
  RTL_CLASS(TFuzzTally, TObject)
};

struct TLanguage {
  const char* Name;
  const char* Program;  // the seed, in tests/script/programs
  const char* Unit;     // the unit it includes
  const char* Before;   // a value put between Before and After is an expression
  const char* After;
  const char* Open;  // nesting
  const char* Close;
  const char* Special;  // the characters that matter to the language
};

const TLanguage kLanguages[] = {
    {"RovaduDadudo", "acceptance.pas", "util.pas", "var x: Variant; begin x := ", "; Print(x) end.", "(", ")",
     "(){}[]'.,;:=<>+-*/@#$^ \r\nabeginendif"},
    {"V++Irovov", "acceptance.vpp", "util.vh", "{ Variant x; x = ", "; Print(x); }", "(", ")",
     "(){}[]\"'.,;:=<>!&|+-*/%#^ \r\nabif"},
    {"DozuvUzizuv", "acceptance.vb", "util.vb", "Dim x\r\nx = ", "\r\nPrint(x)\r\n", "(", ")",
     "()[]\"'.,:=<>&+-*/\\ _\r\nIfThenEnd"},
    {"JScript", "acceptance.js", "util.js", "var x = ", "; Print(x);", "(", ")", "(){}[]\"'.,;:=<>!&|+-*/%^ \r\nabif"},
};

QByteArray ReadProgram(const char* Name) {
  QFile f(QDir(QStringLiteral(QUORVEL_SCRIPT_PROGRAMS)).filePath(QString::fromLatin1(Name)));
  if (!f.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot read %s\n", Name);
    std::exit(2);
  }
  return f.readAll();
}

// A script as a report makes one: over the bindings registered once for the
// program (registering them for each input took half its time).
void Prepare(TfsScript& s, const std::map<String, String>& Units) {
  s.UseSharedRTTI();
  s.AddMethod(QStringLiteral("procedure Print(Value: Variant)"),
              TfsCallMethodEvent([](TObject*, TClass, const String&, Variant&) { return Variant(); }));
  if (TfsClassVariable* tally = s.AddClass(TFuzzTally::StaticClass(), QStringLiteral("TObject"))) {
    auto nothing = TfsCallMethodEvent([](TObject*, TClass, const String&, Variant&) { return Variant(); });
    tally->AddConstructor(QStringLiteral("constructor Create"), nothing);
    tally->AddMethod(QStringLiteral("procedure Add(Value: Variant)"), nothing);
    tally->AddMethod(QStringLiteral("procedure Free"), nothing);
    auto zero = [](TObject*, TClass, const String&) { return Variant(0); };
    tally->AddProperty(QStringLiteral("Total"), QStringLiteral("Variant"), zero);
    tally->AddProperty(QStringLiteral("Count"), QStringLiteral("Integer"), zero);
  }
  s.OnGetUnit = [&Units](TfsScript*, const String& Name, String& Text) {
    const auto it = Units.find(Name);
    if (it != Units.end()) Text = it->second;
  };
}

// A script of Text, as it stands before it is compiled: decoded, in its
// lines. Made before an input's time starts: decoding and splitting a
// 100 MB text (the work of the harness and of the string list, a second or
// more under the sanitizers) is not the front end's, which refuses so long a
// text at once.
std::unique_ptr<TfsScript> Load(const char* Lang, const QByteArray& Text, const std::map<String, String>& Units) {
  auto s = std::make_unique<TfsScript>(nullptr);
  Prepare(*s, Units);
  s->SetSyntaxType(QString::fromLatin1(Lang));
  s->Lines()->SetText(String::fromUtf8(Text));
  return s;
}

// Compiles a loaded script: a compile error must carry its message.
void Compile(TfsScript& S) {
  if (!S.Compile() && S.ErrorMsg().isEmpty()) throw std::runtime_error("a compile error without a message");
}

// A program of Count pieces: Head, Count times Piece (%1: its number),
// Tail; fewer pieces where the program would pass the longest source
// compiled (those shapes run at the limit).
struct TShape {
  const char* Name;
  int Count;
  const char* Head;
  const char* Piece;
  const char* Tail;
};

// The shapes in each language, in the order of kLanguages.
const TShape kShapes[][6] = {
    {{"320,000 short statements", 320000, "var x: Integer;\r\nbegin\r\n", "x:=1;", "\r\nend."},
     {"80,000 declarations", 80000, "var ", "v%1: Integer; ", "\r\nbegin end."},
     {"320,000 operators", 320000, "var x: Integer;\r\nbegin\r\nx := 1", "+1", "\r\nend."},
     {"30,000 routines", 30000, "", "procedure P%1; begin end;\r\n", "begin end."},
     {"a string of 1,000,000 characters", 1, "var s: String;\r\nbegin\r\ns := '", "", "'\r\nend."},
     {"80,000 if statements", 80000, "var x: Integer;\r\nbegin\r\n", "if x=1 then x:=2;", "\r\nend."}},
    {{"320,000 short statements", 320000, "int x;\r\n{\r\n", "x=1;", "\r\n}"},
     {"80,000 declarations", 80000, "{\r\n", "int v%1; ", "\r\n}"},
     {"320,000 operators", 320000, "int x;\r\n{\r\nx = 1", "+1", ";\r\n}"},
     {"30,000 routines", 30000, "", "void P%1() {}\r\n", "{}"},
     {"a string of 1,000,000 characters", 1, "string s;\r\n{\r\ns = \"", "", "\";\r\n}"},
     {"80,000 if statements", 80000, "int x;\r\n{\r\n", "if (x==1) x=2;", "\r\n}"}},
    {{"320,000 short statements", 320000, "Dim x\n", "x=1\n", ""},
     {"80,000 declarations", 80000, "", "Dim v%1\n", ""},
     {"320,000 operators", 320000, "Dim x\nx = 1", "+1", "\n"},
     {"30,000 routines", 30000, "", "Sub P%1\nEnd Sub\n", ""},
     {"a string of 1,000,000 characters", 1, "Dim s\ns = \"", "", "\"\n"},
     {"80,000 if statements", 80000, "Dim x\n", "If x=1 Then x=2\n", ""}},
    {{"320,000 short statements", 320000, "", "x=1;", ""},
     {"80,000 declarations", 80000, "", "var v%1;", ""},
     {"320,000 operators", 320000, "x = 1", "+1", ";"},
     {"30,000 routines", 30000, "", "function P%1() {}\r\n", ""},
     {"a string of 1,000,000 characters", 1, "s = \"", "", "\";"},
     {"80,000 if statements", 80000, "", "if (x==1) x=2;", ""}},
};

// The program of a shape, and the pieces it holds.
std::pair<QByteArray, int> ShapeText(const TShape& Shape) {
  QByteArray text = Shape.Head;
  const QByteArray piece = Shape.Piece, tail = Shape.Tail;
  const bool numbered = piece.contains("%1");
  if (piece.isEmpty()) text += QByteArray(1000000, 's');
  // The length as the compiler counts it: a line ended by LF alone counts
  // two characters for its end, as CR LF does.
  qint64 counted = text.size() + text.count('\n') + tail.size() + tail.count('\n') + 2;
  int pieces = 0;
  for (; pieces < Shape.Count && !piece.isEmpty(); ++pieces) {
    const QByteArray next = numbered ? QByteArray(piece).replace("%1", QByteArray::number(pieces)) : piece;
    const qint64 nextCounted = next.size() + next.count('\n') - next.count("\r\n");
    if (counted + nextCounted > fsMaxSourceLength) break;
    counted += nextCounted;
    text += next;
  }
  return {text + tail, piece.isEmpty() ? 1 : pieces};
}

}  // namespace

int main(int argc, char** argv) {
  fuzz::TFuzz f(argc, argv, 20261104u);
  fsInstallDefaultFrontEnd();
  std::map<String, String> units;
  std::vector<QByteArray> seeds;
  for (const TLanguage& l : kLanguages) {
    seeds.push_back(ReadProgram(l.Program));
    units[QString::fromLatin1(l.Unit)] = String::fromUtf8(ReadProgram(l.Unit));
  }
  for (const TLanguage& l : kLanguages) {
    const auto cases = fuzz::Hostile(
        l.Special, [&l](const QByteArray& Value) { return l.Before + Value + l.After; },
        [&l](int Depth) { return l.Before + fuzz::Nest(l.Open, "1", l.Close, Depth) + l.After; });
    for (const fuzz::TCase& c : cases) {
      const auto s = Load(l.Name, c.Input, units);
      f.Run(std::string(l.Name) + ": " + c.Name, [&] { Compile(*s); });
    }
    // A run of one character as the whole text.
    for (const char* c = l.Special; *c && fuzz::Full(); ++c) {
      const auto s = Load(l.Name, QByteArray(1000000, *c), units);
      f.Run(std::string(l.Name) + ": a text of 1,000,000 '" + *c + "'", [&] { Compile(*s); });
    }
  }
  // The costly shapes of whole programs (the long run and runs by hand).
  for (size_t k = 0; k < std::size(kLanguages) && fuzz::Full(); ++k)
    for (const TShape& shape : kShapes[k]) {
      const auto [text, pieces] = ShapeText(shape);
      const auto s = Load(kLanguages[k].Name, text, units);
      f.Run(std::string(kLanguages[k].Name) + ": " + shape.Name + " (" + std::to_string(pieces) + " of them)",
            [&] { Compile(*s); });
    }
  // Just past the longest source: refused before it is read.
  for (const TLanguage& l : kLanguages) {
    const auto s = Load(l.Name, l.Before + QByteArray(int(fsMaxSourceLength), ' ') + l.After, units);
    f.Run(std::string(l.Name) + ": a program past the longest source", [&] {
      if (s->Compile() || !s->ErrorMsg().startsWith(QLatin1String("Script too large")))
        throw std::runtime_error("a program past the longest source was not refused as too large");
    });
  }
  // Counts and sizes in array declarations.
  for (const char* n : fuzz::EdgeNumbers()) {
    const QByteArray v(n);
    for (const QByteArray& text :
         {"{ int a[" + v + "]; int b[-" + v + "]; }", "var a: array[-" + v + ".." + v + "] of Integer; begin end.",
          "var a[" + v + "]; var b[-" + v + ", " + v + "];"}) {
      const char* lang = text.startsWith('{') ? "V++Irovov" : text.startsWith("var a:") ? "RovaduDadudo" : "JScript";
      const auto s = Load(lang, text, units);
      f.Run(std::string(lang) + ": " + text.toStdString(), [&] { Compile(*s); });
    }
  }
  // A type name used as a value (indexed, with a member, read whole).
  for (const auto& [lang, text] : {std::pair{"JScript", "array[1]"},
                                   {"JScript", "var x = array;"},
                                   {"V++Irovov", "{ array.x; }"},
                                   {"DozuvUzizuv", "x = array.y"},
                                   {"RovaduDadudo", "begin Print(Integer[0]) end."}}) {
    const auto s = Load(lang, text, units);
    f.Run(std::string(lang) + ": a type name as a value: " + text, [&] { Compile(*s); });
  }
  for (long i = 0; i < f.Inputs(); ++i) {
    const TLanguage& l = kLanguages[size_t(i) % std::size(kLanguages)];
    const QByteArray input = fuzz::Mutate(seeds[size_t(i) % std::size(kLanguages)], f.Rng(), l.Special);
    const auto s = Load(l.Name, input, units);
    f.Run(
        std::string(l.Name) + ": mutated program " + std::to_string(i), [&] { Compile(*s); }, input);
  }
  return f.Finish();
}

RTL_CLASS_IMPL(TFuzzTally)
