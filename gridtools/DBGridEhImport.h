#pragma once
// The import engine of the data grid: reads a stream of rows into the
// grid's dataset over the selected records, rectangle or columns, or from
// the current cell downwards (nothing selected; with alopAppendEh the rows
// left over at the end become new records), or as new records while the
// dataset is inserting. One reader class per format parses the stream:
//
//   ReadDBGridEhFromImportStream(TDBGridEhImportAsUnicodeText::StaticClass(), grid, &stream, false);
//
// The readers check the whole payload in ReadPrefix, before the first
// value is written, so a malformed payload changes nothing. An error while
// writing (a value the user would not ignore, a failing post) cancels the
// record being edited; records written before it stay. The text readers
// are here, the interchange reader in DBGridEhVCLDBIF.h.

#include "gridtools/DBGridEhExport.h"
#include "gridtools/DBGridEhImpExpData.h"

class TField;

class TDBGridEhImport : public TObject {
  RTL_CLASS(TDBGridEhImport, TObject)
 public:
  TDBGridEhImport() = default;

  TCustomDBGridEh* DBGridEh() const { return FDBGridEh; }
  void SetDBGridEh(TCustomDBGridEh* Value) { FDBGridEh = Value; }
  const TColumnsEhList& ImpCols() const { return FImpCols; }

  virtual void ImportFromStream(TStream* AStream, bool IsImportAll);
  virtual void ImportFromFile(const String& FileName, bool IsImportAll);

 protected:
  virtual void ReadPrefix() {}
  virtual void ReadSuffix() {}
  virtual void ReadRecord(const TColumnsEhList& ColumnsList);
  virtual void ReadDataCell(TColumnEh* /*Column*/) {}

  TStream* Stream() const { return FStream; }
  // The reader met the end of its data.
  bool Eos = false;
  // Asks what to do about a value that could not be assigned: Yes goes on,
  // No stops the import silently (EAbort), All ignores every later error of
  // this import. Returns when the import goes on.
  void ValueError(const Exception& E);
  bool FIgnoreAll = false;

 private:
  TCustomDBGridEh* FDBGridEh = nullptr;
  TStream* FStream = nullptr;
  TColumnsEhList FImpCols;

  void DoInserting(bool Appending);
};

// Imports the rows of a text: the cells of the lines in order.
class TDBGridEhImportAsText : public TDBGridEhImport {
  RTL_CLASS(TDBGridEhImportAsText, TDBGridEhImport)
 public:
  TDBGridEhImportAsText() = default;
  void ImportFromStream(TStream* AStream, bool IsImportAll) override;

 protected:
  // 8-bit text in the ANSI code page.
  virtual bool IsUnicode() const { return false; }
  void ReadPrefix() override;
  void ReadRecord(const TColumnsEhList& ColumnsList) override;
  void ReadDataCell(TColumnEh* Column) override;

 private:
  TImportTextData FLines;
  size_t FLine = 0;
  String FLastString;
};

// The same over UTF-16 text.
class TDBGridEhImportAsUnicodeText : public TDBGridEhImportAsText {
  RTL_CLASS(TDBGridEhImportAsUnicodeText, TDBGridEhImportAsText)
 public:
  TDBGridEhImportAsUnicodeText() = default;

 protected:
  bool IsUnicode() const override { return true; }
};

using TDBGridEhImportClass = TClass;

// Makes an importer of ImportClass, imports Stream (from its position) into
// DBGridEh and frees the importer (also when the import fails).
void ReadDBGridEhFromImportStream(TDBGridEhImportClass ImportClass, TCustomDBGridEh* DBGridEh, TStream* Stream,
                                  bool IsLoadToAll);

// Puts the field's dataset into editing; false when it cannot be edited.
bool ImportEditField(TField* Field);
