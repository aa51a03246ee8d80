// The lookup combo box over the shop's database: the sign-in choice of a
// user (no data source, the list over users) and an order's client bound to
// main.client_id, driven by real keys, with what the server stores read back.
#include "grid/PopupDataGridEh.h"
#include "gridtools/DBLookupComboboxEh.h"
#include "platform/ado/ADODataSet.h"
#include "platform/data/VariantValues.h"
#include "tests/support/db/TestDatabase.h"
#include "tests/support/ui/ShownForm.h"

using namespace UiTest;

namespace {

class LookupComboDbTest : public ShownFormTest {
 protected:
  void SetUp() override {
    ShownFormTest::SetUp();
    // Without a database there is no form and Conn stays null, so a test must start with
    // QUORVEL_REQUIRE_DB before it touches either.
    if (!TestDatabase::Available()) return;
    TestDatabase::Reset();
    MakeForm(520, 360);
    Conn = new TADOConnection(Form);
    // With the prompt on, opening the connection could wait for a login dialog that no one
    // answers.
    Conn->SetLoginPrompt(false);
    Conn->SetConnectionString(TestDatabase::ADOConnectionString());
    Conn->Open();
  }
  // The form owns the query, as it does the connection and the sources, so the tests free nothing
  // themselves.
  TADOQuery* Query(const String& Sql) {
    auto* q = new TADOQuery(Form);
    q->SetConnection(Conn);
    q->SQL()->SetText(Sql);
    q->Open();
    return q;
  }
  TDataSource* SourceOf(TDataSet* DataSet) {
    auto* s = new TDataSource(Form);
    s->SetDataSet(DataSet);
    return s;
  }
  // The box stores id and shows name. Without a data source, as in the sign-in test, its key value
  // belongs to no record field.
  TDBLookupComboboxEh* Box(TDataSource* List) {
    auto* b = Put<TDBLookupComboboxEh>(20, 20, 260, 24);
    b->SetListSource(List);
    b->SetKeyField(QStringLiteral("id"));
    b->SetListField(QStringLiteral("name"));
    return b;
  }
  TADOConnection* Conn = nullptr;
};

TEST_F(LookupComboDbTest, SignInMovesTheUsersTable) {
  QUORVEL_REQUIRE_DB();
  TADOQuery* users = Query(QStringLiteral("SELECT id, name, password FROM users ORDER BY id"));
  TDBLookupComboboxEh* box = Box(SourceOf(users));
  ShowForm();
  Focus(box);
  const Variant first = users->FieldByName("id")->AsVariant();
  // No user's name starts with these letters, so the key stays null and the users table does not
  // move from its first record.
  Type(box, QStringLiteral("Ят"));
  EXPECT_TRUE(VarIsNull(box->KeyValue()));
  EXPECT_TRUE(VarEquals(users->FieldByName("id")->AsVariant(), first));

  Type(box, QStringLiteral("Ив"));
  // The expected id is asked from the server, not written into the test, so it does not depend on
  // how the records are numbered.
  const String id = TestDatabase::Sql(QStringLiteral("SELECT id FROM users WHERE name = 'Иванов Иван'")).trimmed();
  EXPECT_EQ(users->FieldByName("id")->AsString(), id);
  EXPECT_EQ(VarToStrEh(box->KeyValue()), id);
  // The two typed letters are completed to the whole name, and the completed part is selected.
  EXPECT_EQ(box->SelText(), QStringLiteral("анов Иван"));
  Key(box, Qt::Key_Tab, QStringLiteral("\t"));
  // The sign-in window reads the user from the table's current record.
  EXPECT_EQ(users->FieldByName("name")->AsString(), QStringLiteral("Иванов Иван"));
  EXPECT_EQ(users->FieldByName("password")->AsString(), QStringLiteral("81aaec388138a8a2b5d0e79943c660c6"));
}

TEST_F(LookupComboDbTest, ChoosingAClientIsStoredAndShown) {
  QUORVEL_REQUIRE_DB();
  TADOQuery* clients = Query(QStringLiteral("SELECT id, name FROM client ORDER BY name"));
  // Ordered by id because the checks below take the first record to be order 1 and the next one to
  // be order 2.
  TADOQuery* main = Query(QStringLiteral("SELECT id, client_id, model FROM main ORDER BY id"));
  TDBLookupComboboxEh* box = Box(SourceOf(clients));
  box->SetDataSource(SourceOf(main));
  box->SetDataField(QStringLiteral("client_id"));
  ShowForm();
  const String firstName =
      TestDatabase::Sql(QStringLiteral("SELECT c.name FROM main m JOIN client c ON c.id = m.client_id "
                                       "WHERE m.id = 1"))
          .trimmed();
  EXPECT_EQ(box->GetText(), firstName);

  // The first client by name that is not the order's own, chosen in the
  // dropped-down list.
  Focus(box);
  // Alt+Down drops the list down. The wait matters because the keys that follow are meant for the
  // open list.
  Key(box, Qt::Key_Down, QString(), Qt::AltModifier);
  ASSERT_TRUE(WaitFor([&] { return box->ListVisible(); }));
  Key(box, Qt::Key_Home, QString(), Qt::ControlModifier);
  // Choosing the client the order already has would change nothing, so in that case the next one
  // is taken.
  if (VarEquals(box->DataList()->KeyValue(), main->FieldByName("client_id")->AsVariant())) Key(box, Qt::Key_Down);
  // Read before Return, which closes the list.
  const Variant chosen = box->DataList()->KeyValue();
  Key(box, Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_FALSE(box->ListVisible());
  EXPECT_TRUE(VarEquals(box->KeyValue(), chosen));
  // The choice puts the order into editing but does not store it; the Post below does. An ASSERT
  // is used because Post makes no sense without the edit.
  ASSERT_EQ(main->State(), dsEdit);
  main->Post();
  EXPECT_EQ(TestDatabase::Sql(QStringLiteral("SELECT client_id FROM main WHERE id = 1")).trimmed(), VarToStrEh(chosen));

  // Moving the orders shows each order's client.
  const String secondName =
      TestDatabase::Sql(QStringLiteral("SELECT c.name FROM main m JOIN client c ON c.id = m.client_id "
                                       "WHERE m.id = 2"))
          .trimmed();
  // The box follows the current order, and going back to the first must show the newly chosen
  // client, not the original one.
  main->Next();
  EXPECT_EQ(box->GetText(), secondName);
  main->First();
  EXPECT_EQ(box->GetText(),
            TestDatabase::Sql(QStringLiteral("SELECT name FROM client WHERE id = ") + VarToStrEh(chosen)).trimmed());
}

}  // namespace
