/*
 * Makes ini files usable from scripts. The module's constructor describes three ini classes to the
 * script engine as declaration strings, and two callbacks carry the script's calls back to the
 * runtime objects. A method call reaches CallMethod by name, has its Variant arguments converted
 * there, and goes on to the ini object or to one of the four free functions. Those functions move
 * string lists through a section and whole files through a stream, and need no script themselves.
 * GetProp answers for the one property.
 */
#include "script/IniFilesModule.h"

#include "script/ClassBindings.h"
#include "script/ClassesModule.h"

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/Streams.h"

// Stores the lines in order and their number last. A null Value counts as an empty list, so the
// section still gets a Count of 0.
void fsWriteTStrings(TCustomIniFile* Ini, const String& Section, TStrings* Value, bool IsClear) {
  // Without the erase, longer earlier contents stay behind: two lines written over five leave
  // Items2 to Items4 in place, yet Count becomes 2 and fsReadTStrings stops there.
  if (IsClear) Ini->EraseSection(Section);
  const int n = Value ? Value->Count() : 0;
  for (int i = 0; i < n; ++i) Ini->WriteString(Section, QStringLiteral("Items%1").arg(i), Value->Strings(i));
  Ini->WriteInteger(Section, QStringLiteral("Count"), n);
}

// Count alone decides how many lines come back, so a gap in the numbering gives an empty string
// and does not end the loop. A zero or negative Count adds nothing.
void fsReadTStrings(TCustomIniFile* Ini, const String& Section, TStrings* Value, bool IsClear) {
  const int n = Ini->ReadInteger(Section, QStringLiteral("Count"), 0);
  if (!Value) return;
  // Clearing does not depend on Count, so reading a missing section empties the list. With IsClear
  // false the lines go after those already there.
  if (IsClear) Value->Clear();
  for (int i = 0; i < n; ++i) Value->Add(Ini->ReadString(Section, QStringLiteral("Items%1").arg(i), String()));
}

// Collects the lines in a temporary list, asking each of the two concrete classes through its own
// type. Any other kind of ini object, or a null argument, leaves the stream untouched.
void fsSaveIniFileToStream(TCustomIniFile* Ini, TStream* Stream) {
  if (!Ini || !Stream) return;
  TStringList lines;
  if (auto* disk = dynamic_cast<TIniFile*>(Ini))
    disk->GetStrings(&lines);
  else if (auto* mem = dynamic_cast<TMemIniFile*>(Ini))
    mem->GetStrings(&lines);
  else
    return;
  lines.SaveToStream(Stream);
}

// The counterpart of fsSaveIniFileToStream. The stream is read inside the branches, so an ini
// object of neither class leaves its position where it was.
void fsLoadIniFileFromStream(TCustomIniFile* Ini, TStream* Stream) {
  if (!Ini || !Stream) return;
  TStringList lines;
  if (auto* disk = dynamic_cast<TIniFile*>(Ini)) {
    lines.LoadFromStream(Stream);
    disk->SetStrings(&lines);
  } else if (auto* mem = dynamic_cast<TMemIniFile*>(Ini)) {
    lines.LoadFromStream(Stream);
    mem->SetStrings(&lines);
  }
}

