#pragma once
// The few sd-bus functions of libsystemd the formatter uses to talk to UDisks2. The library is
// loaded the first time they are asked for, so that the direct format path and every other
// kxcard command start without it.
#include <systemd/sd-bus.h>

#include <string>

namespace kx::format {

struct SdBusFunctions {
    decltype(&sd_bus_open_system) openSystem;
    decltype(&sd_bus_flush_close_unref) flushCloseUnref;
    decltype(&sd_bus_message_new_method_call) newMethodCall;
    decltype(&sd_bus_message_set_allow_interactive_authorization) allowInteractiveAuthorization;
    decltype(&sd_bus_message_appendv) appendv;
    decltype(&sd_bus_call) call;
    decltype(&sd_bus_message_read) read;
    decltype(&sd_bus_message_read_array) readArray;
    decltype(&sd_bus_message_enter_container) enterContainer;
    decltype(&sd_bus_message_exit_container) exitContainer;
    decltype(&sd_bus_message_skip) skip;
    decltype(&sd_bus_message_unref) messageUnref;
    decltype(&sd_bus_get_property) getProperty;
    decltype(&sd_bus_error_free) errorFree;
};

// The loaded functions (kept for the life of the process), or nothing with why it failed.
const SdBusFunctions* LoadSdBus(std::string& why);

}  // namespace kx::format
