/*
 * Supplies the workstation's host name, IPv4 address and adapter hardware address through a
 * process-wide provider pointer that tests can swap. The system provider enumerates Qt's network
 * interfaces afresh on each call and flattens them into NetInterface records. The pick functions
 * choose only from those records, so their rules can be tested with made-up lists. HostInfoScope
 * saves and restores the pointer, so nested scopes must end in reverse order of creation.
 */
#include "platform/sys/HostInfo.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QSysInfo>

namespace sys {

namespace {

// Function-local statics hold the system provider and a pointer to it; returning the pointer by
// reference lets HostInfoScope redirect it.
const HostInfo*& current() {
  static const SystemHostInfo system;
  static const HostInfo* provider = &system;
  return provider;
}

std::vector<NetInterface> systemInterfaces() {
  std::vector<NetInterface> out;
  for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
    NetInterface n;
    n.name = i.name();
    n.loopback = i.flags().testFlag(QNetworkInterface::IsLoopBack);
    // Up means both up and running, so an interface without a link does not count.
    n.up = i.flags().testFlag(QNetworkInterface::IsUp) && i.flags().testFlag(QNetworkInterface::IsRunning);
    n.hardwareAddress = i.hardwareAddress();
    for (const QNetworkAddressEntry& e : i.addressEntries())
      if (e.ip().protocol() == QAbstractSocket::IPv4Protocol) n.ipv4 << e.ip().toString();
    out.push_back(std::move(n));
  }
  return out;
}

}  // namespace

QString pickIPv4(const std::vector<NetInterface>& interfaces) {
  for (const NetInterface& i : interfaces)
    if (i.up && !i.loopback && !i.ipv4.isEmpty()) return i.ipv4.front();
  for (const NetInterface& i : interfaces)
    if (i.loopback && !i.ipv4.isEmpty()) return i.ipv4.front();
  return {};
}

QString pickAdapterAddress(const std::vector<NetInterface>& interfaces) {
  for (const NetInterface& i : interfaces) {
    if (i.loopback) continue;
    const QByteArray bytes = QByteArray::fromHex(i.hardwareAddress.toLatin1());
    const QString digits = QString(i.hardwareAddress).remove(u':').remove(u'-');
    // Six bytes and twelve digits once separators are removed; all-zero addresses are skipped.
    if (bytes.size() != 6 || digits.size() != 12 || bytes == QByteArray(6, '\0')) continue;
    return digits.toUpper();
  }
  return {};
}

QString SystemHostInfo::hostName() const { return QSysInfo::machineHostName(); }

QString SystemHostInfo::firstIPv4() const { return pickIPv4(systemInterfaces()); }

QString SystemHostInfo::adapterAddress() const { return pickAdapterAddress(systemInterfaces()); }

const HostInfo& hostInfo() { return *current(); }

HostInfoScope::HostInfoScope(const HostInfo& provider) : previous_(current()) { current() = &provider; }

HostInfoScope::~HostInfoScope() { current() = previous_; }

}  // namespace sys
