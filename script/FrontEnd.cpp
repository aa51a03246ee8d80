#include "script/FrontEnd.h"

namespace {

TfsFrontEndFactory& FrontEnd() {
  static TfsFrontEndFactory factory;
  return factory;
}

}  // namespace

void fsSetFrontEnd(TfsFrontEndFactory Factory) { FrontEnd() = std::move(Factory); }
TfsFrontEndFactory fsGetFrontEnd() { return FrontEnd(); }
