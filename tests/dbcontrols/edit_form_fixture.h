#pragma once
// The fixture of the data-aware edit controls' tests: the shown-form fixture
// (ShownForm.h) with a small table of repair orders in memory with a data source, the Russian
// format settings and the errors the application's handler would have shown.
//
//   class MyTest : public EditFormFixture {};
//   TEST_F(MyTest, ...) { auto* e = Put<TDBEditEh>(10, 10); Bind(e, "model"); Focus(e); Type(e, "A5"); }

#include "platform/rtl/DateUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "tests/support/data/TestDataSet.h"
#include "tests/support/rtl/RussianFormatSettings.h"
#include "tests/support/ui/ShownForm.h"

#include <QWidget>

#include <memory>
#include <vector>

class EditFormFixture : public ShownFormTest {
 protected:
  void SetUp() override {
    ShownFormTest::SetUp();
    FSavedSettings = FormatSettings;
    FormatSettings = RussianSettings();
    Application->OnException = [this](TObject*, const Exception& E) { Errors.push_back(E.Message()); };
    Orders.SetName("Orders");
    Orders.AddFieldDef("id", ftAutoInc)
        .AddFieldDef("date", ftDateTime)
        .AddFieldDef("status", ftWideString, 50)
        .AddFieldDef("client", ftWideString, 20)
        .AddFieldDef("model", ftWideString, 150)
        .AddFieldDef("price", ftFloat)
        .AddFieldDef("defect", ftWideMemo)
        .AddFieldDef("serial", ftWideString, 20, true);
    Orders.AddRecord({1, EncodeDateTime(2026, 11, 2, 10, 15, 0, 0), String("Выдан"), String("Иванов"),
                      String("iPhone 11"), 1500.0, String("Разбит экран"), String("F2LX")});
    Orders.AddRecord({2, EncodeDateTime(2026, 11, 30, 9, 0, 0, 0), String("В ремонте"), String("Петров"),
                      String("Galaxy A5"), 900.0, Null(), Null()});
    Source.SetDataSet(&Orders);
    Orders.Open();
    MakeForm(480, 320);
  }
  void TearDown() override {
    ShownFormTest::TearDown();
    Orders.Close();
    Application->OnException = nullptr;
    FormatSettings = FSavedSettings;
  }

  // A control of that class on the form at (X, Y).
  template <typename T>
  T* Put(int X, int Y, int Width = 200) {
    return ShownFormTest::Put<T>(X, Y, Width);
  }
  template <typename T>
  void Bind(T* Edit, const String& FieldName) {
    Edit->SetDataSource(&Source);
    Edit->SetDataField(FieldName);
  }
  TField* F(const char* Name) { return Orders.FieldByName(String::fromUtf8(Name)); }

  TTestDataSet Orders;
  TDataSource Source{nullptr};
  std::vector<String> Errors;

 private:
  TFormatSettings FSavedSettings;
};
