// The XML tag scanner under the documents: the longest tag it reads, and
// escapes of hostile length read in one pass.

#include "platform/rtl/Streams.h"
#include "platform/rtl/XmlScanner.h"
#include "tests/support/growth/Growth.h"


#include <gtest/gtest.h>

TEST(XmlScanner, ATagBeyondTheLongestStopsTheReadingAtTheLimit) {
  // A tag of the longest length reads whole; one byte more is broken, and
  // the scanner has read no further than the limit and one buffer beyond
  // it, however long the tag goes on.
  const int limit = 1000;
  for (int extra : {0, 1, 20 << 20}) {
    const QByteArray tag = "a b=\"" + QByteArray(limit - 6 + extra, 'v') + "\"";
    TMemoryStream stream("<?xml?><" + tag + "><z/>");
    TXmlScanner scan(&stream);
    scan.SetMaxTagLength(limit);
    QByteArray read;
    ASSERT_EQ(TXmlScanner::xsTag, scan.ReadTag(read));
    EXPECT_EQ("?xml?", read);
    if (extra == 0) {
      ASSERT_EQ(TXmlScanner::xsTag, scan.ReadTag(read));
      EXPECT_EQ(tag, read);
      ASSERT_EQ(TXmlScanner::xsTag, scan.ReadTag(read));
      EXPECT_EQ("z/", read);
    } else {
      EXPECT_EQ(TXmlScanner::xsBroken, scan.ReadTag(read)) << extra;
      EXPECT_LE(read.size(), limit);
      EXPECT_LT(scan.Position(), limit + 2 * 4096) << extra;
    }
  }
  // Short tags against a tiny limit, and no limit at all.
  for (const auto& [limit2, result] : {std::pair{2, TXmlScanner::xsBroken}, std::pair{3, TXmlScanner::xsTag},
                                       std::pair{0, TXmlScanner::xsTag}}) {
    TMemoryStream stream(QByteArray("<abc>"));
    TXmlScanner scan(&stream);
    scan.SetMaxTagLength(limit2);
    QByteArray read;
    EXPECT_EQ(result, scan.ReadTag(read)) << limit2;
  }
}

TEST(XmlScanner, RunsOfReferencesUnescapeInOnePass) {
  // A megabyte of "&#" before one far ";" (each "&#" once looked for its ";"
  // and copied the text up to it), of "&" and of "&amp;".
  const auto unescape = [](int n) {
    return [n] {
      const String amps = String(n, QLatin1Char('&'));
      EXPECT_EQ(amps, XmlUnescape(amps));
      const String refs = QStringLiteral("&#").repeated(n / 2);
      EXPECT_EQ(refs + QStringLiteral(";"), XmlUnescape(refs + QStringLiteral(";")));
      EXPECT_EQ(refs.chopped(2) + QStringLiteral("AA"), XmlUnescape(refs + QStringLiteral("65;&#65;")));
      EXPECT_EQ(String(n / 5, QLatin1Char('&')), XmlUnescape(QStringLiteral("&amp;").repeated(n / 5)));
    };
  };
  EXPECT_TRUE(growth::Linear(unescape(1 << 17), unescape(10 << 17)));
  // What stays as written and what becomes a character.
  const std::pair<const char*, const char*> cases[] = {
      {"&#65;&#x;&#;&#66", "A&#x;&#;&#66"}, {"&&#65;&", "&A&"}, {"&#&#65;", "&#A"},
      {"&quot;&lt;&gt;&amp;&apos;", "\"<>&&apos;"}, {"&#0000065;", "A"}, {"&#65&#66;", "&#65B"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(QString::fromUtf8(out), XmlUnescape(QString::fromUtf8(in))) << in;
}
