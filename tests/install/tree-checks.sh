# Checks of an installed tree, shared by check-install (cmake --install into a temporary prefix)
# and check-package (the .deb unpacked into a temporary root). Sourced; the caller sets -euo
# pipefail. Each check prints what failed and returns non-zero.

fail() {
    echo "FAIL: $*" >&2
    return 1
}

# png_size FILE: "WIDTHxHEIGHT" from the PNG header.
png_size() {
    local bytes
    read -r -a bytes < <(od -An -tu1 -j16 -N8 "$1")
    echo "$(( (bytes[0] << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3] ))x$(( (bytes[4] << 24) | (bytes[5] << 16) | (bytes[6] << 8) | bytes[7] ))"
}

# desktop_key FILE KEY: the value of KEY in the [Desktop Entry] group.
desktop_key() {
    sed -n "s/^$2=//p" "$1" | head -n 1
}

# check_installed_tree ROOT APP_ID: ROOT holds usr/ (or the prefix's own folders under ROOT/usr).
check_installed_tree() {
    local root=$1 app_id=$2 usr=$1/usr
    local share=$usr/share
    local file
    for file in bin/KX-TMQ4_Viewer bin/kxcard libexec/kx-tmq4/kxcard-media libexec/kx-tmq4/kxcard-camera; do
        [ -x "$usr/$file" ] || fail "$file missing or not executable" || return 1
    done
    for file in kx-tmq4/lng/japan.dat kx-tmq4/lng/english.dat \
        "applications/$app_id.desktop" "metainfo/$app_id.metainfo.xml" \
        "icons/hicolor/scalable/apps/$app_id.svg" man/man1/kxcard.1.gz \
        man/man1/KX-TMQ4_Viewer.1.gz doc/kx-tmq4-viewer/copyright doc/kx-tmq4-viewer/changelog.gz; do
        [ -f "$share/$file" ] || fail "share/$file missing" || return 1
    done
    local size
    for size in 48 128 256; do
        file=$share/icons/hicolor/${size}x${size}/apps/$app_id.png
        [ -f "$file" ] || fail "the ${size} pixel icon is missing" || return 1
        [ "$(png_size "$file")" = "${size}x${size}" ] ||
            fail "$file is $(png_size "$file"), not ${size}x${size}" || return 1
    done

    # What a desktop reads: the entry, its icon and program, the AppStream data.
    local desktop=$share/applications/$app_id.desktop
    desktop-file-validate "$desktop" || fail "desktop-file-validate: $desktop" || return 1
    [ "$(desktop_key "$desktop" Icon)" = "$app_id" ] || fail "Icon= is not $app_id" || return 1
    local exec
    read -r -a exec <<<"$(desktop_key "$desktop" Exec)"
    [ -x "$usr/bin/${exec[0]}" ] || fail "Exec= names no installed program" || return 1
    # The file manager hands over files and folders, and offers the viewer for the videos it
    # plays; the package installs no default-application list, so it never becomes the default.
    [ "${exec[*]:1}" = "%F" ] || fail "Exec= does not take files and folders (%F)" || return 1
    local type
    for type in video/mp4 video/x-msvideo; do
        [[ ";$(desktop_key "$desktop" MimeType)" == *";$type;"* ]] ||
            fail "MimeType= lacks $type" || return 1
    done
    [ -z "$(find "$root" -name 'mimeapps.list' -o -name 'defaults.list')" ] ||
        fail "the package sets default applications" || return 1
    appstreamcli validate --no-net "$share/metainfo/$app_id.metainfo.xml" ||
        fail "appstreamcli validate" || return 1
    appstreamcli validate-tree --no-net "$root" || fail "appstreamcli validate-tree" || return 1

    # The man pages render without warnings, and kxcard's names every subcommand its help lists.
    local page warnings subcommand
    for file in kxcard.1.gz KX-TMQ4_Viewer.1.gz; do
        warnings=$(LC_ALL=C MANWIDTH=250 man --warnings -l "$share/man/man1/$file" 2>&1 >/dev/null)
        [ -z "$warnings" ] || fail "man $file: $warnings" || return 1
    done
    page=$(LC_ALL=C MANWIDTH=250 man -l "$share/man/man1/kxcard.1.gz")
    grep -q '^EXIT STATUS' <<<"$page" || fail "kxcard.1 has no EXIT STATUS" || return 1
    # Subcommands as usage lines ("  kxcard NAME ...") or as a list under a "...commands:" heading.
    local subcommands
    subcommands=$("$usr/bin/kxcard" --help | awk '
        /^[^ \t].*[Cc]ommands:[ \t]*$/ { list = 1; next }
        /^[^ \t]/ { list = 0 }
        /^[ \t]*kxcard[ \t]+[a-z]/ { print $2; next }
        list && /^[ \t]+[a-z]/ { print $1 }')
    [ -n "$subcommands" ] || fail "no subcommands found in kxcard --help" || return 1
    for subcommand in $subcommands; do
        grep -q "kxcard $subcommand" <<<"$page" || fail "kxcard.1 lacks $subcommand" || return 1
    done

    check_kxcard_runs "$usr"
}

# check_kxcard_runs USR: the installed kxcard prints its version and finds the language files of
# its own tree (a missing file would give back the key itself).
check_kxcard_runs() {
    local usr=$1 out
    out=$("$usr/bin/kxcard" version) || fail "kxcard version" || return 1
    [[ "$out" == '{"program":"KX-TMQ4_Viewer","version":"'* ]] || fail "kxcard version: $out" ||
        return 1
    out=$("$usr/bin/kxcard" text setup 0 --language english) || fail "kxcard text" || return 1
    [ "$out" = "$(sed -n 's/^setup=//p' "$usr/share/kx-tmq4/lng/english.dat" | tr -d '\r')" ] &&
        [ "$out" != setup ] || fail "kxcard text setup 0 gave '$out'" || return 1
    out=$("$usr/bin/kxcard" text setup 0) || fail "kxcard text (japan)" || return 1
    [ -n "$out" ] && [ "$out" != setup ] || fail "kxcard text setup 0 (japan) gave '$out'" ||
        return 1
}
