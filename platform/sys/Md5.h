#pragma once
#include <QByteArray>
#include <QString>

namespace sys::Md5 {

// The MD5 digest of the bytes as 32 upper-case hexadecimal digits, in digest order.
// Passwords are hashed over their CP1250 bytes (Cp1250::encode), as the Windows programs did.
QString upperHex(const QByteArray& bytes);

}  // namespace sys::Md5
