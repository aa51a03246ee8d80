/*
 * Makes the report's classes, enumerations, constants and date and aggregate functions usable from
 * report scripts. A factory placed in the script engine's module list builds one module for a
 * given script; its constructor declares everything under Pascal-style signatures and ties the
 * members to three handlers. When a script runs, a method, constructor or indexed property comes
 * to CallMethod, and a plain property to GetProp or SetProp. The declarations and the handlers are
 * joined only by class and upper-case name, so the two sides have to be changed together: a
 * declared member without a branch quietly yields 0 or does nothing.
 */
#include "report/ReportFunctions.h"

#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "report/Bands.h"
#include "report/DataSources.h"
#include "report/DialogControl.h"
#include "report/DrawText.h"
#include "report/Engine.h"
#include "report/Interfaces.h"
#include "report/LineView.h"
#include "report/MemoView.h"
#include "report/Options.h"
#include "report/Pages.h"
#include "report/Report.h"
#include "report/Styles.h"
#include "report/Utils.h"
#include "report/Variables.h"
#include "report/View.h"
#include "script/ClassBindings.h"
#include "script/ClassesModule.h"

#include <cmath>

namespace {

// Gives the member names of an enumeration as one comma-separated text, the same form as the
// hand-written DMPFontStyles list, taken from the type's run-time information. A member added to
// the C++ type's information therefore reaches scripts with no change here.
template <typename E>
String EnumMembers() {
  // A type without registered names gives an empty text, which then goes into the enumeration
  // table as its member list.
  return RtlEnumInfo<E>::Get()->EnumNames.empty()
             ? String()
             : QStringList(RtlEnumInfo<E>::Get()->EnumNames.begin(), RtlEnumInfo<E>::Get()->EnumNames.end())
                   .join(QStringLiteral(", "));
}

// Font styles of dot-matrix texts: the type lives with the dot-matrix
// objects in the preview library.
constexpr char DMPFontStyles[] =
    "fsxBold, fsxItalic, fsxUnderline, fsxSuperScript, fsxSubScript, fsxCondensed, fsxWide, fsx12cpi, fsx15cpi";

// An 8-bit text handed in by a script: each character one byte.
AnsiString Bytes(const String& S) {
  // The result has one byte for one UTF-16 unit of the input, so its length equals the input's and
  // the reserve below is exact.
  AnsiString result;
  result.reserve(S.size());
  // The mask drops the high byte: U+00E9 becomes byte E9, but U+0141 becomes 41, the letter A. The
  // input must therefore hold byte values and not real Unicode text.
  for (QChar c : S) result.append(char(c.unicode() & 0xFF));
  return result;
}

// The reverse of Bytes: each byte becomes the character with the same code, with no code page
// applied. Text that went through here can be given back to Bytes unchanged.
String FromBytes(const AnsiString& S) {
  String result;
  result.reserve(S.size());
  // The step through unsigned char matters where char is signed: without it byte E9 would be
  // extended to U+FFE9 instead of U+00E9.
  for (char c : S) result += QChar(char16_t(static_cast<unsigned char>(c)));
  return result;
}

}  // namespace

// The table of enumerations that the module's constructor declares. An entry with a trailing true
// is a set type: its name is the set's, while the members come from the element type, as with
// TfrxFrameTypes and TfrxFrameType. TfrxDMPFontStyles takes its members from the constant text
// above, so that entry has to be kept in step by hand.
std::vector<TfrxScriptEnum> frxScriptEnums() {
  return {
      {QStringLiteral("TfrxStretchMode"), EnumMembers<TfrxStretchMode>()},
      {QStringLiteral("TfrxShiftMode"), EnumMembers<TfrxShiftMode>()},
      {QStringLiteral("TfrxDuplexMode"), EnumMembers<TfrxDuplexMode>()},
      {QStringLiteral("TfrxAlign"), EnumMembers<TfrxAlign>()},
      {QStringLiteral("TfrxFrameStyle"), EnumMembers<TfrxFrameStyle>()},
      {QStringLiteral("TfrxFrameTypes"), EnumMembers<TfrxFrameType>(), true},
      {QStringLiteral("TfrxHAlign"), EnumMembers<TfrxHAlign>()},
      {QStringLiteral("TfrxVAlign"), EnumMembers<TfrxVAlign>()},
      {QStringLiteral("TfrxRestrictions"), EnumMembers<TfrxRestriction>(), true},
      {QStringLiteral("TfrxShapeKind"), EnumMembers<TfrxShapeKind>()},
      {QStringLiteral("TfrxPreviewButtons"), EnumMembers<TfrxPreviewButton>(), true},
      {QStringLiteral("TfrxZoomMode"), EnumMembers<TfrxZoomMode>()},
      {QStringLiteral("TfrxPrintPages"), EnumMembers<TfrxPrintPages>()},
      {QStringLiteral("TfrxDMPFontStyles"), QString::fromLatin1(DMPFontStyles), true},
      {QStringLiteral("TfrxRangeBegin"), EnumMembers<TfrxRangeBegin>()},
      {QStringLiteral("TfrxRangeEnd"), EnumMembers<TfrxRangeEnd>()},
      {QStringLiteral("TfrxFieldType"), EnumMembers<TfrxFieldType>()},
      {QStringLiteral("TfrxFormatKind"), EnumMembers<TfrxFormatKind>()},
  };
}

