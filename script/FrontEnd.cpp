/*
 * Holds the installed front end factory in a function-local static, built on first use, so
 * registering during static initialisation finds it ready.
 */
#include "script/FrontEnd.h"

#include "script/XMLDocument.h"

namespace {

TfsFrontEndFactory& FrontEnd() {
  static TfsFrontEndFactory factory;
  return factory;
}

}  // namespace

void fsSetFrontEnd(TfsFrontEndFactory Factory) { FrontEnd() = std::move(Factory); }
TfsFrontEndFactory fsGetFrontEnd() { return FrontEnd(); }

bool TfsFrontEnd::CompileText(const String& Text) {
  TfsXMLDocument doc;
  if (!MakeILScript(Text, &doc)) return false;
  ParseILScript(&doc);
  return true;
}
