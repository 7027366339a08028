#include "input.h"

#include "cmdline.h"
#include "console.h"
#include "errors.h"
#include "state.h"

#include <fstream>

namespace v2d {

namespace {
const char kIdInput[] = "$Id$";
}

void idinput() { printkeyword(kIdInput); }

void readinput(KernelState &s, const std::string &path, bool calc)
{
    (void)s;
    (void)calc;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw InputError(path, "the parameter file cannot be opened");
    std::string title;
    std::getline(in, title);
    if (!title.empty() && title.back() == '\r')
        title.pop_back();
    con().err(FreeLine() << title);
}

} // namespace v2d
