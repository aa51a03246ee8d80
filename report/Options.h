#pragma once
// The option objects of a report (engine, preview, print, report
// information) and the list of data sources a report uses. Each option
// object resets with Clear and copies with Assign exactly the fields its
// rules name; a report load restores some of them from before the load.
//
//   report->EngineOptions()->SetDoublePass(true);
//   report->DataSets()->Add(ordersSource);
//   TfrxDataSetItem* item = report->DataSets()->Find("Orders");

#include "platform/print/paper/PaperSizes.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/OwnedPtr.h"
#include "report/DataSources.h"
#include "report/Picture.h"

class TfrxReport;

enum TfrxSilentMode { simMessageBoxes, simSilent, simReThrow };
RTL_ENUM_INFO(TfrxSilentMode, "simMessageBoxes", "simSilent", "simReThrow")

class TfrxEngineOptions : public TPersistent {
  RTL_CLASS(TfrxEngineOptions, TPersistent)
 public:
  TfrxEngineOptions() = default;
  // ConvertNulls on, IgnoreDevByZero and DoublePass off; nothing else.
  void Clear();
  // ConvertNulls, DoublePass, MaxMemSize, PrintIfEmpty, the silent mode,
  // TempDir, UseFileCache, IgnoreDevByZero.
  void Assign(TPersistent* Source) override;

  RTL_PROPERTY(bool, ConvertNulls, true, )
  RTL_PROPERTY(bool, DoublePass, false, )
  RTL_PROPERTY(int, MaxMemSize, 10, )
  RTL_PROPERTY(bool, PrintIfEmpty, true, )
  // True exactly while NewSilentMode is simSilent.
  bool SilentMode() const { return FNewSilentMode == simSilent; }
  void SetSilentMode(bool Value) { FNewSilentMode = Value ? simSilent : simMessageBoxes; }
  RTL_PUBLISH(SilentMode, .Default(false))
  RTL_PROPERTY(TfrxSilentMode, NewSilentMode, simMessageBoxes, )
  RTL_PROPERTY(String, TempDir, String(), )
  RTL_PROPERTY(bool, UseFileCache, false, )
  RTL_PROPERTY(bool, IgnoreDevByZero, false, )
  RTL_PUBLIC_PROPERTY(bool, DestroyForms, true, )
  RTL_PUBLIC_PROPERTY(bool, EnableThreadSafe, false, )
  RTL_PUBLIC_PROPERTY(bool, UseGlobalDataSetList, true, )
};

enum TfrxPreviewButton {
  pbPrint,
  pbLoad,
  pbSave,
  pbExport,
  pbZoom,
  pbFind,
  pbOutline,
  pbPageSetup,
  pbTools,
  pbEdit,
  pbNavigator,
  pbExportQuick,
  pbNoClose,
  pbNoFullScreen,
  pbNoEmail
};
RTL_ENUM_INFO(TfrxPreviewButton, "pbPrint", "pbLoad", "pbSave", "pbExport", "pbZoom", "pbFind", "pbOutline",
              "pbPageSetup", "pbTools", "pbEdit", "pbNavigator", "pbExportQuick", "pbNoClose", "pbNoFullScreen",
              "pbNoEmail")
using TfrxPreviewButtons = TSet<TfrxPreviewButton>;
RTL_SET_INFO(TfrxPreviewButtons, TfrxPreviewButton)
enum TfrxZoomMode { zmDefault, zmWholePage, zmPageWidth, zmManyPages };
RTL_ENUM_INFO(TfrxZoomMode, "zmDefault", "zmWholePage", "zmPageWidth", "zmManyPages")

// The first twelve buttons, none of the three "No" flags.
constexpr TfrxPreviewButtons frxDefaultPreviewButtons = TfrxPreviewButtons::FromBits(0xFFF);

class TfrxPreviewOptions : public TPersistent {
  RTL_CLASS(TfrxPreviewOptions, TPersistent)
 public:
  TfrxPreviewOptions() = default;
  // The outline and thumbnail settings and the page cache back to defaults.
  void Clear();
  void Assign(TPersistent* Source) override;