// May be called any number of times: the initializer of the static local runs once, even with
// several threads calling, so the factory is added to the module list a single time. Scripts whose
// modules were built before the first call are not touched by it.
void frxRegisterScriptBindings() {
  static const bool done = [] {
    // The factory captures nothing and makes a fresh module for the script it is given, so no
    // state is shared between scripts through it.
    fsRTTIModules().push_back([](TfsScript* AScript) -> std::unique_ptr<TfsRTTIModule> {
      return std::make_unique<TfrxScriptFunctions>(AScript);
    });
    return true;
  }();
  (void)done;
}

// Declares everything to the script. Ancestors are given by name, and those that belong to the
// report are declared before their descendants: TfrxView before TfrxStretcheable, and that before
// TfrxCustomMemoView. Keep that order when adding a class. Types named in signatures are not
// ordered this way: TfrxComponent has a Page property of type TfrxPage, which is declared much
// later.
TfrxScriptFunctions::TfrxScriptFunctions(TfsScript* AScript) : TfsRTTIModule(AScript) {
  TfsScript* s = AScript;
  // This handler and the two after it hold a bare pointer to the module, so none of them may be
  // called once the module is destroyed. Copies of them are given to the members declared below.
  const TfsCallMethodNewEvent onCall = [this](TObject* i, TClass c, const String& m, TfsMethodHelper* h) {
    return CallMethod(i, c, m, h);
  };
  // Used for properties without an index. Indexed ones go through onCall instead, because they
  // need the argument list to carry the index.
  const TfsGetValueEvent onGet = [this](TObject* i, TClass c, const String& p) { return GetProp(i, c, p); };
  const TfsSetValueEvent onSet = [this](TObject* i, TClass c, const String& p, const Variant& v) {
    SetProp(i, c, p, v);
  };
  // Adds a list of signatures to one class. The keyword at the start decides the kind: a text that
  // begins with "constructor", in lower case, becomes a constructor, and any other becomes a
  // method. Both end in CallMethod, where the constructor Create is known as CREATE.
  auto methods = [&](TfsClassVariable* c, std::initializer_list<const char*> list) {
    // Lets the result of plain be passed straight in, as done for TfrxDialogControl and others,
    // without a null test at the call.
    if (!c) return;
    for (const char* m : list) {
      const String syntax = QString::fromLatin1(m);
      if (syntax.startsWith(QLatin1String("constructor")))
        c->AddConstructor(syntax, onCall);
      else
        c->AddMethod(syntax, onCall);
    }
  };
  // Declares a class with no members of its own and returns its script variable, so that callers
  // can add members. Where the result is dropped, the class still gets its name and its place
  // under the ancestor, which is enough for it to appear as a type.
  auto plain = [&](TClass cls, const char* ancestor) { return s->AddClass(cls, QString::fromLatin1(ancestor)); };

  s->AddConst(QStringLiteral("fr01cm"), QStringLiteral("Extended"), Variant(fr01cm));
  s->AddConst(QStringLiteral("fr1cm"), QStringLiteral("Extended"), Variant(fr1cm));
  s->AddConst(QStringLiteral("fr01in"), QStringLiteral("Extended"), Variant(fr01in));
  s->AddConst(QStringLiteral("fr1in"), QStringLiteral("Extended"), Variant(fr1in));
  s->AddConst(QStringLiteral("fr1CharX"), QStringLiteral("Extended"), Variant(fr1CharX));
  s->AddConst(QStringLiteral("fr1CharY"), QStringLiteral("Extended"), Variant(fr1CharY));
  // The cast makes the variant hold an Integer, in line with the type name declared beside it.
  s->AddConst(QStringLiteral("clTransparent"), QStringLiteral("Integer"), Variant(Integer(clTransparent)));
  s->AddConst(QStringLiteral("crHand"), QStringLiteral("Integer"), Variant(crHand));
  s->AddConst(QStringLiteral("crZoom"), QStringLiteral("Integer"), Variant(crZoom));
  s->AddConst(QStringLiteral("crFormat"), QStringLiteral("Integer"), Variant(crFormat));

  // The enumerations go in ahead of the classes; the FieldType property of the data sources below
  // names one of them as its type.
  for (const TfrxScriptEnum& e : frxScriptEnums()) {
    if (e.IsSet)
      s->AddEnumSet(e.Name, e.Members);
    else
      s->AddEnum(e.Name, e.Members);
  }

  // The wide line lists: the runtime library's lists are wide already, so
  // the name stands for its TStrings (a text object's lines are one).
  if (s->FindClass(QStringLiteral("TPersistent")) && !s->Find(QStringLiteral("TWideStrings"))) {
    // Built by hand and not through plain, because the class behind the name is TStrings. That is
    // why the handlers test for TStrings when a script works with a TWideStrings. TPersistent has
    // to be known already, as it is the ancestor named here, and a TWideStrings that some other
    // module declared earlier is left alone.
    auto* c = s->Add(QStringLiteral("TWideStrings"),
                     std::make_unique<TfsClassVariable>(TStrings::StaticClass(), QStringLiteral("TPersistent"), s));
    // The variable was made for TStrings, so both its own name and its type name are set to the
    // name scripts use.
    c->SetName(QStringLiteral("TWideStrings"));
    c->SetTypeName(QStringLiteral("TWideStrings"));
    // The parameter order written here is the order in which CallMethod reads them: for Insert,
    // argument 0 is the index and argument 1 the text.
    methods(c, {"constructor Create", "function Add(const S: string): Integer",
                "function AddObject(const S: string; AObject: TObject): Integer", "procedure Clear",
                "procedure Delete(Index: Integer)", "function IndexOf(const S: string): Integer",
                "procedure Insert(Index: Integer; const S: string)", "procedure LoadFromFile(const FileName: string)",
                "procedure LoadFromStream(Stream: TStream)", "procedure SaveToFile(const FileName: string)",
                "procedure SaveToStream(Stream: TStream)"});
    // No write handler is given, so Count can be read but not assigned. The same holds for the
    // other properties below that list onGet alone.
    c->AddProperty(QStringLiteral("Count"), QStringLiteral("Integer"), onGet);
    // An indexed property reaches CallMethod under two names, OBJECTS.GET and OBJECTS.SET.
    // Argument 0 is the index, and on a write argument 1 is the new value.
    c->AddIndexProperty(QStringLiteral("Objects"), QStringLiteral("Integer"), QStringLiteral("TObject"), onCall);
    // As the default property it can be left unnamed: List[0] means List.Strings[0].
    c->AddDefaultProperty(QStringLiteral("Strings"), QStringLiteral("Integer"), QStringLiteral("string"), onCall);
    c->AddProperty(QStringLiteral("Text"), QStringLiteral("string"), onGet, onSet);
  }

  // Data sources.
  if (TfsClassVariable* c = plain(TfrxDataSet::StaticClass(), "TComponent")) {
    // These are declared on the base class alone. The user and database data sources further down
    // add nothing and get them by inheritance.
    methods(c, {"procedure Open", "procedure Close", "procedure First", "procedure Next", "procedure Prior",
                "function Eof: Boolean", "function FieldsCount: Integer",
                "function HasField(const fName: String): Boolean", "function IsBlobField(const fName: String): Boolean",
                "function RecordCount: Integer", "procedure GetFieldList(List: TStrings)"});
    c->AddProperty(QStringLiteral("RecNo"), QStringLiteral("Integer"), onGet);
    // The index is a field name, not a number. The trailing true goes with the properties that
    // have a GET branch but no SET branch in CallMethod; one that scripts should also write needs
    // a SET branch and no such flag.
    c->AddIndexProperty(QStringLiteral("DisplayText"), QStringLiteral("String"), QStringLiteral("String"), onCall,
                        true);
    c->AddIndexProperty(QStringLiteral("DisplayWidth"), QStringLiteral("String"), QStringLiteral("Integer"), onCall,
                        true);
    c->AddIndexProperty(QStringLiteral("FieldType"), QStringLiteral("String"), QStringLiteral("TfrxFieldType"), onCall,
                        true);
    c->AddIndexProperty(QStringLiteral("Value"), QStringLiteral("String"), QStringLiteral("Variant"), onCall, true);
  }
  plain(TfrxUserDataSet::StaticClass(), "TfrxDataSet");
  plain(TfrxCustomDBDataSet::StaticClass(), "TfrxDataSet");

  // The object tree.
  if (TfsClassVariable* c = plain(TfrxComponent::StaticClass(), "TComponent")) {
    // SaveToStream shows scripts two of the four C++ parameters; CallMethod fills in the others.
    // The default for SaveChildren lives in this signature, so the handler can read argument 1
    // without asking whether the script gave it.
    methods(c, {"procedure Clear", "function FindObject(s: String): TfrxComponent",
                "procedure LoadFromStream(Stream: TStream)",
                "procedure SaveToStream(Stream: TStream; SaveChildren: Boolean = True)",
                "procedure SetBounds(ALeft, ATop, AWidth, AHeight: Extended)"});
    c->AddProperty(QStringLiteral("Objects"), QStringLiteral("TList"), onGet);
    c->AddProperty(QStringLiteral("AllObjects"), QStringLiteral("TList"), onGet);
    // The one property of this group that a script may assign: it moves the component to another
    // parent.
    c->AddProperty(QStringLiteral("Parent"), QStringLiteral("TfrxComponent"), onGet, onSet);
    c->AddProperty(QStringLiteral("Page"), QStringLiteral("TfrxPage"), onGet);
    c->AddProperty(QStringLiteral("AbsLeft"), QStringLiteral("Extended"), onGet);
    c->AddProperty(QStringLiteral("AbsTop"), QStringLiteral("Extended"), onGet);
  }
  plain(TfrxReportComponent::StaticClass(), "TfrxComponent");
  plain(TfrxDialogComponent::StaticClass(), "TfrxReportComponent");
  methods(plain(TfrxDialogControl::StaticClass(), "TfrxReportComponent"), {"procedure SetFocus"});
  plain(TfrxFrameLine::StaticClass(), "TPersistent");
  plain(TfrxFrame::StaticClass(), "TPersistent");
  if (TfsClassVariable* c = plain(TfrxView::StaticClass(), "TfrxReportComponent"))
    c->AddProperty(QStringLiteral("TagStr"), QStringLiteral("String"), onGet, onSet);
  plain(TfrxShapeView::StaticClass(), "TfrxView");
  methods(plain(TfrxStretcheable::StaticClass(), "TfrxView"), {"function CalcHeight: Extended"});
  plain(TfrxHighlight::StaticClass(), "TPersistent");
  plain(TfrxFormat::StaticClass(), "TPersistent");
  if (TfsClassVariable* c = plain(TfrxCustomMemoView::StaticClass(), "TfrxStretcheable")) {
    methods(c, {"function CalcWidth: Extended"});
    c->AddProperty(QStringLiteral("Text"), QStringLiteral("String"), onGet, onSet);
    // The same text as Text, but as bytes in the code page of the font's character set; GetProp
    // and SetProp do the conversion.
    c->AddProperty(QStringLiteral("AnsiText"), QStringLiteral("String"), onGet, onSet);
    // Typed as TWideStrings, the name declared above for TStrings, so the list methods can be
    // called on a text object's lines.
    c->AddProperty(QStringLiteral("Lines"), QStringLiteral("TWideStrings"), onGet, onSet);
    c->AddProperty(QStringLiteral("Value"), QStringLiteral("Variant"), onGet);
  }
  plain(TfrxMemoView::StaticClass(), "TfrxCustomMemoView");
  plain(TfrxSysMemoView::StaticClass(), "TfrxCustomMemoView");
  plain(TfrxCustomLineView::StaticClass(), "TfrxStretcheable");
  plain(TfrxLineView::StaticClass(), "TfrxCustomLineView");
  methods(plain(TfrxPictureView::StaticClass(), "TfrxView"), {"procedure LoadFromFile(filename: String)"});
  plain(TfrxSubreport::StaticClass(), "TfrxView");

  // Bands and pages.
  if (TfsClassVariable* c = plain(TfrxBand::StaticClass(), "TfrxReportComponent"))
    c->AddProperty(QStringLiteral("Overflow"), QStringLiteral("Boolean"), onGet);
  for (TClass band : {TfrxDataBand::StaticClass(), TfrxHeader::StaticClass(), TfrxFooter::StaticClass()})
    plain(band, "TfrxBand");
  // Runs after the loop above because that one declares TfrxDataBand, the ancestor of all these
  // bands.
  for (TClass band : {TfrxMasterData::StaticClass(), TfrxDetailData::StaticClass(), TfrxSubdetailData::StaticClass(),
                      TfrxDataBand4::StaticClass(), TfrxDataBand5::StaticClass(), TfrxDataBand6::StaticClass()})
    plain(band, "TfrxDataBand");
  for (TClass band : {TfrxPageHeader::StaticClass(), TfrxPageFooter::StaticClass(), TfrxColumnHeader::StaticClass(),
                      TfrxColumnFooter::StaticClass(), TfrxGroupHeader::StaticClass(), TfrxGroupFooter::StaticClass(),
                      TfrxReportTitle::StaticClass(), TfrxReportSummary::StaticClass(), TfrxChild::StaticClass(),
                      TfrxOverlay::StaticClass()})
    plain(band, "TfrxBand");
  plain(TfrxPage::StaticClass(), "TfrxComponent");
  plain(TfrxReportPage::StaticClass(), "TfrxPage");
  if (TfsClassVariable* c = plain(TfrxDialogPage::StaticClass(), "TfrxPage")) {
    methods(c, {"function ShowModal: Integer"});
    c->AddProperty(QStringLiteral("ModalResult"), QStringLiteral("Integer"), onGet, onSet);
  }
  plain(TfrxDataPage::StaticClass(), "TfrxPage");

  // Options, variables and styles.
  if (TfsClassVariable* c = plain(TfrxEngineOptions::StaticClass(), "TPersistent"))
    c->AddProperty(QStringLiteral("DestroyForms"), QStringLiteral("Boolean"), onGet, onSet);
  plain(TfrxPrintOptions::StaticClass(), "TPersistent");
  plain(TfrxPreviewOptions::StaticClass(), "TPersistent");
  plain(TfrxReportOptions::StaticClass(), "TPersistent");
  plain(TfrxVariable::StaticClass(), "TCollectionItem");
  if (TfsClassVariable* c = plain(TfrxVariables::StaticClass(), "TCollection")) {
    methods(c, {"constructor Create"});
    // Indexed by variable name and, as the default property, open to the short form Vars['Name'].
    c->AddDefaultProperty(QStringLiteral("Variables"), QStringLiteral("String"), QStringLiteral("Variant"), onCall);
  }
  plain(TfrxStyleItem::StaticClass(), "TCollectionItem");
  if (TfsClassVariable* c = plain(TfrxStyles::StaticClass(), "TCollection")) {
    methods(c, {"constructor Create(AReport: TfrxReport)"});
    // Read-only through the trailing true: styles are added with Add and reached by position here
    // or by name with Find.
    c->AddDefaultProperty(QStringLiteral("Items"), QStringLiteral("Integer"), QStringLiteral("TfrxStyleItem"), onCall,
                          true);
    methods(c, {"function Add: TfrxStyleItem", "function Find(const Name: String): TfrxStyleItem", "procedure Apply",
                "procedure GetList(List: TStrings)", "procedure LoadFromFile(const FileName: String)",
                "procedure LoadFromStream(Stream: TStream)", "procedure SaveToFile(const FileName: String)",
                "procedure SaveToStream(Stream: TStream)"});
  }
  if (TfsClassVariable* c = plain(TfrxArray::StaticClass(), "TCollection")) {
    methods(c, {"constructor Create"});
    // Differs from TfrxVariables in the index type: the key is a Variant, so it is not limited to
    // texts.
    c->AddDefaultProperty(QStringLiteral("Variables"), QStringLiteral("Variant"), QStringLiteral("Variant"), onCall);
  }
  s->AddObject(QStringLiteral("frxGlobalVariables"), frxGlobalVariables());

  // The report, its engine and its outline.
  if (TfsClassVariable* c = plain(TfrxReport::StaticClass(), "TfrxComponent")) {
    // LoadFromFile has a single parameter here, while the C++ method also takes a flag for a
    // missing file. CallMethod sets that flag, and the Boolean result tells the script whether the
    // file was there.
    methods(c, {"function Calc(const Expr: String): Variant", "function GetDataset(const Alias: String): TfrxDataset",
                "function LoadFromFile(const FileName: String): Boolean",
                "procedure SaveToFile(const FileName: String)", "procedure ShowReport"});
    c->AddProperty(QStringLiteral("Terminated"), QStringLiteral("Boolean"), onGet, onSet);
    c->AddProperty(QStringLiteral("Variables"), QStringLiteral("TfrxVariables"), onGet);
    c->AddProperty(QStringLiteral("Styles"), QStringLiteral("TfrxStyles"), onGet);
  }
  methods(plain(TfrxCustomEngine::StaticClass(), "TPersistent"),
          {"procedure AddAnchor(const Text: String)", "procedure NewPage", "procedure NewColumn",
           "procedure ShowBand(Band: TfrxBand)", "procedure StopReport", "function FreeSpace: Extended",
           "function GetAnchorPage(const Text: String): Integer"});
  plain(TfrxEngine::StaticClass(), "TfrxCustomEngine");
  // AddItem takes just the text; the position that the C++ method also wants is worked out in
  // CallMethod.
  methods(plain(TfrxCustomOutline::StaticClass(), "TPersistent"),
          {"procedure AddItem(const Text: String)", "procedure LevelRoot", "procedure LevelUp"});

  // Functions added to the script itself have no class, so they arrive in CallMethod with a null
  // ClassType. The last argument is the category under which the function is listed.
  s->AddMethod(QStringLiteral("function DayOf(Date: TDateTime): Integer"), onCall, QStringLiteral("ctDate"));
  s->AddMethod(QStringLiteral("function MonthOf(Date: TDateTime): Integer"), onCall, QStringLiteral("ctDate"));
  s->AddMethod(QStringLiteral("function YearOf(Date: TDateTime): Integer"), onCall, QStringLiteral("ctDate"));
  s->AddMethod(QStringLiteral("function IIF(Expr: Boolean; TrueValue, FalseValue: Variant): Variant"), onCall,
               QStringLiteral("ctOther"));
  // The four share one signature and differ in name alone. Band and Flags may be left out, in
  // which case both are 0.
  for (const char* name : {"SUM", "AVG", "MIN", "MAX"})
    s->AddMethod(QStringLiteral("function %1(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant")
                     .arg(QLatin1StringView(name)),
                 onCall, QStringLiteral("ctAggregate"));
  // Declared apart from the others because it has no expression: its first parameter is the band.
  s->AddMethod(QStringLiteral("function COUNT(Band: Variant = 0; Flags: Integer = 0): Variant"), onCall,
               QStringLiteral("ctAggregate"));
}

