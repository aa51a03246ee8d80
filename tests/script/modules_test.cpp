// The binding modules every program receives (classes, ini files), the
// live-object check and late-bound automation calls, on whole programs.

#include "script/ClassBindings.h"
#include "script/ILParser.h"
#include "script/OLEHelper.h"
#include "script/Script.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Lists.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// A program with every binding module and Print(Value).
class ScriptModules : public ::testing::Test {
 protected:
  // The factory is set through a free function, not on a program, so it is installed once here and
  // the programs that Renew makes later in a test compile without setting it again.
  void SetUp() override {
    fsSetFrontEnd([](TfsScript* p) -> std::unique_ptr<TfsFrontEnd> { return std::make_unique<TfsILParser>(p); });
    Renew();
  }

  // A fresh program with every module and Print.
  void Renew() {
    // The new program is built before the assignment frees the old one. Objects and variables a
    // test added go with the old program, so a test that calls Renew must add them again; the
    // printed lines stay until the next Execute.
    prog = std::make_unique<TfsScript>(nullptr);
    prog->AddRTTI();
    prog->AddMethod(QStringLiteral("procedure Print(Value: Variant)"),
                    TfsCallMethodEvent([this](TObject*, TClass, const String&, Variant& params) {
                      // The handler captures the fixture, not the program, so each renewed program
                      // prints into the same list.
                      printed << VarToStr(params[0]);
                      return Variant();
                    }));
  }

  // Compiles Pascal-family text and runs it: the printed lines joined by
  // "|", then "!" and the message of an error that ended the run.
  std::string Run(const char* Text, const char* Lang = "RovaduDadudo") {
    prog->SetSyntaxType(QString::fromLatin1(Lang));
    prog->Lines()->SetText(QString::fromUtf8(Text));
    // A failed compile returns before Execute, so nothing runs and the position and message show
    // up in the failed comparison, after the word "compile".
    if (!prog->Compile())
      return (QStringLiteral("compile ") + prog->ErrorPos() + ": " + prog->ErrorMsg()).toStdString();
    return Execute();
  }

  // Runs the compiled program again.
  std::string Execute() {
    // Clearing here, not in Run, lets a test call Execute twice on one compiled program and see
    // just the second run's lines.
    printed.clear();
    try {
      prog->Execute();
    } catch (const Exception& e) {
      // Lines printed before the error stay in front of it. An error the script catches itself
      // never gets here, so a "!" marks one that escaped the script.
      printed << QStringLiteral("!") + e.Message();
    }
    return printed.join(QLatin1Char('|')).toStdString();
  }

  std::unique_ptr<TfsScript> prog;
  QStringList printed;
};

}  // namespace

// The list holds plum, apple, fig before Sort and apple, fig, plum after it. Find passes its index
// back through i in both outcomes: 1 for fig, and for the absent banana the place where it
// belongs, also 1. The sorted Add then puts banana exactly there. Writing Values for an existing
// name replaces its line in place, so colour stays first, and a missing name reads as empty text.
TEST_F(ScriptModules, StringListsFindValuesAndSort) {
  EXPECT_EQ(
      Run("var s: TStringList; i: Integer;\n"
          "begin\n"
          "  s := TStringList.Create;\n"
          "  Print(s.Add('pear')); Print(s.Count);\n"
          "  s.Add('apple'); s.Add('fig');\n"
          "  s[0] := 'plum'; Print(s[0]);\n"  // the default property reads and writes a line
          "  s.Sort; Print(s.CommaText);\n"
          "  s.Sorted := True;\n"
          "  if s.Find('fig', i) then Print('found ' + IntToStr(i));\n"
          "  if not s.Find('banana', i) then Print('insert at ' + IntToStr(i));\n"
          "  s.Add('banana'); Print(s.CommaText);\n"
          "  s.Clear; s.Sorted := False;\n"
          "  s.Add('colour=red'); s.Add('size=L');\n"
          "  Print(s.Values['size']); Print(s.Names[0]); Print(s.IndexOfName('colour'));\n"
          "  s.Values['colour'] := 'blue'; Print(s.Text);\n"
          "  Print(s.Values['weight'] = '');\n"
          "  s.Free;\n"
          "end."),
      "0|1|plum|apple,fig,plum|found 1|insert at 1|apple,banana,fig,plum|L|colour|0|colour=blue\r\nsize=L\r\n|True");
}

