#pragma once
// A private message bus standing for the system bus, and on it the fake UDisks2 service of
// fake_udisks2.py, so that the formatter's UDisks2 path runs without touching the machine's
// own bus or devices.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/RunProcess.h"

namespace kx::test {

// dbus-daemon with a session-style configuration listening in folder (which every user may
// reach, so that a process of another user can connect too).
class PrivateBus {
  public:
    explicit PrivateBus(const std::filesystem::path& folder);
    bool started() const { return started_; }
    // For DBUS_SYSTEM_BUS_ADDRESS.
    const std::string& address() const { return address_; }

  private:
    std::string address_;
    std::unique_ptr<ChildProcess> daemon_;
    bool started_ = false;
};

// The fake service for one device; options are fake_udisks2.py's own ("--mounts", "/m", ...).
class FakeUDisks2 {
  public:
    FakeUDisks2(const PrivateBus& bus, const std::filesystem::path& folder,
                const std::filesystem::path& device, const std::vector<std::string>& options);
    bool started() const { return started_; }
    // The calls it answered, one JSON object per line.
    std::vector<std::string> Calls() const;

  private:
    std::filesystem::path log_;
    std::unique_ptr<ChildProcess> service_;
    bool started_ = false;
};

}  // namespace kx::test
