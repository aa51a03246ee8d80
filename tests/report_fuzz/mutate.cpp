// Feeds mutated report documents to the XML reader and to the serializer:
// every input must either load or fail with an exception that carries a
// message; the sanitizers watch for crashes, undefined behaviour and leaks.
//
//   report_fuzz [COUNT] [SEED]

#include "platform/rtl/Streams.h"
#include "report/Bands.h"
#include "report/Component.h"
#include "report/LineView.h"
#include "report/MemoView.h"
#include "report/Pages.h"
#include "report/Report.h"
#include "report/Serializer.h"
#include "report/Variables.h"
#include "report/WideStrings.h"
#include "report/XMLDocument.h"
#include "tests/support/fuzz/Mutate.h"

#include <QBuffer>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

// The plain container for the memos in SampleReport; it adds no state or behaviour and only
// publishes inherited properties.
class TFuzzPage : public TfrxComponent {
  RTL_CLASS(TFuzzPage, TfrxComponent)
 public:
  explicit TFuzzPage(TComponent* AOwner) : TfrxComponent(AOwner) {}
  RTL_PUBLISH(Left)
  RTL_PUBLISH(Top)
  RTL_PUBLISH(Width)
  RTL_PUBLISH(Height)
  RTL_PUBLISH(Font, .Stored(&TfrxComponent::IsFontStored))
};

// Gathers different kinds of property in one component: an enum, a 64-bit integer, a string, a
// link to another memo and a string list, beside the text lines.
class TFuzzMemo : public TfrxReportComponent {
  RTL_CLASS(TFuzzMemo, TfrxReportComponent)
 public:
  explicit TFuzzMemo(TComponent* AOwner) : TfrxReportComponent(AOwner) {}
  RTL_PUBLISH(Left)
  RTL_PUBLISH(Top)
  RTL_PUBLISH(Width)
  RTL_PUBLISH(Height)
  RTL_PUBLISH(Font, .Stored(&TfrxComponent::IsFontStored))
  RTL_PUBLISH(ParentFont, .Default(true))
  RTL_PROPERTY(TfrxAlign, Align, baNone, )
  RTL_PROPERTY(Int64, Big, 0, )
  RTL_PROPERTY(String, Hint, String(), )
  TFuzzMemo* Link() const { return FLink; }
  void SetLink(TFuzzMemo* Value) { FLink = Value; }
  RTL_PUBLISH(Link)
  TStringList* Notes() const { return FNotes.get(); }
  // Copies the strings instead of keeping the pointer, so FNotes stays the memo's own list and the
  // caller keeps Value.
  void SetNotes(TStringList* Value) { FNotes->Assign(Value); }
  RTL_PUBLISH(Notes)
  TStrings* TextLines() override { return FLines.get(); }
  TfrxWideStrings* Lines() const { return FLines.get(); }

 private:
  // Not owned: SampleReport points it at the previous memo on the same page.
  TFuzzMemo* FLink = nullptr;
  std::unique_ptr<TStringList> FNotes = std::make_unique<TStringList>();
  std::unique_ptr<TfrxWideStrings> FLines = std::make_unique<TfrxWideStrings>();
};

// The page is owned by the report and the memos by the page, so nothing made with new here is
// deleted by hand.
QByteArray SampleReport() {
  TfrxReport report(nullptr);
  auto* page = new TFuzzPage(&report);
  page->SetName(QStringLiteral("Page1"));
  TFuzzMemo* previous = nullptr;
  for (int i = 0; i < 4; ++i) {
    auto* m = new TFuzzMemo(page);
    m->SetName(QStringLiteral("Memo%1").arg(i + 1));
    m->SetBounds(i * 10.5, i * 20, 100, 18.9);
    // Non-Latin letters, an ampersand, quotes, angle brackets and a line break all have to be
    // escaped or encoded on saving.
    m->Lines()->SetText(QStringLiteral("Итого: [Sum] & \"x\" <y>\r\n"));
    m->SetHint(QStringLiteral("a&b"));
    m->SetAlign(TfrxAlign(i % 3));
    // Gives 0, 34359738368, 68719476736 and 103079215104: the first equals the declared default,
    // the others need more than 32 bits.
    m->SetBig(Int64(i) << 35);
    m->Notes()->Add(QStringLiteral("n%1").arg(i));
    // The first memo links to null and each later one to the memo before it, which makes a chain.
    m->SetLink(previous);
    if (i == 2) m->Font()->SetName(QStringLiteral("Verdana"));
    previous = m;
  }
  TMemoryStream s;
  report.SaveToStream(&s);
  return s.Bytes();
}

