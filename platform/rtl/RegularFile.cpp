/*
 * Opens a file by name, refuses it unless it is a regular file, and reads it through one handle
 * that the reader owns from construction to destruction. ReadRegularFile puts a growing buffer on
 * top of that reader and counts the bytes that really arrive against the bound. Failures leave as
 * exceptions, so a reader that was constructed has an open handle.
 */
#include "platform/rtl/RegularFile.h"

#include "platform/rtl/RtlConsts.h"

#include <QFile>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TRegularFileReader::TRegularFileReader(const String& FileName) : FFileName(FileName) {
  // Without waiting: a pipe without a writer would block the open itself.
  const QByteArray path = QFile::encodeName(FileName);
  do FHandle = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  while (FHandle < 0 && errno == EINTR);
  if (FHandle < 0) RaiseMsg<EFOpenError>(SFOpenError, FileName, qt_error_string(errno));
  struct stat st {};
  if (::fstat(FHandle, &st) != 0 || !S_ISREG(st.st_mode)) {
    // The destructor does not run when the constructor throws, so the handle has to be closed
    // here.
    const int error = errno;
    ::close(FHandle);
    FHandle = -1;
    RaiseMsg<EFOpenError>(SFOpenError, FileName,
                          S_ISREG(st.st_mode) ? qt_error_string(error) : String::fromLatin1(SNotARegularFile));
  }
  FSizeHint = Int64(st.st_size);
}

TRegularFileReader::~TRegularFileReader() {
  if (FHandle >= 0) ::close(FHandle);
}

Int64 TRegularFileReader::Read(char* Buffer, Int64 Count) {
  if (Count <= 0) return 0;
  for (;;) {
    const ssize_t n = ::read(FHandle, Buffer, size_t(std::min<Int64>(Count, Int64(1) << 30)));
    if (n >= 0) return Int64(n);
    if (errno != EINTR) RaiseMsg<EReadError>(SFileReadError, FFileName, qt_error_string(errno));
  }
}

QByteArray ReadRegularFile(const String& FileName, Int64 MaxBytes) {
  TRegularFileReader file(FileName);
  QByteArray bytes;
  // The size given only sizes the first buffer; what is read decides.
  Int64 capacity = std::clamp<Int64>(file.SizeHint() + 1, 4096, std::max<Int64>(MaxBytes + 1, 4096));
  bytes.resize(qsizetype(capacity));
  Int64 size = 0;
  for (;;) {
    if (size == capacity) {
      // Doubles up to MaxBytes + 1; that one extra byte is what reveals a file over the bound.
      // With MaxBytes 10000 and a hint of 0 the capacity goes 4096, 8192, 10001.
      capacity = std::min<Int64>(capacity * 2, std::max<Int64>(MaxBytes + 1, capacity + 1));
      bytes.resize(qsizetype(capacity));
    }
    const Int64 n = file.Read(bytes.data() + size, capacity - size);
    if (n == 0) break;
    size += n;
    if (size > MaxBytes) RaiseMsg<EFileTooLarge>(SFileTooLarge, FileName, MaxBytes);
  }
  bytes.resize(qsizetype(size));
  return bytes;
}
