/*
 * Moves bytes between callers, memory blocks and files. TStream builds its checked reads,
 * whole-stream reads and chunked copies on the virtual Read, Write and Seek, so a new kind of
 * stream mainly has to supply those three. The memory streams share a byte array and a position
 * that may lie beyond its end; the array grows when something is written, not when the position
 * moves. TFileStream passes the same calls on to a QFile that it owns. Low-level reads and writes
 * report shortfalls through their counts, and the Buffer variants turn these into exceptions.
 */
#include "platform/rtl/Streams.h"
#include "platform/rtl/RtlConsts.h"

#include <QFile>

#include <algorithm>
#include <cstring>

// ---- TStream --------------------------------------------------------------

Int64 TStream::Size() {
  // The size is found by seeking to the end, so the old position must be saved first and restored
  // afterwards. Streams that know their size override this.
  const Int64 pos = Seek(0, soCurrent);
  const Int64 size = Seek(0, soEnd);
  Seek(pos, soBeginning);
  return size;
}

// The default for streams of fixed size; a resizable stream must override it.
void TStream::SetSize(Int64 NewSize) { RaiseMsg<EStreamError>(SStreamSizeFixed, ClassName()); }

void TStream::ReadBuffer(void* Buffer, Int64 Count) {
  // Read is called once and a short count is not retried. A Count of 0 succeeds without calling
  // Read.
  if (Count < 0 || (Count > 0 && Read(Buffer, Count) != Count)) RaiseMsg<EReadError>(SReadError);
}

void TStream::WriteBuffer(const void* Buffer, Int64 Count) {
  if (Count < 0 || (Count > 0 && Write(Buffer, Count) != Count)) RaiseMsg<EWriteError>(SWriteError);
}

QByteArray TStream::ReadBytes(Int64 Count) {
  if (Count < 0) RaiseMsg<EReadError>(SReadError);
  QByteArray r;
  r.resize(qsizetype(Count));
  ReadBuffer(r.data(), Count);
  return r;
}

QByteArray TStream::ReadAll() {
  // The position may lie past the end, which would make the difference negative.
  const Int64 left = std::max<Int64>(0, Size() - Position());
  QByteArray r;
  r.resize(qsizetype(left));
  const Int64 got = left > 0 ? Read(r.data(), left) : 0;
  // Cuts the array to what actually arrived; a short read is no error here, unlike in ReadBytes.
  r.resize(qsizetype(std::max<Int64>(got, 0)));
  return r;
}

Int64 TStream::CopyFrom(TStream* Source, Int64 Count) {
  if (!Source) RaiseMsg<EStreamError>(SNoSourceStream);
  if (Count < 0) RaiseMsg<EReadError>(SReadError);
  if (Count == 0) {
    // The rewind applies to this case alone; a positive Count copies from where Source stands. An
    // empty Source leaves Count at 0 and the loop does not run.
    Source->SetPosition(0);
    Count = Source->Size();
  }
  constexpr Int64 kChunk = 64 * 1024;
  QByteArray buffer;
  buffer.resize(qsizetype(std::min(Count, kChunk)));
  Int64 left = Count;
  while (left > 0) {
    // A copy of 150000 bytes runs as 65536, 65536 and 18928. If a later chunk fails, those already
    // written stay in this stream.
    const Int64 n = std::min(left, kChunk);
    Source->ReadBuffer(buffer.data(), n);
    WriteBuffer(buffer.constData(), n);
    left -= n;
  }
  return Count;
}

// ---- TCustomMemoryStream --------------------------------------------------

Int64 TCustomMemoryStream::Read(void* Buffer, Int64 Count) {
  if (Count <= 0 || FPosition >= FData.size()) return 0;
  const Int64 n = std::min<Int64>(Count, FData.size() - FPosition);
  std::memcpy(Buffer, FData.constData() + FPosition, size_t(n));
  FPosition += n;
  return n;
}

Int64 TCustomMemoryStream::Write(const void* Buffer, Int64 Count) {
  if (Count <= 0) return 0;
  const Int64 end = FPosition + Count;
  // QByteArray::resize leaves new bytes uninitialised, so the gap needs explicit zeros. With 3
  // bytes held, position 5 and Count 2, the array grows to 7, bytes 3 and 4 are cleared and the
  // copy fills 5 and 6. Buffer must not point into this stream's own bytes, because growing can
  // move them.
  if (end > FData.size()) {
    const qsizetype old = FData.size();
    FData.resize(qsizetype(end));
    if (FPosition > old) std::memset(FData.data() + old, 0, size_t(FPosition - old));
  }
  std::memcpy(FData.data() + FPosition, Buffer, size_t(Count));
  FPosition = end;
  return Count;
}

Int64 TCustomMemoryStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  Int64 base = Origin == soBeginning ? 0 : (Origin == soCurrent ? FPosition : FData.size());
  Int64 pos = base + Offset;
  // Checked before FPosition changes, so a failed seek leaves the position where it was.
  if (pos < 0) RaiseMsg<EStreamError>(SInvalidStreamPosition, pos);
  FPosition = pos;
  return FPosition;
}

void TCustomMemoryStream::SetSize(Int64 NewSize) {
  if (NewSize < 0) RaiseMsg<EStreamError>(SInvalidStreamSize, NewSize);
  const qsizetype old = FData.size();
  FData.resize(qsizetype(NewSize));
  if (NewSize > old) std::memset(FData.data() + old, 0, size_t(NewSize - old));
  // Shrinking pulls the position back to the new end; otherwise the next write would leave a
  // zero-filled gap.
  if (FPosition > NewSize) FPosition = NewSize;
}