  RTL_PROPERTY(bool, AllowEdit, true, )
  RTL_PROPERTY(TfrxPreviewButtons, Buttons, frxDefaultPreviewButtons, )
  RTL_PROPERTY(bool, DoubleBuffered, true, )
  RTL_PROPERTY(bool, Maximized, true, )
  RTL_PROPERTY(bool, MDIChild, false, )
  RTL_PROPERTY(bool, Modal, true, )
  RTL_PROPERTY(bool, OutlineExpand, true, )
  RTL_PROPERTY(bool, OutlineVisible, false, )
  RTL_PROPERTY(int, OutlineWidth, 120, )
  RTL_PROPERTY(int, PagesInCache, 50, )
  RTL_PROPERTY(bool, ShowCaptions, false, )
  RTL_PROPERTY(bool, ThumbnailVisible, false, )
  RTL_PROPERTY(double, Zoom, 1, )
  RTL_PROPERTY(TfrxZoomMode, ZoomMode, zmDefault, )
  RTL_PROPERTY(bool, PictureCacheInFile, false, )
  RTL_PROPERTY(bool, RTLPreview, false, , .Stored(false))
};

enum TfrxPrintMode { pmDefault, pmSplit, pmJoin, pmScale };
RTL_ENUM_INFO(TfrxPrintMode, "pmDefault", "pmSplit", "pmJoin", "pmScale")
enum TfrxPrintPages { ppAll, ppOdd, ppEven };
RTL_ENUM_INFO(TfrxPrintPages, "ppAll", "ppOdd", "ppEven")
enum TfrxDuplexMode { dmNone, dmVertical, dmHorizontal, dmSimplex };
RTL_ENUM_INFO(TfrxDuplexMode, "dmNone", "dmVertical", "dmHorizontal", "dmSimplex")

class TfrxPrintOptions : public TPersistent {
  RTL_CLASS(TfrxPrintOptions, TPersistent)
 public:
  TfrxPrintOptions();
  void Clear();
  // Copies, Collate, PageNumbers, Printer, PrintMode, PrintOnSheet,
  // PrintPages, Reverse, ShowDialog, SplicingLine.
  void Assign(TPersistent* Source) override;

  RTL_PROPERTY(int, Copies, 1, )
  RTL_PROPERTY(bool, Collate, true, )
  RTL_PROPERTY(String, PageNumbers, String(), )
  RTL_PROPERTY(String, Printer, String(), , .Stored(&TfrxPrintOptions::IsPrinterStored))
  RTL_PROPERTY(TfrxPrintMode, PrintMode, pmDefault, )
  RTL_PROPERTY(int, PrintOnSheet, 0, , .NoDefault())
  RTL_PROPERTY(TfrxPrintPages, PrintPages, ppAll, )
  RTL_PROPERTY(bool, Reverse, false, )
  RTL_PROPERTY(bool, ShowDialog, true, )
  RTL_PUBLIC_PROPERTY(bool, SwapPageSize, false, )
  RTL_PUBLIC_PROPERTY(int, PagesOnSheet, 0, )
  RTL_PUBLIC_PROPERTY(String, PrnOutFileName, String(), )
  RTL_PUBLIC_PROPERTY(TfrxDuplexMode, Duplex, dmNone, )
  RTL_PUBLIC_PROPERTY(int, SplicingLine, 3, )

 private:
  bool IsPrinterStored() const { return !Printer().isEmpty(); }
};

// The registry key of the named database connections of reports.
inline constexpr char DEF_REG_CONNECTIONS[] = "\\Software\\Velmora\\Connections";

class TfrxReportOptions : public TPersistent {
  RTL_CLASS(TfrxReportOptions, TPersistent)
 public:
  explicit TfrxReportOptions(TfrxReport* AReport = nullptr);
  ~TfrxReportOptions() override;
  // Without Info: author, compression, description, picture and versions
  // emptied and the dates set to now; always: connection, init string, name
  // and passwords emptied.
  void Clear();
  void Assign(TPersistent* Source) override;

