// The kernel's readers: the parameter file on its own, and whole runs of a
// small model of every branch (testdata/kernel/allbranches) whose climate
// file, initial fields, series files or result file come from the input.
#include "Entries.h"

#include "FuzzEntries.h"
#include "FuzzSupport.h"
#include "ResultDamage.h"

#include "boundary.h"
#include "console.h"
#include "errors.h"
#include "input.h"
#include "state.h"
#include "v2dmain.h"

#include <cmath>
#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <new>
#include <vector>

namespace ravofuzz {

namespace {

// The model and the name of its result file.
constexpr const char *kModel = "kernel/allbranches";
constexpr const char *kResult = "allbranches";
// The first byte of a continuation's edit of the bytes of an attribute message.
constexpr std::uint8_t kBytesEdit = 0xF0;

// The kernel's console goes nowhere: a run prints a page per step.
void quietconsole()
{
    static std::FILE *null = std::fopen("/dev/null", "w");
    if (!null)
        fault("cannot open /dev/null");
    v2d::con().redirect(null, null);
    ::setenv("V2D_NO_FINAL_WAIT", "1", 1);
}

// The exit code that the kernel's main program gives for what f throws.
int exitcode(const std::function<void()> &f)
{
    try {
        f();
        return v2d::kExitOk;
    } catch (const v2d::FatalError &e) {
        return e.code();
    } catch (const std::bad_alloc &) {
        return v2d::kExitInternal;
    }
}

// While it lives, the process works in the folder dir: the kernel writes its
// monitor files into the current folder.  The folder before comes back at
// the end, so that the fuzzer's relative paths keep their meaning.
class InFolder {
public:
    explicit InFolder(const std::string &dir) : back_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (back_ < 0 || ::chdir(dir.c_str()) != 0)
            fault("cannot work in " + dir);
    }
    ~InFolder()
    {
        if (::fchdir(back_) != 0)
            std::abort();
        ::close(back_);
    }
    InFolder(const InFolder &) = delete;
    InFolder &operator=(const InFolder &) = delete;

private:
    int back_;
};

// A copy of the model in a folder of its own, made once.
std::string model(const char *sub)
{
    const std::string dir = scratch(sub);
    if (!std::filesystem::exists(dir + "/input.dat"))
        copyfiles(testdata(kModel), dir);
    return dir;
}

// Runs the model in its folder with the input as each of the named files.
int runmodel(const char *sub, std::initializer_list<const char *> files, const std::uint8_t *data, std::size_t size)
{
    const std::string dir = model(sub);
    for (const char *f : files)
        writefile(dir + "/" + f, data, size);
    quietconsole();
    InFolder here(dir);
    return v2d::MAIN__({dir + "/input.dat"});
}

int continuation(const std::uint8_t *data, std::size_t size)
{
    quietconsole();
    const ModelResult &pristine = modelresult();
    if (size < 1)
        return v2d::kExitOk;
    const std::string dir = model("continuation");
    const std::string kvd = dir + "/" + kResult + ".kvd", xmf = dir + "/" + kResult + ".xmf";
    writefile(kvd, pristine.kvd);
    writefile(xmf, pristine.xmf);
    // Edits of three bytes: through the library, or, with a first byte from
    // kBytesEdit on, of the bytes of attribute messages.
    std::vector<std::uint8_t> library, bytes;
    for (std::size_t p = 1; p + 3 <= size; p += 3) {
        std::vector<std::uint8_t> &to = data[p] >= kBytesEdit ? bytes : library;
        to.insert(to.end(), data + p, data + p + 3);
    }
    damageresult(kvd, library.data(), library.size());
    damageattributes(kvd, bytes.data(), bytes.size());
    const std::string before = readfile(kvd);

    const int record = data[0] % 9;
    int code = 0;
    {
        InFolder here(dir);
        code = v2d::MAIN__({"/r", std::to_string(record), dir + "/input.dat"});
    }
    // A refused continuation leaves both files as they were.
    if (code == v2d::kExitResultFile && (readfile(kvd) != before || readfile(xmf) != pristine.xmf))
        fault("a refused continuation changed the result file or its description");
    return code;
}

int paramfile(const std::uint8_t *data, std::size_t size)
{
    const std::string dir = model("paramfile");
    const std::string path = dir + "/input.dat";
    writefile(path, data, size);
    quietconsole();
    v2d::KernelState s;
    s.ctl.inputdir = dir + "/";
    return exitcode([&] {
        v2d::readinput(s, path, true);
        v2d::openclimate(s);
        v2d::closeclimate(s);
    });
}

int bcli(const std::uint8_t *data, std::size_t size) { return runmodel("bcli", {"west.bcli"}, data, size); }

int initfield(const std::uint8_t *data, std::size_t size)
{
    return runmodel("initfield", {"teini.dat", "fiini.dat"}, data, size);
}

// Every series of the model but the repeat counts, which set the number of
// steps.
int series(const std::uint8_t *data, std::size_t size)
{
    return runmodel("series", {"pressure.txt", "dt_mod.dat", "leak.src.tmp", "wind.txt", "zone.txt"}, data, size);
}

} // namespace

const ModelResult &modelresult()
{
    // A whole run of the model, made once.
    static const ModelResult made = [] {
        quietconsole();
        const std::string dir = model("continuation-run");
        InFolder here(dir);
        if (v2d::MAIN__({dir + "/input.dat"}) != v2d::kExitOk)
            fault("the model does not run: " + dir);
        return ModelResult{readfile(dir + "/" + kResult + ".kvd"), readfile(dir + "/" + kResult + ".xmf")};
    }();
    return made;
}

void addkernelentries(std::vector<Entry> &e)
{
    using namespace v2d;
    e.push_back({"paramfile", paramfile, {kExitOk, kExitInputError}});
    e.push_back({"bcli", bcli, {kExitOk, kExitInputError, kExitAborted}});
    e.push_back({"initfield", initfield, {kExitOk, kExitInputError, kExitAborted}});
    e.push_back({"series", series, {kExitOk, kExitInputError, kExitAborted}});
    e.push_back({"continuation", continuation, {kExitOk, kExitAborted, kExitResultFile}});
}

} // namespace ravofuzz
