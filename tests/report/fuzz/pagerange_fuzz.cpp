// Feeds mutated and hostile page lists (a report's stored
// PrintOptions.PageNumbers, the print dialog's "Pages:" field) to the page
// range reader: every list must be read, or refused with an exception that
// carries a message, and what it gives must name each page of the document
// at most once, so that a print never runs over more pages than the
// document has, whatever the list repeats.
//
//   report_pagerange_fuzz [INPUTS] [SEED]

#include "platform/rtl/Lists.h"
#include "report/Utils.h"
#include "tests/support/fuzz/Fuzz.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

// The characters that matter to a page list.
constexpr char kSpecial[] = "0123456789-, +";

// The page counts of the documents a list is read for: none, one, a report
// of a hundred pages and a long one.
constexpr int kTotals[] = {0, 1, 100, 10000};

// The ranges must lie within the document and never overlap.
void CheckRanges(const std::vector<TfrxPageRange>& Ranges, int Total) {
  std::vector<TfrxPageRange> sorted = Ranges;
  std::sort(sorted.begin(), sorted.end(),
            [](const TfrxPageRange& A, const TfrxPageRange& B) { return A.From < B.From; });
  for (size_t i = 0; i < sorted.size(); ++i) {
    if (sorted[i].From < 1 || sorted[i].To > Total || sorted[i].From > sorted[i].To)
      throw std::logic_error("a range outside the document");
    if (i > 0 && sorted[i].From <= sorted[i - 1].To) throw std::logic_error("two ranges name the same page");
  }
}

void Read(const String& Text) {
  for (int total : kTotals) {
    TStringList pages;
    frxParsePageNumbers(Text, &pages, total);
    if (pages.Count() > total) throw std::logic_error("more pages than the document has");
    CheckRanges(frxPageRanges(Text, total), total);
  }
  // The largest document there can be: the ranges alone, never the pages.
  CheckRanges(frxPageRanges(Text, std::numeric_limits<int>::max()), std::numeric_limits<int>::max());
}

}  // namespace

int main(int argc, char** argv) {
  fuzz::TFuzz f(argc, argv, 20250214u);
  const QByteArray seeds[] = {"1,3,5-12",           "3-",       " 2 , 2",       "5-9,1-6,8", "2147483647-",
                              "1-100,1-100,1-100,", "0,-2,7-5", "10-1, 4 - 6 ,"};
  auto cases = fuzz::Hostile(
      kSpecial, [](const QByteArray& Value) { return "1-3," + Value + ",5-"; },
      [](int Depth) { return QByteArray("1-2,").repeated(Depth); });
  // Ranges typed over and over, single pages far apart, ranges written
  // backwards and ranges that each begin one page later.
  cases.push_back({"\"1-100,\" 40,000 times", QByteArray("1-100,").repeated(40000)});
  QByteArray singles, backwards, staggered;
  for (int i = 0; i < 200000; ++i) {
    singles += QByteArray::number(2 * i + 1) + ',';
    backwards += QByteArray::number(400000 - i) + '-' + QByteArray::number(i) + ',';
    staggered += QByteArray::number(i + 1) + "-2147483647,";
  }
  cases.push_back({"200,000 single pages", singles});
  cases.push_back({"200,000 ranges written backwards", backwards});
  cases.push_back({"200,000 ranges to the end, each a page later", staggered});
  if (fuzz::Full()) cases.push_back({"\"1-100,\" 400,000 times", QByteArray("1-100,").repeated(400000)});
  // The text is decoded before the reader's time starts.
  for (const fuzz::TCase& c : cases) {
    const String text = QString::fromUtf8(c.Input);
    f.Run(c.Name, [&] { Read(text); });
  }
  for (long i = 0; i < f.Inputs(); ++i) {
    const QByteArray input = fuzz::Mutate(seeds[size_t(i) % std::size(seeds)], f.Rng(), kSpecial);
    const String text = QString::fromUtf8(input);
    f.Run(
        "mutated input " + std::to_string(i), [&] { Read(text); }, input);
  }
  return f.Finish();
}
