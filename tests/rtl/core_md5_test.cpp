/*
 * Compares MD5 results with well-known digests and checks that the text, byte and literal forms
 * agree.
 */
#include "platform/rtl/Md5.h"

#include <gtest/gtest.h>

TEST(Md5, KnownDigestsInLowerCaseHex) {
  struct Case {
    const char* text;
    const char* digest;
  };
  for (const Case& c : {Case{"", "d41d8cd98f00b204e9800998ecf8427e"},
                        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
                        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"}})
    EXPECT_EQ(MD5(String::fromLatin1(c.text)), String::fromLatin1(c.digest)) << c.text;
  // Text is hashed as UTF-8, so passwords differing only in Cyrillic letters differ.
  EXPECT_EQ(MD5(QStringLiteral("пароль")), MD5Bytes(QStringLiteral("пароль").toUtf8()));
  // Only the case of one letter differs, so text is not case-folded before hashing.
  EXPECT_NE(MD5(QStringLiteral("пароль")), MD5(QStringLiteral("парОль")));
  // A lone 0xFF is not valid UTF-8, so the bytes must be hashed as they are.
  EXPECT_EQ(MD5Bytes(QByteArray("\xFF", 1)), QStringLiteral("00594fd4f42ba43fc1ca0427a0576295"));
  EXPECT_EQ(MD5(AnsiString("abc")), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
  EXPECT_EQ(MD5("abc"), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
  EXPECT_EQ(MD5Digest(QByteArray()).size(), 16);
}