// Both callbacks capture this module, so it must live as long as the script can still call the
// classes registered here.
IniFilesModule::TFunctions::TFunctions(TfsScript* AScript) : TfsRTTIModule(AScript) {
  TfsScript* s = AScript;
  const TfsCallMethodNewEvent onCall = [this](TObject* i, TClass c, const String& m, TfsMethodHelper* h) {
    return CallMethod(i, c, m, h);
  };
  const TfsGetValueEvent onGet = [this](TObject* i, TClass c, const String& p) { return GetProp(i, c, p); };

  // The base class comes first, since the two classes below name it as their ancestor.
  if (TfsClassVariable* c = s->AddClass(TCustomIniFile::StaticClass(), QStringLiteral("TObject"))) {
    for (const char* m : {
             "constructor Create(const FileName: String)",
             "function ReadInteger(const Section, Ident: String; Default: LongInt): LongInt",
             "procedure WriteInteger(const Section, Ident: String; Value: LongInt)",
             "function ReadBool(const Section, Ident: String; Default: Boolean): Boolean",
             "procedure WriteBool(const Section, Ident: String; Value: Boolean)",
             "function ReadDate(const Section, Name: String; Default: TDateTime): TDateTime",
             "procedure WriteDate(const Section, Name: String; Value: TDateTime)",
             "function ReadDateTime(const Section, Name: String; Default: TDateTime): TDateTime",
             "procedure WriteDateTime(const Section, Name: String; Value: TDateTime)",
             "function ReadFloat(const Section, Name: String; Default: Double): Double",
             "procedure WriteFloat(const Section, Name: String; Value: Double)",
             "function ReadTime(const Section, Name: String; Default: TDateTime): TDateTime",
             "procedure WriteTime(const Section, Name: String; Value: TDateTime);",
             "function ReadBinaryStream(const Section, Name: String; Value: TStream): Integer",
             "procedure WriteBinaryStream(const Section, Name: String; Value: TStream)",
             "function SectionExists(const Section: String): Boolean",
             "function ValueExists(const Section, Ident: String): Boolean",
             "procedure WriteTStrings(const Section :String; Value :TStrings; IsClear :Boolean = True)",
             "function ReadTStrings(const Section :String; Value :TStrings; IsClear :Boolean = True): String;",
         }) {
      const String syntax = QString::fromLatin1(m);
      // The declaration's first word chooses the registration; both kinds share one callback,
      // where a constructor is expected as CREATE.
      if (syntax.startsWith(QLatin1String("constructor")))
        c->AddConstructor(syntax, onCall);
      else
        c->AddMethod(syntax, onCall);
    }
    c->AddProperty(QStringLiteral("FileName"), QStringLiteral("String"), onGet);
  }

  // Members that both concrete classes offer under the same declarations. A new entry also needs a
  // branch in CallMethod with its name in capitals, or the call does nothing and yields 0.
  static const char* const fileMembers[] = {
      "procedure WriteString(const Section, Ident, Value: String)",
      "function ReadString(const Section, Ident, Default: String): String;",
      "procedure ReadSectionValuesEx(const Section: String; Strings: TStrings)",
      "procedure DeleteKey(const Section, Ident: String)",
      "procedure ReadSection(const Section: String; Strings: TStrings)",
      "procedure ReadSections(Strings: TStrings)",
      "procedure ReadSectionValues(const Section: String; Strings: TStrings)",
      "procedure EraseSection(const Section: String)",
  };
  if (TfsClassVariable* c = s->AddClass(TMemIniFile::StaticClass(), QStringLiteral("TCustomIniFile"))) {
    c->AddConstructor(QStringLiteral("constructor Create(const FileName: String)"), onCall);
    for (const char* m : fileMembers) c->AddMethod(QString::fromLatin1(m), onCall);
    // Clear, GetStrings and SetStrings are declared for the in-memory class alone, and CallMethod
    // guards them with its cast to TMemIniFile.
    for (const char* m :
         {"procedure Clear", "procedure GetStrings(List: TStrings)", "procedure SetStrings(List: TStrings)",
          "procedure SaveIniFileToStream(oStream: TStream)", "procedure LoadIniFileFromStream(oStream: TStream)"})
      c->AddMethod(QString::fromLatin1(m), onCall);
  }
  if (TfsClassVariable* c = s->AddClass(TIniFile::StaticClass(), QStringLiteral("TCustomIniFile"))) {
    for (const char* m : fileMembers) c->AddMethod(QString::fromLatin1(m), onCall);
    c->AddMethod(QStringLiteral("procedure SaveIniFileToStream(oStream: TStream)"), onCall);
    c->AddMethod(QStringLiteral("procedure LoadIniFileFromStream(oStream: TStream)"), onCall);
  }
}

