// Report files read into the engine's own objects, on mutated and hostile
// files: every file loads (what cannot be read is listed among the report's
// errors) or is refused with a message; whatever loaded saves again, formats
// values through every text object's display format, and every page draws.
//
//   report_objects_fuzz [INPUTS] [SEED]

#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "report/Bands.h"
#include "report/LineView.h"
#include "report/MemoView.h"
#include "report/Pages.h"
#include "report/Report.h"
#include "tests/support/fuzz/Fuzz.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

namespace {

QByteArray Png(int Width = 3, int Height = 2) {
  QImage image(Width, Height, QImage::Format_RGB32);
  image.fill(Qt::darkGreen);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png;
}

TfrxMemoView* AddMemo(TfrxComponent* Band, const char* Name, const String& Text, double Top) {
  auto* memo = new TfrxMemoView(Band);
  memo->SetName(QString::fromLatin1(Name));
  memo->SetBounds(5, Top, 180, 18);
  memo->SetText(Text);
  return memo;
}

// A report of the engine's objects: a page in two columns, bands of each
// kind, text with tags, display formats and highlight, lines, a picture and
// shapes.
QByteArray SampleReport() {
  TfrxReport report(nullptr);
  report.EngineOptions()->SetDoublePass(true);
  auto* page = new TfrxReportPage(&report);
  page->SetName(QStringLiteral("Page1"));
  page->SetOrientation(poLandscape);
  page->SetColumns(2);
  page->SetLeftMargin(12.5);
  auto* title = new TfrxReportTitle(page);
  title->SetName(QStringLiteral("ReportTitle1"));
  title->SetHeight(40);
  auto* head = AddMemo(title, "Memo1", QStringLiteral("<b>Акт</b> <i>№ [Orders.\"id\"]</i> <font color=\"#FF0000\">x</font>"), 2);
  head->SetAllowHTMLTags(true);
  head->SetWordBreak(true);
  head->Font()->SetHeight(-16);
  head->Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftBottom});
  auto* group = new TfrxGroupHeader(page);
  group->SetName(QStringLiteral("GroupHeader1"));
  group->SetCondition(QStringLiteral("Orders.\"client\""));
  auto* master = new TfrxMasterData(page);
  master->SetName(QStringLiteral("MasterData1"));
  master->SetRowCount(3);
  master->SetHeight(60);
  auto* amount = AddMemo(master, "Memo2", QStringLiteral("[Orders.\"amount\"]"), 0);
  amount->DisplayFormat()->SetKind(fkNumeric);
  amount->DisplayFormat()->SetFormatStr(QStringLiteral("#,##0.00;-#,##0.00;'zero'"));
  amount->DisplayFormat()->SetDecimalSeparator(QStringLiteral(","));
  amount->Highlight()->SetCondition(QStringLiteral("Value > 100"));
  auto* when = AddMemo(master, "Memo3", QStringLiteral("[Date]"), 20);
  when->DisplayFormat()->SetKind(fkDateTime);
  when->DisplayFormat()->SetFormatStr(QStringLiteral("dd.mm.yyyy hh:nn"));
  auto* wide = AddMemo(master, "Memo4", QStringLiteral("слово ").repeated(40), 40);
  wide->DisplayFormat()->SetKind(fkNumeric);
  wide->DisplayFormat()->SetFormatStr(QStringLiteral("%2.2f"));
  auto* line = new TfrxLineView(master);
  line->SetName(QStringLiteral("Line1"));
  line->SetBounds(0, 58, 300, 0);
  line->SetArrowEnd(true);
  auto* picture = new TfrxPictureView(master);
  picture->SetName(QStringLiteral("Picture1"));
  picture->SetBounds(200, 0, 30, 20);
  picture->Picture()->LoadFromBytes(Png(), TfrxPicture::pkPNG);
  auto* shape = new TfrxShapeView(master);
  shape->SetName(QStringLiteral("Shape1"));
  shape->SetBounds(240, 0, 40, 30);
  shape->SetShape(skRoundRectangle);
  shape->SetCurve(3);
  auto* child = new TfrxChild(page);
  child->SetName(QStringLiteral("Child1"));
  master->SetChild(child);
  auto* footer = new TfrxPageFooter(page);
  footer->SetName(QStringLiteral("PageFooter1"));
  AddMemo(footer, "Memo5", QStringLiteral("[Page#] / [TotalPages#]"), 0);
  TMemoryStream s;
  report.SaveToStream(&s);
  return s.Bytes();
}