// A report of the engine's own classes: a page, bands, text, a line and a
// picture, with a style sheet and options.
QByteArray RealReport() {
  TfrxReport report(nullptr);
  report.EngineOptions()->SetDoublePass(true);
  auto* page = new TfrxReportPage(&report);
  page->SetName(QStringLiteral("Page1"));
  page->SetOrientation(poLandscape);
  page->SetColumns(2);
  auto* header = new TfrxPageHeader(page);
  header->SetName(QStringLiteral("PageHeader1"));
  auto* master = new TfrxMasterData(page);
  master->SetName(QStringLiteral("MasterData1"));
  master->SetRowCount(3);
  auto* child = new TfrxChild(page);
  child->SetName(QStringLiteral("Child1"));
  master->SetChild(child);
  auto* memo = new TfrxMemoView(master);
  memo->SetName(QStringLiteral("Memo1"));
  memo->SetText(QStringLiteral("[Orders.\"amount\" #n%2,2m] <b>итого</b>\r\n"));
  memo->Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftBottom});
  memo->Highlight()->SetCondition(QStringLiteral("Value > 0"));
  // The memo flows to itself, so the saved report holds a reference that leads back to its own
  // component.
  memo->SetFlowTo(memo);
  auto* line = new TfrxLineView(header);
  line->SetName(QStringLiteral("Line1"));
  line->SetArrowEnd(true);
  auto* picture = new TfrxPictureView(header);
  picture->SetName(QStringLiteral("Picture1"));
  QImage image(2, 2, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray png;
  // The buffer writes straight into png, so the picture is encoded in memory and no file is
  // needed.
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  picture->Picture()->LoadFromBytes(png, TfrxPicture::pkPNG);
  TMemoryStream s;
  report.SaveToStream(&s);
  return s.Bytes();
}

QByteArray SampleDocument() {
  TfrxXMLDocument doc;
  doc.Root()->SetName(QStringLiteral("preparedreport"));
  TfrxXMLItem* pages = doc.Root()->Add(QStringLiteral("previewpages"));
  for (int i = 0; i < 3; ++i) {
    TfrxXMLItem* p = pages->Add(QStringLiteral("page%1").arg(i));
    p->SetUnloadable(i > 0);
    // The value already looks like a character reference, such as &#1; for the second page, so its
    // ampersand must be escaped to read back as text.
    p->Add(QStringLiteral("m1"))->SetProp(QStringLiteral("u"), QStringLiteral("line\r\n&#%1;").arg(i));
  }
  doc.Root()->Add(QStringLiteral("c"))->SetValue(QStringLiteral("<content & more>"));
  TMemoryStream s;
  doc.SaveToStream(&s);
  TfrxVariables vars;
  vars.SetVariables(QStringLiteral(" Cat"), Variant::Null());
  vars.SetVariables(QStringLiteral("v"), QStringLiteral("<a> \"b\""));
  TMemoryStream v;
  vars.SaveToStream(&v);
  // Both saved forms are joined into one seed, and main gives the whole mutated text to both
  // readers.
  return s.Bytes() + "\n" + v.Bytes();
}

// The characters that matter to the format.
constexpr char kSpecial[] = "<>/=\" &#;!-?x0123456789\r\n";

}  // namespace

int main(int argc, char** argv) {
  const long count = argc > 1 ? std::atol(argv[1]) : 100000;
  const unsigned seed = argc > 2 ? unsigned(std::atol(argv[2])) : 20240611u;
  // The two fuzz classes are local to this program, so they must be registered here before a load
  // can find them by name.
  RegisterClasses({TfrxReport::StaticClass(), TFuzzPage::StaticClass(), TFuzzMemo::StaticClass()});
  const QByteArray seeds[] = {SampleReport(), SampleDocument(), RealReport()};
  std::mt19937 rng(seed);
  long loaded = 0, failed = 0;
  for (long i = 0; i < count; ++i) {
    // Seeds take turns: inputs 0, 1, 2 and 3 use SampleReport, SampleDocument, RealReport and
    // SampleReport again.
    const QByteArray& base = seeds[i % 3 == 1 ? 1 : (i % 3 == 0 ? 0 : 2)];
    const QByteArray input = fuzz::Mutate(base, rng, kSpecial);
    try {
      if (i % 3 != 1) {
        // A new report for each input keeps one load from affecting the next, and it is destroyed
        // even when loading throws.
        TfrxReport report(nullptr);
        TMemoryStream s(input);
        report.LoadFromStream(&s);
        // What was read saves again.
        TMemoryStream out;
        report.SaveToStream(&out);
      } else {
        TfrxXMLDocument doc;
        TMemoryStream s(input);
        doc.LoadFromStream(&s);
        // The values are dropped; the call only exercises the lookup. In the unmutated seed "u"
        // sits on m1, three levels below the root, so these items lack it.
        for (int k = 0; k < doc.Root()->Count(); ++k) doc.Root()->Items(k)->GetProp(QStringLiteral("u"));
        TMemoryStream out;
        doc.SaveToStream(&out);
        TfrxVariables vars;
        // The first stream has already been read, so the variables get a fresh one that starts at
        // the beginning. They are tried only if the document loaded and saved.
        TMemoryStream again(input);
        vars.LoadFromStream(&again);
      }
      ++loaded;
    } catch (const Exception& e) {
      // An exception without a message ends the run at once with code 1 and no summary. One not
      // derived from Exception is not caught here at all.
      if (!fuzz::HasMessage(e)) return 1;
      ++failed;
    }
  }
  std::printf("%ld inputs: %ld loaded, %ld refused with a message\n", count, loaded, failed);
  return 0;
}

RTL_CLASS_IMPL(TFuzzPage)
RTL_CLASS_IMPL(TFuzzMemo)
