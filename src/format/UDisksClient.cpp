/*
 * Talks to UDisks2 over the system bus through the sd-bus functions loaded at run time. Connect
 * loads them and opens the bus; every other operation goes through Call or a property read, each
 * of which first checks bus_. Message and ScopedBusError free sd-bus objects on every return path.
 * Each failure goes through Fail, which fills error_ with the D-Bus error name and message, or a
 * local errno text, and sorts it into unreachable, unknown-object and missing-interface cases that
 * callers read through error(). Operations that change the device pass interactive, which allows
 * an authorisation prompt and a longer timeout.
 */
#include "format/UDisksClient.h"

#include <fcntl.h>

#include <cctype>
#include <cstdarg>
#include <cstring>

#include "format/SdBusLibrary.h"

namespace kx::format {
namespace {

constexpr const char* kManagerPath = "/org/freedesktop/UDisks2/Manager";
constexpr const char* kManagerInterface = "org.freedesktop.UDisks2.Manager";
constexpr const char* kBlockInterface = "org.freedesktop.UDisks2.Block";
constexpr const char* kFilesystemInterface = "org.freedesktop.UDisks2.Filesystem";
constexpr const char* kPartitionInterface = "org.freedesktop.UDisks2.Partition";
constexpr const char* kPartitionTableInterface = "org.freedesktop.UDisks2.PartitionTable";
constexpr const char* kPropertiesInterface = "org.freedesktop.DBus.Properties";
// Long enough for the user to answer the desktop's authorisation prompt.
constexpr std::uint64_t kInteractiveTimeoutUs = 120'000'000;
constexpr std::uint64_t kDefaultTimeoutUs = 0;  // sd-bus's own (25 s)

// A local failure has no error name, so it never matches.
bool ErrorNamed(const sd_bus_error& error, std::initializer_list<const char*> names) {
    if (!error.name) return false;
    for (const char* name : names)
        if (std::strcmp(error.name, name) == 0) return true;
    return false;
}

// How a service answers a property read of an interface the object does not have.
bool NamesMissingInterface(const sd_bus_error& error) {
    return ErrorNamed(error, {SD_BUS_ERROR_UNKNOWN_INTERFACE, SD_BUS_ERROR_UNKNOWN_PROPERTY,
                              SD_BUS_ERROR_INVALID_ARGS});
}

// An sd_bus_error released when it goes out of scope.
struct ScopedBusError {
    // Built only after bus_ has been checked, so functions is non-null by then.
    explicit ScopedBusError(const SdBusFunctions* functions) : functions(functions) {}
    ~ScopedBusError() { functions->errorFree(&error); }
    ScopedBusError(const ScopedBusError&) = delete;
    ScopedBusError& operator=(const ScopedBusError&) = delete;
    const SdBusFunctions* functions;
    sd_bus_error error = SD_BUS_ERROR_NULL;
};

}  // namespace

// A message released when it goes out of scope.
class UDisksClient::Message {
  public:
    explicit Message(const SdBusFunctions* functions) : functions_(functions) {}
    // message_ stays null when a call fails before sd-bus creates the message, and then nothing is
    // released.
    ~Message() {
        if (message_) functions_->messageUnref(message_);
    }
    Message(const Message&) = delete;
    Message& operator=(const Message&) = delete;
    sd_bus_message* get() const { return message_; }
    // Passed to sd-bus functions that create a message and store it here; this object then owns
    // it.
    sd_bus_message** out() { return &message_; }

