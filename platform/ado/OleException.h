#pragma once
// Errors of the ADO layer. A failed ODBC call becomes an EOleException whose
// message is the driver's own text, shown to the user as is.

#include "platform/rtl/Exception.h"

#include <vector>

RTL_DECLARE_EXCEPTION(EOleError, Exception)

// One diagnostic record of a failed call, as the driver reported it.
struct TADOError {
  String Description;   // the driver's message text
  String SQLState;      // five-character state, e.g. "08S01"
  int NativeError = 0;  // the server's error number
  String Source;        // the component that failed ("Microsoft OLE DB Provider for ODBC Drivers")
};

class EOleException : public EOleError {
 public:
  EOleException(const String& msg, const String& source = String(), const String& sqlState = String(),
                int nativeError = 0)
      : EOleError(msg), FSource(source), FSQLState(sqlState), FNativeError(nativeError) {}

  String ClassName() const override { return QStringLiteral("EOleException"); }
  Exception* Clone() const override { return new EOleException(*this); }
  [[noreturn]] void Raise() const override { throw *this; }

  const String& Source() const { return FSource; }
  const String& SQLState() const { return FSQLState; }
  int NativeError() const { return FNativeError; }
  // True when the connection is gone: the state of a communication failure
  // (class 08: 08S01, 08003, ...) or the client library's lost-connection
  // errors (2006 server has gone away, 2013 lost connection during a query,
  // 5014 the connection is broken), whatever state the driver gave them.
  bool ConnectionLost() const {
    return FSQLState.startsWith(QStringLiteral("08")) || FNativeError == 2006 || FNativeError == 2013 ||
           FNativeError == 5014;
  }

 private:
  String FSource;
  String FSQLState;
  int FNativeError = 0;
};
