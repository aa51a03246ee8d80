/*
 * Drives the memory, string and file streams and the single-byte code page conversions with known
 * bytes, and compares what comes back. A stream has one position that reading, writing and seeking
 * share, so the steps of a test depend on those before them. The file test opens one temporary
 * file in one mode after another, and its later blocks build on the bytes left by the earlier
 * ones. The code page test changes the shared default and sets it back before it ends.
 */
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Streams.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(Streams, MemoryStreamReadsWritesAndSeeks) {
  TMemoryStream m;
  m.WriteBuffer("hello", 5);
  EXPECT_EQ(m.Position(), 5);
  EXPECT_EQ(m.Size(), 5);
  m.SetPosition(8);  // past the end: a later write fills the gap with zeros
  m.WriteBuffer("!", 1);
  EXPECT_EQ(m.Bytes(), QByteArray("hello\0\0\0!", 9));
  m.SetPosition(1);
  char buf[4] = {};
  EXPECT_EQ(m.Read(buf, 4), 4);
  EXPECT_EQ(QByteArray(buf, 4), QByteArray("ello"));
  EXPECT_EQ(m.Seek(-2, soEnd), 7);
  EXPECT_EQ(m.Read(buf, 4), 2);  // a plain Read may come up short
  EXPECT_THROW(m.Seek(-1, soBeginning), EStreamError);
  // The short read ended at 9, which is past the new size, so shrinking has to pull the position
  // back to 3 as well.
  m.SetSize(3);
  EXPECT_EQ(m.Position(), 3);
  EXPECT_EQ(m.Bytes(), QByteArray("hel"));
}

TEST(Streams, ShortReadsRaise) {
  TMemoryStream m(QByteArray("abc"));
  char buf[8];
  m.SetPosition(1);
  try {
    m.ReadBuffer(buf, 3);
    FAIL();
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Stream read error"));
  }
  // A position past the end is legal by itself. Only a request for at least one byte fails there,
  // so the zero-length read passes.
  m.SetPosition(10);
  EXPECT_THROW(m.ReadBuffer(buf, 1), EReadError);
  EXPECT_NO_THROW(m.ReadBuffer(buf, 0));
  EXPECT_THROW(m.ReadBytes(-1), EReadError);

  // Copying more than the source holds raises instead of copying garbage.
  TMemoryStream src(QByteArray("xyz")), dst;
  EXPECT_THROW(dst.CopyFrom(&src, 4), EReadError);
}

TEST(Streams, CopyFromAndStringStream) {
  TStringStream src(QStringLiteral("Заказ №5"));
  src.SetPosition(3);
  TMemoryStream dst;
  EXPECT_EQ(dst.CopyFrom(&src, 0), src.Size());  // 0: the whole source from its start
  EXPECT_EQ(dst.Bytes(), QStringLiteral("Заказ №5").toUtf8());
  // With a count above 0 the copy starts at the source's current position, hence the rewind. The
  // target still stands at its end, so the two bytes are appended.
  src.SetPosition(0);
  EXPECT_EQ(dst.CopyFrom(&src, 2), 2);
  EXPECT_EQ(dst.Size(), src.Size() + 2);

  TStringStream s;
  s.WriteString(QStringLiteral("abc"));
  s.WriteString(QStringLiteral("déf"));
  EXPECT_EQ(s.DataString(), QStringLiteral("abcdéf"));
  s.SetPosition(3);
  EXPECT_EQ(s.ReadString(100), QStringLiteral("déf"));
}

TEST(Streams, FileStreamModes) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const String name = dir.filePath(QStringLiteral("data.bin"));
  {
    TFileStream f(name, fmCreate);
    f.WriteBuffer(QByteArray("0123456789"));
    EXPECT_EQ(f.Size(), 10);
  }
  {
    TFileStream f(name, fmOpenReadWrite | fmShareExclusive);
    // Three back from the end of 10 bytes is offset 7, so XYZ replaces 789 and the size stays 10.
    f.Seek(-3, soEnd);
    f.WriteBuffer("XYZ", 3);
    f.SetPosition(0);
    EXPECT_EQ(f.ReadBytes(10), QByteArray("0123456XYZ"));
    EXPECT_THROW(f.ReadBuffer(nullptr, 1), EReadError);
  }
  {
    TFileStream f(name, fmOpenWrite);  // keeps what it does not overwrite
    f.WriteBuffer("A", 1);
    EXPECT_EQ(f.Size(), 10);
  }
  EXPECT_THROW(TFileStream(dir.filePath(QStringLiteral("absent.bin")), fmOpenWrite), EFOpenError);
  {
    TFileStream f(name, fmOpenRead | fmShareDenyWrite);
    EXPECT_EQ(f.Write("a", 1), 0);  // a read-only file takes nothing
    EXPECT_THROW(f.WriteBuffer("a", 1), EWriteError);
    TMemoryStream m;
    m.LoadFromStream(&f);
    EXPECT_EQ(m.Bytes(), QByteArray("A123456XYZ"));
  }
  try {
    TFileStream f(dir.filePath(QStringLiteral("missing.bin")), fmOpenRead);
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot open file \"")));
  }
  EXPECT_THROW(TFileStream(dir.filePath(QStringLiteral("no/such/dir/x")), fmCreate), EFCreateError);
}

TEST(CodePages, Windows1251ByDefaultWithQuestionMarks) {
  EXPECT_EQ(AnsiCodePage(), 1251);
  const String text = QStringLiteral("Ёж ёж №1 — «ок» €");
  const AnsiString bytes = UnicodeToAnsi(text);
  EXPECT_EQ(bytes, QByteArray("\xA8\xE6 \xB8\xE6 \xB9\x31 \x97 \xAB\xEE\xEA\xBB \x88"));
  EXPECT_EQ(AnsiToUnicode(bytes), text);
  // Characters without a byte become '?', one per character.
  EXPECT_EQ(UnicodeToAnsi(QStringLiteral("a✓b") + QString::fromUcs4(U"\U0001F600")), QByteArray("a?b?"));
  // Every byte survives a round trip.
  QByteArray all;
  // The loop includes 0x98, which Windows-1251 leaves unassigned. The decoder still has to give
  // that byte a character that maps back to it.
  for (int b = 0; b < 256; ++b) all.append(char(b));
  EXPECT_EQ(UnicodeToAnsi(AnsiToUnicode(all)), all);

  EXPECT_EQ(UnicodeToAnsi(QStringLiteral("é€"), 1252), QByteArray("\xE9\x80"));
  EXPECT_EQ(UnicodeToAnsi(QStringLiteral("Жé"), 28591), QByteArray("?\xE9"));
  EXPECT_THROW(SetAnsiCodePage(866), EConvertError);
  // Byte 0x80 is the euro sign in 1252 but a Cyrillic letter in 1251, so the next check shows that
  // the new default is in use.
  SetAnsiCodePage(1252);
  EXPECT_EQ(AnsiToUnicode(QByteArray("\x80")), QStringLiteral("€"));
  SetAnsiCodePage(1251);
  EXPECT_EQ(AnsiCharToUnicode('\xC0'), QChar(0x0410));
  EXPECT_EQ(UnicodeCharToAnsi(QChar(0x044F)), '\xFF');
}