  RTL_PROPERTY(String, Author, String(), )
  RTL_PROPERTY(bool, Compressed, false, )
  // The name of a database connection kept in the registry. A name that is
  // not empty is looked up there when the report handles OnSetConnection:
  // under DEF_REG_CONNECTIONS, then the same key with "FIB" appended, each
  // first in the local machine's registry and then in the user's; every
  // connection text found goes to OnSetConnection.
  const String& ConnectionName() const { return FConnectionName; }
  void SetConnectionName(const String& Value);
  RTL_PUBLISH(ConnectionName)
  RTL_PROPERTY(TDateTime, CreateDate, 0, , .Type(TypeInfoDateTime()))
  TStrings* Description() const { return FDescription.get(); }
  void SetDescription(TStrings* Value) { FDescription->Assign(Value); }
  RTL_PUBLISH(Description)
  RTL_PROPERTY(String, InitString, String(), )
  RTL_PROPERTY(String, Name, String(), )
  RTL_PROPERTY(TDateTime, LastChange, 0, , .Type(TypeInfoDateTime()))
  RTL_PROPERTY(String, Password, String(), )
  TfrxPicture* Picture() const { return FPicture.get(); }
  void SetPicture(TfrxPicture* Value) { FPicture->Assign(Value); }
  RTL_PUBLISH(Picture)
  RTL_PROPERTY(String, VersionBuild, String(), )
  RTL_PROPERTY(String, VersionMajor, String(), )
  RTL_PROPERTY(String, VersionMinor, String(), )
  RTL_PROPERTY(String, VersionRelease, String(), )
  RTL_PUBLIC_PROPERTY(String, PrevPassword, String(), )
  RTL_PUBLIC_PROPERTY(String, HiddenPassword, String(), )
  RTL_PUBLIC_PROPERTY(bool, Info, false, )
  // Accepts an empty password, the last accepted one and the host's hidden
  // one; otherwise asks for it once. A refusal is reported as "Invalid
  // password" through the report's error handler.
  bool CheckPassword();

 private:
  TfrxReport* FReport;
  String FConnectionName;
  TOwnedPtr<TStringList> FDescription;
  TOwnedPtr<TfrxPicture> FPicture;
};

// A data source a report uses, with the name it is known by.
class TfrxDataSetItem : public TCollectionItem {
  RTL_CLASS(TfrxDataSetItem, TCollectionItem)
 public:
  explicit TfrxDataSetItem(TCollection* ACollection) : TCollectionItem(ACollection) {}
  TfrxDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TfrxDataSet* Value);
  RTL_PUBLISH(DataSet)
  String DataSetName() const;
  void SetDataSetName(const String& Value);
  RTL_PUBLISH(DataSetName)
  // The data source was freed: the item keeps its name, so that a build
  // can say which one is missing.
  void DataSetFreed();

 private:
  TfrxDataSet* FDataSet = nullptr;
  String FDataSetName;
};

class TfrxReportDataSets : public TCollection {
  RTL_CLASS(TfrxReportDataSets, TCollection)
 public:
  explicit TfrxReportDataSets(TfrxReport* AReport = nullptr);
  TfrxDataSetItem* Add(TfrxDataSet* DataSet);
  TfrxDataSetItem* Items(int Index) const { return static_cast<TfrxDataSetItem*>(TCollection::Items(Index)); }
  TfrxDataSetItem* Find(TfrxDataSet* DataSet) const;
  // By the data source's user name (any case).
  TfrxDataSetItem* Find(const String& Name) const;
  void Delete(const String& Name);
  // Around a build: each data source learns the report and is initialised,
  // then finalised.
  void Initialize();
  void Finalize();
  TfrxReport* Report() const { return FReport; }
  // A data source that goes away leaves its items empty.
  void DataSetRemoved(TfrxDataSet* DataSet);

 protected:
  void Update(TCollectionItem* Item) override;
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override;

 private:
  TfrxReport* FReport;
};