// Removing a, at index 0, moves b down to index 0, which the cast comparison then confirms. Write
// takes 5 of the 11 characters, so the size is 5; reading 10 from position 1 yields just the 4
// that are left, "ello", and stops at position 5. Both errors are caught inside the script, so the
// run goes on and frees its objects.
TEST_F(ScriptModules, ListsStreamsAndHostErrors) {
  EXPECT_EQ(Run("var l: TList; a, b: TStringList; m: TMemoryStream; t: String;\n"
                "begin\n"
                "  l := TList.Create; a := TStringList.Create; b := TStringList.Create;\n"
                "  Print(l.Add(a)); Print(l.Add(b)); Print(l.IndexOf(b)); Print(l.Remove(a)); Print(l.Count);\n"
                "  Print(TStringList(l[0]) = b); Print(l[0].ClassName);\n"
                "  m := TMemoryStream.Create;\n"
                "  Print(m.Write('hello world', 5)); Print(m.Size); m.Position := 1;\n"
                "  Print(m.Read(t, 10)); Print(t); Print(m.Position);\n"
                "  Print(VarType(m.Size) = varInt64); Print(VarType(m.Seek(0, soFromEnd)) = varInt64);\n"
                "  try a.Delete(3) except Print(ExceptionClassName) end;\n"
                "  try a.Assign(nil) except Print(ExceptionMessage) end;\n"
                "  m.Free; l.Free; a.Free; b.Free;\n"
                "end."),
            "0|1|1|0|1|True|TStringList|5|5|4|ello|5|True|True|EStringListError|"
            "Could not convert variant of type (Null) into type (Integer)");
}

TEST_F(ScriptModules, IniListsRoundTrip) {
  // The braces matter: with parentheses around String() this line would declare a function. The
  // ini file belongs to the test, which goes on using it after the program it was added to is
  // gone.
  TMemIniFile ini{String()};
  prog->AddObject(QStringLiteral("Ini"), &ini);
  // WriteTStrings empties the section first, which removes Stale. ReadTStrings replaces the list
  // by default, so "old" goes and the count is 4; with False it appends, giving 8; a section that
  // does not exist still clears the list, giving 0. The empty line and the line with an equals
  // sign are there to prove that both survive the trip.
  EXPECT_EQ(Run("var a, b: TStringList;\n"
                "begin\n"
                "  a := TStringList.Create; b := TStringList.Create;\n"
                "  a.Add('first'); a.Add('second line'); a.Add('');  a.Add('x=y');\n"
                "  Ini.WriteString('Files', 'Stale', '1');\n"
                "  Ini.WriteTStrings('Files', a);\n"
                "  b.Add('old');\n"
                "  Ini.ReadTStrings('Files', b);\n"
                "  Print(b.Count); Print(b.Text = a.Text);\n"
                "  Ini.ReadTStrings('Files', b, False); Print(b.Count);\n"
                "  Ini.ReadTStrings('Nothing', b); Print(b.Count);\n"
                "  a.Free; b.Free;\n"
                "end."),
            "4|True|8|0");
  // The section holds one Items key per line and Count, nothing else.
  TStringList keys;
  ini.ReadSection(QStringLiteral("Files"), &keys);
  EXPECT_EQ(keys.CommaText(), QStringLiteral("Items0,Items1,Items2,Items3,Count"));
  EXPECT_EQ(ini.ReadString(QStringLiteral("Files"), QStringLiteral("Items3"), String()), QStringLiteral("x=y"));

  // The data lives in the ini object, so a second program sees what the first one wrote.
  Renew();
  prog->AddObject(QStringLiteral("Ini"), &ini);
  // The section's values come back without their keys, so the last item, 4, is the value of Count
  // and not a fifth line. The stream is rewound before loading, since saving has moved its
  // position past the data.
  EXPECT_EQ(Run("var s: TStringList; m: TMemoryStream; other: TMemIniFile;\n"
                "begin\n"
                "  s := TStringList.Create; Ini.ReadSectionValuesEx('Files', s); Print(s.CommaText);\n"
                "  m := TMemoryStream.Create; Ini.SaveIniFileToStream(m); m.Position := 0;\n"
                "  other := TMemIniFile.Create(''); other.LoadIniFileFromStream(m);\n"
                "  Print(other.ReadInteger('Files', 'Count', -1)); Print(other.SectionExists('Files'));\n"
                "  other.Free; m.Free; s.Free;\n"
                "end."),
            "first,\"second line\",,x=y,4|4|True");
}

