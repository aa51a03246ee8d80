/*
 * Hashes bytes with OpenSSL's MD5 and gives the digest raw or as 32 hex digits. Text becomes UTF-8
 * first, and every form ends in MD5Digest.
 */
#include "platform/rtl/Md5.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlConsts.h"

#include <openssl/evp.h>

#include <memory>

QByteArray MD5Digest(const QByteArray& Bytes) {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // The tests stop at the first failure, so a null context is never used and digest is read only
  // once the final step has filled it and set length.
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1 ||
      EVP_DigestUpdate(ctx.get(), Bytes.constData(), size_t(Bytes.size())) != 1 ||
      EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1)
    RaiseMsg<EOSError>(SMd5NotAvailable);
  return QByteArray(reinterpret_cast<const char*>(digest), int(length));
}

String MD5Bytes(const QByteArray& Bytes) { return String::fromLatin1(MD5Digest(Bytes).toHex()); }

String MD5(const String& S) { return MD5Bytes(S.toUtf8()); }

String MD5(const AnsiString& Bytes) { return MD5Bytes(Bytes); }

String MD5(const char* Utf8) { return MD5Bytes(QByteArray(Utf8)); }
