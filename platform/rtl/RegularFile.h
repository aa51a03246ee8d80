#pragma once
// Reading a file that outside input names (a report's picture link, a
// script's unit, a data file): only a regular file is read, never a folder,
// a device (/dev/zero reads forever) or a pipe (its open waits for a writer
// that may never come), and the bound on its size holds while it is read,
// not from the size the file system gives (a device says 0, a file may grow).
//
//   const QByteArray bytes = ReadRegularFile(Name, 64 << 20);
//
//   TRegularFileReader file(Name);          // a stream read piece by piece
//   char buffer[65536];
//   for (Int64 n; (n = file.Read(buffer, sizeof buffer)) > 0;) ...
//
// A name that cannot be opened raises EFOpenError "Cannot open file "<name>".
// <reason>" (the system's reason: "No such file or directory"), one that
// names no regular file the same with "It is not a regular file"; a file
// longer than the bound raises EFileTooLarge "The file "<name>" is larger
// than the <bound> bytes allowed"; a failed read EReadError.

#include "platform/rtl/Exception.h"
#include "platform/rtl/Types.h"

#include <QByteArray>

RTL_DECLARE_EXCEPTION(EFileTooLarge, EReadError)

class TRegularFileReader {
 public:
  explicit TRegularFileReader(const String& FileName);
  ~TRegularFileReader();
  TRegularFileReader(const TRegularFileReader&) = delete;
  TRegularFileReader& operator=(const TRegularFileReader&) = delete;

  // Up to Count bytes into Buffer; 0 at the end of the file.
  Int64 Read(char* Buffer, Int64 Count);
  // The size the file system gives: a hint for a buffer, never a bound.
  Int64 SizeHint() const { return FSizeHint; }
  const String& FileName() const { return FFileName; }

 private:
  String FFileName;
  int FHandle = -1;
  Int64 FSizeHint = 0;
};

// The whole of a regular file of at most MaxBytes bytes.
QByteArray ReadRegularFile(const String& FileName, Int64 MaxBytes);
