#include "preview/PreviewFactories.h"

#include "platform/ui/Application.h"
#include "preview/PDFExport.h"
#include "preview/PreviewForm.h"
#include "preview/PreviewPages.h"
#include "report/PreviewFactory.h"

void InstallPreviewFactories() {
  TfrxPreviewFactories& f = frxPreviewFactories();
  f.PreviewWindow = [](TfrxReport*) -> TfrxPreviewWindow* { return new TfrxPreviewForm(Application); };
  f.PreviewPages = [](TfrxReport* Report) -> std::unique_ptr<TfrxCustomPreviewPages> {
    return std::make_unique<TfrxPreviewPages>(Report);
  };
  frxInstallPDFExport();
}
