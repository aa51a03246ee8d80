// Named dynamic variables: the placeholder that answers missing names, the
// name rule, typed access, object values and the change reports.
#include "controls/DynVars.h"
#include "platform/rtl/DateUtils.h"

#include <gtest/gtest.h>

namespace {

// Exercises a collection of named Variant values, with fresh collections in each test so that no
// state passes between them. DynVar answers an unknown name with a placeholder, and a write
// through that pointer makes the placeholder a member; Count, Items and FindDynVar then show the
// result. The later tests build on that path with name clashes, conversions, object references,
// change reports, copying and removal. The expected message quotes the refused spelling, WIDTH,
// and not the stored Width.
const String kDuplicateWidth = QStringLiteral("Переменная с именем 'WIDTH' уже присутствует в Коллекции");

}  // namespace

TEST(DynVars, ReadingAMissingNameAddsNothingWritingAddsIt) {
  TDynVarsEh vars(nullptr);
  EXPECT_EQ(vars.DynVar("Width")->AsInteger(), 0);
  EXPECT_EQ(vars.DynVar("Width")->AsString(), String());
  EXPECT_FALSE(vars.DynVar("Width")->AsBoolean());
  // Three reads have gone through the placeholder by now; a reader that created its variable would
  // leave 1 here.
  EXPECT_EQ(vars.Count(), 0);

  vars.DynVar("Width")->SetAsInteger(300);
  ASSERT_EQ(vars.Count(), 1);
  EXPECT_EQ(vars.Items(0)->Name(), String("Width"));
  EXPECT_EQ(vars.DynVar("Width")->AsInteger(), 300);
  EXPECT_FALSE(vars.Items(0)->IsDummy());

  // The placeholder is fresh again: a second missing name adds a second variable.
  EXPECT_TRUE(vars.DynVar("Height")->IsDummy());
  vars.DynVar("Height")->SetAsString("10");
  EXPECT_EQ(vars.Count(), 2);
  // The lookup ignores case, and the text "10" becomes a number only on reading, because it was
  // written as a string.
  EXPECT_EQ(vars.FindDynVar("height")->AsInteger(), 10);
}

TEST(DynVars, EveryWriterTurnsThePlaceholderIntoAMember) {
  struct Case {
    const char* Name;
    std::function<void(TDynVarEh*)> Write;
  } cases[] = {
      {"Value", [](TDynVarEh* v) { v->SetValue(1.5); }},
      {"AsString", [](TDynVarEh* v) { v->SetAsString("x"); }},
      {"AsInteger", [](TDynVarEh* v) { v->SetAsInteger(1); }},
      {"AsFloat", [](TDynVarEh* v) { v->SetAsFloat(2.5); }},
      {"AsCurrency", [](TDynVarEh* v) { v->SetAsCurrency(Currency::FromInt(3)); }},
      {"AsDateTime", [](TDynVarEh* v) { v->SetAsDateTime(EncodeDate(2026, 3, 5)); }},
      {"AsBoolean", [](TDynVarEh* v) { v->SetAsBoolean(true); }},
      {"AsRefObject", [](TDynVarEh* v) { v->SetAsRefObject(v); }},
      {"Name", [](TDynVarEh* v) { v->SetName("Renamed"); }},
  };
  for (const Case& c : cases) {
    TDynVarsEh vars(nullptr);
    // The pointer is taken before the write so that the checks below can tell promotion from
    // copying: the member must be this very object.
    TDynVarEh* placeholder = vars.DynVar("Var");
    c.Write(placeholder);
    ASSERT_EQ(vars.Count(), 1) << c.Name;
    EXPECT_EQ(vars.Items(0), placeholder) << c.Name;
    // Once promoted, the object can no longer serve as the placeholder. If the collection kept it
    // in that role, the next missing name would be answered with an existing member.
    EXPECT_NE(vars.DummyVar(), placeholder) << c.Name;
  }
}

TEST(DynVars, NamesIgnoreTheCaseOfLatinLettersOnly) {
  TDynVarsEh vars(nullptr);
  TDynVarEh* width = vars.CreateDynVar("Width", 10);
  EXPECT_EQ(vars.FindDynVar("width"), width);
  EXPECT_EQ(vars.FindDynVar("WIDTH"), width);
  EXPECT_TRUE(vars.VarExists("wIdTh"));
  EXPECT_EQ(vars.FindDynVar("Widt"), nullptr);

  // Other letters compare exactly.
  TDynVarEh* cyr = vars.CreateDynVar(QStringLiteral("Ширина"), 1);
  EXPECT_EQ(vars.FindDynVar(QStringLiteral("Ширина")), cyr);
  EXPECT_EQ(vars.FindDynVar(QStringLiteral("ширина")), nullptr);
  // The small-letter spelling counts as another name, so this is no duplicate and brings the count
  // to 3.
  EXPECT_NO_THROW(vars.CreateDynVar(QStringLiteral("ширина"), 2));
  EXPECT_EQ(vars.Count(), 3);
}