// Runs one script call. The name is compared exactly with names in capitals, so it has to arrive
// in upper case. A procedure, or a name that no branch matches, returns the Integer 0.
Variant IniFilesModule::TFunctions::CallMethod(TObject* Instance, TClass ClassType, const String& MethodName,
                                               TfsMethodHelper* Caller) {
  Variant result(0);
  // Arguments are fetched by zero-based position and converted in the branch that uses them, since
  // the same position holds different types in different methods.
  auto arg = [Caller](int i) { return Caller->GetVParam(i); };
  auto str = [&arg](int i) { return arg(i).AsString(); };
  const String& m = MethodName;
  auto is = [&m](const char* name) { return m == QLatin1String(name); };

  // Construction is handled before the instance check, because it works from ClassType and needs
  // no existing object.
  if (is("CREATE")) {
    if (ClassType && ClassType->InheritsFrom(TIniFile::StaticClass())) return VarFromObject(new TIniFile(str(0)));
    if (ClassType && ClassType->InheritsFrom(TMemIniFile::StaticClass())) return VarFromObject(new TMemIniFile(str(0)));
    // The abstract base has no instances of its own.
    return VarFromObject(TCustomIniFile::StaticClass()->Create(nullptr));
  }
  // When no ini object comes out of the instance, the call ends in a cast error; the branches
  // below use ini without testing it.
  auto* ini = fsObjectArg<TCustomIniFile>(VarFromObject(Instance));
  if (!ini) VariantErrors::CastError(varNull, varInteger);
  auto* mem = dynamic_cast<TMemIniFile*>(ini);

  if (is("READINTEGER"))
    result = Variant(ini->ReadInteger(str(0), str(1), arg(2).AsInteger()));
  else if (is("WRITEINTEGER"))
    ini->WriteInteger(str(0), str(1), arg(2).AsInteger());
  else if (is("READBOOL"))
    result = Variant(ini->ReadBool(str(0), str(1), arg(2).AsBoolean()));
  else if (is("WRITEBOOL"))
    ini->WriteBool(str(0), str(1), arg(2).AsBoolean());
  else if (is("READDATE"))
    result = Variant(ini->ReadDate(str(0), str(1), arg(2).AsDouble()));
  else if (is("WRITEDATE"))
    ini->WriteDate(str(0), str(1), arg(2).AsDouble());
  else if (is("READDATETIME"))
    result = Variant(ini->ReadDateTime(str(0), str(1), arg(2).AsDouble()));
  else if (is("WRITEDATETIME"))
    ini->WriteDateTime(str(0), str(1), arg(2).AsDouble());
  else if (is("READFLOAT"))
    result = Variant(ini->ReadFloat(str(0), str(1), arg(2).AsDouble()));
  else if (is("WRITEFLOAT"))
    ini->WriteFloat(str(0), str(1), arg(2).AsDouble());
  else if (is("READTIME"))
    result = Variant(ini->ReadTime(str(0), str(1), arg(2).AsDouble()));
  else if (is("WRITETIME"))
    ini->WriteTime(str(0), str(1), arg(2).AsDouble());
  else if (is("READBINARYSTREAM"))
    result = Variant(ini->ReadBinaryStream(str(0), str(1), fsNeedObjectArg<TStream>(arg(2))));
  else if (is("WRITEBINARYSTREAM"))
    ini->WriteBinaryStream(str(0), str(1), fsNeedObjectArg<TStream>(arg(2)));
  else if (is("SECTIONEXISTS"))
    result = Variant(ini->SectionExists(str(0)));
  else if (is("VALUEEXISTS"))
    result = Variant(ini->ValueExists(str(0), str(1)));
  else if (is("WRITETSTRINGS"))
    fsWriteTStrings(ini, str(0), fsNeedObjectArg<TStrings>(arg(1)), arg(2).AsBoolean());
  else if (is("READTSTRINGS"))
    fsReadTStrings(ini, str(0), fsNeedObjectArg<TStrings>(arg(1)), arg(2).AsBoolean());
  else if (is("WRITESTRING"))
    ini->WriteString(str(0), str(1), str(2));
  else if (is("READSTRING"))
    result = Variant(ini->ReadString(str(0), str(1), str(2)));
  else if (is("READSECTIONVALUESEX")) {
    // The section's lines go into a temporary list so that just their value parts are passed on:
    // A=1 and B=2 give 1 and 2. A null target is accepted here and receives nothing.
    TStrings* target = fsObjectArg<TStrings>(arg(1));
    TStringList lines;
    ini->ReadSectionValues(str(0), &lines);
    if (target) {
      target->Clear();
      for (int i = 0; i < lines.Count(); ++i) target->Add(lines.ValueFromIndex(i));
    }
  } else if (is("DELETEKEY"))
    ini->DeleteKey(str(0), str(1));
  else if (is("READSECTION"))
    ini->ReadSection(str(0), fsNeedObjectArg<TStrings>(arg(1)));
  else if (is("READSECTIONS"))
    ini->ReadSections(fsNeedObjectArg<TStrings>(arg(0)));
  else if (is("READSECTIONVALUES"))
    ini->ReadSectionValues(str(0), fsNeedObjectArg<TStrings>(arg(1)));
  else if (is("ERASESECTION"))
    ini->EraseSection(str(0));
  else if (is("SAVEINIFILETOSTREAM"))
    fsSaveIniFileToStream(ini, fsObjectArg<TStream>(arg(0)));
  else if (is("LOADINIFILEFROMSTREAM"))
    fsLoadIniFileFromStream(ini, fsObjectArg<TStream>(arg(0)));
  else if (mem && is("CLEAR"))
    mem->Clear();
  else if (mem && is("GETSTRINGS"))
    mem->GetStrings(fsNeedObjectArg<TStrings>(arg(0)));
  else if (mem && is("SETSTRINGS"))
    mem->SetStrings(fsNeedObjectArg<TStrings>(arg(0)));
  return result;
}

// Property names are matched in capitals, like method names. Any name but FILENAME, or an instance
// that is no ini file, gives 0.
Variant IniFilesModule::TFunctions::GetProp(TObject* Instance, TClass ClassType, const String& PropName) {
  auto* ini = fsObjectArg<TCustomIniFile>(VarFromObject(Instance));
  if (ini && PropName == QLatin1String("FILENAME")) return Variant(ini->FileName());
  return Variant(0);
}

std::unique_ptr<TfsRTTIModule> fsCreateIniFilesFunctions(TfsScript* AScript) {
  return std::make_unique<IniFilesModule::TFunctions>(AScript);
}
