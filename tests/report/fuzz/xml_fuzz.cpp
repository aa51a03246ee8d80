// Feeds mutated and hostile report documents to the XML reader and to the
// serializer (over classes of its own that publish every kind of property):
// every input must either load or fail with an exception that carries a
// message.
//
//   report_xml_fuzz [INPUTS] [SEED]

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
#include "tests/support/fuzz/Fuzz.h"

#include <QBuffer>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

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
  // Stores the bare pointer: the link doesn't own its target, so neither memo frees the other
  // through it.
  void SetLink(TFuzzMemo* Value) { FLink = Value; }
  RTL_PUBLISH(Link)
  TStringList* Notes() const { return FNotes.get(); }
  // Assigns into the list the memo already owns, so a pointer obtained from Notes() stays the same
  // one after a set.
  void SetNotes(TStringList* Value) { FNotes->Assign(Value); }
  RTL_PUBLISH(Notes)
  TStrings* TextLines() override { return FLines.get(); }
  TfrxWideStrings* Lines() const { return FLines.get(); }

 private:
  TFuzzMemo* FLink = nullptr;
  std::unique_ptr<TStringList> FNotes = std::make_unique<TStringList>();
  std::unique_ptr<TfrxWideStrings> FLines = std::make_unique<TfrxWideStrings>();
};

// Builds the valid report that later inputs are derived from: one page with four memos whose
// properties differ by index, so the saved text holds defaults as well as changed values.
QByteArray SampleReport() {
  TfrxReport report(nullptr);
  auto* page = new TFuzzPage(&report);
  page->SetName(QStringLiteral("Page1"));
  TFuzzMemo* previous = nullptr;
  for (int i = 0; i < 4; ++i) {
    auto* m = new TFuzzMemo(page);
    m->SetName(QStringLiteral("Memo%1").arg(i + 1));
    m->SetBounds(i * 10.5, i * 20, 100, 18.9);
    m->Lines()->SetText(QStringLiteral("Итого: [Sum] & \"x\" <y>\r\n"));
    m->SetHint(QStringLiteral("a&b"));
    m->SetAlign(TfrxAlign(i % 3));
    // The cast comes before the shift because the result needs more than 32 bits: for i = 1 it is
    // 34359738368, while i = 0 leaves the default of 0.
    m->SetBig(Int64(i) << 35);
    m->Notes()->Add(QStringLiteral("n%1").arg(i));
    // The first memo links to null and each later one to the memo made just before it, so the
    // saved text holds references between objects.
    m->SetLink(previous);
    if (i == 2) m->Font()->SetName(QStringLiteral("Verdana"));
    previous = m;
  }
  TMemoryStream s;
  report.SaveToStream(&s);
  return s.Bytes();
}

// Returns two separately saved texts joined by a line break, a document tree and a variable list,
// so that one seed carries the markup of both readers.
QByteArray SampleDocument() {
  TfrxXMLDocument doc;
  doc.Root()->SetName(QStringLiteral("preparedreport"));
  TfrxXMLItem* pages = doc.Root()->Add(QStringLiteral("previewpages"));
  for (int i = 0; i < 3; ++i) {
    TfrxXMLItem* p = pages->Add(QStringLiteral("page%1").arg(i));
    p->SetUnloadable(i > 0);
    // The value has a raw line break and text that looks like a character reference, such as
    // "&#0;" for the first page, so the writer has to escape both.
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
  return s.Bytes() + "\n" + v.Bytes();
}

// The characters that matter to the format.
constexpr char kSpecial[] = "<>/=\" &#;!-?x0123456789\r\n";

// Runs one input through a reader and catches nothing: an exception goes on to the caller's Run.
// In document mode the variables are tried last, so they are reached only if the tree loaded and
// saved without throwing.
void Read(const QByteArray& Input, bool Document) {
  if (!Document) {
    TfrxReport report(nullptr);
    TMemoryStream s(Input);
    report.LoadFromStream(&s);
    // What was read saves again.
    TMemoryStream out;
    report.SaveToStream(&out);
    return;
  }
  TfrxXMLDocument doc;
  TMemoryStream s(Input);
  doc.LoadFromStream(&s);
  // The answer is dropped on purpose; only the lookup on each loaded child is being exercised.
  for (int k = 0; k < doc.Root()->Count(); ++k) doc.Root()->Items(k)->GetProp(QStringLiteral("u"));
  TMemoryStream out;
  doc.SaveToStream(&out);
  TfrxVariables vars;
  // The document's load has already read from s, so the variables get a stream of their own over
  // the same bytes.
  TMemoryStream again(Input);
  vars.LoadFromStream(&again);
}

}  // namespace

int main(int argc, char** argv) {
  fuzz::TFuzz f(argc, argv, 20240611u);
  // Has to come before the first load, because a report creates its objects by class name.
  RegisterClasses({TfrxReport::StaticClass(), TFuzzPage::StaticClass(), TFuzzMemo::StaticClass()});
  const QByteArray seeds[] = {SampleReport(), SampleDocument()};
  // The hint "a&b" is saved as "a&#38;b", and that text is the slot each hostile value is put
  // into. The replacement works on a copy, so the seed stays whole for the mutations below.
  // Changing the hint in the sample means changing this text too.
  const auto cases = fuzz::Hostile(
      kSpecial, [&](const QByteArray& Value) { return QByteArray(seeds[0]).replace("a&#38;b", Value); },
      [](int Depth) {
        return QByteArray("<?xml version=\"1.0\"?>") + fuzz::Nest("<TFuzzMemo Name=\"M\">", "", "</TFuzzMemo>", Depth);
      });
  for (const fuzz::TCase& c : cases) {
    f.Run("report: " + c.Name, [&] { Read(c.Input, false); });
    f.Run("document: " + c.Name, [&] { Read(c.Input, true); });
  }
  // Even numbers mutate the report seed and odd ones the document seed, and the same flag picks
  // the reader, so seed and reader always match.
  for (long i = 0; i < f.Inputs(); ++i) {
    const bool document = i % 2 == 1;
    const QByteArray input = fuzz::Mutate(seeds[document ? 1 : 0], f.Rng(), kSpecial);
    f.Run("mutated input " + std::to_string(i), [&] { Read(input, document); }, input);
  }
  return f.Finish();
}

RTL_CLASS_IMPL(TFuzzPage)
RTL_CLASS_IMPL(TFuzzMemo)