  private:
    const SdBusFunctions* functions_;
    sd_bus_message* message_ = nullptr;
};

UDisksClient::~UDisksClient() {
    // Releases the bus connection if Connect opened one.
    Disconnect();
}

bool UDisksClient::Connect() {
    std::string why;
    functions_ = LoadSdBus(why);
    if (!functions_) {
        // Marked unreachable, so UDisksDevice reports a missing library the same way as an absent
        // service and adds the direct-path failure.
        error_ = BusError{"", why, true};
        return false;
    }
    // sd-bus returns a negative errno on failure, so strerror(-result) gives its text.
    int result = functions_->openSystem(&bus_);
    if (result < 0) {
        // Cleared so that Disconnect and the bus_ checks of later calls treat the client as
        // unconnected.
        bus_ = nullptr;
        error_ = BusError{
            "", std::string("cannot connect to the system bus: ") + std::strerror(-result), true};
        return false;
    }
    return true;
}

void UDisksClient::Disconnect() {
    // bus_ is only ever set after LoadSdBus succeeded, so functions_ is valid here. Calling this
    // twice does nothing, because bus_ is cleared.
    if (bus_) functions_->flushCloseUnref(bus_);
    bus_ = nullptr;
}

bool UDisksClient::Fail(int result, const char* what, const sd_bus_error* busError) {
    // Starts from a clean BusError so flags from an earlier failure never carry over.
    error_ = BusError{};
    if (busError && busError->name) {
        error_.name = busError->name;
        if (busError->message) error_.message = busError->message;
        // Trailing whitespace such as a newline is trimmed, because the message is later placed
        // inside longer sentences.
        while (!error_.message.empty() &&
               std::isspace(static_cast<unsigned char>(error_.message.back())))
            error_.message.pop_back();
        error_.unreachable = ErrorNamed(
            *busError,
            {SD_BUS_ERROR_SERVICE_UNKNOWN, SD_BUS_ERROR_NAME_HAS_NO_OWNER, SD_BUS_ERROR_NO_SERVER});
        error_.unknownObject =
            ErrorNamed(*busError, {SD_BUS_ERROR_UNKNOWN_OBJECT, SD_BUS_ERROR_UNKNOWN_METHOD});
        error_.missingInterface = NamesMissingInterface(*busError);
    } else {
        // Without a named bus error the text is built locally, e.g. "Unmount: " followed by the
        // text of ENOTCONN.
        error_.message = std::string(what) + ": " + std::strerror(-result);
    }
    // The bus refused the connection or dropped it before anything was answered.
    if (result == -ECONNREFUSED || result == -ECONNRESET || result == -ENOENT || result == -EPIPE)
        error_.unreachable = true;
    // Always false, so callers can return its result directly.
    return false;
}

bool UDisksClient::Call(const std::string& object, const char* interface, const char* member,
                        bool interactive, Message& reply, const char* types, ...) {
    // Without a connection this fails with ENOTCONN before any sd-bus call.
    if (!bus_) return Fail(-ENOTCONN, member, nullptr);
    Message call(functions_);
    int result = functions_->newMethodCall(bus_, call.out(), kUDisksService, object.c_str(),
                                           interface, member);
    // Each step runs only while result is non-negative, so the first failure is the one reported
    // below.
    if (result >= 0 && interactive)
        result = functions_->allowInteractiveAuthorization(call.get(), 1);
    if (result >= 0) {
        va_list arguments;
        va_start(arguments, types);
        // types is an sd-bus signature followed by matching arguments. "a{sv}" with 0 gives an
        // empty dictionary. ResolveDevice's "a{sv}a{sv}", 1, "path", "s", device, 0 gives one
        // dictionary holding path and then an empty one.
        result = functions_->appendv(call.get(), types, arguments);
        va_end(arguments);
    }
    if (result < 0) return Fail(result, member, nullptr);
    ScopedBusError error(functions_);
    // Interactive calls wait 120,000,000 µs, that is 120 s.
    result =
        functions_->call(bus_, call.get(), interactive ? kInteractiveTimeoutUs : kDefaultTimeoutUs,
                         &error.error, reply.out());
    if (result < 0) return Fail(result, member, &error.error);
    return true;
}

bool UDisksClient::ReadText(const std::string& object, const char* interface, const char* property,
                            char type, std::string& value) {
    if (!bus_) return Fail(-ENOTCONN, property, nullptr);
    ScopedBusError error(functions_);
    Message reply(functions_);
    // A one-character signature, e.g. "s" for type 's'.
    const char signature[] = {type, '\0'};
    int result = functions_->getProperty(bus_, kUDisksService, object.c_str(), interface, property,
                                         &error.error, reply.out(), signature);
    if (result < 0) return Fail(result, property, &error.error);
    const char* text = nullptr;
    // The text pointer refers into reply, so it is copied into value before reply is released.
    result = functions_->read(reply.get(), signature, &text);
    // A result of 0 means nothing was left to read, which is reported as EBADMSG.
    if (result <= 0) return Fail(result < 0 ? result : -EBADMSG, property, nullptr);
    value = text ? text : "";
    return true;
}

std::optional<std::string> UDisksClient::ResolveDevice(const std::string& device) {
    Message reply(functions_);
    if (!Call(kManagerPath, kManagerInterface, "ResolveDevice", false, reply, "a{sv}a{sv}", 1,
              "path", "s", device.c_str(), 0))
        return std::nullopt;
    const char* object = nullptr;
    // The answer is an array of object paths, and only the first one is taken.
    int result = functions_->enterContainer(reply.get(), 'a', "o");
    if (result >= 0) result = functions_->read(reply.get(), "o", &object);
    if (result < 0) {
        Fail(result, "reading the answer of ResolveDevice", nullptr);
        return std::nullopt;
    }
    // A result of 0 means the array was empty: UDisks2 knows no such device, which comes back as
    // an empty text rather than a failure.
    return std::string(result > 0 && object ? object : "");
}

std::optional<std::vector<std::string>> UDisksClient::MountPoints(const std::string& object) {
    if (!bus_) {
        Fail(-ENOTCONN, "MountPoints", nullptr);
        return std::nullopt;
    }
    std::vector<std::string> mounts;
    ScopedBusError error(functions_);
    Message reply(functions_);
    // MountPoints is an array of byte arrays ("aay"), one per mount point.
    int result = functions_->getProperty(bus_, kUDisksService, object.c_str(), kFilesystemInterface,
                                         "MountPoints", &error.error, reply.out(), "aay");
    if (result < 0) {
        if (NamesMissingInterface(error.error)) return mounts;  // holds no file system
        Fail(result, "MountPoints", &error.error);
        return std::nullopt;
    }
    // The loop ends when reading an element returns 0 at the array's end, which counts as success,
    // or a negative error.
    result = functions_->enterContainer(reply.get(), 'a', "ay");
    while (result >= 0) {
        const void* bytes = nullptr;
        std::size_t size = 0;
        result = functions_->readArray(reply.get(), 'y', &bytes, &size);
        if (result <= 0) break;
        // Each mount point is a path with its terminating zero byte.
        const char* text = static_cast<const char*>(bytes);
        // Example: 9 bytes holding "/media/c" and its zero give an 8-character text; a zero-length
        // element gives an empty one.
        mounts.emplace_back(text, size ? ::strnlen(text, size) : 0);
    }
    if (result < 0) {
        Fail(result, "reading the mount points", nullptr);
        return std::nullopt;
    }
    return mounts;
}

bool UDisksClient::Unmount(const std::string& object) {
    Message reply(functions_);
    // Interactive, with an empty option dictionary.
    return Call(object, kFilesystemInterface, "Unmount", true, reply, "a{sv}", 0);
}

std::optional<UDisksPartition> UDisksClient::ReadPartition(const std::string& object) {
    UDisksPartition partition;
    // All properties in one round trip: the service may be slow to answer each.
    Message reply(functions_);
    // GetAll on the Properties interface, given the Partition interface name, returns all of its
    // properties as a{sv}.
    if (!Call(object, kPropertiesInterface, "GetAll", false, reply, "s", kPartitionInterface)) {
        // An object without the Partition interface is answered with present false, not as a
        // failure.
        if (error_.missingInterface) return partition;  // a whole disk or a superfloppy
        return std::nullopt;
    }
    sd_bus_message* message = reply.get();
    // Enters a variant of the given type, reads its value and leaves it, stopping at the first
    // step that does not return a positive result.
    auto readVariant = [&](const char* type, void* value) {
        int result = functions_->enterContainer(message, 'v', type);
        if (result > 0) result = functions_->read(message, type, value);
        if (result > 0) result = functions_->exitContainer(message);
        return result;
    };
    int container = 0;
    std::string table;
    bool hasOffset = false;
    int result = functions_->enterContainer(message, 'a', "{sv}");
    // Each pass handles one dictionary entry: enter it, read the key, read or skip its variant,
    // then leave it. Entering returns 0 after the last entry, which ends the loop without an
    // error.
    while (result > 0) {
        result = functions_->enterContainer(message, 'e', "sv");
        if (result <= 0) break;
        const char* name = nullptr;
        result = functions_->read(message, "s", &name);
        if (result <= 0) break;
        const std::string_view key(name);
        if (key == "Offset") {
            result = readVariant("t", &partition.offsetBytes);
            hasOffset = true;
        } else if (key == "IsContainer") {
            result = readVariant("b", &container);
        } else if (key == "Table") {
            const char* path = nullptr;
            result = readVariant("o", &path);
            // Copied because path points into the reply.
            if (result > 0) table = path;
        } else {
            result = functions_->skip(message, "v");
        }
        if (result > 0) result = functions_->exitContainer(message);
    }
    if (result < 0) {
        Fail(result, "reading the partition entry", nullptr);
        return std::nullopt;
    }
    // The Offset property is what marks the object as a partition; without it the entry is
    // reported as absent.
    if (!hasOffset) return partition;
    partition.present = true;
    partition.isContainer = container != 0;
    // The table type is read from the table object named by Table, in a second round trip.
    if (!ReadText(table, kPartitionTableInterface, "Type", 's', partition.tableType))
        return std::nullopt;
    return partition;
}

std::optional<UniqueFd> UDisksClient::OpenForWriting(const std::string& object) {
    Message reply(functions_);
    // Asks for read-write mode and passes O_EXCL in the flags option, so the service opens the
    // device exclusively.
    if (!Call(object, kBlockInterface, "OpenDevice", true, reply, "sa{sv}", "rw", 1, "flags", "i",
              O_EXCL))
        return std::nullopt;
    int received = -1;
    int result = functions_->read(reply.get(), "h", &received);
    if (result <= 0) {
        Fail(result < 0 ? result : -EBADMSG, "reading the descriptor of OpenDevice", nullptr);
        return std::nullopt;
    }
    // The received descriptor belongs to the reply; keep a copy of our own.
    UniqueFd own(::fcntl(received, F_DUPFD_CLOEXEC, 3));
    if (!own.valid()) {
        // fcntl reports through errno, which is negated to match the sd-bus convention Fail
        // expects.
        Fail(-errno, "keeping the descriptor of OpenDevice", nullptr);
        return std::nullopt;
    }
    return own;
}

bool UDisksClient::SetPartitionType(const std::string& object, const std::string& type) {
    Message reply(functions_);
    // Interactive, with the type text and an empty option dictionary.
    return Call(object, kPartitionInterface, "SetType", true, reply, "sa{sv}", type.c_str(), 0);
}

}  // namespace kx::format
