#pragma once
#include <QString>
#include <QStringList>
#include <vector>

namespace sys {

// What the programs record about the workstation: its name, its address and the hardware address
// of its network adapter (the session record keeps the last two).
class HostInfo {
 public:
  virtual ~HostInfo() = default;
  virtual QString hostName() const = 0;
  // Dotted text, empty when the machine has no IPv4 address at all.
  virtual QString firstIPv4() const = 0;
  // Twelve upper-case hexadecimal digits ("001A2B3C4D5E"), empty when there is no such adapter.
  virtual QString adapterAddress() const = 0;
};

// One network interface as the choices below need it.
struct NetInterface {
  QString name;
  bool loopback = false;
  bool up = false;
  QString hardwareAddress;  // as Qt gives it: "00:1A:2B:3C:4D:5E"
  QStringList ipv4;
};

// The first IPv4 address of an interface that is up and not loopback, in interface order; failing
// that the first loopback address (as the Windows name lookup gives on a machine without network).
QString pickIPv4(const std::vector<NetInterface>& interfaces);
// The hardware address of the first non-loopback interface that has a real one (six bytes, not all
// zero), as twelve upper-case hexadecimal digits.
QString pickAdapterAddress(const std::vector<NetInterface>& interfaces);

// The machine's own answers.
class SystemHostInfo final : public HostInfo {
 public:
  QString hostName() const override;
  QString firstIPv4() const override;
  QString adapterAddress() const override;
};

// The provider in use: the system's, unless a test put its own in place.
const HostInfo& hostInfo();

// Puts a provider in place for its lifetime (tests); the previous one comes back afterwards.
class HostInfoScope {
 public:
  explicit HostInfoScope(const HostInfo& provider);
  ~HostInfoScope();
  HostInfoScope(const HostInfoScope&) = delete;
  HostInfoScope& operator=(const HostInfoScope&) = delete;

 private:
  const HostInfo* previous_;
};

}  // namespace sys
