// Writes that keep the data whole when another workstation or the network
// gets in between: a commit whose answer was lost is found on the server and
// never written twice, and a reference to a row deleted meanwhile is refused.

#include "platform/ado/ADOConsts.h"
#include "platform/ado/ADOReferences.h"
#include "tests/ado/connected_fixture.h"
#include "tests/support/db/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

class ADOWriteIntegrity : public ConnectedTest {
 protected:
  void TearDown() override { SetADOReferences({}); }
  static String Sql(const String& s) { return TestDatabase::Sql(s).trimmed(); }
  TField* F(TDataSet& ds, const char* name) { return ds.FieldByName(QString::fromUtf8(name)); }
  std::unique_ptr<TADOQuery> Orders() {
    auto q = Query(QStringLiteral("SELECT id, client_id, model FROM main ORDER BY id"));
    q->Open();
    return q;
  }
  // The answer to the first statement starting with Head is lost.
  void LoseAnswerTo(const char* Head) {
    Conn.Odbc().OnAnswerLost = [this, head = QString::fromLatin1(Head)](const String& sql) {
      if (Lost || !sql.startsWith(head)) return false;
      Lost = true;
      return true;
    };
  }
  bool Lost = false;
};

}  // namespace

// The answer to a new order's COMMIT never arrives: the server committed,
// so the post is done, once; an answer lost before the COMMIT means the
// transaction went with the connection, the post fails and posting again
// inserts once.
TEST_F(ADOWriteIntegrity, AnInsertWhoseAnswerWasLostIsWrittenOnce) {
  struct Case {
    const char* Lost;
    bool PostedAtOnce;
  } const cases[] = {{"COMMIT", true}, {"INSERT", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Lost);
    Lost = false;
    const String model = QStringLiteral("Потерянный ответ на ") + QLatin1String(c.Lost);
    auto q = Orders();
    LoseAnswerTo(c.Lost);
    q->Append();
    F(*q, "client_id")->SetAsInteger(1);
    F(*q, "model")->SetAsString(model);
    bool posted = true;
    try {
      q->Post();
    } catch (const EOleException& e) {
      posted = false;
      EXPECT_TRUE(e.ConnectionLost()) << e.Message().toStdString();
      EXPECT_EQ(q->State(), dsInsert);
    }
    EXPECT_TRUE(Lost);
    EXPECT_EQ(posted, c.PostedAtOnce);
    if (!posted) {
      EXPECT_EQ(Sql(QStringLiteral("SELECT COUNT(*) FROM main WHERE model = '%1'").arg(model)), QStringLiteral("0"));
      q->Post();
    }
    EXPECT_EQ(q->State(), dsBrowse);
    EXPECT_TRUE(Conn.Connected());
    EXPECT_EQ(Sql(QStringLiteral("SELECT COUNT(*) FROM main WHERE model = '%1'").arg(model)), QStringLiteral("1"));
    EXPECT_EQ(Sql(QStringLiteral("SELECT id FROM main WHERE model = '%1'").arg(model)), F(*q, "id")->AsString());
    Conn.Odbc().OnAnswerLost = nullptr;
  }
}

// The answer to the COMMIT is lost and the server cannot be reached to ask:
// the outcome is unknown and said so, the record stays as typed; once the
// server answers, the next post finds the row it committed and writes what
// was typed since into it, not a second row.
TEST_F(ADOWriteIntegrity, AnInsertOfUnknownOutcomeIsLookedForBeforeItIsPostedAgain) {
  bool down = false;
  Conn.BeforeConnect = [&](TObject*) {
    if (down) throw EOleException(QStringLiteral("Can't connect to server"), QString(), QStringLiteral("08001"), 2002);
  };
  auto q = Orders();
  Conn.Odbc().OnAnswerLost = [&](const String& sql) {
    if (Lost || sql != QLatin1String("COMMIT")) return false;
    Lost = down = true;
    return true;
  };
  q->Append();
  F(*q, "model")->SetAsString(QStringLiteral("Неизвестный исход"));
  try {
    q->Post();
    ADD_FAILURE() << "posted";
  } catch (const EOleException& e) {
    EXPECT_EQ(e.SQLState(), QLatin1String(SCommitOutcomeUnknownState));
    EXPECT_EQ(e.Message(), RtlMsg(SCommitOutcomeUnknown));
  }
  EXPECT_EQ(q->State(), dsInsert);
  EXPECT_EQ(Sql(QStringLiteral("SELECT COUNT(*) FROM main WHERE model = 'Неизвестный исход'")), QStringLiteral("1"));
  // Still away: the post fails again and writes nothing.
  EXPECT_THROW(q->Post(), EOleException);
  down = false;
  F(*q, "model")->SetAsString(QStringLiteral("Известный исход"));
  q->Post();
  EXPECT_EQ(q->State(), dsBrowse);
  EXPECT_EQ(Sql(QStringLiteral("SELECT COUNT(*) FROM main WHERE model IN ('Неизвестный исход', 'Известный исход')")),
            QStringLiteral("1"));
  EXPECT_EQ(Sql(QStringLiteral("SELECT id FROM main WHERE model = 'Известный исход'")), F(*q, "id")->AsString());
}

