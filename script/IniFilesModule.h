#pragma once
// The ini files module: the runtime library's ini files for scripts
// (TCustomIniFile with its typed reads and writes, the in-memory TMemIniFile
// and the on-disk TIniFile), with two list operations and two stream
// operations of their own:
//
// - WriteTStrings(Section, List, IsClear) stores a string list in one
//   section: "Items0", "Items1" ... hold the lines in order, "Count" their
//   number; IsClear (default True) erases the section first.
//   ReadTStrings(Section, List, IsClear) reads it back (a missing "Count"
//   is 0, a missing line empty) after clearing List when IsClear.
// - ReadSectionValuesEx(Section, List) gives the value parts of the
//   section's lines.
// - SaveIniFileToStream / LoadIniFileFromStream write the file's lines to a
//   stream as text and take them back (an ini file on disk writes them to
//   its file).

#include "script/Script.h"

class TfsMethodHelper;

// The module's class: every binding module is a class named TFunctions in
// a namespace of its own (the program keeps each under the empty name).
namespace IniFilesModule {

class TFunctions : public TfsRTTIModule {
 public:
  explicit TFunctions(TfsScript* AScript);

 private:
  Variant CallMethod(TObject* Instance, TClass ClassType, const String& MethodName, TfsMethodHelper* Caller);
  Variant GetProp(TObject* Instance, TClass ClassType, const String& PropName);
};

}  // namespace IniFilesModule

std::unique_ptr<TfsRTTIModule> fsCreateIniFilesFunctions(TfsScript* AScript);

class TCustomIniFile;
class TStrings;
class TStream;
// The list and stream operations, also for hosts.
void fsWriteTStrings(TCustomIniFile* Ini, const String& Section, TStrings* Value, bool IsClear = true);
void fsReadTStrings(TCustomIniFile* Ini, const String& Section, TStrings* Value, bool IsClear = true);
void fsSaveIniFileToStream(TCustomIniFile* Ini, TStream* Stream);
void fsLoadIniFileFromStream(TCustomIniFile* Ini, TStream* Stream);
