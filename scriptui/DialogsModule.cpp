/*
 * Registers the standard dialogs, their option types and the MessageDlg, InputBox and InputQuery
 * functions with a script, then runs them when the script calls. The constructor does all the
 * registration and gives the script one callback, which leads to CallMethod. There the upper-case
 * method name picks the dialog, arguments are read from the caller by position, and the answer
 * goes back as a Variant. The callback holds a bare pointer to the module, so the module must stay
 * alive while the script can still call it.
 */
#include "scriptui/DialogsModule.h"

#include "script/ClassBindings.h"
#include "script/ScriptConsts.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/std/StdDialogs.h"

DialogsModule::TFunctions::TFunctions(TfsScript* AScript) : TfsRTTIModule(AScript) {
  TfsScript* s = AScript;
  const TfsCallMethodNewEvent onCall = [this](TObject* i, TClass c, const String& m, TfsMethodHelper* h) {
    return CallMethod(i, c, m, h);
  };
  static const struct {
    const char* Type;
    const char* Names;
    bool IsSet;
  } enums[] = {
      {"TOpenOptions",
       "ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate, ofAllowMultiSelect, "
       "ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt, ofShareAware, ofNoReadOnlyReturn, "
       "ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames, ofOldStyleDialog, ofNoDereferenceLinks, "
       "ofEnableIncludeNotify, ofEnableSizing",
       true},
      {"TFileEditStyle", "fsEdit, fsComboBox", false},
      {"TColorDialogOptions", "cdFullOpen, cdPreventFullOpen, cdShowHelp, cdSolidColor, cdAnyColor", true},
      {"TFontDialogOptions",
       "fdAnsiOnly, fdTrueTypeOnly, fdEffects, fdFixedPitchOnly, fdForceFontExist, fdNoFaceSel, fdNoOEMFonts, "
       "fdNoSimulations, fdNoSizeSel, fdNoStyleSel, fdNoVectorFonts, fdShowHelp, fdWysiwyg, fdLimitSize, "
       "fdScalableOnly, fdApplyButton",
       true},
      {"TFontDialogDevice", "fdScreen, fdPrinter, fdBoth", false},
      {"TPrintRange", "prAllPages, prSelection, prPageNums", false},
      {"TPrintDialogOptions", "poPrintToFile, poPageNums, poSelection, poWarning, poHelp, poDisablePrintToFile", true},
      {"TMsgDlgType", "mtWarning, mtError, mtInformation, mtConfirmation, mtCustom", false},
      {"TMsgDlgButtons",
       "mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp", true}};
  // A set variable can hold several of the names at once and an enumeration only one, so IsSet
  // decides which way a row is registered.
  for (const auto& e : enums) {
    if (e.IsSet)
      s->AddEnumSet(QString::fromLatin1(e.Type), QString::fromLatin1(e.Names));
    else
      s->AddEnum(QString::fromLatin1(e.Type), QString::fromLatin1(e.Names));
  }

  // Execute is declared once, here; the dialogs below get it by naming TCommonDialog, or a class
  // under it, as their ancestor.
  if (TfsClassVariable* c = s->AddClass(TCommonDialog::StaticClass(), QStringLiteral("TComponent")))
    c->AddMethod(QStringLiteral("function Execute: Boolean"), onCall);
  // The file dialogs are components of their own on this platform; the
  // script sees them under the common dialog.
  for (TClass cls : {TOpenDialog::StaticClass(), TColorDialog::StaticClass(), TFontDialog::StaticClass(),
                     TPrintDialog::StaticClass()})
    s->AddClass(cls, QStringLiteral("TCommonDialog"));
  s->AddClass(TSaveDialog::StaticClass(), QStringLiteral("TOpenDialog"));
  s->AddClass(TPrinterSetupDialog::StaticClass(), QStringLiteral("TPrintDialog"));

  const String other = QStringLiteral("ctOther");
  s->AddMethod(
      QStringLiteral(
          "function MessageDlg(Msg: string; DlgType: TMsgDlgType; Buttons: TMsgDlgButtons; HelpCtx: Longint): Integer"),
      onCall, other);
  s->AddMethod(QStringLiteral("function InputBox(ACaption, APrompt, ADefault: string): string"), onCall, other);
  s->AddMethod(QStringLiteral("function InputQuery(ACaption, APrompt: string; var Value: string): Boolean"), onCall,
               other);
}

Variant DialogsModule::TFunctions::CallMethod(TObject* Instance, TClass ClassType, const String& MethodName,
                                              TfsMethodHelper* Caller) {
  auto arg = [Caller](int i) { return Caller->GetVParam(i); };
  const String& m = MethodName;
  if (m == QLatin1String("EXECUTE")) {
    if (!Instance) VariantErrors::CastError(varNull, varInteger);
    if (auto* d = dynamic_cast<TCommonDialog*>(Instance)) return Variant(d->Execute());
    // A file dialog fails the cast to TCommonDialog although the script sees it as a descendant,
    // so it needs this second test.
    if (auto* d = dynamic_cast<TOpenDialog*>(Instance)) return Variant(d->Execute());
    return Variant(false);
  }
  if (m == QLatin1String("MESSAGEDLG")) {
    const int type = arg(1).AsInteger();
    // The script's value is a plain integer that is cast to TMsgDlgType below, so one outside
    // mtWarning to mtCustom is reported first.
    if (type < mtWarning || type > mtCustom) fsRangeError();
    // Going through uint32_t stops sign extension: -1 becomes 0xFFFFFFFF, with the upper 32 bits
    // clear, where a direct cast to uint64_t would set all 64.
    const auto buttons = TMsgDlgButtons::FromBits(uint64_t(uint32_t(arg(2).AsInteger())));
    return Variant(MessageDlg(arg(0).AsString(), TMsgDlgType(type), buttons, arg(3).AsInteger()));
  }
  if (m == QLatin1String("INPUTBOX")) return Variant(InputBox(arg(0).AsString(), arg(1).AsString(), arg(2).AsString()));
  if (m == QLatin1String("INPUTQUERY")) {
    // InputQuery edits this local copy. SetVParam then puts it back into parameter 2, which is how
    // the script's var argument gets the text; this happens whether or not the user confirmed, so
    // the script must look at the Boolean.
    String value = arg(2).AsString();
    const bool ok = InputQuery(arg(0).AsString(), arg(1).AsString(), value);
    Caller->SetVParam(2, Variant(value));
    return Variant(ok);
  }
  return Variant(0);
}

std::unique_ptr<TfsRTTIModule> fsCreateDialogsFunctions(TfsScript* AScript) {
  return std::make_unique<DialogsModule::TFunctions>(AScript);
}
