#!/bin/sh
# Packs the project files of the cache folder into a gzip-compressed tar
# archive: the regular files of the folder itself, by their plain names,
# without the command files "~oncmd", "~pid" and "cmdline.txt".  The archive
# is written under a temporary name and renamed when it is complete.
#
# Arguments: drive (unused here), cache folder, archive, program folder.
set -eu
cache=$2
archive=$3
case $archive in
    /*) ;;
    *) archive=$(pwd)/$archive ;;
esac
part="$archive.part.$$"
trap 'rm -f "$part"' EXIT
cd "$cache"
find . -mindepth 1 -maxdepth 1 -type f ! -name '~oncmd' ! -name '~pid' ! -name 'cmdline.txt' -printf '%P\0' |
    LC_ALL=C sort -z |
    tar --null --verbatim-files-from --no-recursion -T - -czf "$part"
mv -f "$part" "$archive"
trap - EXIT
