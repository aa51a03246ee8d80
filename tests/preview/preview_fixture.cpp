/*
 * Builds a small report by hand and puts its bands into a page store whose contents tests can read
 * as text. The constructor joins store and engine and registers the design page as a source;
 * AddPage then starts a page, and ShowRow adds rows to it. One set of band objects serves every
 * row, so position and text are set before each add.
 */
#include "preview_fixture.h"

#include "preview/DMPClass.h"
#include "tests/support/rtl/RussianFormatSettings.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QGuiApplication>

QByteArray PngBytes(QRgb Color, int Size) {
  QImage image(Size, Size, QImage::Format_RGB32);
  image.fill(Color);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png;
}

// Goes two levels deep: top items start a line, their children are indented by two spaces, and
// anything deeper is left out.
String PageText(TfrxXMLItem* Page) {
  String s;
  for (int i = 0; i < Page->Count(); ++i) {
    TfrxXMLItem* item = Page->Items(i);
    s += item->Name() + QLatin1Char(':') + item->Text().trimmed() + QLatin1Char('\n');
    for (int k = 0; k < item->Count(); ++k)
      s += QStringLiteral("  ") + item->Items(k)->Name() + QLatin1Char(':') + item->Items(k)->Text().trimmed() +
           QLatin1Char('\n');
  }
  return s;
}

TBuiltReport::TBuiltReport() {
  Pages.SetEngine(&Engine);
  Engine.SetFinalPass(true);
  Report.ReportOptions()->SetName(QStringLiteral("Акт приёма"));
  Page = new TfrxReportPage(&Report);
  Page->SetName(QStringLiteral("Page1"));
  Page->SetLeftMargin(10);
  Page->SetTopMargin(10);
  Header = new TfrxPageHeader(Page);
  Header->SetName(QStringLiteral("PageHeader1"));
  Header->SetBounds(0, 0, 718, 40);
  auto* title = new TfrxMemoView(Header);
  title->SetName(QStringLiteral("Title"));
  title->SetBounds(0, 0, 400, 30);
  // XML has to escape the ampersand, and the quotes too inside a double-quoted attribute.
  title->SetText(QStringLiteral("Заказ & \"квитанция\""));
  Data = new TfrxMasterData(Page);
  Data->SetName(QStringLiteral("MasterData1"));
  Data->SetBounds(0, 60, 718, 24);
  Memo1 = new TfrxMemoView(Data);
  Memo1->SetName(QStringLiteral("Memo1"));
  Memo1->SetBounds(0, 0, 300, 20.5);
  Memo2 = new TfrxMemoView(Data);
  Memo2->SetName(QStringLiteral("Memo2"));
  Memo2->SetBounds(310, 0, 100, 20);
  Memo2->SetText(QStringLiteral("fixed"));
  Picture = new TfrxPictureView(Data);
  Picture->SetName(QStringLiteral("Picture1"));
  Picture->SetBounds(420, 0, 20, 20);
  Picture->Picture()->LoadFromBytes(PngBytes(qRgb(200, 0, 0)), TfrxPicture::pkPNG);
  Pages.AddSourcePage(Page);
}

void TBuiltReport::AddPage(int Rows, const String& Prefix) {
  Pages.AddPage(Page);
  Header->SetTop(0);
  Pages.AddObject(Header);
  // Rows start at the header's bottom edge, 40, and step by 24.5, so the third lies at 89 and
  // reads "Row3" by default.
  for (int i = 0; i < Rows; ++i) ShowRow(40 + i * 24.5, Prefix + QString::number(i + 1));
}

void TBuiltReport::ShowRow(double Top, const String& Text) {
  Data->SetTop(Top);
  Memo1->SetText(Text);
  Pages.AddObject(Data);
}

QByteArray TBuiltReport::Save() {
  TMemoryStream s;
  Pages.SaveToStream(&s);
  return s.Bytes();
}

// The opening tag must carry no attributes to match; a missing tag gives an empty result.
QByteArray TBuiltReport::Element(const QByteArray& File, const char* Name) {
  const QByteArray open = QByteArray("<") + Name + ">";
  const QByteArray close = QByteArray("</") + Name + ">";
  const qsizetype from = File.indexOf(open);
  const qsizetype to = File.indexOf(close);
  if (from < 0 || to < 0) return QByteArray();
  // The length includes the closing tag: "<a>x</a>" gives 4 + 4 - 0 = 8.
  return File.mid(from, to + close.size() - from);
}

int main(int argc, char** argv) {
  // Qt picks its platform plugin when the application object is constructed, so this comes first;
  // a value already set wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  frxRegisterReportClasses();
  frxRegisterDMPClasses();
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new RussianFormatSettingsEnvironment);
  return RUN_ALL_TESTS();
}
