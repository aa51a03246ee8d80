#pragma once
// Lookup combo boxes in a shown form over in-memory lists: users (the
// sign-in list, no data source) and clients with an orders record that holds
// client_id (required) and a lookup field "client".

#include "gridtools/DBLookupComboboxEh.h"
#include "platform/data/DBConsts.h"
#include "platform/data/NumericFields.h"
#include "platform/data/StringField.h"
#include "tests/support/data/TestDataSet.h"
#include "tests/support/ui/ShownForm.h"

// A list whose Locate raises while Fail is set (a connection that went away).
class FailingList : public TTestDataSet {
 public:
  explicit FailingList(TComponent* AOwner) : TTestDataSet(AOwner) {}
  bool Fail = false;
  bool Locate(const String& keyFields, const Variant& keyValues, TLocateOptions options) override {
    if (Fail) throw EDatabaseError(QStringLiteral("Lost connection to server during query"));
    return TTestDataSet::Locate(keyFields, keyValues, options);
  }
};

// The box with its protected steps reachable.
class ProbeCombo : public TDBLookupComboboxEh {
 public:
  explicit ProbeCombo(TComponent* AOwner) : TDBLookupComboboxEh(AOwner) {}
  using TCustomDBLookupComboboxEh::InrenalListDataChanging;
  // As a drop-down form of the main button does when it closes.
  void MarkFormClosed() { PostDropDownFormClosedMarker(GetFirstDefaultActionEditButton()); }
  int KeyChanges = 0;

 protected:
  void KeyValueChanged() override {
    ++KeyChanges;
    TDBLookupComboboxEh::KeyValueChanged();
  }
};

class LookupComboTest : public ShownFormTest {
 protected:
  void SetUp() override {
    ShownFormTest::SetUp();
    MakeForm(520, 360);
    Users = new FailingList(Form);
    Users->AddFieldDef("id", ftInteger).AddFieldDef("name", ftWideString, 40);
    int id = 1;
    for (const char* n : {"Администратор", "Иванов Иван", "Петров Пётр", "ООО А.Б. Сервис", "O'Brien", "Иванова Анна"})
      Users->AddRecord({id++, String::fromUtf8(n)});
    Users->Open();
    UsersSource = new TDataSource(Form);
    UsersSource->SetDataSet(Users);
  }

  // The sign-in box: no data source, the list over users.
  ProbeCombo* SignInBox(TDBLookupComboboxEhStyle Style = csDropDownListEh) {
    auto* b = Put<ProbeCombo>(20, 20, 240, 24);
    b->SetStyle(Style);
    b->SetListSource(UsersSource);
    b->SetKeyField(QStringLiteral("id"));
    b->SetListField(QStringLiteral("name"));
    return b;
  }

  // Orders (id, client_id required, client lookup) over the users list as
  // clients; the order stands on client 3.
  void MakeOrders() {
    Orders = new TTestDataSet(Form);
    Orders->AddFieldDef("id", ftInteger).AddFieldDef("client_id", ftInteger, 0, true);
    for (const char* name : {"id", "client_id"}) {
      auto* f = new TIntegerField(Orders);
      f->SetFieldName(name);
      f->SetRequired(String(name) == QLatin1String("client_id"));
      f->SetDataSet(Orders);
    }
    auto* client = new TWideStringField(Orders);
    client->SetFieldName("client");
    client->SetSize(40);
    client->SetFieldKind(fkLookup);
    client->SetKeyFields("client_id");
    client->SetLookupDataSet(Users);
    client->SetLookupKeyFields("id");
    client->SetLookupResultField("name");
    client->SetDataSet(Orders);
    Orders->AddRecord({1, 3});
    Orders->AddRecord({2, 1});
    Orders->Open();
    OrdersSource = new TDataSource(Form);
    OrdersSource->SetDataSet(Orders);
  }

  ProbeCombo* BoundBox() {
    MakeOrders();
    ProbeCombo* b = SignInBox();
    b->SetDataSource(OrdersSource);
    b->SetDataField(QStringLiteral("client_id"));
    return b;
  }

  int UserId() { return Users->FieldByName("id")->AsInteger(); }

  FailingList* Users = nullptr;
  TDataSource* UsersSource = nullptr;
  TTestDataSet* Orders = nullptr;
  TDataSource* OrdersSource = nullptr;
};
