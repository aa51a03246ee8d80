#pragma once
// The read-property interceptors of the data grid's columns: light objects
// that stand in for a column or a column collection while a store of
// properties is read (controls/PropertyInterceptors.h), registered by the
// grid module's start-up (DBGridEhModuleStartUp).
//
//   TColumnsEhPropertyInterceptor order(grid->Columns());
//   order.SetColumnsIndex(R"("name","id")");   // name first, then id, then the rest
//   TColumnEhPropertyInterceptor width(column);
//   width.SetWidth(120);   // with AutoFitColWidths: the width auto-fitting starts from
#include "controls/PropertyInterceptors.h"

class TColumnEh;
class TDBGridColumnsEh;

// A column's stored Width: while its grid fits the column widths to its
// client width, the initial width the fitting starts from; otherwise the
// column's width.
class TColumnEhPropertyInterceptor : public TStoragePropertyInterceptor {
  RTL_CLASS(TColumnEhPropertyInterceptor, TStoragePropertyInterceptor)
 public:
  explicit TColumnEhPropertyInterceptor(TObject* ATarget = nullptr) : TStoragePropertyInterceptor(ATarget) {}
  int Width() const;
  void SetWidth(int Value);
  RTL_PUBLISH(Width)
};

// The column order of a collection as the quoted field names separated by
// commas ("a","b","c"). Writing it moves each named column, in the order
// named, to the front; names without a column are skipped, and the columns
// not named keep their order after them.
class TColumnsEhPropertyInterceptor : public TStoragePropertyInterceptor {
  RTL_CLASS(TColumnsEhPropertyInterceptor, TStoragePropertyInterceptor)
 public:
  explicit TColumnsEhPropertyInterceptor(TObject* ATarget = nullptr) : TStoragePropertyInterceptor(ATarget) {}
  String ColumnsIndex() const;
  void SetColumnsIndex(const String& Value);
  RTL_PUBLISH(ColumnsIndex)

 private:
  String FColumnsIndex;
};

// Registers both with the read-property interceptors (TColumnEh,
// TDBGridColumnsEh); the grid module's start-up calls it.
void RegisterDBGridColumnInterceptors();
