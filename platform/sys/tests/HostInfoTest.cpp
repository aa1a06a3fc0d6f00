/*
 * Tests the host information layer in three ways: the pure choice of an IPv4 address and an
 * adapter address from a list of interfaces, the scoped replacement of the provider returned by
 * hostInfo, and the forms of the answers the system provider gives on the running machine.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSysInfo>

#include "platform/sys/HostInfo.h"
#include "platform/sys/tests/QtPrinters.h"

using sys::NetInterface;

namespace {

NetInterface lo() { return {"lo", true, true, "00:00:00:00:00:00", {"127.0.0.1"}}; }
NetInterface eth(const char* name, bool up, const char* mac, QStringList ipv4) {
  return {name, false, up, mac, std::move(ipv4)};
}

}  // namespace

TEST(HostInfo, ChoosesTheAddressOfTheFirstLiveInterface) {
  struct Case {
    const char* name;
    std::vector<NetInterface> interfaces;
    const char* ipv4;
    const char* adapter;
  };
  // The IPv4 comes from the first live interface that has one, with loopback only as a last
  // resort. The adapter address is the first hardware address that is neither empty nor all zeros,
  // whether or not its card is up, given in upper case without colons.
  const Case cases[] = {
      {"loopback first, then a card", {lo(), eth("eth0", true, "00:1a:2b:3c:4d:5e", {"10.1.2.3", "10.9.9.9"})},
       "10.1.2.3", "001A2B3C4D5E"},
      {"card that is down gives no IPv4 but its address",
       {lo(), eth("eth0", false, "02:00:00:00:00:01", {"10.1.2.3"}), eth("wlan0", true, "AA:BB:CC:DD:EE:FF", {"192.0.2.7"})},
       "192.0.2.7", "020000000001"},
      {"tunnel without hardware address is skipped",
       {lo(), eth("tun0", true, "", {"10.8.0.2"}), eth("eth0", true, "00:00:00:00:00:00", {}),
        eth("eth1", true, "00:11:22:33:44:55", {})},
       "10.8.0.2", "001122334455"},
      {"loopback only", {lo()}, "127.0.0.1", ""},
      {"nothing", {}, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sys::pickIPv4(c.interfaces), QString::fromLatin1(c.ipv4));
    EXPECT_EQ(sys::pickAdapterAddress(c.interfaces), QString::fromLatin1(c.adapter));
  }
}

namespace {

class FakeHost : public sys::HostInfo {
 public:
  explicit FakeHost(QString name) : name_(std::move(name)) {}
  QString hostName() const override { return name_; }
  QString firstIPv4() const override { return QStringLiteral("192.0.2.1"); }
  QString adapterAddress() const override { return QStringLiteral("001A2B3C4D5E"); }

 private:
  QString name_;
};

}  // namespace

// The scopes nest: each replaces the provider until it ends and then puts back the one before,
// ending with the system provider.
TEST(HostInfo, TestsPutTheirOwnProviderInPlace) {
  const QString system = sys::hostInfo().hostName();
  FakeHost outer(QStringLiteral("OUTER"));
  FakeHost inner(QStringLiteral("INNER"));
  {
    sys::HostInfoScope a(outer);
    EXPECT_EQ(sys::hostInfo().hostName(), QStringLiteral("OUTER"));
    {
      sys::HostInfoScope b(inner);
      EXPECT_EQ(sys::hostInfo().hostName(), QStringLiteral("INNER"));
    }
    EXPECT_EQ(sys::hostInfo().hostName(), QStringLiteral("OUTER"));
  }
  EXPECT_EQ(sys::hostInfo().hostName(), system);
}

// Only the form is checked, since the machine decides the values; either answer may be empty on a
// machine without such an address.
TEST(HostInfo, SystemAnswersHaveTheRecordedForms) {
  const sys::SystemHostInfo host;
  EXPECT_EQ(host.hostName(), QSysInfo::machineHostName());
  const QString ip = host.firstIPv4();
  if (!ip.isEmpty()) {
    const QStringList parts = ip.split(u'.');
    ASSERT_EQ(parts.size(), 4) << ip.toStdString();
    for (const QString& p : parts) {
      bool ok = false;
      EXPECT_TRUE(p.toInt(&ok) <= 255 && ok) << ip.toStdString();
    }
  }
  const QString mac = host.adapterAddress();
  if (!mac.isEmpty()) {
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{12}$")).match(mac).hasMatch()) << mac.toStdString();
  }
}