// A report of Count pictures in one band, each a PNG of Side x Side pixels
// of one colour: a file of a few megabytes that holds gigabytes of pixels.
QByteArray ManyLargePictures(int Count, int Side) {
  const QByteArray png = Png(Side, Side);
  TfrxReport report(nullptr);
  auto* page = new TfrxReportPage(&report);
  page->SetName(QStringLiteral("Page1"));
  auto* band = new TfrxMasterData(page);
  band->SetName(QStringLiteral("MasterData1"));
  band->SetHeight(40);
  for (int i = 0; i < Count; ++i) {
    auto* picture = new TfrxPictureView(band);
    picture->SetName(QStringLiteral("Picture%1").arg(i + 1));
    picture->SetBounds(i * 20, 0, 20, 20);
    picture->Picture()->LoadFromBytes(png, TfrxPicture::pkPNG);
  }
  TMemoryStream s;
  report.SaveToStream(&s);
  return s.Bytes();
}

// Loads, saves, formats and draws.
void ReadReport(const QByteArray& Bytes) {
  TfrxReport report(nullptr);
  TMemoryStream in(Bytes);
  report.LoadFromStream(&in);
  TMemoryStream out;
  report.SaveToStream(&out);
  QImage image(400, 300, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  const Variant values[] = {Variant(-1234.5678), Variant(0), Variant(QStringLiteral("text")),
                            Variant::FromDateTime(EncodeDateTime(2024, 3, 12, 14, 15, 16, 0))};
  TList* objects = report.AllObjects();
  for (int i = 0; i < objects->Count(); ++i) {
    auto* object = static_cast<TfrxComponent*>(objects->Items(i));
    if (auto* page = dynamic_cast<TfrxReportPage*>(object)) page->Draw(&painter, 0.5, 0.5, 0, 0);
    if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(object))
      for (const Variant& v : values) memo->FormatData(v);
    if (auto* view = dynamic_cast<TfrxView*>(object)) view->Draw(&painter, 0.5, 0.5, 0, 0);
  }
}

// The characters that matter to the format, and digits where numbers stand.
constexpr char kSpecial[] = "<>/=\" &#;.-x0123456789E+%,'";

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // Damaged pictures make the image readers warn on every other input.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  fuzz::TFuzz f(argc, argv, 20261106u);
  frxRegisterReportClasses();
  const QByteArray sample = SampleReport();
  // Hostile values in the places a file holds counts, sizes and texts.
  for (const char* attribute : {"Columns=\"2\"", "RowCount=\"3\"", "Height=\"-16\"", "Curve=\"3\"", "Width=\"180\"",
                                "FormatStr=\"#,##0.00;-#,##0.00;'zero'\"", "Text=\"[Date]\""}) {
    const QByteArray name = QByteArray(attribute).left(QByteArray(attribute).indexOf('=') + 2);
    const auto cases = fuzz::Hostile(
        "<>&#;\"'0E+-.%,", [&](const QByteArray& Value) { return QByteArray(sample).replace(attribute, name + Value + "\""); },
        [&](int Depth) {
          return QByteArray(sample).replace("</TfrxMasterData>", fuzz::Nest("<TfrxChild>", "", "</TfrxChild>", Depth) +
                                                                   "</TfrxMasterData>");
        });
    for (const fuzz::TCase& c : cases) f.Run(name.toStdString() + " " + c.Name, [&] { ReadReport(c.Input); });
  }
  f.Run("a display format of nine exponent digits", [&] {
    ReadReport(QByteArray(sample).replace("#,##0.00;-#,##0.00;'zero'", "0E+000000000"));
  });
  // A width of sixty million characters from a file of a few kilobytes: refused,
  // the value printed as it is.
  for (const char* format : {"%60000000d", "%.60000000f", "%-60000000s"}) {
    const QByteArray input = QByteArray(sample).replace("%2.2f", format);
    f.Run(std::string("a display format of ") + format, [&] {
      ReadReport(input);
      TfrxReport report(nullptr);
      TMemoryStream in(input);
      report.LoadFromStream(&in);
      auto* memo = static_cast<TfrxCustomMemoView*>(report.FindObject(QStringLiteral("Memo4")));
      if (!memo) throw std::runtime_error("the sample lost its text object");
      if (memo->FormatData(Variant(12)) != QStringLiteral("12") || report.Errors()->Count() != 1)
        throw std::runtime_error("a display format wider than a text object was not refused");
    });
  }
  // Decoded when drawn, within the bound of decoded pictures: the others
  // are refused with a word in their boxes. A large case (two pictures of
  // 100 MB decoded): the long run's.
  if (fuzz::Full()) {
    const QByteArray pictures = ManyLargePictures(16, 5000);
    f.Run("16 pictures of 5000 x 5000 pixels", [&] { ReadReport(pictures); });
  }
  f.Run("a font height of -99999999", [&] { ReadReport(QByteArray(sample).replace("Height=\"-16\"", "Height=\"-99999999\"")); });
  for (long i = 0; i < f.Inputs(); ++i) {
    const QByteArray input = fuzz::Mutate(sample, f.Rng(), kSpecial, true);
    f.Run("mutated report " + std::to_string(i), [&] { ReadReport(input); }, input);
  }
  return f.Finish();
}
