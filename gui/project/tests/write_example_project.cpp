// Writes the example project into a folder: write_example_project FOLDER
// WEATHER.epw.  The shipped examples/wallproject was made by it.
// write_example_project --default FOLDER writes the project file of a new
// project with the surfaces of the example, as the program's default project
// gui/app/default was made (its weather file is the example's).
#include "ExampleProjectBuilder.h"

#include <QDir>

#include <cstdio>

int main(int argc, char **argv)
{
    TestApplication();
    if (argc == 3 && std::string(argv[1]) == "--default") {
        const QString folder = QDir(QString::fromLocal8Bit(argv[2])).absolutePath() + u'/';
        QDir().mkpath(folder);
        exampletest::saveDefaultProject(folder);
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: write_example_project FOLDER WEATHER.epw\n"
                             "       write_example_project --default FOLDER\n");
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + u'/';
    QDir().mkpath(folder);
    exampletest::saveExampleProject(folder, QString::fromLocal8Bit(argv[2]));
    return 0;
}
