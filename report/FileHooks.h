#pragma once
// The hook points of report files: a compressor and a crypter that a host
// may install (frxCompressorClass, frxCrypterClass). The system installs
// neither, so its report files are plain XML. A report saved with
// ReportOptions.Compressed goes through the compressor; one with a password
// through the crypter (the password is its key and is then stored as typed);
// every load offers the file to both, and each answers whether it took it.
// The prepared-report files of the preview's store go through the
// compressor alike (IsFR3File false), never through the crypter.
//
//   class TZipCompressor : public TfrxCustomCompressor {
//     RTL_CLASS(TZipCompressor, TfrxCustomCompressor)
//    public:
//     bool Decompress(TStream* Source) override;   // into Stream()
//     void Compress(TStream* Dest) override;       // Stream() into Dest
//   };
//   frxCompressorClass = TZipCompressor::StaticClass();
//
// The report writes into (and reads from) the hook's work stream, which
// CreateStream makes and the hook frees; a hook that raises while a file is
// loaded stops the load with "clDecompressError" or "clDecryptError" shown
// through the report's error handler.

#include "platform/rtl/Object.h"
#include "platform/rtl/OwnedPtr.h"

#include <QByteArray>

#include <memory>

class TfrxReport;
class TStream;

class TfrxCustomCompressor : public TObject {
  RTL_CLASS(TfrxCustomCompressor, TObject)
 public:
  TfrxCustomCompressor();
  // Frees the work stream and removes its temporary file.
  ~TfrxCustomCompressor() override;

  TfrxReport* Report() const { return FReport; }
  void SetReport(TfrxReport* Value) { FReport = Value; }
  // Works on a report file (not on a prepared-report file).
  bool IsFR3File() const { return FIsFR3File; }
  void SetIsFR3File(bool Value) { FIsFR3File = Value; }
  TStream* Stream() const { return FStream.get(); }
  // The temporary file behind the work stream; empty for a memory stream.
  const String& TempFile() const { return FTempFile; }

  // A memory stream for a report file or without the report's file cache;
  // otherwise a new temporary file in the report's TempDir.
  void CreateStream();
  // True when Source was compressed: Stream() then holds it plain, from
  // its beginning.
  virtual bool Decompress(TStream* Source) = 0;
  // Writes Stream() (from its beginning) compressed into Dest.
  virtual void Compress(TStream* Dest) = 0;
  // Offers Source to Decompress: true when it took it (Stream() then holds
  // the plain text, read from its beginning); otherwise Source is put back
  // where it was. An error of Decompress passes on.
  bool TakeFrom(TStream* Source);

 private:
  TfrxReport* FReport = nullptr;
  bool FIsFR3File = false;
  TOwnedPtr<TStream> FStream;
  String FTempFile;
};

class TfrxCustomCrypter : public TObject {
  RTL_CLASS(TfrxCustomCrypter, TObject)
 public:
  TfrxCustomCrypter();
  ~TfrxCustomCrypter() override;

  TStream* Stream() const { return FStream.get(); }
  // A memory work stream.
  void CreateStream();
  // True when Source was encrypted and is now plain in Stream(), from its
  // beginning; Key is the password as 8-bit text.
  virtual bool Decrypt(TStream* Source, const QByteArray& Key) = 0;
  // Writes Stream() (from its beginning) encrypted into Dest; Key is the
  // password in UTF-8.
  virtual void Crypt(TStream* Dest, const QByteArray& Key) = 0;

 private:
  TOwnedPtr<TStream> FStream;
};

// The installed hooks: classes derived from the two above, or nullptr.
extern TClass frxCompressorClass;
extern TClass frxCrypterClass;

// The installed compressor for a file of Report (a report file with
// IsFR3File, else a prepared-report file), its work stream made; none when
// no compressor is installed.
std::unique_ptr<TfrxCustomCompressor> frxCreateCompressor(TfrxReport* Report, bool IsFR3File);
