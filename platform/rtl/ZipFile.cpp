/*
 * Collects files in memory through libzip and hands the finished archive to a stream at the end.
 * Open makes a libzip archive over a growing memory buffer, Add gives it a copy of the data and
 * records the name, and Close has libzip write into that buffer, reads it back and replaces the
 * stream's contents. The stream is not touched before Close. The names are kept beside libzip's
 * own entries, in the order added, to answer the count and name queries. Failures reported by
 * libzip pass through one helper that turns them into an Exception.
 */
#include "platform/rtl/ZipFile.h"

#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/Streams.h"

#include <QHash>
#include <QStringList>

#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

// libzip's archive over a buffer source that keeps the bytes after the
// archive is closed.
struct TZipFile::TArchive {
  zip_source_t* Source = nullptr;
  zip_t* Zip = nullptr;
  QStringList Names;
  QHash<String, int> Index;
  // The archive is dropped first, without writing; then the struct gives back its own reference to
  // the source.
  ~TArchive() {
    if (Zip) zip_discard(Zip);
    if (Source) zip_source_free(Source);
  }
};

namespace {

// The message is built before zip_error_fini, which frees the text zip_error_strerror may point
// to.
[[noreturn]] void RaiseZipFileError(const char* What, zip_error_t* Error) {
  const String message =
      QStringLiteral("%1: %2").arg(QString::fromUtf8(What), QString::fromUtf8(zip_error_strerror(Error)));
  zip_error_fini(Error);
  throw Exception(message);
}

}  // namespace

TZipFile::TZipFile() = default;

// Defined here because TArchive is complete only in this file, and deleting one needs the complete
// type.
TZipFile::~TZipFile() = default;

void TZipFile::Open(TStream* Stream, TZipMode Mode) {
  if (FArchive) throw Exception(QStringLiteral("The zip archive is already open"));
  if (Mode != zmWrite) throw Exception(QStringLiteral("A zip archive can only be written"));
  if (!Stream) throw Exception(QStringLiteral("A zip archive needs a stream"));
  // Held locally until libzip has accepted everything, so an Open that throws leaves FArchive null
  // and the object closed.
  auto archive = std::make_unique<TArchive>();
  zip_error_t error;
  zip_error_init(&error);
  archive->Source = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (!archive->Source) RaiseZipFileError("Cannot make a zip archive", &error);
  // The source outlives the archive: its bytes are read after the close.
  zip_source_keep(archive->Source);
  archive->Zip = zip_open_from_source(archive->Source, ZIP_TRUNCATE, &error);
  if (!archive->Zip) RaiseZipFileError("Cannot make a zip archive", &error);
  zip_error_fini(&error);
  FArchive = std::move(archive);
  FStream = Stream;
  FMode = Mode;
}

void TZipFile::Add(TStream* Data, const String& ArchiveFileName, TZipCompression Compression) {
  if (!FArchive) throw Exception(QStringLiteral("The zip archive is not open"));
  QByteArray bytes;
  if (Data) {
    Data->SetPosition(0);
    bytes = Data->ReadAll();
  }
  // libzip reads the data when the archive is closed: it takes its own copy.
  void* copy = std::malloc(size_t(std::max<qsizetype>(1, bytes.size())));
  // At least one byte was asked for, so null means no memory and never just an empty file.
  if (!copy) throw Exception(QStringLiteral("Out of memory adding %1 to the zip archive").arg(ArchiveFileName));
  if (!bytes.isEmpty()) std::memcpy(copy, bytes.constData(), size_t(bytes.size()));
  // The last argument hands the buffer to the source, which releases it with free(); hence malloc
  // above. While no source exists, the buffer must be freed here.
  zip_source_t* source = zip_source_buffer(FArchive->Zip, copy, zip_uint64_t(bytes.size()), 1);
  if (!source) {
    std::free(copy);
    RaiseZipFileError("Cannot add a file to the zip archive", zip_get_error(FArchive->Zip));
  }
  const QByteArray name = ArchiveFileName.toUtf8();
  // On success the archive owns the source; on failure it is still ours to free. Without
  // ZIP_FL_OVERWRITE a name already in the archive is refused, so Index never has to hold two
  // files of one name.
  const zip_int64_t index = zip_file_add(FArchive->Zip, name.constData(), source, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    zip_source_free(source);
    RaiseZipFileError("Cannot add a file to the zip archive", zip_get_error(FArchive->Zip));
  }
  FArchive->Index.insert(ArchiveFileName, int(FArchive->Names.size()));
  FArchive->Names.push_back(ArchiveFileName);
  const zip_int32_t method = Compression == zcStored ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
  if (zip_set_file_compression(FArchive->Zip, zip_uint64_t(index), method, 0) != 0)
    RaiseZipFileError("Cannot compress a file of the zip archive", zip_get_error(FArchive->Zip));
}

void TZipFile::Close() {
  if (!FArchive) return;
  // Closed however the writing ends.
  std::unique_ptr<TArchive> archive = std::move(FArchive);
  TStream* stream = FStream;
  FStream = nullptr;
  FMode = zmClosed;
  // libzip writes nothing for an archive without files: it is the end
  // record alone.
  if (zip_get_num_entries(archive->Zip, 0) == 0) {
    // The signature is followed by 18 zero bytes: no entries, no directory and no comment.
    static const char emptyArchive[22] = {'P', 'K', 5, 6};
    stream->SetPosition(0);
    stream->SetSize(0);
    stream->WriteBuffer(emptyArchive, sizeof emptyArchive);
    return;
  }
  if (zip_close(archive->Zip) != 0) RaiseZipFileError("Cannot write the zip archive", zip_get_error(archive->Zip));
  // A successful zip_close has freed the archive, so the destructor must not discard it again.
  archive->Zip = nullptr;
  // The archive's bytes, from the source that kept them.
  zip_source_t* source = archive->Source;
  if (zip_source_open(source) != 0) RaiseZipFileError("Cannot read the zip archive", zip_source_error(source));
  QByteArray bytes;
  char buffer[65536];
  for (;;) {
    const zip_int64_t n = zip_source_read(source, buffer, sizeof buffer);
    if (n < 0) {
      zip_source_close(source);
      RaiseZipFileError("Cannot read the zip archive", zip_source_error(source));
    }
    if (n == 0) break;
    bytes.append(buffer, qsizetype(n));
  }
  zip_source_close(source);
  // Whatever the stream held is cut off first, so a shorter archive leaves no old bytes behind it.
  stream->SetPosition(0);
  stream->SetSize(0);
  stream->WriteBuffer(bytes);
}

int TZipFile::FileCount() const { return FArchive ? int(FArchive->Names.size()) : 0; }

String TZipFile::FileName(int Index) const {
  if (!FArchive || Index < 0 || Index >= FArchive->Names.size()) ListIndexError(Index);
  return FArchive->Names[Index];
}

int TZipFile::IndexOf(const String& FileName) const {
  return FArchive ? FArchive->Index.value(FileName, -1) : -1;
}

RTL_CLASS_IMPL(TZipFile)