void TCustomMemoryStream::WriteBytes(QByteArray Bytes) {
  // Both conditions matter: with a position beyond 0, an empty stream still needs the zero-filled
  // gap that WriteBuffer produces.
  if (FData.isEmpty() && FPosition == 0) {
    FData = std::move(Bytes);
    FPosition = FData.size();
    return;
  }
  WriteBuffer(Bytes);
}

void TCustomMemoryStream::SaveToStream(TStream* Stream) {
  // Writes the whole content whatever the position is, and does not move it.
  if (!FData.isEmpty()) Stream->WriteBuffer(FData.constData(), FData.size());
}

void TCustomMemoryStream::SaveToFile(const String& FileName) {
  // fmCreate empties an existing file; the local stream closes it on leaving the scope.
  TFileStream f(FileName, fmCreate);
  SaveToStream(&f);
}

// ---- TMemoryStream --------------------------------------------------------

void TMemoryStream::Clear() {
  FData.clear();
  FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream* Stream) {
  Stream->SetPosition(0);
  const Int64 size = Stream->Size();
  // Reading into a local array keeps the old content and position if ReadBuffer raises.
  QByteArray data;
  data.resize(qsizetype(size));
  Stream->ReadBuffer(data.data(), size);
  FData = data;
  FPosition = 0;
}

void TMemoryStream::LoadFromFile(const String& FileName) {
  TFileStream f(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&f);
}

// ---- TStringStream --------------------------------------------------------

TStringStream::TStringStream(const String& AString) { FData = AString.toUtf8(); }

String TStringStream::ReadString(Int64 Count) {
  // Count is in UTF-8 bytes, not characters: a Cyrillic letter takes two, so a count that ends
  // inside a letter does not decode cleanly. The outer max turns a negative count into 0.
  const Int64 n = std::max<Int64>(0, std::min<Int64>(Count, FData.size() - FPosition));
  String r = String::fromUtf8(FData.constData() + FPosition, qsizetype(n));
  FPosition += n;
  return r;
}

void TStringStream::WriteString(const String& AString) { WriteBuffer(AString.toUtf8()); }

// ---- TFileStream ----------------------------------------------------------

TFileStream::TFileStream(const String& AFileName, Word Mode) : FFileName(AFileName), FFile(new QFile(AFileName)) {
  // All bits of fmCreate must be set; the access bits are then ignored.
  if ((Mode & fmCreate) == fmCreate) {
    if (!FFile->open(QIODevice::ReadWrite | QIODevice::Truncate)) {
      // The reason is copied before the QFile that supplies it is deleted. The deletion must
      // happen here because a constructor that throws does not run its own destructor.
      const String reason = FFile->errorString();
      delete FFile;
      RaiseMsg<EFCreateError>(SFCreateError, AFileName, reason);
    }
    return;
  }
  QIODevice::OpenMode mode;
  // Masks out the share bits: fmOpenWrite with fmShareDenyWrite is 0x21, which gives 1.
  switch (Mode & 0x0003) {
    // Write-only would truncate the file: open it for both and keep its bytes.
    case fmOpenWrite: mode = QIODevice::ReadWrite | QIODevice::ExistingOnly; break;
    // ExistingOnly makes a missing file an error; ReadWrite alone would create it.
    case fmOpenReadWrite: mode = QIODevice::ReadWrite | QIODevice::ExistingOnly; break;
    default: mode = QIODevice::ReadOnly; break;
  }
  if (!FFile->open(mode)) {
    const String reason = FFile->errorString();
    delete FFile;
    RaiseMsg<EFOpenError>(SFOpenError, AFileName, reason);
  }
}

TFileStream::~TFileStream() { delete FFile; }

Int64 TFileStream::Read(void* Buffer, Int64 Count) {
  if (Count <= 0) return 0;
  const Int64 n = FFile->read(static_cast<char*>(Buffer), Count);
  // QFile reports an error as -1; returned as 0, it becomes a short count that ReadBuffer raises
  // on.
  return n < 0 ? 0 : n;
}

Int64 TFileStream::Write(const void* Buffer, Int64 Count) {
  if (Count <= 0) return 0;
  const Int64 n = FFile->write(static_cast<const char*>(Buffer), Count);
  return n < 0 ? 0 : n;
}

Int64 TFileStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  const Int64 base = Origin == soBeginning ? 0 : (Origin == soCurrent ? FFile->pos() : FFile->size());
  const Int64 pos = base + Offset;
  // A negative position is rejected before QFile sees it.
  if (pos < 0 || !FFile->seek(pos)) RaiseMsg<EStreamError>(SInvalidStreamPosition, pos);
  return pos;
}

Int64 TFileStream::Size() { return FFile->size(); }

void TFileStream::SetSize(Int64 NewSize) {
  if (NewSize < 0 || !FFile->resize(NewSize)) RaiseMsg<EStreamError>(SFileSizeError, FFileName);
  // As in the memory stream, the position does not stay beyond a shortened end.
  if (FFile->pos() > NewSize) FFile->seek(NewSize);
}

RTL_CLASS_IMPL(TStream)
RTL_CLASS_IMPL(TCustomMemoryStream)
RTL_CLASS_IMPL(TMemoryStream)
RTL_CLASS_IMPL(TStringStream)
RTL_CLASS_IMPL(TFileStream)
