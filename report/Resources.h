#pragma once
// The report engine's texts and pictures: one process-wide table of texts by
// key (captions, hints, messages), the preview tool-bar images, the list of
// language files and the help file.
//
//   frxResources()->Get("mbError");          // "Error" (keys in any case)
//   frxGet(9);                               // the page-range hint
//   frxResources()->LoadFromFile(dir + "German.frc");
//
// The table starts with the built-in English set; a language file (a report
// XML document: <Resources CodePage="1252"><StrRes Name="1" Text="..."/>...)
// adds or replaces texts. A key that no table holds comes back as itself.
// Loading also hands the script engine's message texts to it.

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/OwnedPtr.h"

#include <QImage>

#include <functional>
#include <vector>

class TStream;
class TfrxWideStrings;

RTL_DECLARE_EXCEPTION(EZDecompressionError, Exception)

// An image list: cells of one size, in order.
using TfrxImageList = std::vector<QImage>;

// The cells of the preview's tool-bar strip (GetPreviewButtonImages), by the
// command each picture stands for.
enum TfrxPreviewImage : int {
  frxpiOpen = 0,
  frxpiSave = 1,
  frxpiPrint = 2,
  frxpiExport = 3,
  frxpiFind = 4,
  frxpiThumbnails = 5,
  frxpiZoom = 6,
  frxpiPageSettings = 7,
  frxpiFirst = 8,
  frxpiPrior = 9,
  frxpiNext = 10,
  frxpiLast = 11,
  frxpiOutline = 12,
  frxpiCollapseAll = 13,
  frxpiExpandAll = 14,
  frxpiZoomIn = 15,
  frxpiZoomOut = 16,
  frxpiClose = 17,
  frxpiPageNumber = 18,
  frxpiWindow = 19,
  frxpiInformation = 20,
  frxpiEdit = 21,
  frxpiFullScreen = 22,
  frxpiEmail = 23,
  frxpiPDF = 24,
};

class TfrxResources : public TObject {
  RTL_CLASS(TfrxResources, TObject)
 public:
  TfrxResources();
  ~TfrxResources() override;

  // The text of a key (any case); the key itself when no table has it; a
  // leading "!" is dropped.
  String Get(const String& StrName) const;
  // Adds a key, or replaces the text of a key in place.
  void AddW(const String& Ref, const String& Str);
  void Add(const String& Ref, const String& Str) { AddW(Ref, Str); }
  // Adds every "key=text" line with both parts non-empty.
  void AddStrings(const String& Str);
  // Loads a resource document given as bytes.
  void AddXML(const QByteArray& Str);
  // Loads a language file; a missing file is ignored.
  void LoadFromFile(const String& FileName);
  void LoadFromStream(TStream* Stream);
  void Clear();
  // Hands the script engine's message texts over from this table.
  void UpdateFSResources();

  // The images of the preview's tool bar (25 cells of 16 × 16), decoded on
  // first use. The engine carries no other strips: asking for them raises
  // EResNotFound.
  const TfrxImageList& GetPreviewButtonImages();
  const TfrxImageList& GetMainButtonImages();
  const TfrxImageList& GetObjectImages();
  const TfrxImageList& GetWizardImages();
  // Cuts a strip into Size × Size cells (transparent where a cell has the
  // colour of its bottom-left pixel) and appends them.
  void SetPreviewButtonImages(const QImage& Images, bool Clear = false);
  void SetObjectImages(const QImage& Images, bool Clear = false);
  void SetWizardImages(const QImage& Images, bool Clear = false);
  // Cells alternate between the main and the disabled button lists.
  void SetButtonImages(const QImage& Images, bool Clear = false);

  // The language files (*.frc) beside the program, as names ("English").
  TStringList* Languages() const { return FLanguages.get(); }
  void BuildLanguagesList();
  void BuildLanguagesList(const String& Folder);

  // Help: the file beside the program and the topic for the asking window's
  // class ("" for none); Help shows it through frxHelpViewer when one is set.
  const String& HelpFile() const { return FHelpFile; }
  void SetHelpFile(const String& Value) { FHelpFile = Value; }
  String HelpTopic(const TObject* Sender) const;
  void Help(const TObject* Sender);
  // The code page the last resource document declared.
  int CodePage() const { return FCP; }

 private:
  TOwnedPtr<TStringList> FNames;
  TOwnedPtr<TfrxWideStrings> FValues;
  TOwnedPtr<TStringList> FLanguages;
  TfrxImageList FPreviewButtonImages, FMainButtonImages, FDisabledButtonImages, FObjectImages, FWizardImages;
  String FHelpFile = QStringLiteral("VelmoraUser.chm");
  int FCP = 0;
};

RTL_DECLARE_EXCEPTION(EResNotFound, Exception)

// The one table (made on first use, with the built-in texts).
TfrxResources* frxResources();
// Get of the decimal text of ID.
String frxGet(int ID);

// The program's help viewer (the file and topic path "file::/page"); none
// by default, and then help does nothing.
extern std::function<void(const String& File, const String& Topic)> frxHelpViewer;
void frxDisplayHHTopic(const String& Topic);

// Unpacks a resource strip: a gzip member whose time field holds the
// Adler-32 of the data. Appends the data to Dest and returns the stored file
// name; a short, damaged or mismatching stream raises EZDecompressionError.
QByteArray frxDecompressStream(TStream* Source, TStream* Dest);
// Inflates a zlib stream (RFC 1950); raises EZDecompressionError with zlib's
// message.
QByteArray ZDecompress(const QByteArray& In, int OutEstimate = 0);