// Finds the branch by the class that declared the member, then by the member's upper-case name.
// Calling Clear on a text object thus ends in the TfrxComponent branch, since that is where Clear
// is declared. The branches exclude each other, so a member handled under the wrong class is never
// reached.
Variant TfrxScriptFunctions::CallMethod(TObject* Instance, TClass ClassType, const String& MethodName,
                                        TfsMethodHelper* Caller) {
  // Procedures leave this 0 untouched, and so does a name that no branch knows; no error is raised
  // for it here.
  Variant result(0);
  // Arguments count from 0. The helpers read the caller's list when they are used, so a branch
  // must ask for no more arguments than its signature declares.
  auto arg = [Caller](int i) { return Caller->GetVParam(i); };
  auto str = [&arg](int i) { return VarToStr(arg(i)); };
  const String& m = MethodName;
  auto is = [&m](const char* name) { return m == QLatin1String(name); };
  // An exact comparison, not a test for descent: a descendant class does not match its ancestor's
  // branch.
  auto on = [ClassType](TClass C) { return ClassType == C; };

  if (!ClassType) {
    // The functions of the program.
    if (is("DAYOF") || is("MONTHOF") || is("YEAROF")) {
      // The date part is taken by formatting and reading the text back. For 5 March 2024 the
      // patterns give "5", "3" and "2024", and toInt turns them into 5, 3 and 2024.
      const String pattern = is("DAYOF")     ? QStringLiteral("d")
                             : is("MONTHOF") ? QStringLiteral("m")
                                             : QStringLiteral("yyyy");
      return Variant(FormatDateTime(pattern, arg(0).AsDouble()).toInt());
    }
    // IIF and the aggregates outside a report.
    return result;
  }

  // Create is answered before the instance is converted, as no list exists yet. The module keeps
  // no pointer to the new object, so whoever receives it has charge of it. The Create branches of
  // the other classes work the same way.
  if (on(TStrings::StaticClass())) {
    // TWideStrings: a new list is the runtime library's plain one.
    if (is("CREATE")) return VarFromObject(new TStringList());
    // The instance is wrapped in a variant so that the same helper converts and checks it as is
    // used for object arguments.
    auto* list = fsNeedObjectArg<TStrings>(VarFromObject(Instance));
    if (is("ADD"))
      result = Variant(list->Add(str(0)));
    else if (is("ADDOBJECT"))
      result = Variant(list->AddObject(str(0), fsObjectArg<TObject>(arg(1))));
    else if (is("CLEAR"))
      list->Clear();
    else if (is("DELETE"))
      list->Delete(arg(0).AsInteger());
    else if (is("INDEXOF"))
      result = Variant(list->IndexOf(str(0)));
    else if (is("INSERT"))
      list->Insert(arg(0).AsInteger(), str(1));
    else if (is("LOADFROMFILE"))
      list->LoadFromFile(str(0));
    else if (is("LOADFROMSTREAM"))
      list->LoadFromStream(fsNeedObjectArg<TStream>(arg(0)));
    else if (is("SAVETOFILE"))
      list->SaveToFile(str(0));
    else if (is("SAVETOSTREAM"))
      list->SaveToStream(fsNeedObjectArg<TStream>(arg(0)));
    else if (is("OBJECTS.GET"))
      result = VarFromObject(list->Objects(arg(0).AsInteger()));
    else if (is("OBJECTS.SET"))
      list->SetObjects(arg(0).AsInteger(), fsObjectArg<TObject>(arg(1)));
    else if (is("STRINGS.GET"))
      result = Variant(list->Strings(arg(0).AsInteger()));
    else if (is("STRINGS.SET"))
      list->SetStrings(arg(0).AsInteger(), str(1));
  } else if (on(TfrxDataSet::StaticClass())) {
    // Field members take the field name as argument 0. The field type is passed back as the number
    // of its enumeration member, not as its name.
    auto* ds = fsNeedObjectArg<TfrxDataSet>(VarFromObject(Instance));
    if (is("OPEN"))
      ds->Open();
    else if (is("CLOSE"))
      ds->Close();
    else if (is("FIRST"))
      ds->First();
    else if (is("NEXT"))
      ds->Next();
    else if (is("PRIOR"))
      ds->Prior();
    else if (is("EOF"))
      result = Variant(ds->Eof());
    else if (is("FIELDSCOUNT"))
      result = Variant(ds->FieldsCount());
    else if (is("RECORDCOUNT"))
      result = Variant(ds->RecordCount());
    else if (is("HASFIELD"))
      result = Variant(ds->HasField(str(0)));
    else if (is("ISBLOBFIELD"))
      result = Variant(ds->IsBlobField(str(0)));
    else if (is("GETFIELDLIST"))
      ds->GetFieldList(fsNeedObjectArg<TStrings>(arg(0)));
    else if (is("DISPLAYTEXT.GET"))
      result = Variant(ds->GetDisplayText(str(0)));
    else if (is("DISPLAYWIDTH.GET"))
      result = Variant(ds->GetDisplayWidth(str(0)));
    else if (is("FIELDTYPE.GET"))
      result = Variant(int(ds->GetFieldType(str(0))));
    else if (is("VALUE.GET"))
      result = ds->GetValue(str(0));
  } else if (on(TfrxComponent::StaticClass())) {
    // SaveToStream passes false for the two parameters a script cannot set: default values are not
    // written and the streaming mode is off.
    auto* c = fsNeedObjectArg<TfrxComponent>(VarFromObject(Instance));
    if (is("CLEAR"))
      c->Clear();
    else if (is("FINDOBJECT"))
      result = VarFromObject(c->FindObject(str(0)));
    else if (is("LOADFROMSTREAM"))
      c->LoadFromStream(fsNeedObjectArg<TStream>(arg(0)));
    else if (is("SAVETOSTREAM"))
      c->SaveToStream(fsNeedObjectArg<TStream>(arg(0)), arg(1).AsBoolean(), false, false);
    else if (is("SETBOUNDS"))
      c->SetBounds(arg(0).AsDouble(), arg(1).AsDouble(), arg(2).AsDouble(), arg(3).AsDouble());
  } else if (on(TfrxDialogControl::StaticClass())) {
    if (is("SETFOCUS")) fsNeedObjectArg<TfrxDialogControl>(VarFromObject(Instance))->SetFocus();
  } else if (on(TfrxDialogPage::StaticClass())) {
    if (is("SHOWMODAL")) result = Variant(fsNeedObjectArg<TfrxDialogPage>(VarFromObject(Instance))->ShowModal());
  } else if (on(TfrxStretcheable::StaticClass())) {
    if (is("CALCHEIGHT")) result = Variant(fsNeedObjectArg<TfrxStretcheable>(VarFromObject(Instance))->CalcHeight());
  } else if (on(TfrxCustomMemoView::StaticClass())) {
    if (is("CALCWIDTH")) result = Variant(fsNeedObjectArg<TfrxCustomMemoView>(VarFromObject(Instance))->CalcWidth());
  } else if (on(TfrxPictureView::StaticClass())) {
    if (is("LOADFROMFILE")) {
      // A failed load empties the picture, so the previous image does not stay in the object. The
      // script is not told, because the method is declared as a procedure.
      auto* view = fsNeedObjectArg<TfrxPictureView>(VarFromObject(Instance));
      if (!view->Picture()->LoadFromFile(str(0))) view->Picture()->Clear();
    }
  } else if (on(TfrxVariables::StaticClass())) {
    if (is("CREATE")) return VarFromObject(new TfrxVariables());
    // The key is turned into text first, so the number 1 and the text "1" name the same variable.
    auto* list = fsNeedObjectArg<TfrxVariables>(VarFromObject(Instance));
    if (is("VARIABLES.GET"))
      result = list->Variables(str(0));
    else if (is("VARIABLES.SET"))
      list->SetVariables(str(0), arg(1));
  } else if (on(TfrxArray::StaticClass())) {
    if (is("CREATE")) return VarFromObject(new TfrxArray());
    // Here the key is passed on as the variant it is, without conversion to text, unlike the
    // branch above.
    auto* list = fsNeedObjectArg<TfrxArray>(VarFromObject(Instance));
    if (is("VARIABLES.GET"))
      result = list->Variables(arg(0));
    else if (is("VARIABLES.SET"))
      list->SetVariables(arg(0), arg(1));
  } else if (on(TfrxStyles::StaticClass())) {
    // The constructor's single argument is the report that the style list is made for.
    if (is("CREATE")) return VarFromObject(new TfrxStyles(fsObjectArg<TfrxReport>(arg(0))));
    auto* styles = fsNeedObjectArg<TfrxStyles>(VarFromObject(Instance));
    if (is("ITEMS.GET"))
      result = VarFromObject(styles->Items(arg(0).AsInteger()));
    else if (is("ADD"))
      result = VarFromObject(styles->Add());
    else if (is("FIND"))
      result = VarFromObject(styles->Find(str(0)));
    else if (is("APPLY"))
      styles->Apply();
    else if (is("GETLIST"))
      styles->GetList(fsNeedObjectArg<TStrings>(arg(0)));
    else if (is("LOADFROMFILE"))
      styles->LoadFromFile(str(0));
    else if (is("LOADFROMSTREAM"))
      styles->LoadFromStream(fsNeedObjectArg<TStream>(arg(0)));
    else if (is("SAVETOFILE"))
      styles->SaveToFile(str(0));
    else if (is("SAVETOSTREAM"))
      styles->SaveToStream(fsNeedObjectArg<TStream>(arg(0)));
  } else if (on(TfrxReport::StaticClass())) {
    // With false as its second argument LoadFromFile reports a missing file by returning False
    // instead of raising. It clears the report before it looks for the file, so after a False the
    // earlier contents are gone as well.
    auto* report = fsNeedObjectArg<TfrxReport>(VarFromObject(Instance));
    if (is("CALC"))
      result = report->CalcFromScript(str(0));
    else if (is("GETDATASET"))
      result = VarFromObject(report->GetDataset(str(0)));
    else if (is("LOADFROMFILE"))
      result = Variant(report->LoadFromFile(str(0), false));
    else if (is("SAVETOFILE"))
      report->SaveToFile(str(0));
    else if (is("SHOWREPORT"))
      report->ShowReport(true);
  } else if (on(TfrxCustomEngine::StaticClass())) {
    auto* engine = fsNeedObjectArg<TfrxCustomEngine>(VarFromObject(Instance));
    // The engine's own preview pages come first, and the report's are the fallback. Both may be
    // null, so the two anchor branches test the pointer before using it; the other branches do not
    // need the pages.
    TfrxCustomPreviewPages* pages = engine->PreviewPages();
    if (!pages && engine->Report()) pages = engine->Report()->PreviewPages();
    if (is("ADDANCHOR")) {
      // Without preview pages the anchor is dropped and the script goes on.
      if (pages) pages->AddAnchor(str(0));
    } else if (is("GETANCHORPAGE")) {
      // Page 1 is the answer when there are no preview pages to ask.
      result = Variant(pages ? pages->GetAnchorPage(str(0)) : 1);
    } else if (is("NEWPAGE"))
      engine->NewPage();
    else if (is("NEWCOLUMN"))
      engine->NewColumn();
    else if (is("SHOWBAND"))
      engine->ShowBand(fsNeedObjectArg<TfrxBand>(arg(0)));
    else if (is("STOPREPORT"))
      engine->StopReport();
    else if (is("FREESPACE"))
      result = Variant(engine->FreeSpace());
  } else if (on(TfrxCustomOutline::StaticClass())) {
    auto* outline = fsNeedObjectArg<TfrxCustomOutline>(VarFromObject(Instance));
    if (is("ADDITEM")) {
      TfrxCustomEngine* engine = outline->Engine();
      // The item remembers the engine's current vertical position, rounded to a whole number:
      // 120.6 becomes 121, and a half goes away from zero. An outline without an engine puts the
      // item at 0.
      outline->AddItem(str(0), engine ? int(std::lround(engine->CurY())) : 0);
    } else if (is("LEVELROOT"))
      outline->LevelRoot();
    else if (is("LEVELUP"))
      outline->LevelUp();
  }
  return result;
}

