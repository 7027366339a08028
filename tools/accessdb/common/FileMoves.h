// Renaming database files the way the tools keep earlier versions: never
// over an existing file, and the first free number for a kept one.
#pragma once

#include <string>

namespace ravo::accessdb {

// base + "." + n for the smallest n >= 1 that names no existing file.
std::string NextNumberedName(const std::string &base);

// Renames from to to; an existing to is not replaced.  The folder is
// flushed to the disk afterwards.  Throws EDatabaseError naming both files
// and the cause.
void RenameNoReplace(const std::string &from, const std::string &to);

// The path with its extension (from the last "." of the file name) replaced
// by ext ("" removes it); ext includes its dot.
std::string ChangeFileExt(const std::string &path, const std::string &ext);
// The folder of a path ("." for a bare name), without a trailing "/".
std::string FolderOf(const std::string &path);

bool FileExists(const std::string &path);

} // namespace ravo::accessdb
