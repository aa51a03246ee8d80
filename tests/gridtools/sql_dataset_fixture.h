#pragma once
// A dataset in memory that keeps an SQL text like a query: it opens with its
// rows whatever the text says, and fails to open while the text holds FAIL.
// Every open is noted with the text it was opened with.

#include "platform/rtl/Lists.h"
#include "platform/rtl/OwnedPtr.h"
#include "tests/support/data/TestDataSet.h"

#include <memory>

class TSQLTestDataSet : public TTestDataSet {
  RTL_CLASS(TSQLTestDataSet, TTestDataSet)
 public:
  explicit TSQLTestDataSet(TComponent* AOwner = nullptr) : TTestDataSet(AOwner), FSQL(new TStringList) {}
  TStringList* SQL() const { return FSQL.get(); }
  RTL_PUBLISH_CODE(SQL) {
    P.template Prop<TSQLTestDataSet>(
        "SQL", [](TSQLTestDataSet* D) -> TStrings* { return D->SQL(); },
        [](TSQLTestDataSet* D, TStrings* V) { D->SQL()->Assign(V); });
  }
  // What the dataset was opened with, each time.
  QStringList Opened;

 protected:
  void OpenData() override {
    Opened << FSQL->Text();
    if (FSQL->Text().contains(QLatin1String("FAIL"))) DatabaseError(QStringLiteral("the server refused the text"));
  }

 private:
  TOwnedPtr<TStringList> FSQL;
};