TEST(DynVars, DuplicateNamesAreRefusedAndChangeNothing) {
  TDynVarsEh vars(nullptr);
  TDynVarEh* width = vars.CreateDynVar("Width", 10);
  TDynVarEh* height = vars.CreateDynVar("Height", 20);

  // Three routes lead to the same clash with Width. The last one renames the placeholder, which
  // would normally make it a member, so its refusal must also leave it outside the collection.
  struct Case {
    const char* What;
    std::function<void()> Act;
  } cases[] = {
      {"CreateDynVar", [&] { vars.CreateDynVar("WIDTH", 1); }},
      {"rename", [&] { height->SetName("WIDTH"); }},
      {"placeholder rename", [&] { vars.DynVar("Depth")->SetName("WIDTH"); }},
  };
  for (const Case& c : cases) {
    try {
      c.Act();
      // A missing exception is recorded without leaving the loop, so the remaining routes are
      // still tried.
      ADD_FAILURE() << c.What << " did not raise";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), kDuplicateWidth) << c.What;
    }
    EXPECT_EQ(vars.Count(), 2) << c.What;
  }
  // The name check has to come before the store: the failed rename keeps Height, and the failed
  // creation has not replaced 10 with 1.
  EXPECT_EQ(height->Name(), String("Height"));
  EXPECT_EQ(width->AsInteger(), 10);

  // A new case of the own name is allowed.
  width->SetName("WIDTH");
  EXPECT_EQ(width->Name(), String("WIDTH"));

  // Moving a variable in from another collection checks its name too.
  TDynVarsEh other(nullptr);
  TDynVarEh* stranger = other.CreateDynVar("width", 5);
  EXPECT_THROW(vars.AddDynVar(stranger), Exception);
  // A refused move must leave the variable with its old collection, or it would belong to neither.
  EXPECT_EQ(stranger->Collection(), &other);
  stranger->SetName("Depth");
  vars.AddDynVar(stranger);
  EXPECT_EQ(stranger->VarCollection(), &vars);
  // AddDynVar moves and does not copy: the source drops to 0 while the target goes from 2 to 3.
  EXPECT_EQ(other.Count(), 0);
  EXPECT_EQ(vars.Count(), 3);
}

TEST(DynVars, TypedReadersOfNullishAndOfRealValues) {
  TDynVarsEh vars(nullptr);
  // 0, False and '' equal an unassigned value: they count as null.
  for (const Variant& v : {Variant(0), Variant(false), Variant(String()), Null(), Unassigned()}) {
    TDynVarEh* d = vars.DynVar("V");
    d->SetValue(v);
    EXPECT_TRUE(d->IsNull()) << VarTypeAsText(VarType(v)).toStdString();
    EXPECT_EQ(d->AsInteger(), 0);
    EXPECT_EQ(d->AsFloat(), 0.0);
    EXPECT_FALSE(d->AsBoolean());
  }
  TDynVarEh* d = vars.DynVar("V");
  d->SetValue(String("12"));
  EXPECT_FALSE(d->IsNull());
  EXPECT_EQ(d->AsInteger(), 12);
  d->SetAsFloat(2.5);
  // 2.5 has an exact form both as a binary float and as a currency value, so plain equality is
  // enough.
  EXPECT_EQ(d->AsCurrency(), Currency::FromDouble(2.5));
  EXPECT_TRUE(d->AsBoolean());
  d->SetAsDateTime(EncodeDate(2026, 3, 5));
  // The value keeps its date type and is not flattened to a plain float.
  EXPECT_EQ(VarType(d->Value()), varDate);
  EXPECT_EQ(d->AsDateTime(), EncodeDate(2026, 3, 5));

  // A value that cannot be converted raises and stays.
  d->SetAsString("abc");
  // The write of "abc" succeeds; the failure belongs to the reader, which must not touch the
  // stored text.
  EXPECT_THROW(d->AsInteger(), Exception);
  EXPECT_EQ(d->AsString(), String("abc"));
}

