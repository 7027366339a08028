#!/bin/sh
# Opens the kernel's input file in the user's editor, for the run window's
# "Edit Inputfile": the command in $VISUAL, else the one in $EDITOR, else the
# desktop's program for the file (xdg-open).  The editor's command is split
# into words at blanks and nothing else (no pattern, no variable, no quote in
# it is expanded); the files follow as the arguments they came as, each one
# word whatever blanks it holds.  The run window waits for the script, so an
# editor that returns at once (xdg-open, a desktop editor without its "wait"
# option) ends the session at once.
#
# Arguments: the file(s) to edit.
set -eu
set -f
if [ -n "${VISUAL:-}" ]; then
    editor=$VISUAL
elif [ -n "${EDITOR:-}" ]; then
    editor=$EDITOR
else
    editor=xdg-open
fi
first() { printf '%s' "${1:-}"; }
program=$(first $editor)
if [ -z "$program" ] || ! command -v "$program" >/dev/null 2>&1; then
    echo "v2dedit: the editor \"$program\" cannot be started: set VISUAL or EDITOR to the command of an editor" >&2
    exit 127
fi
exec $editor "$@"
