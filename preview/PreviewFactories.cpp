/*
 * Fills the report library's table of preview factories with lambdas and then runs the start-up
 * steps that follow it. Some entries make a window or a page store on request; others run a modal
 * dialog and hand its result back through a reference or pointer argument. Those return false when
 * the user cancels and leave the caller's value as it was. The cursors are loaded only after the
 * table is full, because LoadCursor is one of its entries.
 */
#include "preview/PreviewFactories.h"

#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/std/Edit.h"
#include "platform/ui/std/RadioButton.h"
#include "platform/ui/std/StdDialogs.h"
#include "preview/DialogForm.h"
#include "preview/InheritErrorForm.h"
#include "preview/PDFExport.h"
#include "preview/PasswordForm.h"
#include "preview/PreviewForm.h"
#include "preview/PreviewPages.h"
#include "preview/PreviewScriptBindings.h"
#include "preview/Progress.h"
#include "report/Cursors.h"
#include "report/Font.h"
#include "report/PreviewFactory.h"

#include <QPixmap>

namespace {

// A report font's style bits and the class library's font styles.
constexpr std::pair<int, TFontStyle> kReportFontStyles[] = {
    {frxFontBold, fsBold}, {frxFontItalic, fsItalic}, {frxFontUnderline, fsUnderline}, {frxFontStrikeOut, fsStrikeOut}};

// The report's progress window over this library's TfrxProgress.
class TProgressWindow : public TfrxProgressWindow {
 public:
  // The null owner leaves the unique_ptr as the sole owner of the form, which is destroyed
  // together with this wrapper.
  TProgressWindow() : FForm(std::make_unique<TfrxProgress>(nullptr)) {}
  void Execute(int MaxValue, const String& Msg, bool Canceled, bool Progress) override {
    FForm->Execute(MaxValue, Msg, Canceled, Progress);
  }
  void SetMessage(const String& Value) override { FForm->SetMessage(Value); }
  bool Terminated() const override { return FForm->Terminated(); }

 private:
  std::unique_ptr<TfrxProgress> FForm;
};

}  // namespace

void InstallPreviewFactories() {
  TfrxPreviewFactories& f = frxPreviewFactories();
  // Application is the component owner of this window, while the page store and the progress
  // window below belong to the caller through a unique_ptr.
  f.PreviewWindow = [](TfrxReport*) -> TfrxPreviewWindow* { return new TfrxPreviewForm(Application); };
  f.PreviewPages = [](TfrxReport* Report) -> std::unique_ptr<TfrxCustomPreviewPages> {
    return std::make_unique<TfrxPreviewPages>(Report);
  };
  f.ProgressWindow = [](TfrxReport*) -> std::unique_ptr<TfrxProgressWindow> {
    return std::make_unique<TProgressWindow>();
  };
  f.ErrorMessage = [](const String& Text, const String& Caption) {
    if (Application) Application->MessageBox(Text, Caption, MB_OK | MB_ICONERROR);
  };
  f.PasswordPrompt = [](TfrxReport*, String& Password) {
    TfrxPasswordForm form(nullptr);
    if (form.ShowModal() != mrOk) return false;
    Password = form.PasswordE()->Text();
    return true;
  };
  f.InheritConflictPrompt = [](TfrxReport*, bool& DeleteDuplicates) {
    TfrxInheritErrorForm form(nullptr);
    if (form.ShowModal() != mrOk) return false;
    DeleteDuplicates = form.DeleteRB()->Checked();
    return true;
  };
  f.DialogWindow = [](TfrxDialogPage* Page) -> std::unique_ptr<TfrxDialogWindow> {
    return std::make_unique<TfrxDialogForm>(Page);
  };
  f.ColorDialog = [](TColor& Color) {
    TColorDialog dialog(nullptr);
    dialog.SetColor(Color);
    if (!dialog.Execute()) return false;
    Color = dialog.Color();
    return true;
  };
  f.FontDialog = [](TfrxFont* Font) {
    TFontDialog dialog(nullptr);
    TFont* font = dialog.Font();
    font->SetName(Font->Name());
    font->SetSize(Font->Size());
    font->SetColor(Font->Color());
    font->SetCharset(TFontCharset(Font->Charset()));
    TFontStyles styles;
    // Font is the report's font and holds its style as bits; font is the dialog's and holds a set.
    // The bits for bold and italic become {fsBold, fsItalic} here, and the loop after the dialog
    // ORs them together again.
    for (const auto& [bit, style] : kReportFontStyles)
      if (Font->Style() & bit) styles.Include(style);
    font->SetStyle(styles);
    if (!dialog.Execute()) return false;
    Font->SetName(font->Name());
    Font->SetSize(font->Size());
    Font->SetColor(font->Color());
    Font->SetCharset(font->Charset());
    int chosen = 0;
    for (const auto& [bit, style] : kReportFontStyles)
      if (font->Style().Contains(style)) chosen |= bit;
    // The style is built from the table alone, so a new style needs an entry in kReportFontStyles
    // to survive the dialog.
    Font->SetStyle(chosen);
    return true;
  };
  f.LoadCursor = [](int Cursor, const QImage& Picture, QPoint HotSpot) {
    // QPixmap needs Qt's GUI application object, so that must exist before any cursor is loaded.
    if (Screen) Screen->SetCursors(Cursor, QCursor(QPixmap::fromImage(Picture), HotSpot.x(), HotSpot.y()));
  };
  // The report classes may have started before: their cursors come now.
  frxLoadCursors();
  frxRegisterPreviewScriptBindings();
  frxInstallPDFExport();
}
