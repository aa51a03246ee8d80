// The stored password hashes: the first form and the marked form.

#include "app/PasswordHash.h"

#include "platform/rtl/Md5.h"

namespace {

const char PasswordHashMark[] = "utf8:";

bool PasswordIsAscii(const String& Password) {
  for (QChar c : Password)
    if (c.unicode() >= 128) return false;
  return true;
}

}  // namespace

String FirstFormPasswordHash(const String& Password) {
  QByteArray bytes;
  bytes.reserve(Password.size());
  for (QChar c : Password) bytes.append(c.unicode() < 128 ? char(c.unicode()) : '?');
  return MD5Bytes(bytes);
}

String PasswordHash(const String& Password) {
  // Text of ASCII alone hashes alike in both forms: it keeps the first, which
  // every earlier copy of the program still reads.
  if (PasswordIsAscii(Password)) return FirstFormPasswordHash(Password);
  return QString::fromLatin1(PasswordHashMark) + MD5Bytes(Password.toUtf8());
}

bool PasswordMatches(const String& Typed, const String& Stored) {
  if (Stored.startsWith(QString::fromLatin1(PasswordHashMark))) return PasswordHash(Typed) == Stored;
  return FirstFormPasswordHash(Typed) == Stored;
}
