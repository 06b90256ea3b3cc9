#!/bin/sh
# kxcard's whole help, for help2man: "kxcard-help.sh KXCARD --help" prints the program's own
# --help and, when that help offers --help (a program with a help page per subcommand), each
# subcommand's page after it. Tolerant of the help's layout: subcommands are found as the words
# after "kxcard " on usage lines, or as the first word of the indented lines under a heading that
# ends in "commands:".
set -eu
kxcard=$1
shift
case "$kxcard" in /*) ;; *) kxcard=$PWD/$kxcard ;; esac
case "${1:-}" in
    --help) ;;
    *) echo "usage: kxcard-help.sh KXCARD --help" >&2; exit 2 ;;
esac

main_help=$("$kxcard" --help)
# Laid out for help2man: "Usage:" opens the synopsis; a heading (a line at the margin that ends
# in a colon) starts a section; each command line shown ("  kxcard ...") stays a line of its own.
printf '%s\n' "$main_help" | awk '
    /^[Uu][Ss][Aa][Gg][Ee]:/ { print "Usage:" substr($0, 7); print ""; next }
    /^[^ \t].*:[ \t]*$/ { print ""; print toupper(substr($0, 1, 1)) substr($0, 2); next }
    /^[ \t]+kxcard[ \t]/ { print; print ""; next }
    { print }
'

# Only a program whose help names --help has a page per subcommand; the others would take
# "--help" as an argument of the subcommand.
case "$main_help" in
    *--help*) ;;
    *) exit 0 ;;
esac

subcommands=$(printf '%s\n' "$main_help" | awk '
    /^[^ \t].*[Cc][Oo][Mm][Mm][Aa][Nn][Dd][Ss]:[ \t]*$/ { in_list = 1; next }
    /^[^ \t]/ { in_list = 0 }
    in_list && /^[ \t]+[a-z][a-z0-9-]*([ \t]|$)/ { print $1; next }
    /^[ \t]*kxcard[ \t]+[a-z][a-z0-9-]*/ { print $2 }
' | grep -v '^kxcard$' | awk '!seen[$0]++')

# A subcommand that ignored --help must not leave files behind: run them in a scratch folder.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Each page under a heading of its own; its lines indented, so that its own headings stay
# inside that section, and its unindented lines (description, usage) kept apart as paragraphs.
for name in $subcommands; do
    if page=$(cd "$scratch" && timeout 20 "$kxcard" "$name" --help 2>/dev/null) && [ -n "$page" ]; then
        printf '\nkxcard %s:\n' "$name"
        printf '%s\n' "$page" | sed -e 's/^\([^ \t].*\)$/  \1\n/' -e 's/^\([ \t]\)/  \1/'
    fi
done
