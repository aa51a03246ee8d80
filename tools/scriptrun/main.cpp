// scriptrun: compiles and runs a script file with a host procedure
// Print(Value) that writes one line to standard output.
//
//   scriptrun [--lang NAME] [--il] FILE
//
// --lang selects the language (default RovaduDadudo); --il prints the
// intermediate script instead of running. Compile errors are printed as
// "row:col: message" (with the unit for an error inside an included unit);
// any error makes the exit code non-zero. Included units are looked up
// beside FILE.
//
// Besides the library, the host offers a small class for with-blocks and
// objects: TTally, with Create, Add(Value), Total, Count and Free.

#include "script/ClassBindings.h"
#include "script/ILParser.h"
#include "script/Script.h"
#include "script/XMLDocument.h"

#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

// A running sum offered to scripts. Total starts as the Variant 0 and Count goes up by one per
// Add, so Add(2) and then Add(3) leave Total at 5 and Count at 2. RTL_CLASS here pairs with
// RTL_CLASS_IMPL at the end of the file, which stands outside the unnamed namespace.
class TTally : public TObject {
  RTL_CLASS(TTally, TObject)
 public:
  Variant Total = Variant(0);
  int Count = 0;
};

// Has to run before the script is compiled, because it supplies the names the script text refers
// to. The handlers share one signature: the object, the class, the name asked for and the
// parameters; a procedure answers with an empty Variant.
void RegisterHost(TfsScript& s) {
  s.AddMethod(QStringLiteral("procedure Print(Value: Variant)"),
              TfsCallMethodEvent([](TObject*, TClass, const String&, Variant& params) {
                const QByteArray line = VarToStr(params[0]).toUtf8() + '\n';
                // The length is passed along, so a zero character inside the text does not cut the
                // line short.
                std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
                return Variant();
              }));
  // TTally names TObject as its ancestor below, so TObject must be known by then; it is added here
  // only if the script has no such class yet.
  if (!s.FindClass(QStringLiteral("TObject"))) {
    TfsClassVariable* obj = s.AddClass(TObject::StaticClass(), String());
    obj->AddConstructor(QStringLiteral("constructor Create"),
                        TfsCallMethodEvent([](TObject*, TClass cls, const String&, Variant&) {
                          // The constructor sits on TObject, so the class being created arrives in
                          // cls, and anything but TTally is refused. The new object gets no owner
                          // here: the script ends its life with Free.
                          if (cls != TTally::StaticClass()) throw EfsError(QStringLiteral("Class type required"));
                          return VarFromObject(new TTally);
                        }));
    obj->AddMethod(QStringLiteral("procedure Free"),
                   TfsCallMethodEvent([](TObject* o, TClass, const String&, Variant&) {
                     delete o;
                     return Variant();
                   }));
    obj->AddMethod(QStringLiteral("function ClassName: String"),
                   TfsCallMethodEvent([](TObject* o, TClass, const String&, Variant&) {
                     return Variant(o ? o->ClassName() : String());
                   }));
  }
  TfsClassVariable* tally = s.AddClass(TTally::StaticClass(), QStringLiteral("TObject"));
  if (!tally) return;
  tally->AddMethod(QStringLiteral("procedure Add(Value: Variant)"),
                   TfsCallMethodEvent([](TObject* o, TClass, const String&, Variant& params) {
                     auto* t = static_cast<TTally*>(o);
                     // The cast is unchecked and relies on being called with a TTally. The sum
                     // follows the rules of Variant addition.
                     t->Total = t->Total + params[0];
                     ++t->Count;
                     return Variant();
                   }));
  // Total can also be assigned by a script, which leaves Count as it was; Count below has a getter
  // only.
  tally->AddProperty(
      QStringLiteral("Total"), QStringLiteral("Variant"),
      [](TObject* o, TClass, const String&) { return static_cast<TTally*>(o)->Total; },
      [](TObject* o, TClass, const String&, const Variant& v) { static_cast<TTally*>(o)->Total = v; });
  tally->AddProperty(QStringLiteral("Count"), QStringLiteral("Integer"),
                     [](TObject* o, TClass, const String&) { return Variant(static_cast<TTally*>(o)->Count); });
}

int Usage() {
  std::fprintf(stderr, "usage: scriptrun [--lang NAME] [--il] FILE\n");
  return 64;
}

}  // namespace

int main(int argc, char** argv) {
  String lang = QStringLiteral("RovaduDadudo");
  String file;
  bool il = false;
  for (int i = 1; i < argc; ++i) {
    const String a = String::fromLocal8Bit(argv[i]);
    // A --lang that comes last has no value to take; it falls through to the "--" test and ends in
    // the usage text, as does a second file name.
    if (a == QLatin1String("--lang") && i + 1 < argc)
      lang = String::fromLocal8Bit(argv[++i]);
    else if (a == QLatin1String("--il"))
      il = true;
    else if (a.startsWith(QLatin1String("--")) || !file.isEmpty())
      return Usage();
    else
      file = a;
  }
  if (file.isEmpty()) return Usage();

  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "scriptrun: cannot open %s\n", qPrintable(file));
    return 66;
  }
  const String text = String::fromUtf8(f.readAll());

  try {
    TfsScript script(nullptr);
    // Comes before RegisterHost, which looks whether TObject is already registered.
    script.AddRTTI();
    RegisterHost(script);
    script.SetSyntaxType(lang);
    script.Lines()->SetText(text);
    script.IncludePath()->Add(QFileInfo(file).absolutePath());

    bool ok;
    if (il) {
      TMemoryStream out;
      ok = script.GetILCode(out);
      if (ok) {
        TfsXMLDocument doc;
        // Writing left the position at the end of the stream, so it is rewound before the XML is
        // read back and saved again with indentation.
        out.SetPosition(0);
        doc.LoadFromStream(out);
        doc.SetAutoIndent(true);
        TMemoryStream pretty;
        doc.SaveToStream(pretty);
        std::fwrite(pretty.Bytes().constData(), 1, size_t(pretty.Bytes().size()), stdout);
      }
    } else {
      ok = script.Compile();
      // ok tells about compiling only; an error while running arrives as an exception and ends in
      // exit code 2, against 1 for a compile error.
      if (ok) script.Execute();
    }
    if (!ok) {
      String where = script.ErrorPos();
      if (!script.ErrorUnit().isEmpty()) where = script.ErrorUnit() + QLatin1Char(':') + where;
      std::fprintf(stdout, "%s: %s\n", qPrintable(where), qPrintable(script.ErrorMsg()));
      return 1;
    }
  } catch (const Exception& e) {
    // Pushes out what Print has buffered, so that it comes before the error message when both
    // streams go to one place.
    std::fflush(stdout);
    std::fprintf(stderr, "Error: %s\n", e.Message().toUtf8().constData());
    return 2;
  }
  return 0;
}

RTL_CLASS_IMPL(TTally)
