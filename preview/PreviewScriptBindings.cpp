/*
 * Teaches the script engine the names and ancestors of the library's dot-matrix, picture and
 * outline classes. frxRegisterPreviewScriptBindings puts a factory in the engine's module list,
 * and the module's constructor adds the classes to the script it is given.
 */
#include "preview/PreviewScriptBindings.h"

#include "platform/ui/RasterImages.h"
#include "preview/DMPClass.h"
#include "preview/Outline.h"
#include "report/ReportFunctions.h"

TfrxPreviewScriptFunctions::TfrxPreviewScriptFunctions(TfsScript* AScript) : TfsRTTIModule(AScript) {
  TfsScript* s = AScript;
  s->AddClass(TJPEGImage::StaticClass(), QStringLiteral("TGraphic"));
  s->AddClass(TPngImage::StaticClass(), QStringLiteral("TGraphic"));
  s->AddClass(TfrxDMPMemoView::StaticClass(), QStringLiteral("TfrxCustomMemoView"));
  s->AddClass(TfrxDMPLineView::StaticClass(), QStringLiteral("TfrxCustomLineView"));
  s->AddClass(TfrxDMPCommand::StaticClass(), QStringLiteral("TfrxView"));
  s->AddClass(TfrxDMPPage::StaticClass(), QStringLiteral("TfrxReportPage"));
  // The outline a report's script reaches as "Outline" is the page store's.
  s->AddClass(TfrxOutline::StaticClass(), QStringLiteral("TfrxCustomOutline"));
}

void frxRegisterPreviewScriptBindings() {
  // The initialiser of a static local runs once, so a repeated call adds no second factory to the
  // list.
  static const bool done = [] {
    // After the report's own classes, whose names these descend from.
    frxRegisterScriptBindings();
    fsRTTIModules().push_back([](TfsScript* AScript) -> std::unique_ptr<TfsRTTIModule> {
      return std::make_unique<TfrxPreviewScriptFunctions>(AScript);
    });
    return true;
  }();
  (void)done;
}