// The engine's XML classes in a script: a document built, searched,
// rearranged, saved to a stream and read back into another; an element
// freed leaves its parent, a moved one leaves its old parent; the root of
// a document and an element put into itself are refused.
TEST_F(ScriptModules, XMLDocumentsAndElements) {
  // FindItem creates the page element on its first call and returns the same one on the second, so
  // the root has 2 children once band is added. Find ignores case and gives an index. The memo
  // moves from band to page before the save, which is why the loaded document has it under its
  // first element; freeing it afterwards changes the original alone. A refused move leaves x on
  // its own, so the script can still free it.
  EXPECT_EQ(Run("var d, e: TfsXMLDocument; r, a, b, c, x: TfsXMLItem; m: TMemoryStream;\n"
                "begin\n"
                "  d := TfsXMLDocument.Create; r := d.Root; r.Name := 'report';\n"
                "  a := r.FindItem('page'); a.Prop['name'] := 'P<1>'; a.Data := 7;\n"
                "  b := r.Add; b.Name := 'band'; c := b.Add; c.Name := 'memo'; c.Prop['text'] := 'say \"hi\"';\n"
                "  Print(r.Count); Print(r.Find('BAND')); Print(r.FindItem('page') = a); Print(c.Root = r);\n"
                "  Print(r[1][0].Prop['text']); Print(c.Parent.Name); Print(a.Data); Print(a.Text);\n"
                "  a.AddItem(c); Print(b.Count); Print(a.Count); Print(c.Parent = a);\n"
                "  b.InsertItem(0, TfsXMLItem.Create); b[0].Name := 'first'; Print(b[0].Name);\n"
                "  m := TMemoryStream.Create; d.SaveToStream(m); m.Position := 0;\n"
                "  e := TfsXMLDocument.Create; e.LoadFromStream(m);\n"
                "  Print(e.Root.Name); Print(e.Root[0][0].Prop['text']); Print(e.Root[0].Prop['name']);\n"
                "  c.Free; Print(a.Count);\n"
                "  try a.AddItem(d.Root) except Print(ExceptionMessage) end;\n"
                "  x := TfsXMLItem.Create; try x.Add.AddItem(x) except Print(ExceptionMessage) end; x.Free;\n"
                "  try r.Free except Print(ExceptionMessage) end;\n"
                "  try Print(r[5].Name) except Print(ExceptionClassName) end;\n"
                "  m.Free; e.Free; d.Free\n"
                "end."),
            "2|1|True|True|say \"hi\"|band|7|name=\"P&#60;1&#62;\"|0|1|True|first|report|say \"hi\"|P<1>|0|"
            "The root of an XML document goes with its document: it cannot be freed or moved|"
            "An XML element cannot be added to itself or to one of its own elements|"
            "The root of an XML document goes with its document: it cannot be freed or moved|EListError");
}