// Reads a plain property, choosing by declaring class and upper-case name as CallMethod does.
// Object properties give the object itself and not a copy, so a script that changes a returned
// list changes the report's own.
Variant TfrxScriptFunctions::GetProp(TObject* Instance, TClass ClassType, const String& PropName) {
  const String& p = PropName;
  auto is = [&p](const char* name) { return p == QLatin1String(name); };
  auto on = [ClassType](TClass C) { return ClassType == C; };
  if (on(TStrings::StaticClass())) {
    auto* list = fsNeedObjectArg<TStrings>(VarFromObject(Instance));
    if (is("COUNT")) return Variant(list->Count());
    if (is("TEXT")) return Variant(list->Text());
  } else if (on(TfrxDataSet::StaticClass())) {
    if (is("RECNO")) return Variant(fsNeedObjectArg<TfrxDataSet>(VarFromObject(Instance))->RecNo());
  } else if (on(TfrxComponent::StaticClass())) {
    auto* c = fsNeedObjectArg<TfrxComponent>(VarFromObject(Instance));
    if (is("OBJECTS")) return VarFromObject(c->Objects());
    if (is("ALLOBJECTS")) return VarFromObject(c->AllObjects());
    if (is("PARENT")) return VarFromObject(c->Parent());
    if (is("PAGE")) return VarFromObject(c->Page());
    if (is("ABSLEFT")) return Variant(c->AbsLeft());
    if (is("ABSTOP")) return Variant(c->AbsTop());
  } else if (on(TfrxView::StaticClass())) {
    if (is("TAGSTR")) return Variant(fsNeedObjectArg<TfrxView>(VarFromObject(Instance))->TagStr());
  } else if (on(TfrxCustomMemoView::StaticClass())) {
    auto* memo = fsNeedObjectArg<TfrxCustomMemoView>(VarFromObject(Instance));
    if (is("TEXT")) return Variant(memo->Text());
    if (is("ANSITEXT")) {
      // The text is converted to bytes in the font's code page and each byte is then carried as
      // one character. In code page 1251 the letter U+0410 is byte C0 and comes back as U+00C0.
      // The varString type marks the result as 8-bit, which is what the write of Text in SetProp
      // looks for.
      const int charset = memo->Font()->Charset();
      return Variant::FromText(FromBytes(_UnicodeToAnsi(memo->Text(), charset, CharSetToCodePage(charset))), varString);
    }
    if (is("LINES")) return VarFromObject(memo->TextLines());
    if (is("VALUE")) return memo->Value();
  } else if (on(TfrxBand::StaticClass())) {
    if (is("OVERFLOW")) return Variant(fsNeedObjectArg<TfrxBand>(VarFromObject(Instance))->Overflow());
  } else if (on(TfrxDialogPage::StaticClass())) {
    if (is("MODALRESULT")) return Variant(fsNeedObjectArg<TfrxDialogPage>(VarFromObject(Instance))->ModalResult());
  } else if (on(TfrxReport::StaticClass())) {
    auto* report = fsNeedObjectArg<TfrxReport>(VarFromObject(Instance));
    if (is("TERMINATED")) return Variant(report->Terminated());
    if (is("VARIABLES")) return VarFromObject(report->Variables());
    if (is("STYLES")) return VarFromObject(report->Styles());
  } else if (on(TfrxEngineOptions::StaticClass())) {
    if (is("DESTROYFORMS")) return Variant(fsNeedObjectArg<TfrxEngineOptions>(VarFromObject(Instance))->DestroyForms());
  }
  // Reached when no branch knows the class or the name. The 0 looks like an ordinary value to the
  // script, so a forgotten branch shows up as a wrong result and not as an error.
  return Variant(0);
}

