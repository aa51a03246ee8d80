#pragma once
// The busy cursor while the program waits for its database server: the
// user's action that has waited longer than a moment, or that goes on after
// a round trip that took longer (a slow link), shows the busy cursor before
// its next round trip, and the cursor is back as soon as the program's
// event loop runs again (the action is over, or a window waits for input).
// Round trips made on other threads show nothing.
// A statement a user waits on is bounded besides by the connection's time
// limit (TADOConnection::CommandTimeout).
//
//   ShowServerWaits();     // the data module does, as it makes the connection
//   ...
//   StopShowingServerWaits();

// Milliseconds of waiting that count as more than a moment.
extern int ServerWaitMoment;

void ShowServerWaits();
void StopShowingServerWaits();
