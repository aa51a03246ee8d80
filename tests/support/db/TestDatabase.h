#pragma once
// A fresh MariaDB database for the tests of one test program.
//
// Before the first test runs, a GoogleTest environment connects to the server
// that scripts/test or scripts/db started (TestServer.h: 127.0.0.1, user root,
// port QUORVEL_DB_PORT, password QUORVEL_DB_PASSWORD, defaults as scripts/db),
// creates a database of its own, loads db/schema.sql and the fixture
// (db/demo.sql unless a test program chose another), and drops the database
// when the program ends. Without a server, tests that need it skip:
//
//   TEST(Orders, Open) {
//     QUORVEL_REQUIRE_DB();
//     ...
//   }

#include "platform/ado/ConnectionString.h"
#include "platform/rtl/Types.h"

#include <gtest/gtest.h>

#include <QStringList>

class QProcess;

class TestDatabase {
 public:
  // True when the server answered and the database is loaded.
  static bool Available();
  // Why the database is not available (for the skip message).
  static String SkipReason();

  // The database's name, and the settings that reach it with the
  // application's driver.
  static String Name();
  static TMySQLSettings Settings();
  static String ADOConnectionString() { return ::ADOConnectionString(Settings()); }

  // Fixture files loaded after the schema, paths relative to the project
  // root. Call before the tests run (e.g. from a static initializer) to
  // replace the default db/demo.sql; an empty list loads the schema alone.
  static void SetFixtures(const QStringList& files);

  // Makes the database fresh again (schema and fixtures) for a test that
  // changes data when earlier tests of the same process may have changed it.
  // The first call in a process costs nothing: the database is fresh then.
  static void Reset();

  // Runs SQL statements through the command-line client, i.e. on a
  // connection of its own; returns its output (tab-separated rows, no column
  // names). A failure is a test failure (ADD_FAILURE) and returns a null
  // string.
  static String Sql(const String& statements);

  // Starts the command-line client on the test database with Args ("-e",
  // statements) in Process, on a connection of its own, and returns at once.
  static void StartClient(QProcess& process, const QStringList& args);

  // The absolute path of a file of the project.
  static String SourcePath(const String& relative);
};

#define QUORVEL_REQUIRE_DB()                                                                  \
  do {                                                                                        \
    if (!TestDatabase::Available()) GTEST_SKIP() << TestDatabase::SkipReason().toStdString(); \
  } while (0)