// Writes the properties that were declared with onSet; a name without a branch is ignored without
// notice. A property made writable in the constructor needs its branch here too.
void TfrxScriptFunctions::SetProp(TObject* Instance, TClass ClassType, const String& PropName, const Variant& Value) {
  const String& p = PropName;
  auto is = [&p](const char* name) { return p == QLatin1String(name); };
  auto on = [ClassType](TClass C) { return ClassType == C; };
  if (on(TStrings::StaticClass())) {
    if (is("TEXT")) fsNeedObjectArg<TStrings>(VarFromObject(Instance))->SetText(VarToStr(Value));
  } else if (on(TfrxComponent::StaticClass())) {
    if (is("PARENT"))
      fsNeedObjectArg<TfrxComponent>(VarFromObject(Instance))->SetParent(fsObjectArg<TfrxComponent>(Value));
  } else if (on(TfrxView::StaticClass())) {
    if (is("TAGSTR")) fsNeedObjectArg<TfrxView>(VarFromObject(Instance))->SetTagStr(VarToStr(Value));
  } else if (on(TfrxCustomMemoView::StaticClass())) {
    auto* memo = fsNeedObjectArg<TfrxCustomMemoView>(VarFromObject(Instance));
    // Read before the name is tested because both Text and AnsiText need it for their conversion.
    const int charset = memo->Font()->Charset();
    // Both conditions must hold for the conversion: the font's character set differs from
    // frxCharset, and the value is typed varString. Then U+00C0 under code page 1251 becomes
    // U+0410, which undoes what reading AnsiText did. A value of another string type is taken as
    // Unicode and stored as it stands.
    if (is("TEXT")) {
      // An 8-bit text is in the code page of the font's character set.
      if (charset != frxCharset && Value.VType() == varString)
        memo->SetText(AnsiToUnicode(Bytes(Value.AsString()), charset, CharSetToCodePage(charset)));
      else
        memo->SetText(VarToStr(Value));
    } else if (is("ANSITEXT")) {
      // Converts whatever the value's type or the font's character set, unlike Text. Bytes keeps
      // the low byte of each character, so real Unicode text assigned here loses characters above
      // U+00FF.
      memo->SetText(AnsiToUnicode(Bytes(VarToStr(Value)), charset, CharSetToCodePage(charset)));
    } else if (is("LINES")) {
      // The lines are copied into the memo's own list. The script's list stays a separate object,
      // and later changes to it do not reach the memo.
      memo->TextLines()->Assign(fsObjectArg<TStrings>(Value));
    }
  } else if (on(TfrxDialogPage::StaticClass())) {
    if (is("MODALRESULT")) fsNeedObjectArg<TfrxDialogPage>(VarFromObject(Instance))->SetModalResult(Value.AsInteger());
  } else if (on(TfrxReport::StaticClass())) {
    // Takes either value, so a script can set the flag and also clear it again.
    if (is("TERMINATED")) fsNeedObjectArg<TfrxReport>(VarFromObject(Instance))->SetTerminated(Value.AsBoolean());
  } else if (on(TfrxEngineOptions::StaticClass())) {
    if (is("DESTROYFORMS"))
      fsNeedObjectArg<TfrxEngineOptions>(VarFromObject(Instance))->SetDestroyForms(Value.AsBoolean());
  }
}
