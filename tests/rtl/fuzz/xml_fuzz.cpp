// The XML tag and escape scanner under the script engine's and the report
// engine's documents, on mutated documents: every tag reads or the document
// is found broken; a tag splits; escaping round-trips every text, and
// unescaping a mutated attribute gives a text (or, strictly, a conversion
// error with a message).
//
//   rtl_xml_fuzz [INPUTS] [SEED]

#include "platform/rtl/Streams.h"
#include "platform/rtl/XmlScanner.h"
#include "tests/support/fuzz/Fuzz.h"

namespace {

const char kSample[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\r\n"
    "<!-- a comment with <tags> and -- dashes -->"
    "<TfrxReport Version=\"6.0\" DotMatrixReport=\"False\">"
    "<TfrxReportPage Name=\"Page1\" Columns=\"2\">"
    "<TfrxMemoView Name=\"Memo1\" Text=\"&#60;b&#62;итого&#60;/b&#62; [Sum] &amp; &quot;x&quot; &lt;y&gt; &#13;&#10;\"/>"
    "<c x=\"1\" /></TfrxReportPage><program><expr pos=\"1:5\" text=\"&#38;#65;\"/></program>"
    "</TfrxReport>trailing";

constexpr char kSpecial[] = "<>/=\" &#;!-?x0123456789\r\n";

// What the scanner's readers (the report's and the script's documents) hold
// a document to: tags up to 64 MB, elements nested up to 1,000 deep.
constexpr Int64 kMaxTagLength = Int64(64) << 20;
constexpr int kMaxDepth = 1000;

void Scan(const QByteArray& Document) {
  TMemoryStream stream(Document);
  TXmlScanner scanner(&stream);
  scanner.SetMaxTagLength(kMaxTagLength);
  QByteArray tag;
  int depth = 0;
  for (;;) {
    const TXmlScanner::TResult result = scanner.ReadTag(tag);
    if (result != TXmlScanner::xsTag) break;
    // An opening tag goes a level deeper, a closing one back; an empty
    // element, the header and declarations stay.
    if (tag.startsWith('/'))
      --depth;
    else if (!tag.endsWith('/') && !tag.startsWith('?') && !tag.startsWith('!') && ++depth > kMaxDepth)
      throw Exception(QStringLiteral("Elements nested deeper than %1 levels").arg(kMaxDepth));
    // Decoded from the split tag, which goes at once: a 100 MB attribute
    // is held once as bytes and once as text, never more.
    const String attrs = String::fromUtf8(SplitXmlTag(std::move(tag)).Attrs);
    const String loose = XmlUnescape(attrs);
    if (XmlUnescape(XmlEscape(loose)) != loose) throw Exception(QStringLiteral("escaping does not round-trip"));
    XmlUnescape(attrs, true);  // a malformed reference raises EConvertError
  }
}

}  // namespace

int main(int argc, char** argv) {
  fuzz::TFuzz f(argc, argv, 20261103u);
  const auto cases = fuzz::Hostile(
      "<>/=\"&#;!-",
      [](const QByteArray& Value) { return "<?xml version=\"1.0\"?><r v=\"" + Value + "\"><c/></r>"; },
      [](int Depth) { return "<?xml version=\"1.0\"?>" + fuzz::Nest("<a x=\"&#65;\">", "", "</a>", Depth); });
  for (const fuzz::TCase& c : cases) f.Run(c.Name, [&] { Scan(c.Input); });
  if (fuzz::Full()) {
    f.Run("a million references without an end", [] { Scan("<r v=\"" + QByteArray("&#").repeated(1000000) + "\"/>"); });
    f.Run("a comment that never ends", [] { Scan("<!--" + QByteArray(1000000, '-')); });
  }
  const QByteArray sample(kSample);
  for (long i = 0; i < f.Inputs(); ++i) {
    const QByteArray input = fuzz::Mutate(sample, f.Rng(), kSpecial);
    f.Run("mutated document " + std::to_string(i), [&] { Scan(input); }, input);
  }
  return f.Finish();
}
