#include "report/Report.h"

TfrxReport::TfrxReport(TComponent* AOwner) : TfrxComponent(AOwner), FErrors(std::make_unique<TStringList>()) {
  FErrors->SetSorted(true);
  FErrors->SetDuplicates(dupIgnore);
}

TfrxReport::~TfrxReport() {
  // The objects go while the report is still whole: they ask for it.
  Clear();
}
