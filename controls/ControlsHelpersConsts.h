#pragma once
// Messages of the control library's data helpers (dynamic variables, edit
// buttons, recent entries, special rows, dataset field values), raised with
// RaiseMsg (platform/rtl/RtlConsts.h):
//
//   RaiseMsg<Exception>(SDynVarNameExists, Name);
//
// A field that a dataset lacks raises the data layer's own "Field '%1' not
// found" (SFieldNotFound) through DatabaseErrorMsg, which names the
// control.

#include "platform/rtl/RtlConsts.h"

// A variable of that name (%1) is in the collection already.
constexpr char SDynVarNameExists[] = "Переменная с именем '%1' уже присутствует в Коллекции";
// A placeholder variable of another collection was asked to join this one.
constexpr char SDynVarDummyMismatch[] = "DummyVar must be same as collection DummyVar";
