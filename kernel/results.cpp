/*
 * Stands in for a result file where none is stored: it announces the name, drops every output step
 * and refuses a continuation, since there is no record to restore.
 */
#include "results.h"

#include "cmdline.h"
#include "console.h"
#include "errors.h"

namespace v2d {

namespace {

const char kIdResults[] = "$Id$";

class NullResultFile : public ResultFile {
public:
    void openresults(const std::string &name, const std::string &) override { announceResultFile(name); }
    void createresults() override {}
    void checkcontinuation(int &) override
    {
        throw FatalError(kExitResultFile, "this kernel was built without result files: a run cannot be continued");
    }
    void cutresults() override {}
    void writeresultstep() override {}
    void closeresults() override {}
};

} // namespace

void idresults() { printkeyword(kIdResults); }

void announceResultFile(const std::string &name)
{
    std::string kvd = name + ".kvd";
    // Both separators count, so "out/run1" and "out\run1" are each announced as "run1.kvd"; a name
    // without a separator is used whole.
    std::size_t p = kvd.find_last_of("/\\");
    std::string base = p == std::string::npos ? kvd : kvd.substr(p + 1);
    con().err("");
    con().err(FreeLine() << "OUTPUTFILE: " << base);
    con().err("");
}

std::unique_ptr<ResultFile> makeNullResultFile()
{
    return std::make_unique<NullResultFile>();
}

} // namespace v2d
