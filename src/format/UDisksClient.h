#pragma once
// The conversation with the UDisks2 service on the system bus that the formatter needs: find
// the block object of a device, read its mount points and partition entry, unmount it, open it
// for writing and set its partition type. Calls that change something allow interactive
// authorisation, so the desktop can ask the user for permission.
#include <systemd/sd-bus.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/UniqueFd.h"

namespace kx::format {

struct SdBusFunctions;

inline constexpr const char* kUDisksService = "org.freedesktop.UDisks2";

// A failed call: the D-Bus error name (empty for a local failure) and its message.
struct BusError {
    std::string name;
    std::string message;
    // UDisks2 is not there to answer: no system bus, or nobody owns the service name.
    bool unreachable = false;
    // The object called is not there (any more): the card was pulled.
    bool unknownObject = false;
    // The object lacks the interface asked about.
    bool missingInterface = false;
    std::string text() const { return message.empty() ? name : message; }
};

// The partition entry of a block object (present false for a whole disk or a superfloppy).
struct UDisksPartition {
    bool present = false;
    std::uint64_t offsetBytes = 0;  // from the start of the disk
    bool isContainer = false;  // an extended partition
    std::string tableType;     // "dos", "gpt"
};

class UDisksClient {
  public:
    UDisksClient() = default;
    ~UDisksClient();
    UDisksClient(const UDisksClient&) = delete;
    UDisksClient& operator=(const UDisksClient&) = delete;

    // Loads sd-bus and connects to the system bus (DBUS_SYSTEM_BUS_ADDRESS when set).
    bool Connect();
    // The block object of a device path ("/dev/sdb1"); an empty text when UDisks2 knows none.
    std::optional<std::string> ResolveDevice(const std::string& device);
    // Where the object's file system is mounted (empty when it holds none).
    std::optional<std::vector<std::string>> MountPoints(const std::string& object);
    bool Unmount(const std::string& object);
    std::optional<UDisksPartition> ReadPartition(const std::string& object);
    // A read-write descriptor of the device, opened exclusively.
    std::optional<UniqueFd> OpenForWriting(const std::string& object);
    // type as UDisks2 writes MBR types: "0x0c".
    bool SetPartitionType(const std::string& object, const std::string& type);
    void Disconnect();

    const BusError& error() const { return error_; }

  private:
    class Message;
    bool Call(const std::string& object, const char* interface, const char* member,
              bool interactive, Message& reply, const char* types, ...);
    // Reads a text property of type 's' or an object path of type 'o'.
    bool ReadText(const std::string& object, const char* interface, const char* property, char type,
                  std::string& value);
    bool Fail(int result, const char* what, const sd_bus_error* busError);

    const SdBusFunctions* functions_ = nullptr;
    sd_bus* bus_ = nullptr;
    BusError error_;
};

}  // namespace kx::format
