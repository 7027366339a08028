// The context map of a compiled HTML help file, read with chmlib.
#pragma once

#include <cstdint>
#include <string>

namespace helpbridge {

enum class ChmTopic {
    unreadable,  // the file does not open as a CHM file
    mapped,      // the topic is in the file's context map
    unmapped,
};

// Looks topic up in the context map ("/#IVB") of the CHM file at path.  The
// map is used rather than the page it names: compilers store the page's path
// as it was on the build machine.
ChmTopic lookupTopic(const std::string &path, std::int32_t topic);

} // namespace helpbridge
