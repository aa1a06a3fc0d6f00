/*
 * Computes the MD5 digest of a byte array through OpenSSL's EVP interface and returns its 16 bytes
 * as 32 upper-case hexadecimal digits, throwing std::runtime_error when the digest call fails.
 */
#include "platform/sys/Md5.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace sys::Md5 {

QString upperHex(const QByteArray& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(bytes.constData(), static_cast<size_t>(bytes.size()), digest, &size, EVP_md5(), nullptr) != 1)
    throw std::runtime_error("MD5 is not available in OpenSSL");
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), size).toHex().toUpper());
}

}  // namespace sys::Md5