TEST(DynVars, ObjectValuesAreObjectReferencesNeverIntegers) {
  TDynVarsEh vars(nullptr);
  TDynVarsEh target(nullptr);  // any object will do
  TDynVarEh* obj = vars.CreateDynVar("Form", &target);
  EXPECT_TRUE(VarIsObject(obj->Value()));
  EXPECT_EQ(obj->AsRefObject(), &target);
  EXPECT_FALSE(obj->IsNull());
  // The address travels pointer-wide.
  EXPECT_EQ(obj->Value().AsInt64(), Int64(reinterpret_cast<intptr_t>(&target)));

  // Reading an object from any other value gives nil, even from a number that
  // happens to be an address.
  TDynVarEh* number = vars.CreateDynVar("Addr", Variant(Int64(reinterpret_cast<intptr_t>(&target))));
  EXPECT_EQ(number->AsRefObject(), nullptr);
  EXPECT_EQ(vars.DynVar("Missing")->AsRefObject(), nullptr);

  // A nil reference counts as null, whereas the real one above did not.
  obj->SetAsRefObject(nullptr);
  EXPECT_TRUE(obj->IsNull());
  EXPECT_EQ(obj->AsRefObject(), nullptr);
}

TEST(DynVars, ChangeReportsFollowTheWriters) {
  TDynVarsEh vars(nullptr);
  int changes = 0;
  vars.OnChange = [&](TObject* Sender) {
    EXPECT_EQ(Sender, &vars);
    ++changes;
  };
  TDynVarEh* v = vars.CreateDynVar("A", 1);
  // Starts the count after the creation, so any report made by CreateDynVar does not matter below.
  changes = 0;
  v->SetAsString("text");
  // A text write is the exception here: it sends no report, while the integer write and the rename
  // below add one each.
  EXPECT_EQ(changes, 0);
  v->SetAsInteger(5);
  EXPECT_EQ(changes, 1);
  v->SetName("B");
  EXPECT_EQ(changes, 2);
}

TEST(DynVars, AssignValuesCopiesOnlyIntoExistingNames) {
  TDynVarsEh mine(nullptr), theirs(nullptr);
  mine.CreateDynVar("Width", 1);
  mine.CreateDynVar("Height", 2);
  // The source order is the reverse of the target order, so a copy by position would put 20 into
  // Width.
  theirs.CreateDynVar("HEIGHT", 20);
  theirs.CreateDynVar("Depth", 30);
  theirs.CreateDynVar("width", 10);
  mine.AssignValues(&theirs);
  ASSERT_EQ(mine.Count(), 2);
  // The match ignores case, and the spelling of the source comes over with the value: Width
  // becomes width.
  EXPECT_EQ(mine.Items(0)->Name(), String("width"));
  EXPECT_EQ(mine.Items(0)->AsInteger(), 10);
  EXPECT_EQ(mine.Items(1)->Name(), String("HEIGHT"));
  EXPECT_EQ(mine.Items(1)->AsInteger(), 20);
  EXPECT_FALSE(mine.VarExists("Depth"));
}

TEST(DynVars, CopiesAndEquality) {
  TDynVarsEh a(nullptr), b(nullptr);
  a.CreateDynVar("Text", String("abc"));
  a.CreateDynVar("Count", 3);
  b.Assign(&a);
  ASSERT_EQ(b.Count(), 2);
  EXPECT_TRUE(a.IsEqual(&b));
  EXPECT_EQ(b.FindDynVar("Count")->AsInteger(), 3);

  b.FindDynVar("Count")->SetValue(Int64(3));  // same number, another type
  EXPECT_FALSE(a.IsEqual(&b));
  // Puts the first difference right again, so that the next inequality can come only from the
  // renamed variable.
  b.FindDynVar("Count")->SetValue(3);
  b.FindDynVar("Text")->SetName("TEXT");  // names compare with case here
  EXPECT_FALSE(a.IsEqual(&b));

  // One variable into another: the name, then the value.
  TDynVarsEh c(nullptr);
  TDynVarEh* dst = c.CreateDynVar("Other", 0);
  dst->Assign(a.FindDynVar("Text"));
  EXPECT_EQ(dst->Name(), String("Text"));
  EXPECT_EQ(dst->AsString(), String("abc"));
}

TEST(DynVars, DeletingAndDetaching) {
  TDynVarsEh vars(nullptr);
  vars.CreateDynVar("A", 1);
  TDynVarEh* b = vars.CreateDynVar("B", 2);
  vars.DeleteDynVar("a");
  EXPECT_EQ(vars.Count(), 1);
  vars.DeleteDynVar("Missing");
  // The cast selects the overload that takes a variable. Like the unknown name above it, nil is
  // ignored without an exception.
  vars.DeleteDynVar(static_cast<TCustomDynVarEh*>(nullptr));
  // Removing detaches the variable without freeing it, so from here the test owns it and deletes
  // it below.
  vars.RemoveDynVar(b);
  EXPECT_EQ(vars.Count(), 0);
  EXPECT_EQ(b->Collection(), nullptr);
  delete b;

  // Only the collection's own placeholder can become a member.
  TDynVarsEh other(nullptr);
  EXPECT_THROW(vars.CreateDynVarFromDummy(other.DynVar("X")), Exception);
  EXPECT_EQ(vars.Count(), 0);
}
