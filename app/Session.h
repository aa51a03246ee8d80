#pragma once
// TSession: who works with the program. The sign-in sets the user once and
// there is no sign-out: the user stays until the program ends. New orders
// and stock documents take the user's id; the users dialog refuses to delete
// the user signed in. The data module owns the session (DM->Session), so a
// new data module starts with nobody signed in.

#include "platform/rtl/Types.h"

class TSession {
 public:
  // The signed-in user's id (the users table's `id`); 0 until sign-in.
  int UserId() const { return FUserId; }
  // The signed-in user's name; empty until sign-in.
  const String& UserName() const { return FUserName; }
  bool SignedIn() const { return FUserId > 0; }
  void SignIn(int UserId, const String& UserName) {
    FUserId = UserId;
    FUserName = UserName;
  }

 private:
  int FUserId = 0;
  String FUserName;
};
