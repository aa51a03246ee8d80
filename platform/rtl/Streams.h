#pragma once
// Byte streams with 64-bit positions.
//
// Read/Write move at most Count bytes and return how many were moved;
// ReadBuffer/WriteBuffer insist on all of them and raise EReadError "Stream
// read error" / EWriteError "Stream write error" otherwise. Seeking past the
// end is allowed; writing there fills the gap with zeros.

#include "platform/rtl/Classes.h"

#include <QByteArray>

class QFile;

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

// The original's integer origins for Seek.
constexpr int soFromBeginning = 0;
constexpr int soFromCurrent = 1;
constexpr int soFromEnd = 2;

class TStream : public TObject {
  RTL_CLASS(TStream, TObject)
 public:
  TStream() = default;

  virtual Int64 Read(void* Buffer, Int64 Count) = 0;
  virtual Int64 Write(const void* Buffer, Int64 Count) = 0;
  // Returns the new position. A negative resulting position raises
  // EStreamError.
  virtual Int64 Seek(Int64 Offset, TSeekOrigin Origin) = 0;

  Int64 Position() { return Seek(0, soCurrent); }
  void SetPosition(Int64 Value) { Seek(Value, soBeginning); }
  virtual Int64 Size();
  virtual void SetSize(Int64 NewSize);

  void ReadBuffer(void* Buffer, Int64 Count);
  void WriteBuffer(const void* Buffer, Int64 Count);
  void WriteBuffer(const QByteArray& Bytes) { WriteBuffer(Bytes.constData(), Bytes.size()); }
  // Reads Count bytes exactly (EReadError otherwise).
  QByteArray ReadBytes(Int64 Count);
  // Everything from the position to the end.
  QByteArray ReadAll();

  // Copies Count bytes from Source's position; Count == 0 copies the whole
  // of Source from its beginning. Returns the number of bytes copied.
  Int64 CopyFrom(TStream* Source, Int64 Count);
};

// A stream over a byte array in memory.
class TCustomMemoryStream : public TStream {
  RTL_CLASS(TCustomMemoryStream, TStream)
 public:
  Int64 Read(void* Buffer, Int64 Count) override;
  Int64 Write(const void* Buffer, Int64 Count) override;
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
  Int64 Size() override { return FData.size(); }
  void SetSize(Int64 NewSize) override;

  // The stream's bytes (valid until the next change of size).
  void* Memory() { return FData.data(); }
  const QByteArray& Bytes() const { return FData; }
  // Writes Bytes at the position, as WriteBuffer does; an empty stream takes
  // the block over without copying it (a large document made elsewhere).
  void WriteBytes(QByteArray Bytes);
  void SaveToStream(TStream* Stream);
  void SaveToFile(const String& FileName);

 protected:
  QByteArray FData;
  Int64 FPosition = 0;
};

class TMemoryStream : public TCustomMemoryStream {
  RTL_CLASS(TMemoryStream, TCustomMemoryStream)
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(const QByteArray& Bytes) { FData = Bytes; }

  void Clear();
  // Replaces the content with the whole of Stream; position 0.
  void LoadFromStream(TStream* Stream);
  void LoadFromFile(const String& FileName);
};

// Bytes of text: a String is kept as UTF-8.
class TStringStream : public TMemoryStream {
  RTL_CLASS(TStringStream, TMemoryStream)
 public:
  explicit TStringStream(const String& AString = String());
  explicit TStringStream(const QByteArray& Bytes) : TMemoryStream(Bytes) {}

  // The whole content decoded as UTF-8.
  String DataString() const { return String::fromUtf8(FData); }
  // Reads Count bytes (fewer at the end) as UTF-8 text.
  String ReadString(Int64 Count);
  void WriteString(const String& AString);
};

// File open modes: one access mode or'ed with one share mode (share modes are
// accepted and ignored here), or fmCreate.
enum : Word {
  fmOpenRead = 0x0000,
  fmOpenWrite = 0x0001,
  fmOpenReadWrite = 0x0002,
  fmShareCompat = 0x0000,
  fmShareExclusive = 0x0010,
  fmShareDenyWrite = 0x0020,
  fmShareDenyRead = 0x0030,
  fmShareDenyNone = 0x0040,
  fmCreate = 0xFF00,
};

// A file opened for reading, writing or both. Failures raise EFOpenError
// "Cannot open file "<name>". <reason>" or EFCreateError "Cannot create file
// "<name>". <reason>".
class TFileStream : public TStream {
  RTL_CLASS(TFileStream, TStream)
 public:
  TFileStream(const String& AFileName, Word Mode);
  ~TFileStream() override;

  Int64 Read(void* Buffer, Int64 Count) override;
  Int64 Write(const void* Buffer, Int64 Count) override;
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
  Int64 Size() override;
  void SetSize(Int64 NewSize) override;
  const String& FileName() const { return FFileName; }

 private:
  String FFileName;
  QFile* FFile;
};
