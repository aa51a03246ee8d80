#pragma once
// Set expressions: the value lists of case selectors and of the "in"
// operator, with ranges.

#include "script/Items.h"

// A list of expressions (the item list's entries); a nullptr entry between
// two expressions marks a range: lo, nullptr, hi stands for lo..hi.
class TfsSetExpression : public TfsCustomVariable {
 public:
  TfsSetExpression() : TfsCustomVariable(String(), fvtVariant, String()) {}

  // True when Value is one of the values or lies in one of the ranges.
  bool Check(const Variant& Value);
  // The set as a 0-based Variant array, Null for each range marker.
  Variant GetValue() override;
  int ValueCount() const { return Count(); }
  // The expression at Index; nullptr for a range marker.
  TfsCustomVariable* ValueAt(int Index) const { return static_cast<TfsCustomVariable*>(Entry(Index)); }
  void AddValue(std::unique_ptr<TfsCustomVariable> Expr) { Entries().Add(std::move(Expr)); }
  void AddRangeMarker() { Entries().Add(std::unique_ptr<TObject>()); }
};
