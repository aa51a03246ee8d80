#pragma once
// The runtime's zip archive: files added to an archive (stored, or
// compressed with Deflate) that is written out to its stream when it is
// closed. Over libzip; only writing is offered.
//
//   TZipFile zip;
//   zip.Open(&target, zmWrite);            // target: a file or memory stream
//   zip.Add(&csv, "orders/list.csv");      // the name as stored, "/" between folders
//   zip.Close();                           // the archive's bytes go to target
//
// Errors raise Exception with libzip's message; an archive left open is
// dropped by the destructor without writing.
#include "platform/rtl/Object.h"
#include "platform/rtl/OwnedPtr.h"

class TStream;

enum TZipMode { zmClosed, zmRead, zmReadWrite, zmWrite };
enum TZipCompression { zcStored, zcDeflate };

class TZipFile : public TObject {
  RTL_CLASS(TZipFile, TObject)
 public:
  TZipFile();
  ~TZipFile() override;
  TZipFile(const TZipFile&) = delete;
  TZipFile& operator=(const TZipFile&) = delete;

  // Starts a new archive that Close writes to Stream (from its start; the
  // stream is the caller's). Modes other than zmWrite are refused.
  void Open(TStream* Stream, TZipMode Mode);
  // Adds the whole of Data (from its beginning; nullptr: an empty file) as
  // ArchiveFileName, stored as given (UTF-8).
  void Add(TStream* Data, const String& ArchiveFileName, TZipCompression Compression = zcDeflate);
  // Writes the archive to the stream (an archive without files is the end
  // record alone) and closes it; nothing when none is open.
  void Close();
  TZipMode Mode() const { return FMode; }
  int FileCount() const;
  // The stored name of file Index, in the order added.
  String FileName(int Index) const;
  // The index of the file stored as FileName; -1 when none.
  int IndexOf(const String& FileName) const;

 private:
  struct TArchive;
  TOwnedPtr<TArchive> FArchive;
  TStream* FStream = nullptr;
  TZipMode FMode = zmClosed;
};
