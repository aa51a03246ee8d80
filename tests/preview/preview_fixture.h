#pragma once
// A report as the building engine leaves it in the page store: a design
// page with a page header, a data band with two texts and a picture; pages
// are "built" by writing the bands the way the engine shows them.

#include "platform/rtl/Streams.h"
#include "preview/PreviewPages.h"
#include "report/Bands.h"
#include "report/LineView.h"
#include "report/MemoView.h"
#include "report/Pages.h"
#include "report/Report.h"
#include "report/XMLDocument.h"

#include <QImage>

// PNG bytes of a small image of one colour.
QByteArray PngBytes(QRgb Color, int Size = 4);

// The attribute text of a page element's objects, one line per object.
String PageText(TfrxXMLItem* Page);

struct TBuiltReport {
  TBuiltReport();

  // A new page: the header at the top, then Rows data bands whose first
  // text says Prefix and the row number.
  void AddPage(int Rows, const String& Prefix = QStringLiteral("Row"));
  // Shows the data band at Top with that text.
  void ShowRow(double Top, const String& Text);
  // The store's document saved as text.
  QByteArray Save();
  // An element of the saved file as text ("previewpages", "outline", ...).
  static QByteArray Element(const QByteArray& File, const char* Name);

  TfrxReport Report{nullptr};
  TfrxPreviewPages Pages{&Report};
  TfrxCustomEngine Engine{&Report};
  TfrxReportPage* Page = nullptr;
  TfrxPageHeader* Header = nullptr;
  TfrxMasterData* Data = nullptr;
  TfrxMemoView* Memo1 = nullptr;
  TfrxMemoView* Memo2 = nullptr;
  TfrxPictureView* Picture = nullptr;
};
