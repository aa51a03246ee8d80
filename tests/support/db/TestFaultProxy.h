#pragma once
// The project's fault proxy: a TCP relay on 127.0.0.1 between the program
// and a MariaDB server, for a link that is slow, or is cut, as a network
// makes it. It runs on a thread of its own, so that it relays while the
// program's thread waits for the server.
//
//   TestFaultProxy proxy(server.Port());      // relays to 127.0.0.1:Port
//   settings.Port = proxy.Port();             // the program connects here
//   proxy.SetLatency(200);                    // each way, in milliseconds
//   const int before = proxy.Commands();
//   ...                                       // the program works
//   EXPECT_EQ(proxy.Commands() - before, 7);  // statements it sent
//   proxy.CutBefore("COMMIT");                // the next COMMIT never arrives
//
// Commands counts the client's command packets (COM_QUERY and the like:
// a MariaDB packet whose sequence number is 0), which is the number of
// round trips the program began; the handshake is not among them.

#include "platform/rtl/OwnedPtr.h"

#include <QString>

class TestFaultProxy {
 public:
  explicit TestFaultProxy(int targetPort, const QString& targetHost = QStringLiteral("127.0.0.1"));
  ~TestFaultProxy();
  TestFaultProxy(const TestFaultProxy&) = delete;
  TestFaultProxy& operator=(const TestFaultProxy&) = delete;

  // Whether it listens; why not.
  bool Ok() const { return Port() > 0; }
  const QString& Error() const;
  int Port() const;

  // Milliseconds each chunk of data waits before it goes on, each way.
  void SetLatency(int Ms);
  // The client's commands relayed so far, over every connection.
  int Commands() const;
  // Whether the client waits: a command of it is on its way to the server,
  // or the server's answer on its way back (may be asked from any thread).
  bool Waiting() const;
  // The next command whose text is Statement (case aside) is not relayed:
  // its connection ends on both sides instead, so the server never runs it
  // (a COMMIT: it rolls the transaction back) and the program sees its
  // link gone. Connections made afterwards are relayed as before.
  void CutBefore(const QString& Statement);
  // The connections cut so far.
  int Cuts() const;

  class TState;

 private:
  TOwnedPtr<TState> FState;
};
