#include "report/Report.h"

TfrxReport::TfrxReport(TComponent* AOwner) : TfrxComponent(AOwner), FErrors(std::make_unique<TStringList>()) {
  FErrors->SetSorted(true);
  FErrors->SetDuplicates(dupIgnore);
}

TfrxReport::~TfrxReport() {
  // The objects go while the report is still whole: they ask for it.
  Clear();
}

TComponent* TfrxReport::FindNamed(const String& AName) const {
  if (AName.isEmpty()) return nullptr;
  return FNames.value(AName.toUpper(), nullptr);
}

void TfrxReport::ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName) {
  if (!AComponent) {
    TfrxComponent::ValidateRename(AComponent, CurName, NewName);
    return;
  }
  const String key = NewName.toUpper();
  if (!NewName.isEmpty()) {
    TComponent* found = FNames.value(key, nullptr);
    if (found && found != AComponent) RaiseMsg<EComponentError>(SComponentNameExists, NewName);
  }
  const String old = CurName.toUpper();
  if (!CurName.isEmpty() && FNames.value(old, nullptr) == AComponent) FNames.remove(old);
  if (!NewName.isEmpty()) FNames.insert(key, AComponent);
}

void TfrxReport::Notification(TComponent* AComponent, TOperation Operation) {
  // The report's objects are not told of each other's coming and going (a
  // report holds thousands of them); an object that keeps a reference to
  // another asks for FreeNotification.
  if (Operation == opRemove && AComponent) RemoveFreeNotification(AComponent);
  if (!AComponent || AComponent == this || AComponent->Name().isEmpty()) return;
  const String key = AComponent->Name().toUpper();
  if (Operation == opRemove) {
    if (FNames.value(key, nullptr) == AComponent) FNames.remove(key);
  } else if (AComponent->Owner() == this && !FNames.contains(key)) {
    FNames.insert(key, AComponent);
  }
}
