/*
 * Enciphers and deciphers short texts with Triple DES through OpenSSL's EVP interface. The text
 * becomes CP1250 bytes, one cipher pass runs in ECB mode with OpenSSL's default padding, and the
 * result is carried as base64. The key class admits only 16 or 24 bytes, and that size chooses
 * between the two-key and the three-key cipher.
 */
#include "platform/sys/TripleDes.h"

#include <openssl/evp.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "platform/sys/Cp1250.h"

namespace sys {

namespace {

constexpr int kBlock = 8;

struct CtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

const EVP_CIPHER* cipherFor(const TripleDesKey& key) {
  // 16 bytes selects two-key EDE; any other size, which fromHex limits to 24, selects three-key.
  return key.bytes().size() == 16 ? EVP_des_ede_ecb() : EVP_des_ede3_ecb();
}

// One pass of the cipher; none when OpenSSL refuses (on deciphering: bad padding).
std::optional<QByteArray> run(const QByteArray& in, const TripleDesKey& key, bool encrypt) {
  Ctx ctx(EVP_CIPHER_CTX_new());
  if (!ctx) throw std::bad_alloc();
  const auto* k = reinterpret_cast<const unsigned char*>(key.bytes().constData());
  if (EVP_CipherInit_ex(ctx.get(), cipherFor(key), nullptr, k, nullptr, encrypt ? 1 : 0) != 1)
    throw std::runtime_error("Triple DES is not available in OpenSSL");
  // Padding adds at most one block, so the input size plus eight always holds the output; for
  // example, 6 input bytes give 8 bytes out.
  QByteArray out(in.size() + kBlock, Qt::Uninitialized);
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  int n = 0;
  int tail = 0;
  if (EVP_CipherUpdate(ctx.get(), o, &n, reinterpret_cast<const unsigned char*>(in.constData()),
                       static_cast<int>(in.size())) != 1 ||
      EVP_CipherFinal_ex(ctx.get(), o + n, &tail) != 1)
    return std::nullopt;
  out.truncate(n + tail);
  return out;
}

}  // namespace

std::optional<TripleDesKey> TripleDesKey::fromHex(const QString& hex) {
  if (hex.size() != 32 && hex.size() != 48) return std::nullopt;
  const auto isHex = [](QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
  };
  if (!std::all_of(hex.begin(), hex.end(), isHex)) return std::nullopt;
  return TripleDesKey(QByteArray::fromHex(hex.toLatin1()));
}

namespace TripleDes {

std::optional<QString> encipher(const QString& text, const TripleDesKey& key) {
  if (!Cp1250::canEncode(text)) return std::nullopt;
  const auto cipher = run(Cp1250::encode(text), key, true);
  // The text was already checked as encodable, so a failure here is an OpenSSL fault rather than
  // bad input, and it is thrown.
  if (!cipher) throw std::runtime_error("Triple DES enciphering failed");
  return QString::fromLatin1(cipher->toBase64());
}

std::optional<QString> decipher(QStringView textForm, const TripleDesKey& key) {
  const auto decoded =
      QByteArray::fromBase64Encoding(textForm.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  // Empty or partial-block input is turned away before OpenSSL sees it; for example, 7 decoded
  // bytes fail here.
  if (!decoded || decoded.decoded.isEmpty() || decoded.decoded.size() % kBlock != 0) return std::nullopt;
  const auto plain = run(decoded.decoded, key, false);
  if (!plain) return std::nullopt;
  return Cp1250::decode(*plain);
}

}  // namespace TripleDes

}  // namespace sys
