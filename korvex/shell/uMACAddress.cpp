/*
 * Returns the adapter address that the host-information service reports, unchanged.
 */
#include "korvex/shell/uMACAddress.h"

#include "platform/sys/HostInfo.h"

namespace uMACAddress {

QString AdresMAC() { return sys::hostInfo().adapterAddress(); }

}  // namespace uMACAddress
