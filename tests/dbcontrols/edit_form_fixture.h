#pragma once
// The fixture of the data-aware edit controls' tests: a shown, active form,
// a small table of repair orders in memory with a data source, the Russian
// format settings, keyboard input that waits for the focus, and the errors
// the application's handler would have shown.
//
//   class MyTest : public EditFormFixture {};
//   TEST_F(MyTest, ...) { auto* e = Put<TDBEditEh>(10, 10); Bind(e, "model"); Focus(e); Type(e, "A5"); }

#include "platform/rtl/DateUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "tests/support/data/TestDataSet.h"
#include "tests/support/rtl/RussianFormatSettings.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QWidget>

#include <memory>
#include <vector>

class EditFormFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    UiTest::EnsureApplication();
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
    FForm = std::make_unique<TForm>(nullptr);
    Form = FForm.get();
    Form->SetBounds(100, 100, 480, 320);
  }
  void TearDown() override {
    FForm.reset();
    Orders.Close();
    Application->OnException = nullptr;
    FormatSettings = FSavedSettings;
  }

  // A control of that class on the form at (X, Y).
  template <typename T>
  T* Put(int X, int Y, int Width = 200) {
    auto* c = new T(Form);
    c->SetParent(Form);
    c->SetBounds(X, Y, Width, c->Height());
    return c;
  }
  template <typename T>
  void Bind(T* Edit, const String& FieldName) {
    Edit->SetDataSource(&Source);
    Edit->SetDataField(FieldName);
  }
  // Shows the form and waits until it is the active window.
  void ShowForm() {
    Form->Show();
    UiTest::WaitFor([this] { return Form->Handle()->isActiveWindow(); }, 2000);
    UiTest::ProcessEvents();
  }
  // Focuses the control and waits until its widget has the focus.
  static void Focus(TWinControl* C) {
    C->SetFocus();
    UiTest::WaitFor([C] { return C->Handle()->hasFocus(); }, 1000);
    UiTest::ProcessEvents();
  }
  // Types text as the keyboard does.
  static void Type(TWinControl* C, const QString& Text) {
    for (QChar ch : Text) UiTest::Key(C, KeyOf(ch), QString(ch));
  }
  // The key code the keyboard sends with a character (Qt's codes of the
  // printable ASCII characters are their upper-case codes).
  static int KeyOf(QChar Ch) { return Ch.toUpper().unicode(); }
  TField* F(const char* Name) { return Orders.FieldByName(String::fromUtf8(Name)); }

  TTestDataSet Orders;
  TDataSource Source{nullptr};
  TForm* Form = nullptr;
  std::vector<String> Errors;

 private:
  std::unique_ptr<TForm> FForm;
  TFormatSettings FSavedSettings;
};
