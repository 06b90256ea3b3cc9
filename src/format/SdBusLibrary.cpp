/*
 * Loads libsystemd at run time and resolves the sd-bus functions the UDisks2 client calls, once
 * per process. LoadOnce opens the library and fills an SdBusFunctions table. LoadSdBus keeps that
 * result in a function-local static, so the first call does the work and every later call, after
 * success or failure, gets the same answer.
 */
#include "format/SdBusLibrary.h"

#include <dlfcn.h>

namespace kx::format {
namespace {

constexpr const char* kLibraryName = "libsystemd.so.0";

struct Loaded {
    SdBusFunctions functions{};
    // Set only when every symbol resolved.
    bool ok = false;
    std::string why;
};

template <typename Function>
bool Resolve(void* library, const char* name, Function& function, std::string& why) {
    // Casts the dlsym result to the member's own pointer type. A missing symbol leaves why naming
    // it and returns false.
    function = reinterpret_cast<Function>(::dlsym(library, name));
    if (!function) why = std::string(kLibraryName) + " has no " + name;
    return function != nullptr;
}

Loaded LoadOnce() {
    Loaded loaded;
    // Never unloaded: the functions stay valid for every later format.
    void* library = ::dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* error = ::dlerror();
        loaded.why =
            std::string("cannot load ") + kLibraryName + (error ? ": " : "") + (error ? error : "");
        return loaded;
    }
    SdBusFunctions& f = loaded.functions;
    std::string& why = loaded.why;
    // The && chain stops at the first missing symbol, leaving ok false and why naming that symbol.
    loaded.ok = Resolve(library, "sd_bus_open_system", f.openSystem, why) &&
                Resolve(library, "sd_bus_flush_close_unref", f.flushCloseUnref, why) &&
                Resolve(library, "sd_bus_message_new_method_call", f.newMethodCall, why) &&
                Resolve(library, "sd_bus_message_set_allow_interactive_authorization",
                        f.allowInteractiveAuthorization, why) &&
                Resolve(library, "sd_bus_message_appendv", f.appendv, why) &&
                Resolve(library, "sd_bus_call", f.call, why) &&
                Resolve(library, "sd_bus_message_read", f.read, why) &&
                Resolve(library, "sd_bus_message_read_array", f.readArray, why) &&
                Resolve(library, "sd_bus_message_enter_container", f.enterContainer, why) &&
                Resolve(library, "sd_bus_message_exit_container", f.exitContainer, why) &&
                Resolve(library, "sd_bus_message_skip", f.skip, why) &&
                Resolve(library, "sd_bus_message_unref", f.messageUnref, why) &&
                Resolve(library, "sd_bus_get_property", f.getProperty, why) &&
                Resolve(library, "sd_bus_error_free", f.errorFree, why);
    return loaded;
}

}  // namespace

const SdBusFunctions* LoadSdBus(std::string& why) {
    // Initialised once and thread-safely; a failed load is kept and never retried.
    static const Loaded loaded = LoadOnce();
    if (!loaded.ok) {
        why = loaded.why;
        return nullptr;
    }
    return &loaded.functions;
}

}  // namespace kx::format
