#pragma once
// MD5 digests as lower-case hexadecimal text.

#include "platform/rtl/Types.h"

// The digest of the text's UTF-8 bytes. For ASCII text this is the digest of
// the same bytes the original hashed.
String MD5(const String& S);
// The digest of raw bytes (an 8-bit string as it is).
String MD5Bytes(const QByteArray& Bytes);
String MD5(const AnsiString& Bytes);
// UTF-8 text given as a literal.
String MD5(const char* Utf8);
// The 16 raw digest bytes.
QByteArray MD5Digest(const QByteArray& Bytes);