TEST_F(ScriptModules, FreedObjectsGiveAnErrorNotACrash) {
  // The program does not take ownership of an added object: the test deletes this one itself
  // further down.
  auto* host = new TStringList;
  prog->AddObject(QStringLiteral("Host"), host);
  const char* text =
      "var s: TStringList;\n"
      "begin\n"
      "  s := TStringList.Create; s.Add('a'); s.Free;\n"
      "  try s.Add('b') except Print(ExceptionMessage) end;\n"
      "  try Print(s.Count) except Print('count refused') end;\n"
      "  Host.Add('x');\n"
      "end.";
  EXPECT_EQ(Run(text), "Object reference is no longer valid: the object has been freed|count refused");
  // The count of 1 shows that the run went on past both refused uses of s and reached the live
  // object.
  EXPECT_EQ(host->Count(), 1);
  // The host frees an object the script still names.
  delete host;
  // The same compiled program runs again without a new compile. It creates and frees its own list
  // as before, then fails at Host.Add, which no try surrounds, so that message ends the run.
  EXPECT_EQ(Execute(),
            "Object reference is no longer valid: the object has been freed|count refused|"
            "!Object reference is no longer valid: the object has been freed");
}

namespace {

// The scripts reach Title and Pages by name through TfsPublishedAutomation, while the test reads
// the same values with Title() and Pages().
class TDocument : public TComponent {
  RTL_CLASS(TDocument, TComponent)
 public:
  explicit TDocument(TComponent* AOwner) : TComponent(AOwner) {}
  RTL_PROPERTY(String, Title, String(), )
  RTL_PROPERTY(int, Pages, 0, )
};

}  // namespace

TEST_F(ScriptModules, LateBoundAutomationCalls) {
  TDocument doc(nullptr);
  TfsPublishedAutomation automation(&doc);
  // The registration outlives the program and its factory refers to the local doc, so the last
  // line of the test replaces it with null before doc goes. The checks between are EXPECTs, which
  // do not leave the test early; an ASSERT that failed would skip that cleanup.
  fsRegisterAutomationClass(QStringLiteral("Shop.Document"), [&doc] { return new TfsPublishedAutomation(&doc); });
  prog->AddVariable(QStringLiteral("Doc"), QStringLiteral("Variant"), VarFromObject(&automation));

  // Reading and writing by name; a name the object does not know is the
  // automation error with the member's name.
  EXPECT_EQ(Run("begin\n"
                "  Doc.Title := 'Invoice'; Doc.Pages := 3;\n"
                "  Print(Doc.Title); Print(Doc.Pages + 1);\n"
                "  try Doc.Print(2) except Print(ExceptionMessage) end;\n"
                "  try Doc.Title(1) except Print(ExceptionMessage) end;\n"
                "  Doc := TStringList.Create;\n"
                "  Doc.Title := 'x';\n"
                "end."),
            "Invoice|4|OLE error 80020006: Print: Unknown name.|OLE error 80020003: Title: Member not found.|"
            "!Could not convert variant of type (Unknown) into type (Dispatch)");
  // The later write of 'x' went to the string list and failed, so the document keeps its first
  // title.
  EXPECT_EQ(doc.Title(), QStringLiteral("Invoice"));
  // The script never frees the list it put in Doc, so the test deletes it through the variable,
  // before Renew drops the program and with it the only reference.
  delete prog->Variables(QStringLiteral("Doc")).AsObject();

  // A value that is no object at all.
  Renew();
  prog->AddVariable(QStringLiteral("Doc"), QStringLiteral("Variant"), VarFromObject(&automation));
  EXPECT_EQ(Run("begin Doc := 5; Doc.Pages := 1 end."),
            "!Could not convert variant of type (Integer) into type (Dispatch)");

  // Objects made by class name are resolved when the script runs.
  Renew();
  // The class name is found whatever its case. The factory wraps the same doc, so the 12 written
  // here shows up in doc.Pages() below. A name nobody registered gives the class string error.
  EXPECT_EQ(Run("var o: Variant;\n"
                "begin\n"
                "  o := CreateOleObject('shop.document'); o.Pages := 12; Print(o.Pages);\n"
                "  try Print(o.Pages(1, 2)) except Print(ExceptionMessage) end;\n"
                "  try CreateOleObject('Word.Application') except Print(ExceptionMessage) end;\n"
                "end."),
            "12|OLE error 8002000E: Pages: Invalid number of parameters.|Invalid class string");
  // The factory made this object with new and the script did not free it.
  delete prog->Variables(QStringLiteral("o")).AsObject();
  EXPECT_EQ(doc.Pages(), 12);
  fsRegisterAutomationClass(QStringLiteral("Shop.Document"), nullptr);
}

