// A text field's Size counts characters as the database does.

#include "data_fixture.h"

#include <gtest/gtest.h>

TEST(DataTextLength, SizeCountsCodePointsAndNeverSplitsAPair) {
  struct Case {
    const char16_t* given;
    const char16_t* kept;
  } cases[] = {
      {u"abc", u"abc"},
      {u"abcd", u"abc"},
      {u"a\U0001F600bc", u"a\U0001F600b"},  // four units, three of them kept as characters
      {u"ab\U0001F600c", u"ab\U0001F600"},  // the pair at the end stays whole
      {u"\U0001F600\U0001F600\U0001F600\U0001F600", u"\U0001F600\U0001F600\U0001F600"},
      {u"ab\xD83D", u"ab\xD83D"},  // a lone surrogate counts as one
  };
  TTestDataSet ds;
  ds.AddFieldDef(QStringLiteral("t"), ftWideString, 3);
  ds.AddRecord({});
  ds.Open();
  TField* f = ds.FieldByName(QStringLiteral("t"));
  ds.Edit();
  for (const Case& c : cases) {
    f->SetAsString(QString::fromUtf16(c.given));
    EXPECT_EQ(f->AsString(), QString::fromUtf16(c.kept)) << Str(QString::fromUtf16(c.given));
  }
  ds.Cancel();
}
