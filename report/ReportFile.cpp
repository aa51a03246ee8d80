// The report as a file: its own reset, the lists that travel with its
// attributes, the password in its stored form, what a load keeps of the
// host's settings, the guaranteed data page, saving without losing the old
// file, and inheriting from a template report.

#include "platform/rtl/Filer.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "report/DataSources.h"
#include "report/FR2Events.h"
#include "report/FileHooks.h"
#include "report/Pages.h"
#include "report/PreviewFactory.h"
#include "report/Report.h"
#include "report/ReportConsts.h"
#include "report/Resources.h"
#include "report/Serializer.h"
#include "report/Styles.h"
#include "report/Variables.h"
#include "report/WideStrings.h"
#include "report/XMLDocument.h"
#include "script/Script.h"
#include "script/ScriptConsts.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <exception>

// ---- the stored password ------------------------------------------------------------------
//
// The password is stored shifted, each character 10 codes lower, so that the
// file does not show it as typed. This is obfuscation, not protection: anyone
// who reads the file can shift it back. A character that the shift would
// take below code 32 (or out of the character range, or onto a surrogate or
// a non-character) is written as a backslash and its own code in four
// hexadecimal digits instead, and so is a shifted backslash, so that every
// password reads back exactly.

namespace {

constexpr char16_t PwdShift = 10;
constexpr char16_t PwdEscape = u'\\';

bool StorableShifted(char16_t C) { return C >= 32 && C != PwdEscape && !(C >= 0xD800 && C <= 0xDFFF) && C < 0xFFFE; }

int HexDigit(QChar C) {
  const char16_t c = C.unicode();
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

}  // namespace

String frxEncodePassword(const String& Password) {
  String result;
  result.reserve(Password.size());
  for (QChar ch : Password) {
    const char16_t c = ch.unicode();
    if (c >= PwdShift && StorableShifted(char16_t(c - PwdShift)))
      result += QChar(char16_t(c - PwdShift));
    else
      result += QLatin1Char('\\') + QStringLiteral("%1").arg(int(c), 4, 16, QLatin1Char('0')).toUpper();
  }
  return result;
}

String frxDecodePassword(const String& Stored) {
  String result;
  result.reserve(Stored.size());
  for (qsizetype i = 0; i < Stored.size(); ++i) {
    const QChar ch = Stored.at(i);
    if (ch.unicode() == PwdEscape && i + 4 < Stored.size()) {
      int code = 0;
      bool hex = true;
      for (int k = 1; k <= 4 && hex; ++k) {
        const int d = HexDigit(Stored.at(i + k));
        hex = d >= 0;
        code = code * 16 + d;
      }
      if (hex) {
        result += QChar(char16_t(code));
        i += 4;
        continue;
      }
    }
    result += QChar(char16_t(ch.unicode() + PwdShift));
  }
  return result;
}

// ---- reset and published settings ---------------------------------------------------------

void TfrxReport::SetVersion(const String&) { FVersion = QLatin1StringView(frxVersionText); }

TStrings* TfrxReport::ScriptText() const { return FScriptText.get(); }

void TfrxReport::SetScriptText(TStrings* Value) { FScriptText->Assign(Value); }

bool TfrxReport::IsScriptTextStored() const {
  return !(FScriptText->Count() == 3 && FScriptText->Get(0) == QLatin1StringView("begin") &&
           FScriptText->Get(1).isEmpty() && FScriptText->Get(2) == QLatin1StringView("end."));
}

bool TfrxReport::IsIniFileStored() const { return FIniFile != QLatin1StringView("\\Software\\Velmora"); }

String TfrxReport::GetDescription() const { return frxResources()->Get(QStringLiteral("obReport")); }

void TfrxReport::Clear() {
  TfrxComponent::Clear();
  FDataSets->Clear();
  FVariables->Clear();
  FStyles->Clear();
  FEngineOptions->Clear();
  FPreviewOptions->Clear();
  FPrintOptions->Clear();
  FReportOptions->Clear();
  SetDataSet(nullptr);
  SetDataSetName(String());
  SetDotMatrixReport(false);
  SetParentReport(String());
  SetScriptLanguage(QStringLiteral("RovaduDadudo"));
  FScriptText->Clear();
  FScriptText->Add(QStringLiteral("begin"));
  FScriptText->Add(String());
  FScriptText->Add(QStringLiteral("end."));
  FSysVariables->Clear();
  for (const char* name : {"Date", "Time", "Page", "Page#", "TotalPages", "TotalPages#", "Line", "Line#", "CopyName#"})
    FSysVariables->Add(QLatin1StringView(name));
  SetOnRunDialogs(String());
  SetOnStartReport(String());
  SetOnStopReport(String());
}

void TfrxReport::DefineProperties(TFiler* Filer) {
  TfrxComponent::DefineProperties(Filer);
  // The data sources by the names they are known by: a reload finds them
  // again among the data sources of the process.
  Filer->DefineProperty(
      QStringLiteral("Datasets"),
      [this](TReader* Reader) {
        Reader->ReadListBegin();
        while (!Reader->EndOfList()) {
          const String name = Reader->ReadString();
          auto* item = static_cast<TfrxDataSetItem*>(FDataSets->TCollection::Add());
          item->SetDataSetName(name);
        }
        Reader->ReadListEnd();
      },
      [this](TWriter* Writer) {
        Writer->WriteListBegin();
        for (int i = 0; i < FDataSets->Count(); ++i) Writer->WriteString(FDataSets->Items(i)->DataSetName());
        Writer->WriteListEnd();
      },
      FDataSets->Count() > 0);
  Filer->DefineBinaryProperty(
      QStringLiteral("Variables"), [this](TStream* Stream) { FVariables->LoadFromStream(Stream); },
      [this](TStream* Stream) { FVariables->SaveToStream(Stream); }, FVariables->Count() > 0);
  Filer->DefineBinaryProperty(
      QStringLiteral("Style"), [this](TStream* Stream) { FStyles->LoadFromStream(Stream); },
      [this](TStream* Stream) { FStyles->SaveToStream(Stream); }, FStyles->Count() > 0);
}

String TfrxReport::GetApplicationFolder() const { return GetAppPath(); }

// ---- saving ---------------------------------------------------------------------------------

void TfrxReport::SaveToStream(TStream* Stream, bool SaveChildren, bool SaveDefaultValues, bool Streaming) {
  // An installed compressor and crypter each take the text into a work
  // stream of their own and pass it on, encrypted, then compressed.
  TStream* target = Stream;
  std::unique_ptr<TfrxCustomCompressor> compressor;
  if (FReportOptions->Compressed()) compressor = frxCreateCompressor(this, true);
  if (compressor) target = compressor->Stream();
  std::unique_ptr<TfrxCustomCrypter> crypter;
  if (!FReportOptions->Password().isEmpty() && frxCrypterClass) {
    crypter.reset(frxCrypterClass->CreateAs<TfrxCustomCrypter>());
    crypter->CreateStream();
    target = crypter->Stream();
  }

  const String typed = FReportOptions->Password();
  FReportOptions->SetPrevPassword(typed);
  // The crypter's key is the password, which the file then keeps as typed.
  if (!crypter) FReportOptions->SetPassword(frxEncodePassword(typed));
  {
    auto putBack = ScopeExit([this, typed] { FReportOptions->SetPassword(typed); });
    TfrxXMLSerializer serializer(target);
    serializer.SetSerializeDefaultValues(SaveDefaultValues);
    serializer.SetOwner(this);
    if (FParentReportObject) {
      // Objects that come from the template are written as their differences
      // from the template's copy.
      serializer.OnGetAncestor = [this](const String& Name, TPersistent*& Ancestor) {
        if (Name.isEmpty()) return;
        if (TfrxComponent* c = FParentReportObject->FindObject(Name)) Ancestor = c;
      };
    }
    serializer.WriteRootComponent(this, SaveChildren, nullptr, Streaming);
  }
  if (crypter) {
    crypter->Stream()->SetPosition(0);
    crypter->Crypt(compressor ? compressor->Stream() : Stream, typed.toUtf8());
  }
  if (compressor) {
    compressor->Stream()->SetPosition(0);
    compressor->Compress(Stream);
  }
}

void TfrxReport::SaveToFile(const String& AFileName) {
  if (!FParentReport.isEmpty() && QDir::isAbsolutePath(FParentReport))
    FParentReport = QFileInfo(AFileName).absoluteDir().relativeFilePath(FParentReport);
  // The whole report is written before the file is touched, and the new
  // file replaces the old one only once it is complete.
  TMemoryStream data;
  SaveToStream(&data, true, false);
  QSaveFile file(AFileName);
  if (!file.open(QIODevice::WriteOnly)) RaiseMsg<EFCreateError>(SfrxCannotSave, AFileName, file.errorString());
  const QByteArray bytes = data.Bytes();
  if (file.write(bytes) != bytes.size() || !file.commit())
    RaiseMsg<EFCreateError>(SfrxCannotSave, AFileName, file.errorString());
}

// ---- loading ---------------------------------------------------------------------------------

namespace {

// Gives the report a data page when it has none: "Data" (or a free name)
// as its first child, with the dialog components moved onto it.
void CheckDataPage(TfrxReport* Report) {
  TList* all = Report->AllObjects();
  std::vector<TfrxComponent*> components;
  for (int i = 0; i < all->Count(); ++i) {
    auto* c = static_cast<TfrxComponent*>(all->Items(i));
    if (dynamic_cast<TfrxDataPage*>(c)) return;
    if (dynamic_cast<TfrxDialogComponent*>(c)) components.push_back(c);
  }
  auto* page = new TfrxDataPage(Report);
  if (!Report->FindNamed(QStringLiteral("Data")))
    page->SetName(QStringLiteral("Data"));
  else
    page->CreateUniqueName();
  TList* children = Report->Objects();
  children->Move(children->IndexOf(page), 0);
  double left = 60;
  for (TfrxComponent* c : components) {
    c->SetParent(page);
    c->SetTop(20);
    c->SetLeft(left);
    left += 64;
  }
}

}  // namespace

void TfrxReport::LoadFromStream(TStream* Stream) {
  FErrors->Clear();
  // The installed hooks are offered the file first; each that takes it
  // gives the text on in its work stream. One that fails stops the load.
  TStream* source = Stream;
  auto refused = [this](const char* Key) {
    FErrors->Add(frxResources()->Get(QLatin1StringView(Key)));
    frxCommonErrorHandler(this, frxErrorsText(FErrors.get()));
  };
  std::unique_ptr<TfrxCustomCompressor> compressor = frxCreateCompressor(this, true);
  if (compressor) {
    bool taken = false;
    try {
      taken = compressor->TakeFrom(Stream);
    } catch (const Exception&) {
      compressor.reset();
      refused("clDecompressError");
      return;
    }
    if (taken) source = compressor->Stream();
  }
  FReportOptions->SetPassword(FReportOptions->HiddenPassword());
  std::unique_ptr<TfrxCustomCrypter> crypter;
  bool decrypted = false;
  if (frxCrypterClass) {
    crypter.reset(frxCrypterClass->CreateAs<TfrxCustomCrypter>());
    crypter->CreateStream();
    const Int64 start = source->Position();
    try {
      decrypted = crypter->Decrypt(source, FReportOptions->Password().toLocal8Bit());
    } catch (const Exception&) {
      crypter.reset();
      refused("clDecryptError");
      return;
    }
    if (decrypted) {
      source = crypter->Stream();
      source->SetPosition(0);
    } else {
      source->SetPosition(start);
    }
  }

  // What the host set stays; a few settings are the file's.
  TfrxEngineOptions engineOptions;
  engineOptions.Assign(FEngineOptions.get());
  TfrxPreviewOptions previewOptions;
  previewOptions.Assign(FPreviewOptions.get());
  const String iniFile = IniFile();
  TfrxCustomPreview* preview = FPreview;
  const bool oldStyleProgress = OldStyleProgress();
  const bool showProgress = ShowProgress();
  const bool storeInDFM = StoreInDFM();

  {
    // The report is put in order whether the load went through or not.
    auto restore = ScopeExit([&] {
      CheckDataPage(this);
      {
        const bool convertNulls = FEngineOptions->ConvertNulls();
        const bool ignoreDevByZero = FEngineOptions->IgnoreDevByZero();
        const bool doublePass = FEngineOptions->DoublePass();
        FEngineOptions->Assign(&engineOptions);
        FEngineOptions->SetConvertNulls(convertNulls);
        FEngineOptions->SetIgnoreDevByZero(ignoreDevByZero);
        FEngineOptions->SetDoublePass(doublePass);
      }
      {
        const bool outlineVisible = FPreviewOptions->OutlineVisible();
        const int outlineWidth = FPreviewOptions->OutlineWidth();
        const bool outlineExpand = FPreviewOptions->OutlineExpand();
        const int pagesInCache = FPreviewOptions->PagesInCache();
        const bool thumbnailVisible = FPreviewOptions->ThumbnailVisible();
        FPreviewOptions->Assign(&previewOptions);
        FPreviewOptions->SetOutlineVisible(outlineVisible);
        FPreviewOptions->SetOutlineWidth(outlineWidth);
        FPreviewOptions->SetOutlineExpand(outlineExpand);
        FPreviewOptions->SetPagesInCache(pagesInCache);
        FPreviewOptions->SetThumbnailVisible(thumbnailVisible);
      }
      SetIniFile(iniFile);
      if (FPreview != preview) SetPreview(preview);
      SetOldStyleProgress(oldStyleProgress);
      SetShowProgress(showProgress);
      SetStoreInDFM(storeInDFM);
      // A decrypted file keeps its password as typed.
      if (!decrypted) FReportOptions->SetPassword(frxDecodePassword(FReportOptions->Password()));
    });
    try {
      TfrxFR2Events* fr2 = frxFR2Events();
      if (!fr2->OnLoad || !fr2->OnLoad(this, source)) TfrxComponent::LoadFromStream(source);
      if (const TfrxWideStrings::TCut cut = FScriptText->TakeCut(); cut.Lines > 0 || cut.Length > 0)
        FErrors->Add(fsMessages().STooLarge.arg(fsMaxSourceLength));
    } catch (const TfrxInvalidXMLException&) {
      // Malformed XML is the one load failure raised to the caller; a file
      // that decrypted into no XML was decrypted with a wrong password.
      if (!decrypted) throw;
      FErrors->Add(QStringLiteral("Invalid password"));
    } catch (const Exception& E) {
      FErrors->Add(E.Message());
    }
  }

  if (!FReportOptions->Info() &&
      (FReloading || FEngineOptions->EnableThreadSafe() || decrypted || FReportOptions->CheckPassword())) {
    if (FErrors->Count() > 0) frxCommonErrorHandler(this, frxErrorsText(FErrors.get()));
  } else {
    Clear();
  }
}

bool TfrxReport::LoadFromFile(const String& AFileName, bool ExceptionIfNotFound) {
  Clear();
  SetFileName(String());
  const bool exists = QFileInfo(AFileName).isFile();
  if (exists || ExceptionIfNotFound) {
    TFileStream file(AFileName, fmOpenRead | fmShareDenyWrite);
    SetFileName(AFileName);
    LoadFromStream(&file);
  }
  return exists;
}

// ---- templates --------------------------------------------------------------------------------

namespace {

void MarkInherited(TfrxReport* Report, bool Value) {
  TList* all = Report->AllObjects();
  for (int i = 0; i < all->Count(); ++i) static_cast<TfrxComponent*>(all->Items(i))->SetIsAncestor(Value);
  Report->SetIsAncestor(Value);
}

String AbsoluteName(const String& Name) { return Name.isEmpty() ? String() : QFileInfo(Name).absoluteFilePath(); }

}  // namespace

String TfrxReport::TemplateFile(const String& Value) const {
  if (!QDir::isRelativePath(Value)) return Value;
  const String besideReport = QFileInfo(FileName()).absoluteDir().filePath(Value);
  return QFileInfo::exists(besideReport) ? besideReport : QDir(GetApplicationFolder()).filePath(Value);
}

void TfrxReport::SetParentReport(const String& Value) {
  FParentReport = Value;
  FParentReportObject.reset();
  if (Value.isEmpty()) {
    MarkInherited(this, false);
    return;
  }
  // A template's copy has its objects whole: what it inherits from is not
  // loaded again (each level of a chain loaded twice made the load double
  // with every level).
  if (FTemplateCopy) return;
  const String fileName = FileName();
  TfrxXMLSerializer* serializer = FXMLSerializer;
  String templateFile = Value;
  if (FTemplateDepth >= kMaxTemplateChain) {
    FParentReport.clear();
    FErrors->Add(RtlMsg(SfrxTemplateTooDeep, Value, kMaxTemplateChain));
    return;
  }
  // The templates a template inherits from are loaded inside its own load;
  // only the outermost keeps a copy of the whole.
  const bool nested = FTemplateDepth > 0;
  ++FTemplateDepth;
  auto leave = ScopeExit([this] { --FTemplateDepth; });
  if (OnLoadTemplate) {
    OnLoadTemplate(this, Value);
  } else {
    templateFile = TemplateFile(Value);
    // A template that names a report already in the chain (itself, or one
    // that inherits from it) would be loaded again and again.
    const String key = AbsoluteName(templateFile);
    const qsizetype depth = FTemplateChain.size();
    if (FTemplateChain.isEmpty() && !fileName.isEmpty()) FTemplateChain.append(AbsoluteName(fileName));
    if (FTemplateChain.contains(key)) {
      FTemplateChain.resize(depth);
      FParentReport.clear();
      FErrors->Add(QString::fromLatin1(SfrxTemplateLoop).arg(Value));
      return;
    }
    FTemplateChain.append(key);
    auto pop = ScopeExit([this, depth] { FTemplateChain.resize(depth); });
    LoadFromFile(templateFile);
  }

  if (!nested) {
    // Copied whole (every object under its class, none as an inherited
    // difference), so the copy needs no template of its own.
    auto copy = std::make_unique<TfrxReport>(nullptr);
    copy->FTemplateCopy = true;
    copy->SetFileName(templateFile);
    copy->AssignAll(this, true);
    TList* pages = copy->Objects();
    for (int i = 0; i < pages->Count(); ++i)
      if (auto* page = dynamic_cast<TfrxReportPage*>(static_cast<TfrxComponent*>(pages->Items(i)))) {
        const double width = page->PaperWidth(), height = page->PaperHeight();
        page->SetPaperSize(256);
        page->SetPaperWidth(width);
        page->SetPaperHeight(height);
      }
    FParentReportObject = std::move(copy);
  }

  SetFileName(fileName);
  MarkInherited(this, true);
  FParentReport = Value;
  FXMLSerializer = serializer;
}

// ---- the password of the report options -------------------------------------------------------

bool TfrxReportOptions::CheckPassword() {
  if (Password().isEmpty() || Password() == PrevPassword() || Password() == HiddenPassword()) return true;
  String entered;
  const auto& ask = frxPreviewFactories().PasswordPrompt;
  if (ask && ask(FReport, entered) && entered == Password()) {
    SetPrevPassword(Password());
    return true;
  }
  if (FReport) {
    FReport->Errors()->Add(frxResources()->Get(QStringLiteral("Invalid password")));
    frxCommonErrorHandler(FReport, frxErrorsText(FReport->Errors()));
  }
  return false;
}
