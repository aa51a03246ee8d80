#include "grid/DBGridColumnInterceptors.h"

#include "controls/LibraryBase.h"
#include "grid/DBGridColumns.h"
#include "grid/DBGridEh.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/ScopeGuard.h"

int TColumnEhPropertyInterceptor::Width() const {
  auto* column = dynamic_cast<TColumnEh*>(Target());
  return column ? column->Width() : 0;
}

void TColumnEhPropertyInterceptor::SetWidth(int Value) {
  auto* column = dynamic_cast<TColumnEh*>(Target());
  if (!column) return;
  TCustomDBGridEh* grid = column->DBGrid();
  if (grid && grid->AutoFitColWidths())
    column->SetInitWidth(Value);
  else
    column->SetWidth(Value);
}

String TColumnsEhPropertyInterceptor::ColumnsIndex() const {
  auto* columns = dynamic_cast<TDBGridColumnsEh*>(Target());
  if (!columns) return String();
  String result;
  for (int i = 0; i < columns->Count(); ++i) {
    if (i > 0) result += QLatin1Char(',');
    result += QLatin1Char('"') + columns->GetColumn(i)->FieldName() + QLatin1Char('"');
  }
  return result;
}

void TColumnsEhPropertyInterceptor::SetColumnsIndex(const String& Value) {
  FColumnsIndex = Value;
  auto* columns = dynamic_cast<TDBGridColumnsEh*>(Target());
  if (!columns) return;
  TStringList names;
  names.SetCommaText(Value);
  columns->BeginUpdate();
  const auto done = ScopeExit([columns] { columns->EndUpdate(); });
  int place = 0;
  for (int n = 0; n < names.Count(); ++n) {
    // The search starts at place, so columns already put in front are not matched again. With
    // columns a,b,c and the value "c","a", c moves from 2 to 0, then a is found at 1 and stays
    // there, giving c,a,b. A repeated name finds nothing more unless another column shares it.
    for (int i = place; i < columns->Count(); ++i)
      if (NlsCompareStr(columns->GetColumn(i)->FieldName(), names.Strings(n)) == 0) {
        columns->GetColumn(i)->SetIndex(place++);
        break;
      }
  }
}

void RegisterDBGridColumnInterceptors() {
  RegisterReadPropertyInterceptor(TColumnEh::StaticClass(), TColumnEhPropertyInterceptor::StaticClass());
  RegisterReadPropertyInterceptor(TDBGridColumnsEh::StaticClass(), TColumnsEhPropertyInterceptor::StaticClass());
}

RTL_CLASS_IMPL(TColumnEhPropertyInterceptor)
RTL_CLASS_IMPL(TColumnsEhPropertyInterceptor)
