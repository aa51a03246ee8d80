#pragma once
// The fixture of tests that write through the ADO layer: a fresh test
// database and a connection open on it with the application's connection
// string.

#include "platform/ado/ADODataSet.h"
#include "tests/support/db/TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>

class ConnectedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TestDatabase::Available()) GTEST_SKIP() << TestDatabase::SkipReason().toStdString();
    TestDatabase::Reset();
    Conn.SetLoginPrompt(false);
    Conn.SetConnectionString(TestDatabase::ADOConnectionString());
    Conn.Open();
  }

  // A query on the connection with the given lines.
  std::unique_ptr<TADOQuery> Query(const QStringList& lines) {
    auto q = std::make_unique<TADOQuery>(nullptr);
    q->SetConnection(&Conn);
    for (const String& l : lines) q->SQL()->Add(l);
    return q;
  }
  std::unique_ptr<TADOQuery> Query(const String& sql) { return Query(QStringList{sql}); }

  TADOConnection Conn{nullptr};
};