// The server forgets an insert whose COMMIT answer was lost (the session
// ended and the transaction rolled back as the connection went; a server
// restarted after a crash does the same) and another workstation's row
// takes its key. Whether the server can be asked at once or only at the
// next post, the row with the key alone is not taken for this one: the
// record is inserted as a new row, and the other row keeps its values.
TEST_F(ADOWriteIntegrity, AnInsertTheServerForgotIsNotFoundInTheRowThatTookItsKey) {
  bool down = false;
  Conn.BeforeConnect = [&](TObject*) {
    if (down) throw EOleException(QStringLiteral("Can't connect to server"), QString(), QStringLiteral("08001"), 2002);
  };
  for (const bool awayAtFirst : {false, true}) {
    SCOPED_TRACE(awayAtFirst ? "asked at the next post" : "asked at once");
    const String mine = awayAtFirst ? QStringLiteral("Забытый, спрошен позже") : QStringLiteral("Забытый, спрошен сразу");
    const String key = Sql(QStringLiteral("SELECT AUTO_INCREMENT FROM information_schema.TABLES WHERE TABLE_SCHEMA = "
                                          "DATABASE() AND TABLE_NAME = 'main'"));
    const String session = OdbcQuery(Conn.Odbc(), QStringLiteral("SELECT CONNECTION_ID()")).Rows[0][0];
    auto q = Orders();
    bool forgot = false;
    Conn.OnWillExecute = [&](TADOConnection*, const String& sql) {
      if (forgot || sql != QLatin1String("COMMIT")) return;
      forgot = true;
      // The server ends the session, which rolls the insert back, and
      // another workstation's row takes the key.
      Sql(QStringLiteral("KILL %1").arg(session));
      Sql(QStringLiteral("INSERT INTO main (id, client_id, model) VALUES (%1, 2, 'Чужой')").arg(key));
      down = awayAtFirst;
    };
    q->Append();
    F(*q, "client_id")->SetAsInteger(1);
    F(*q, "model")->SetAsString(mine);
    try {
      q->Post();
      ADD_FAILURE() << "posted";
    } catch (const EOleException& e) {
      EXPECT_TRUE(forgot);
      if (awayAtFirst)
        EXPECT_EQ(e.SQLState(), QLatin1String(SCommitOutcomeUnknownState)) << e.Message().toStdString();
      else
        EXPECT_TRUE(e.ConnectionLost()) << e.Message().toStdString();
    }
    Conn.OnWillExecute = nullptr;
    EXPECT_EQ(q->State(), dsInsert);
    down = false;
    q->Post();
    EXPECT_EQ(q->State(), dsBrowse);
    EXPECT_EQ(Sql(QStringLiteral("SELECT client_id, model FROM main WHERE id = %1").arg(key)),
              QStringLiteral("2\tЧужой"));
    const String stored = Sql(QStringLiteral("SELECT id FROM main WHERE model = '%1'").arg(mine));
    EXPECT_EQ(stored, F(*q, "id")->AsString());
    EXPECT_NE(stored, key);
    // What is typed next goes to this record's row alone.
    q->Edit();
    F(*q, "model")->SetAsString(mine + QStringLiteral(" и правка"));
    q->Post();
    EXPECT_EQ(Sql(QStringLiteral("SELECT model FROM main WHERE id = %1").arg(key)), QStringLiteral("Чужой"));
    EXPECT_EQ(Sql(QStringLiteral("SELECT id FROM main WHERE model = '%1 и правка'").arg(mine)), stored);
  }
}

