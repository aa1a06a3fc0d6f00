#pragma once
#include <QString>

// The network adapter's address for the session record.
namespace uMACAddress {

// Twelve upper-case hexadecimal digits of the first non-loopback adapter; empty without one.
QString AdresMAC();

}  // namespace uMACAddress
