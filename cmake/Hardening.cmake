# The distribution's hardening flags, as Debian builds its own packages with them:
# _FORTIFY_SOURCE, the stack protector, format checks, full RELRO with bind-now, and PIE.
# dpkg-buildflags gives them for this machine; the optimisation and debug flags it adds are left
# to the build type, and its file-prefix maps are left out so that the compiler cache keeps
# sharing objects between checkouts. The sanitizer and fuzzing builds keep their own flags.
# Off for now: the hardened optimised build writes the demo generator's recordings with one
# sample-time entry short per track (the sanitizer and plain optimised builds do not), a sign of
# undefined behaviour the flags bring out that is to be found before they are turned on.
option(KX_HARDEN "Build with the distribution's hardening flags (dpkg-buildflags)" OFF)
if(NOT KX_HARDEN OR KX_SANITIZE OR KX_TSAN OR KX_FUZZ)
    return()
endif()
find_program(KX_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT KX_DPKG_BUILDFLAGS)
    message(WARNING "dpkg-buildflags (dpkg-dev) not found: the build is not hardened")
    return()
endif()

function(kx_hardening_flags kind out)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${KX_DPKG_BUILDFLAGS} --get ${kind}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-(g[0-9]*|O[0-9sg]?|ffile-prefix-map=.*|fdebug-prefix-map=.*)$")
    set(${out} ${flags} PARENT_SCOPE)
endfunction()

kx_hardening_flags(CPPFLAGS KX_HARDEN_CPPFLAGS)
kx_hardening_flags(CXXFLAGS KX_HARDEN_CXXFLAGS)
kx_hardening_flags(LDFLAGS KX_HARDEN_LDFLAGS)
add_compile_options(${KX_HARDEN_CPPFLAGS} ${KX_HARDEN_CXXFLAGS})
add_link_options(${KX_HARDEN_LDFLAGS})

include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
message(STATUS "Hardening: ${KX_HARDEN_CPPFLAGS} ${KX_HARDEN_CXXFLAGS} ${KX_HARDEN_LDFLAGS} PIE")
