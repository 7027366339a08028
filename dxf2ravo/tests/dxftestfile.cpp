/*
 * Gives each test text its own temporary directory and an opened reader, and reads back what a
 * test wrote to a temporary stream. The directory lives as long as its DxfText, the stream as long
 * as its CapturedStream.
 */
#include "dxftestfile.h"

#include "runprocess.h"

#include <filesystem>
#include <stdexcept>

namespace dxf2ravo::test {

DxfText::DxfText(const std::string &text) : dir_(ravotest::makeTempDir("dxf2ravo"))
{
    const std::string path = dir_ + "/drawing.dxf";
    ravotest::writeFile(path, text);
    if (!reader.open(path))
        throw std::runtime_error("cannot open " + path);
}

DxfText::~DxfText()
{
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(dir_, ignored);
}

CapturedStream::CapturedStream() : file_(std::tmpfile())
{
    if (!file_)
        throw std::runtime_error("tmpfile failed");
}

CapturedStream::~CapturedStream() { std::fclose(file_); }

std::string CapturedStream::text() const
{
    std::fflush(file_);
    std::rewind(file_);
    std::string out;
    char buf[4096];
    std::size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, file_)) > 0)
        out.append(buf, got);
    return out;
}

std::string dxfLines(std::initializer_list<const char *> lines)
{
    std::string text;
    for (const char *line : lines)
        text += std::string(line) + "\n";
    return text;
}

} // namespace dxf2ravo::test
