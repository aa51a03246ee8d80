#pragma once
// File-system functions of the runtime library: existence checks, deleting
// and renaming files, searching a folder with a wildcard mask, the temporary
// folder and temporary file names. The file-name functions (ExtractFilePath,
// ExtractFileExt, ChangeFileExt ...) are in StrUtils.h.
//
//   TSearchRec sr;
//   if (FindFirst(Dir + "*.txt", faAnyFile, sr) == 0) {
//     do { ... sr.Name ... } while (FindNext(sr) == 0);
//     FindClose(sr);
//   }
//
// The functions report failure by their result, as the original runtime does
// (False, or an error code for the search); they raise nothing for a missing
// or unreadable file. Both '/' and '\' separate folders.

#include "platform/rtl/Types.h"

#include <memory>

// File attributes (TSearchRec::Attr and the Attr mask of FindFirst).
constexpr int faReadOnly = 0x01;
constexpr int faHidden = 0x02;   // a name starting with '.' (other than "." and "..")
constexpr int faSysFile = 0x04;  // not a regular file nor a folder (devices, pipes, sockets)
constexpr int faVolumeID = 0x08;
constexpr int faDirectory = 0x10;
constexpr int faArchive = 0x20;  // every regular file
constexpr int faNormal = 0x80;
constexpr int faSymLink = 0x400;
constexpr int faAnyFile = 0x1FF;

// Results of FindFirst and FindNext besides 0 (found).
constexpr int ERROR_FILE_NOT_FOUND = 2;
constexpr int ERROR_PATH_NOT_FOUND = 3;
constexpr int ERROR_NO_MORE_FILES = 18;

// True for an existing file; False for a folder or nothing.
bool FileExists(const String& FileName);
// True for an existing folder (a trailing delimiter is allowed).
bool DirectoryExists(const String& Directory);
// Deletes a file (not a folder); False when it could not.
bool DeleteFile(const String& FileName);
// Renames or moves a file or folder; False when it could not, and when
// NewName already exists (an existing file is never replaced).
bool RenameFile(const String& OldName, const String& NewName);

// The entry FindFirst and FindNext fill in.
struct TSearchRec {
  // Last modification as a packed date and time (DateTimeToFileDate).
  int Time = 0;
  Int64 Size = 0;
  int Attr = 0;
  // The entry's name, without its folder.
  String Name;
  // Attributes the search leaves out: faHidden, faSysFile, faVolumeID and
  // faDirectory unless the Attr mask of FindFirst asked for them.
  int ExcludeAttr = 0;
  TDateTime TimeStamp = 0;
  // The open search; released by FindClose (or when the record goes).
  std::shared_ptr<void> FindHandle;
};

// Starts a search for Path: a folder and a name mask ('*' any run, '?' one
// character; "*.*" and "*" match every name, letters compare in any case).
// Attr adds hidden, system and folder entries to the regular files, which
// are always found. Returns 0 and fills F with the first match (entries in
// name order, "." and ".." included when folders are asked for), else
// ERROR_FILE_NOT_FOUND, or ERROR_PATH_NOT_FOUND when the folder is missing.
int FindFirst(const String& Path, int Attr, TSearchRec& F);
// The next match: 0, or ERROR_NO_MORE_FILES at the end.
int FindNext(TSearchRec& F);
void FindClose(TSearchRec& F);

// The folder for temporary files, with its trailing delimiter.
String GetTempPath();
// Creates a new, empty file with a unique name in Dir (the temporary folder
// when empty), named Prefix + a unique part + ".tmp", and returns its full
// name; "" when no file could be created.
String GetTempFileName(const String& Dir = String(), const String& Prefix = String());

// A date and time as the packed form of TSearchRec::Time (bits from the top:
// years since 1980, month, day, hour, minute, seconds / 2), and back.
int DateTimeToFileDate(TDateTime DateTime);
TDateTime FileDateToDateTime(int FileDate);
