# cmake -P GzipFile.cmake <source> <target>: writes the source file
# gzip-compressed as target (a language file of the programs).
file(ARCHIVE_CREATE OUTPUT "${CMAKE_ARGV4}" PATHS "${CMAKE_ARGV3}" FORMAT raw COMPRESSION GZip)
