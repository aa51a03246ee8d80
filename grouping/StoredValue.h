#pragma once
// The stored pattern of the grouping settings: a value that follows a
// default until it is set, with a Stored flag of its own.
//
//   int TLevel::RowHeight() const { return FRowHeightStored ? FRowHeight : Default(); }
//   void TLevel::SetRowHeight(int Value) {
//     if (SetStoredValue(FRowHeight, FRowHeightStored, Value)) StructureChanged();
//   }
//   void TLevel::SetRowHeightStored(bool Value) {
//     SetStoredFlag(FRowHeightStored, FRowHeight, Value, Default());
//   }

// Sets the value and the flag, also to the default's value; false when the
// value was stored already.
template <typename T>
bool SetStoredValue(T& Field, bool& Stored, const T& Value) {
  if (Stored && Field == Value) return false;
  Stored = true;
  Field = Value;
  return true;
}

// A new flag puts the current default into the field; false when the flag
// is unchanged.
template <typename T>
bool SetStoredFlag(bool& Stored, T& Field, bool Value, const T& Default) {
  if (Stored == Value) return false;
  Stored = Value;
  Field = Default;
  return true;
}
