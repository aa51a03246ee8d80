#pragma once
// Set expressions: the value lists of case selectors and of the "in"
// operator, with ranges.

#include "script/Items.h"

// A list of expressions; a nullptr entry between two expressions marks a
// range: lo, nullptr, hi stands for lo..hi.
class TfsSetExpression : public TfsCustomVariable {
 public:
  TfsSetExpression() : TfsCustomVariable(String(), fvtVariant, String()) {}

  // True when Value is one of the values or lies in one of the ranges.
  bool Check(const Variant& Value);
  // The set as a 0-based Variant array, Null for each range marker.
  Variant GetValue() override;
  int ValueCount() const { return FValues.Count(); }
  // The expression at Index; nullptr for a range marker.
  TfsCustomVariable* ValueAt(int Index) const { return FValues.Get(Index); }
  void AddValue(std::unique_ptr<TfsCustomVariable> Expr) { FValues.Add(std::move(Expr)); }
  void AddRangeMarker() { FValues.Add(std::unique_ptr<TfsCustomVariable>()); }

 private:
  TfsOwnedList<TfsCustomVariable> FValues;
};
