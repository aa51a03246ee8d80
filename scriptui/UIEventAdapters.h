#pragma once
// The adapters of the user-interface events: a script routine as the
// handler of a control's or form's mouse, key, close and resize events. The
// routine takes the event's arguments as parameters, in the event's order:
//
//   event            parameters                      read back after the call
//   TMouseEvent      Sender, Button, Shift, X, Y     -
//   TMouseMoveEvent  Sender, Shift, X, Y             -
//   TKeyEvent        Sender, Key, Shift              Key (0 stops the key)
//   TKeyPressEvent   Sender, Key (a one-letter text) Key (an empty text keeps it)
//   TCloseEvent      Sender, Action                  Action
//   TCloseQueryEvent Sender, CanClose                CanClose
//   TCanResizeEvent  Sender, NewWidth, NewHeight,    NewWidth, NewHeight, Resize
//                    Resize
//
// Sender is the object, Button the ordinal of TMouseButton, Shift a mask
// with bit 0 shift, 1 alt, 2 ctrl, 3 left, 4 right, 5 middle, 6 double
// click, 7 touch. Click and other notify events (TfsNotifyEvent) come with
// the engine.

#include "script/EventAdapters.h"

// Registers the adapters by their event type names (idempotent).
void fsRegisterUIEventTypes();
