// The program's references that every write of an ADO dataset checks.

#include "platform/ado/ADOReferences.h"

namespace {

std::vector<TADOReference>& ProgramReferences() {
  static std::vector<TADOReference> references;
  return references;
}

}  // namespace

void SetADOReferences(std::vector<TADOReference> Value) { ProgramReferences() = std::move(Value); }

const std::vector<TADOReference>& ADOReferences() { return ProgramReferences(); }
