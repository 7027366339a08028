/*
 * Runs the pump from command-line switches and returns 0 on success and 1 on failure. The
 * arguments are read first and checked as a whole; then an existing source is pumped into the
 * destination, and the files are renamed only after the pump succeeds. Without a source file the
 * destination merely gets its final name. Errors reach the user through Run.Show.
 */
#include "MatMoverCommandLine.h"

#include "Exceptions.h"
#include "FileMoves.h"
#include "PumpDatabase.h"
#include "RegReader.h"
#include "TransReporterTXT.h"

#include <filesystem>

namespace ravo::accessdb {

namespace {

std::string lowerAscii(std::string s)
{
    for (char &c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string extensionOf(const std::string &path)
{
    const std::string name = std::filesystem::path(path).filename().string();
    // Only the file name is searched, so a dot in a folder name does not count; "New.TMP" gives
    // ".tmp".
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : lowerAscii(name.substr(dot));
}

std::string absoluteFolder(const std::string &path)
{
    // Relative parts are resolved first, so "a/../db/x.mdb" and "db/y.tmp" give the same folder.
    return std::filesystem::absolute(std::filesystem::path(path)).lexically_normal().parent_path().string();
}

} // namespace

// The two words must be in capitals; "reg" is taken as a path.
int ClassifyDatabaseArgument(const std::string &Argument)
{
    if (Argument == "ZBP")
        return 0;
    if (Argument == "REG")
        return 1;
    return 2;
}

void FinishDestination(const std::string &Source, const std::string &Destination)
{
    // Only a ".tmp" destination is a working file that still needs its final name.
    if (extensionOf(Destination) != ".tmp")
        return;
    const std::filesystem::path source(Source), destination(Destination);
    // With mat.mdb as source and mat.tmp beside it as destination, the new file needs the name the
    // old one holds. The old file therefore moves to a numbered name first; the other order would
    // collide.
    if (absoluteFolder(Source) == absoluteFolder(Destination) && source.stem() == destination.stem())
        RenameNoReplace(Source, NextNumberedName(ChangeFileExt(Source, "")));
    RenameNoReplace(Destination, ChangeFileExt(Destination, ".mdb"));
}

int RunMatMoverCommandLine(const TMatMoverRun &Run)
{
    const std::vector<std::string> &args = Run.Arguments;
    std::string source, destination;
    bool haveSource = false, haveDestination = false, fromInternet = false;
    TPumpOptions options;
    try {
        const auto databaseArgument = [&Run](const std::string &argument, std::string &path) -> int {
            const int kind = ClassifyDatabaseArgument(argument);
            // Without a registry reader or a valid section the path is empty.
            if (kind == 1)
                path = Run.Registry ? Run.Registry->FirstValidPath() : std::string();
            else if (kind == 2)
                path = argument;
            return kind;
        };
        for (std::size_t i = 0; i < args.size(); ++i) {
            const std::string &a = args[i];
            // A switch at the very end gets an empty text as its value.
            const std::string next = i + 1 < args.size() ? args[i + 1] : std::string();
            if (a == "-D") {
                haveDestination = true;
                if (databaseArgument(next, destination) == 0)
                    Run.Show(QStringLiteral("Error #01: The ZBP internet database is not a valid destination"));
            } else if (a == "-S") {
                haveSource = true;
                fromInternet = databaseArgument(next, source) == 0;
            } else if (a == "-E") {
                options.DeleteUserDefined = true;
            } else if (a == "-A") {
                options.UpdateNotUserDefined = true;
            } else if (a == "-U") {
                options.UpdateUserDefined = true;
            }
        }
        options.FromInternetDatabase = fromInternet;

        // At least one of -A and -U is needed; -E alone gives the pump nothing to transfer.
        if (!haveDestination || !haveSource || !(options.UpdateNotUserDefined || options.UpdateUserDefined)) {
            Run.Show(QStringLiteral("Error #02: Not enough parameters"));
            return 1;
        }
        // The paths are compared as plain texts, and two empty ones count as the same.
        if (source == destination) {
            Run.Show(QStringLiteral("Error #03: Destination and source database must not be the same"));
            return 1;
        }
        if (!source.empty() && FileExists(source)) {
            auto reporter = std::make_shared<TransReporterTXT>();
            const bool pumped = PumpDatabaseFiles(Run.Progress, source, destination, options, reporter);
            if (!pumped) {
                // A failed pump leaves both files as they were.
                Run.Show(reporter->Text());
                return 1;
            }
            FinishDestination(source, destination);
            return 0;
        }
        // No old database: the new one takes the place.
        const std::string target = ChangeFileExt(destination, ".mdb");
        // A destination already named ".mdb" stays as it is; "new.tmp" becomes "new.mdb".
        if (target != destination)
            RenameNoReplace(destination, target);
        return 0;
    } catch (const ravo::Exception &e) {
        Run.Show(e.Message());
    } catch (const std::exception &e) {
        Run.Show(QString::fromUtf8(e.what()));
    }
    // Reached only after a caught exception, since each path through the try block returns.
    return 1;
}

} // namespace ravo::accessdb
