/*
 * Tests the field data link without any real control: a plain struct plays that part through the
 * link's callbacks. A change in the dataset travels through the data source to the link, which
 * reports it for the struct to display. Going back, the struct's typed text is written on Post
 * only if the link was marked as modified.
 */
#include "platform/dbstd/FieldDataLink.h"
#include "tests/support/data/TestDataSet.h"

#include <gtest/gtest.h>

namespace {

struct Fixture {
  TTestDataSet ds;
  TDataSource src{nullptr};
  TFieldDataLink link;
  String shown;  // what the "control" shows
  String typed;  // what the "control" holds after the user typed
  int dataChanges = 0, editingChanges = 0;

  Fixture() {
    ds.AddFieldDef(QStringLiteral("id"), ftAutoInc).AddFieldDef(QStringLiteral("name"), ftWideString, 40);
    ds.AddRecord({1, QStringLiteral("Анна")});
    ds.AddRecord({2, QStringLiteral("Борис")});
    src.SetDataSet(&ds);
    // The callbacks capture this, so a Fixture must not be copied or moved once built.
    link.OnDataChange = [this](TObject*) {
      ++dataChanges;
      // The link has no field while the dataset is closed, and the shown text then becomes empty.
      shown = link.Field() ? link.Field()->Text() : String();
    };
    link.OnEditingChange = [this](TObject*) { ++editingChanges; };
    link.OnUpdateData = [this](TObject*) { link.Field()->SetText(typed); };
    link.SetDataSource(&src);
    link.SetFieldName(QStringLiteral("name"));
  }
};

}  // namespace

TEST(FieldDataLink, FollowsTheFieldAndWritesOnlyWhatTheControlChanged) {
  Fixture f;
  EXPECT_EQ(f.link.Field(), nullptr);
  f.ds.Open();
  ASSERT_NE(f.link.Field(), nullptr);
  EXPECT_EQ(f.shown, QStringLiteral("Анна"));
  f.ds.Next();
  EXPECT_EQ(f.shown, QStringLiteral("Борис"));

  // Typing: the control asks for edit mode, then marks the change.
  ASSERT_TRUE(f.link.Edit());
  EXPECT_EQ(f.ds.State(), dsEdit);
  f.typed = QStringLiteral("Борис Петров");
  f.link.Modified();
  f.ds.Post();  // Post asks the links for their pending values
  EXPECT_EQ(f.ds.FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("Борис Петров"));
  EXPECT_FALSE(f.link.IsModified());

  // Without a change of the control, nothing is written over the field.
  ASSERT_TRUE(f.link.Edit());
  f.ds.FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("из кода"));
  EXPECT_EQ(f.shown, QStringLiteral("из кода"));
  // This is what OnUpdateData would write if Post called it. Modified() was not called after
  // Edit(), so the value set in code has to survive.
  f.typed = QStringLiteral("stale");
  f.ds.Post();
  EXPECT_EQ(f.ds.FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("из кода"));

  // Reset forgets the control's change.
  ASSERT_TRUE(f.link.Edit());
  f.link.Modified();
  f.link.Reset();
  EXPECT_FALSE(f.link.IsModified());
  f.ds.Cancel();

  f.ds.Close();
  EXPECT_EQ(f.link.Field(), nullptr);
  EXPECT_EQ(f.shown, QString());
}

TEST(FieldDataLink, ReadOnlyFieldLinkOrDataSetRefusesEditing) {
  struct Case {
    const char* What;
    std::function<void(Fixture&)> Setup;
  } cases[] = {
      {"read-only field", [](Fixture& f) { f.ds.FieldByName(QStringLiteral("name"))->SetReadOnly(true); }},
      {"read-only link", [](Fixture& f) { f.link.SetReadOnly(true); }},
      {"read-only dataset", [](Fixture& f) { f.ds.SetReadOnly(true); }},
      {"missing field", [](Fixture& f) { f.link.SetFieldName(QStringLiteral("missing")); }},
  };
  // Only the first three cases refuse quietly; the fourth throws and is checked after the loop.
  // Each case gets a fresh fixture, so one read-only setting cannot hide the effect of another.
  for (size_t i = 0; i < 3; ++i) {
    Fixture f;
    // The dataset is opened before Setup because the first case looks up the field to change it.
    f.ds.Open();
    cases[i].Setup(f);
    EXPECT_FALSE(f.link.CanModify()) << cases[i].What;
    EXPECT_FALSE(f.link.Edit()) << cases[i].What;
    EXPECT_EQ(f.ds.State(), dsBrowse) << cases[i].What;
  }
  Fixture f;
  f.ds.Open();
  // With the dataset open, naming a field it lacks fails at once in SetFieldName, not later in
  // Edit().
  EXPECT_THROW(cases[3].Setup(f), EDatabaseError);
}