// Another workstation deletes a client while this one has it chosen: the
// insert and the change that point at it are refused with the reference's
// message and store nothing; an order keeping a reference an older database
// left dangling can still be edited in its other fields.
TEST_F(ADOWriteIntegrity, AWriteThatPointsAtADeletedRowIsRefused) {
  SetADOReferences({{QStringLiteral("main"), QStringLiteral("client_id"), QStringLiteral("client"),
                     QStringLiteral("id"), QStringLiteral("Клиент № %1 удалён")}});
  const String gone = Sql(QStringLiteral("SELECT MAX(id) + 1 FROM client"));
  Sql(QStringLiteral("INSERT INTO client (id, name) VALUES (%1, 'Удаляемый')").arg(gone));
  auto q = Orders();
  q->Append();
  F(*q, "client_id")->SetAsString(gone);
  F(*q, "model")->SetAsString(QStringLiteral("Без клиента"));
  TADOConnection desk2(nullptr);
  desk2.SetLoginPrompt(false);
  desk2.SetConnectionString(TestDatabase::ADOConnectionString());
  desk2.Open();
  desk2.Execute(QStringLiteral("DELETE FROM client WHERE id = ") + gone);
  try {
    q->Post();
    ADD_FAILURE() << "posted";
  } catch (const EADOReferenceGone& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Клиент № %1 удалён").arg(gone));
    EXPECT_EQ(e.Reference().Target, QStringLiteral("client"));
  }
  EXPECT_EQ(q->State(), dsInsert);
  EXPECT_EQ(Sql(QStringLiteral("SELECT COUNT(*) FROM main WHERE model = 'Без клиента'")), QStringLiteral("0"));
  // A client that is there is taken.
  F(*q, "client_id")->SetAsInteger(1);
  q->Post();
  EXPECT_EQ(Sql(QStringLiteral("SELECT client_id FROM main WHERE model = 'Без клиента'")), QStringLiteral("1"));

  // A change to the deleted client is refused; the row keeps its client.
  q->Edit();
  F(*q, "client_id")->SetAsString(gone);
  EXPECT_THROW(q->Post(), EADOReferenceGone);
  q->Cancel();
  EXPECT_EQ(Sql(QStringLiteral("SELECT client_id FROM main WHERE model = 'Без клиента'")), QStringLiteral("1"));

  // A dangling reference already stored stays editable in other fields.
  Sql(QStringLiteral("UPDATE main SET client_id = %1 WHERE model = 'Без клиента'").arg(gone));
  q->Requery();
  ASSERT_TRUE(q->Locate(QStringLiteral("model"), QStringLiteral("Без клиента"), {}));
  q->Edit();
  F(*q, "model")->SetAsString(QStringLiteral("Старая ссылка"));
  q->Post();
  EXPECT_EQ(Sql(QStringLiteral("SELECT client_id FROM main WHERE model = 'Старая ссылка'")), gone);
}

// An edit whose COMMIT answer was lost: found on the server when it can be
// asked at once; otherwise the next post finds it there and writes only
// what changed since, without taking its own change for another user's.
TEST_F(ADOWriteIntegrity, AnEditWhoseCommitAnswerWasLostIsNotTakenForAConflict) {
  bool down = false;
  bool stayDown = false;
  Conn.BeforeConnect = [&](TObject*) {
    if (down) throw EOleException(QStringLiteral("Can't connect to server"), QString(), QStringLiteral("08001"), 2002);
  };
  Conn.Odbc().OnAnswerLost = [&](const String& sql) {
    if (Lost || sql != QLatin1String("COMMIT")) return false;
    Lost = true;
    down = stayDown;
    return true;
  };
  auto q = Orders();
  ASSERT_TRUE(q->Locate(QStringLiteral("id"), 2, {}));
  q->Edit();
  F(*q, "model")->SetAsString(QStringLiteral("Правка с потерянным ответом"));
  q->Post();
  EXPECT_TRUE(Lost);
  EXPECT_EQ(Sql(QStringLiteral("SELECT model FROM main WHERE id = 2")), QStringLiteral("Правка с потерянным ответом"));

  Lost = false;
  stayDown = true;
  q->Edit();
  F(*q, "model")->SetAsString(QStringLiteral("Первая правка"));
  try {
    q->Post();
    ADD_FAILURE() << "posted";
  } catch (const EOleException& e) {
    EXPECT_EQ(e.SQLState(), QLatin1String(SCommitOutcomeUnknownState));
  }
  EXPECT_EQ(q->State(), dsEdit);
  EXPECT_EQ(Sql(QStringLiteral("SELECT model FROM main WHERE id = 2")), QStringLiteral("Первая правка"));
  down = false;
  F(*q, "client_id")->SetAsInteger(3);
  q->Post();
  EXPECT_EQ(Sql(QStringLiteral("SELECT model, client_id FROM main WHERE id = 2")),
            QStringLiteral("Первая правка\t3"));
}

