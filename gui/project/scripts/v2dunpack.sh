#!/bin/sh
# Unpacks a project archive (a gzip-compressed tar archive) into the cache
# folder.  The archive is refused as a whole unless every member is a
# regular file with a plain name (no folder part, no "..", no links or
# devices) and the unpacked archive stays below the size limit
# (RAVO_UNPACK_LIMIT bytes, 4 GiB by default).  The command files "~oncmd",
# "~pid" and "cmdline.txt" never enter the cache.  "~pid" in the cache tells
# the main program that the unpacking still works; it is removed at the end.
#
# Arguments: drive (unused here), cache folder, archive, program folder.
set -u
cache=$2
archive=$3
limit=${RAVO_UNPACK_LIMIT:-4294967296}

echo $$ > "$cache/~pid"
work=$(mktemp -d "$cache/.unpack.XXXXXX") || { rm -f "$cache/~pid"; exit 1; }
trap 'rm -rf "$work"; rm -f "$cache/~pid"' EXIT

refuse() {
    echo "The archive \"$archive\" was refused: $1" >&2
    exit 2
}

gzip -t -- "$archive" 2>/dev/null || refuse "it is no gzip-compressed archive"
gzip -dc -- "$archive" 2>/dev/null | head -c $((limit + 1)) > "$work/archive.tar"
size=$(wc -c < "$work/archive.tar")
[ "$size" -le "$limit" ] || refuse "it unpacks to more than $limit bytes"
tar -tvf "$work/archive.tar" > "$work/list" 2>/dev/null || refuse "it is no tar archive"
if cut -c1 "$work/list" | grep -q -v '^-'; then
    refuse "it holds folders, links or devices"
fi
if tar -tf "$work/archive.tar" | grep -q -e '/' -e '^\.\.$' -e '^\.$'; then
    refuse "it holds names with folders"
fi
mkdir "$work/files"
tar -xf "$work/archive.tar" -C "$work/files" --no-same-owner --no-same-permissions ||
    refuse "it cannot be unpacked"
find "$work/files" -mindepth 1 -maxdepth 1 -type f ! -name '~oncmd' ! -name '~pid' ! -name 'cmdline.txt' \
    -exec mv -f -- {} "$cache/" \;
