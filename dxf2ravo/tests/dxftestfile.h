// DXF texts for the unit tests: written to a temporary file and opened in a
// reader, and the text that a handler writes to a stream.
#pragma once

#include "dxfreader.h"

#include <cstdio>
#include <string>

namespace dxf2ravo::test {

class DxfText {
public:
    explicit DxfText(const std::string &text);
    ~DxfText();
    DxfText(const DxfText &) = delete;
    DxfText &operator=(const DxfText &) = delete;

    dxf_reader reader;

private:
    std::string dir_;
};

// A temporary stream whose whole content text() gives back.
class CapturedStream {
public:
    CapturedStream();
    ~CapturedStream();
    CapturedStream(const CapturedStream &) = delete;
    CapturedStream &operator=(const CapturedStream &) = delete;

    std::FILE *stream() const { return file_; }
    std::string text() const;

private:
    std::FILE *file_;
};

// DXF lines from code/value pairs: {"0", "LWPOLYLINE", "8", "A"} -> "0\nLWPOLYLINE\n8\nA\n".
std::string dxfLines(std::initializer_list<const char *> lines);

} // namespace dxf2ravo::test
