// The zip container of the grid export over libzip.
#include "gridtools/DBGridEhExportZip.h"

#include "gridtools/GridToolsConsts.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streams.h"

#include <QSet>
#include <QStringList>

#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <memory>

// The archive being made: libzip's archive over a buffer source that keeps
// the bytes after the archive is closed.
struct TSystemZipArchiveEh {
  zip_source_t* Source = nullptr;
  zip_t* Zip = nullptr;
  // The names of the files added, as stored.
  QSet<String> Names;
  ~TSystemZipArchiveEh() {
    if (Zip) zip_discard(Zip);
    if (Source) zip_source_free(Source);
  }
};

namespace {

[[noreturn]] void RaiseZipError(const char* What, zip_error_t* Error) {
  const String message =
      QStringLiteral("%1: %2").arg(QString::fromUtf8(What), QString::fromUtf8(zip_error_strerror(Error)));
  zip_error_fini(Error);
  throw Exception(message);
}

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
  delete FZipFile;
  FZipFile = nullptr;
  FStream = nullptr;
}

TStream* TSystemZipFileProviderEh::InitZipFile(const String& FileName) {
  if (FStream || FZipFile) throw Exception(QStringLiteral("ZipFile is already Initialized."));
  std::unique_ptr<TStream> stream;
  if (FileName.isEmpty())
    stream = std::make_unique<TMemoryStream>();
  else
    stream = std::make_unique<TFileStream>(FileName, fmCreate);
  auto archive = std::make_unique<TSystemZipArchiveEh>();
  zip_error_t error;
  zip_error_init(&error);
  archive->Source = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (!archive->Source) RaiseZipError("Cannot make a zip archive", &error);
  // The source outlives the archive: its bytes are read after the close.
  zip_source_keep(archive->Source);
  archive->Zip = zip_open_from_source(archive->Source, ZIP_TRUNCATE, &error);
  if (!archive->Zip) RaiseZipError("Cannot make a zip archive", &error);
  zip_error_fini(&error);
  FStream = std::move(stream);
  FZipFile = archive.release();
  return FStream.get();
}

void TSystemZipFileProviderEh::AddFile(TStream* Data, const String& FilePathAndName) {
  if (!FZipFile) throw Exception(QStringLiteral("ZipFile is not Initialized."));
  // Checked before anything is added: a refused name leaves the archive as
  // it was.
  const String entryName = ZipEntryName(FilePathAndName);
  if (FZipFile->Names.contains(entryName)) RaiseMsg<Exception>(SZipNameDuplicate, QuotedZipName(entryName));
  QByteArray bytes;
  if (Data) {
    Data->SetPosition(0);
    bytes = Data->ReadAll();
  }
  // libzip reads the data when the archive is closed: it takes its own copy.
  void* copy = std::malloc(size_t(std::max<qsizetype>(1, bytes.size())));
  if (!copy) throw Exception(QStringLiteral("Out of memory adding %1 to the zip archive").arg(FilePathAndName));
  if (!bytes.isEmpty()) std::memcpy(copy, bytes.constData(), size_t(bytes.size()));
  zip_source_t* source = zip_source_buffer(FZipFile->Zip, copy, zip_uint64_t(bytes.size()), 1);
  if (!source) {
    std::free(copy);
    RaiseZipError("Cannot add a file to the zip archive", zip_get_error(FZipFile->Zip));
  }
  const QByteArray name = entryName.toUtf8();
  const zip_int64_t index = zip_file_add(FZipFile->Zip, name.constData(), source, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    zip_source_free(source);
    RaiseZipError("Cannot add a file to the zip archive", zip_get_error(FZipFile->Zip));
  }
  FZipFile->Names.insert(entryName);
  if (zip_set_file_compression(FZipFile->Zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 0) != 0)
    RaiseZipError("Cannot compress a file of the zip archive", zip_get_error(FZipFile->Zip));
}

void TSystemZipFileProviderEh::CloseArchive() {
  if (!FZipFile) return;
  // libzip writes nothing for an archive without files: it is the end
  // record alone.
  if (zip_get_num_entries(FZipFile->Zip, 0) == 0) {
    static const char emptyArchive[22] = {'P', 'K', 5, 6};
    FStream->SetPosition(0);
    FStream->SetSize(0);
    FStream->WriteBuffer(emptyArchive, sizeof emptyArchive);
    return;
  }
  if (zip_close(FZipFile->Zip) != 0) RaiseZipError("Cannot write the zip archive", zip_get_error(FZipFile->Zip));
  FZipFile->Zip = nullptr;
  // The archive's bytes, from the source that kept them.
  zip_source_t* source = FZipFile->Source;
  if (zip_source_open(source) != 0) RaiseZipError("Cannot read the zip archive", zip_source_error(source));
  QByteArray bytes;
  char buffer[65536];
  for (;;) {
    const zip_int64_t n = zip_source_read(source, buffer, sizeof buffer);
    if (n < 0) {
      zip_source_close(source);
      RaiseZipError("Cannot read the zip archive", zip_source_error(source));
    }
    if (n == 0) break;
    bytes.append(buffer, qsizetype(n));
  }
  zip_source_close(source);
  FStream->SetPosition(0);
  FStream->SetSize(0);
  FStream->WriteBuffer(bytes);
}

void TSystemZipFileProviderEh::FinalizeZipFile() {
  const auto release = ScopeExit([this] { Release(); });
  CloseArchive();
}

void TSystemZipFileProviderEh::FinalizeZipFile(TStream* AStream) {
  const auto release = ScopeExit([this] { Release(); });
  CloseArchive();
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
