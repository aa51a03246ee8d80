// The zip container of the grid export over the runtime's zip archive.
#include "gridtools/DBGridEhExportZip.h"

#include "gridtools/GridToolsConsts.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/ZipFile.h"

#include <QStringList>

#include <memory>

namespace {

// A name as a message quotes it: its start, each character that has no
// place in a name shown as U+FFFD.
String QuotedZipName(const String& Name) {
  constexpr int kQuoted = 100;
  String s = Name.left(kQuoted);
  for (QChar& c : s)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.isSurrogate()) c = QChar(QChar::ReplacementCharacter);
  if (Name.size() > kQuoted) s += QChar(0x2026);
  return s;
}

// The name a file is stored under: folders separated by "/" (a backslash taken
// for one), no empty or "." folders. Refused: an empty name, a control
// character or half of a surrogate pair (which the archive's UTF-8 cannot
// hold: a NUL would cut the name, and unlike names would become one), a
// name that leaves the archive's folder ("..", "/" or a drive first).
String ZipEntryName(const String& Name) {
  for (qsizetype i = 0; i < Name.size(); ++i) {
    const QChar c = Name[i];
    bool bad = c.unicode() < 0x20 || c.unicode() == 0x7F;
    if (c.isHighSurrogate()) {
      bad = i + 1 >= Name.size() || !Name[i + 1].isLowSurrogate();
      if (!bad) ++i;
    } else if (c.isLowSurrogate()) {
      bad = true;
    }
    if (bad)
      RaiseMsg<Exception>(SZipNameBadChar, QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper(),
                          QuotedZipName(Name));
  }
  String path = Name;
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const bool drive = path.size() >= 2 && path[1] == QLatin1Char(':') && path[0].isLetter();
  if (path.startsWith(QLatin1Char('/')) || drive) RaiseMsg<Exception>(SZipNameNotRelative, QuotedZipName(Name));
  QStringList parts;
  for (const QStringView part : QStringView(path).split(QLatin1Char('/'))) {
    if (part.isEmpty() || part == QLatin1String(".")) continue;
    if (part == QLatin1String("..")) RaiseMsg<Exception>(SZipNameNotRelative, QuotedZipName(Name));
    parts.push_back(part.toString());
  }
  if (parts.isEmpty()) RaiseMsg<Exception>(SZipNameEmpty);
  return parts.join(QLatin1Char('/'));
}

struct TZipClassRegistration {
  bool Registered = false;
  TClass Class = nullptr;
};

TZipClassRegistration& ZipRegistration() {
  static TZipClassRegistration registration;
  return registration;
}

}  // namespace

TSystemZipFileProviderEh::TSystemZipFileProviderEh() = default;

TSystemZipFileProviderEh::~TSystemZipFileProviderEh() { Release(); }

void TSystemZipFileProviderEh::Release() {
  FZipFile.reset();
  FStream = nullptr;
}

TStream* TSystemZipFileProviderEh::InitZipFile(const String& FileName) {
  if (FStream || FZipFile) throw Exception(QStringLiteral("ZipFile is already Initialized."));
  std::unique_ptr<TStream> stream;
  if (FileName.isEmpty())
    stream = std::make_unique<TMemoryStream>();
  else
    stream = std::make_unique<TFileStream>(FileName, fmCreate);
  auto zip = std::make_unique<TZipFile>();
  zip->Open(stream.get(), zmWrite);
  FStream = std::move(stream);
  FZipFile = std::move(zip);
  return FStream.get();
}

void TSystemZipFileProviderEh::AddFile(TStream* Data, const String& FilePathAndName) {
  if (!FZipFile) throw Exception(QStringLiteral("ZipFile is not Initialized."));
  // Checked before anything is added: a refused name leaves the archive as
  // it was.
  const String entryName = ZipEntryName(FilePathAndName);
  if (FZipFile->IndexOf(entryName) >= 0) RaiseMsg<Exception>(SZipNameDuplicate, QuotedZipName(entryName));
  FZipFile->Add(Data, entryName, zcDeflate);
}

void TSystemZipFileProviderEh::FinalizeZipFile() {
  const auto release = ScopeExit([this] { Release(); });
  if (FZipFile) FZipFile->Close();
}

void TSystemZipFileProviderEh::FinalizeZipFile(TStream* AStream) {
  const auto release = ScopeExit([this] { Release(); });
  if (FZipFile) FZipFile->Close();
  if (!AStream || !FStream) return;
  FStream->SetPosition(0);
  AStream->CopyFrom(FStream.get(), FStream->Size());
}

TClass RegisterZipFileProviderClass(TClass AZipFileProviderClass) {
  const TClass previous = ZipFileProviderClass();
  ZipRegistration() = {true, AZipFileProviderClass};
  return previous;
}

TClass ZipFileProviderClass() {
  const TZipClassRegistration& r = ZipRegistration();
  return r.Registered ? r.Class : TSystemZipFileProviderEh::StaticClass();
}

TCustomFileZipingProviderEh* CreateZipFileProviderEh() {
  const TClass cls = ZipFileProviderClass();
  // The base class stands for no provider.
  if (!cls || cls == TCustomFileZipingProviderEh::StaticClass() ||
      !cls->InheritsFrom(TCustomFileZipingProviderEh::StaticClass()))
    return nullptr;
  return cls->CreateAs<TCustomFileZipingProviderEh>();
}

RTL_CLASS_IMPL(TCustomFileZipingProviderEh)
RTL_CLASS_IMPL(TSystemZipFileProviderEh)
