#pragma once
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>

namespace sys {

// A two- or three-part Triple DES key (16 or 24 bytes).
class TripleDesKey {
 public:
  // The key as 32 or 48 hexadecimal digits (the form a setting keeps); none for anything else.
  static std::optional<TripleDesKey> fromHex(const QString& hex);
  const QByteArray& bytes() const { return bytes_; }

 private:
  explicit TripleDesKey(QByteArray bytes) : bytes_(std::move(bytes)) {}
  QByteArray bytes_;
};

// Triple DES in ECB mode with PKCS#7 padding over the CP1250 bytes of a text; the text form of
// the cipher is base64. Used for the database login kept in the configuration file.
namespace TripleDes {

// The key that a fresh installation uses. Callers take it only as the default of their key
// setting (TripleDesKey::fromHex of the setting's value), never as a fixed key of their own.
inline constexpr char kDefaultKeyHex[] = "7264533d38dc6c8cb07a4e3cd3f5299c6bebf65311b030eb";

// None when the text has a character without a CP1250 byte (it would not come back the same).
std::optional<QString> encipher(const QString& text, const TripleDesKey& key);

// None for anything that is not the text form of a cipher made with this key: bad base64, a length
// that is no whole number of blocks, or broken padding. ECB carries no checksum, so a wrong key is
// caught by the padding check only (all but about one case in 256).
std::optional<QString> decipher(QStringView textForm, const TripleDesKey& key);

}  // namespace TripleDes

}  // namespace sys
