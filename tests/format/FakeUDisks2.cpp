/*
 * Starts two child processes that stand in for system D-Bus services during tests. PrivateBus
 * writes a config with an open policy and runs dbus-daemon listening on a socket in the given
 * folder. FakeUDisks2 runs a Python script and points DBUS_SYSTEM_BUS_ADDRESS at that bus, so the
 * bus must be created first. The script logs the calls it receives to a file. Each constructor
 * sets started_ only once its child is running and a marker file has appeared. Calls reads the
 * logged calls back line by line.
 */
#include "FakeUDisks2.h"

#include <chrono>
#include <thread>

#include "support/TempDir.h"

namespace kx::test {
namespace {

namespace fs = std::filesystem;

// The service and the bus start in well under a second; a busy test machine may need more.
constexpr auto kStartTimeout = std::chrono::seconds(30);

// Polls every 20 ms until the path is a socket or a non-empty regular file. It gives up after 30
// seconds, or at once if the child has exited. The error_code overloads keep a missing path from
// throwing while it waits.
bool WaitForFile(const fs::path& path, ChildProcess& process) {
    const auto end = std::chrono::steady_clock::now() + kStartTimeout;
    while (std::chrono::steady_clock::now() < end) {
        std::error_code error;
        if (fs::is_socket(path, error) ||
            (fs::is_regular_file(path, error) && fs::file_size(path, error) > 0))
            return true;
        if (!process.Running()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

}  // namespace

PrivateBus::PrivateBus(const fs::path& folder) {
    const fs::path socket = folder / "system_bus_socket";
    // The address is built first because the config's listen element embeds it, and address()
    // later hands the same string to the service.
    address_ = "unix:path=" + socket.string();
    const fs::path config = folder / "bus.conf";
    WriteFileBytes(config,
                   "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                   "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig>\n"
                   "  <type>session</type>\n"
                   "  <listen>" +
                       address_ +
                       "</listen>\n"
                       "  <auth>EXTERNAL</auth>\n"
                       "  <policy context=\"default\">\n"
                       "    <allow user=\"*\"/>\n"
                       "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                       "    <allow eavesdrop=\"true\"/>\n"
                       "    <allow own=\"*\"/>\n"
                       "  </policy>\n"
                       "</busconfig>\n");
    // With --nofork the daemon stays a direct child that ChildProcess can track, and --nopidfile
    // keeps it from writing a pid file.
    daemon_ = std::make_unique<ChildProcess>(
        "/usr/bin/dbus-daemon",
        std::vector<std::string>{"--config-file=" + config.string(), "--nofork", "--nopidfile"});
    // The daemon has started only once its socket exists, since clients cannot connect before
    // then.
    started_ = daemon_->started() && WaitForFile(socket, *daemon_);
}

FakeUDisks2::FakeUDisks2(const PrivateBus& bus, const fs::path& folder, const fs::path& device,
                         const std::vector<std::string>& options)
    : log_(folder / "udisks-calls.log") {
    const fs::path ready = folder / "udisks-ready";
    // Old log and ready files from an earlier run are removed, so a stale ready file cannot count
    // as ready and old calls are not read back.
    fs::remove(log_);
    fs::remove(ready);
    // The same path is passed as both the device and the image.
    std::vector<std::string> arguments{(SourceDir() / "tests/format/fake_udisks2.py").string(),
                                       "--device",
                                       device.string(),
                                       "--image",
                                       device.string(),
                                       "--log",
                                       log_.string(),
                                       "--ready",
                                       ready.string()};
    // Options from the caller go after the fixed arguments.
    arguments.insert(arguments.end(), options.begin(), options.end());
    service_ = std::make_unique<ChildProcess>(
        "/usr/bin/python3", arguments,
        std::map<std::string, std::string>{{"DBUS_SYSTEM_BUS_ADDRESS", bus.address()}});
    // started_ is true only if the script launched and created a non-empty ready file while still
    // running.
    started_ = service_->started() && WaitForFile(ready, *service_);
}

std::vector<std::string> FakeUDisks2::Calls() const {
    std::error_code error;
    // A missing log means no calls have been recorded, which gives an empty list rather than an
    // error.
    if (!fs::exists(log_, error)) return {};
    return OutputLines(ReadFileBytes(log_));
}

}  // namespace kx::test