// A transaction of several statements whose COMMIT answer is lost: with a
// look for what it did, the outcome found after connecting again decides
// (done; or the lost connection raised, nothing written); without one, or
// with the server out of reach, the outcome is said to be unknown, never
// reported as lost.
TEST_F(ADOWriteIntegrity, ATransactionWhoseCommitAnswerWasLostIsFoundOut) {
  bool down = false;
  Conn.BeforeConnect = [&](TObject*) {
    if (down) throw EOleException(QStringLiteral("Can't connect to server"), QString(), QStringLiteral("08001"), 2002);
  };
  enum TLook { None, Finds, FindsNothing, ServerAway };
  const struct {
    TLook Look;
    const char* State;  // raised; "" when the commit counts as done
  } cases[] = {{None, SCommitOutcomeUnknownState},
               {Finds, ""},
               {FindsNothing, "lost"},
               {ServerAway, SCommitOutcomeUnknownState}};
  int model = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.Look));
    const String name = QStringLiteral("Транзакция %1").arg(++model);
    Lost = false;
    down = false;
    Conn.Odbc().OnAnswerLost = [&](const String& sql) {
      if (Lost || sql != QLatin1String("COMMIT")) return false;
      down = c.Look == ServerAway;
      return Lost = true;
    };
    Conn.BeginTrans();
    Conn.Execute(QStringLiteral("INSERT INTO main (model) VALUES (:m)"), {Variant(name)});
    Conn.Execute(QStringLiteral("UPDATE main SET serial = 'две строки' WHERE model = :m"), {Variant(name)});
    int looked = 0;
    const auto look = [&] {
      ++looked;
      const bool there =
          OdbcQuery(Conn.Odbc(), QStringLiteral("SELECT COUNT(*) FROM main WHERE model = '%1'").arg(name)).Rows[0][0] ==
          QLatin1String("1");
      return c.Look == FindsNothing ? false : there;
    };
    String state;
    try {
      if (c.Look == None)
        Conn.CommitTrans();
      else
        Conn.CommitTrans(look);
    } catch (const EOleException& e) {
      state = e.ConnectionLost() && e.SQLState() != QLatin1String(SCommitOutcomeUnknownState) ? QStringLiteral("lost")
                                                                                              : e.SQLState();
    }
    Conn.Odbc().OnAnswerLost = nullptr;
    EXPECT_TRUE(Lost);
    EXPECT_EQ(QString::fromLatin1(c.State), state);
    EXPECT_EQ(c.Look == Finds || c.Look == FindsNothing ? 1 : 0, looked);
    EXPECT_FALSE(Conn.InTransaction());
    EXPECT_EQ(Sql(QStringLiteral("SELECT serial FROM main WHERE model = '%1'").arg(name)), QStringLiteral("две строки"))
        << "the server committed";
    down = false;
    Conn.Open();
    EXPECT_EQ(1, Conn.Execute(QStringLiteral("UPDATE main SET serial = NULL WHERE model = :m"), {Variant(name)}))
        << "the connection serves again";
  }
}

// A single write whose COMMIT answer is lost: a record's delete is looked
// for and found done (the row is gone); a statement run as it is, which
// nothing can look for, says its outcome is unknown. Neither reads as
// nothing written: the server carried both out.
TEST_F(ADOWriteIntegrity, ASingleWriteWhoseCommitAnswerWasLostIsNotReadAsLost) {
  auto q = Orders();
  ASSERT_TRUE(q->Locate(QStringLiteral("id"), 3, {}));
  LoseAnswerTo("COMMIT");
  q->Delete();
  EXPECT_TRUE(Lost);
  EXPECT_FALSE(q->Locate(QStringLiteral("id"), 3, {}));
  EXPECT_EQ(Sql(QStringLiteral("SELECT COUNT(*) FROM main WHERE id = 3")), QStringLiteral("0"));

  Lost = false;
  LoseAnswerTo("COMMIT");
  try {
    Conn.Execute(QStringLiteral("UPDATE main SET model = 'Без ответа' WHERE id = 4"));
    ADD_FAILURE() << "no error";
  } catch (const EOleException& e) {
    EXPECT_EQ(e.SQLState(), QLatin1String(SCommitOutcomeUnknownState)) << e.Message().toStdString();
  }
  EXPECT_TRUE(Lost);
  Conn.Odbc().OnAnswerLost = nullptr;
  EXPECT_EQ(Sql(QStringLiteral("SELECT model FROM main WHERE id = 4")), QStringLiteral("Без ответа"));
}