TEST_F(ScriptModules, AutomationErrorsCarryWhatTheObjectReported) {
  class TFailing : public TfsAutomationObject {
   public:
    // Any name resolves to the same number, so each call gets as far as Invoke.
    int GetIDsOfNames(const String&) override { return 7; }
    TfsHResult Invoke(int, int, const std::vector<Variant>& Args, int NamedArg, Variant*, TfsExcepInfo& Info) override {
      // The arguments are copied because they arrive by reference and are examined after the
      // script has ended.
      Seen = Args;
      Named = NamedArg;
      Info.Source = QStringLiteral("Shop");
      Info.HelpFile = QStringLiteral("shop.hlp");
      return DISP_E_EXCEPTION;
    }
    std::vector<Variant> Seen;
    int Named = 0;
  } failing;
  prog->AddVariable(QStringLiteral("Obj"), QStringLiteral("Variant"), VarFromObject(&failing));
  EXPECT_EQ(Run("begin Obj.Cell[2] := 'x' end."),
            "!OLE error 80020009: Cell: Exception occurred.\r\nSource        ::  Shop\r\nHelp File     ::  shop.hlp");
  // The value goes first (arguments in reverse), as the named argument of
  // a property write.
  ASSERT_EQ(failing.Seen.size(), 2u);
  // An indexed write passes two arguments, the value and then the index. The size was asserted
  // first because these lines index the vector.
  EXPECT_EQ(failing.Seen[0].AsString(), QStringLiteral("x"));
  EXPECT_EQ(failing.Seen[1].AsInteger(), 2);
  EXPECT_EQ(failing.Named, DISPID_PROPERTYPUT);
}

// Each script adds pear and apple, sorts, deletes the list and uses it again, so sorting, freeing
// and catching the error are each tried in the language's own syntax.
TEST_F(ScriptModules, EveryLanguageReachesTheModules) {
  const struct {
    const char* lang;
    const char* text;
  } cases[] = {
      {"JScript",
       "var s = new TStringList;\n"
       "s.Add(\"pear\"); s.Add(\"apple\"); s.Sort(); Print(s.CommaText);\n"
       "delete s;\n"
       "try { s.Add(\"x\"); } except { Print(ExceptionMessage); }\n"},
      {"DozuvUzizuv",
       "dim s\n"
       "s = new TStringList\n"
       "s.Add(\"pear\")\n"
       "s.Add(\"apple\")\n"
       "s.Sort\n"
       "Print(s.CommaText)\n"
       "delete s\n"
       "try\n"
       "  s.Add(\"x\")\n"
       "catch\n"
       "  Print(ExceptionMessage)\n"
       "end try\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang);
    Renew();
    // Run takes the text first and the language second; both are plain character pointers, so
    // swapping them would still compile.
    EXPECT_EQ(Run(c.text, c.lang), "apple,pear|Object reference is no longer valid: the object has been freed");
  }
}

// Pairs with the RTL_CLASS line inside TDocument. The class sits in an unnamed namespace, whose
// names remain visible here at file level.
RTL_CLASS_IMPL(TDocument)
