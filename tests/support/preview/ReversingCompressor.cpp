/*
 * Reverses bytes, not characters, so Compress and Decompress undo each other exactly: "abc" is
 * stored as "REV:cba".
 */
#include "tests/support/preview/ReversingCompressor.h"

#include "platform/rtl/SysUtils.h"

#include <algorithm>

// The call is counted before the mark is checked, so refused and broken texts count too; neither
// writes to Stream().
bool TReversingCompressor::Decompress(TStream* Source) {
  ReportFiles += IsFR3File() ? 1 : 0;
  const QByteArray bytes = Source->ReadAll();
  if (bytes.startsWith("BROKEN:")) throw Exception(QStringLiteral("the compressor broke"));
  if (!bytes.startsWith("REV:")) return false;
  QByteArray plain = bytes.mid(4);
  std::reverse(plain.begin(), plain.end());
  Stream()->WriteBuffer(plain);
  return true;
}

void TReversingCompressor::Compress(TStream* Dest) {
  ReportFiles += IsFR3File() ? 1 : 0;
  QByteArray plain = Stream()->ReadAll();
  std::reverse(plain.begin(), plain.end());
  Dest->WriteBuffer(QByteArray("REV:") + plain);
}

RTL_CLASS_IMPL(TReversingCompressor)
