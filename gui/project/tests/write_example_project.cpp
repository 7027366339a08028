// Writes the example project into a folder: write_example_project FOLDER
// WEATHER.epw.  The shipped examples/wallproject was made by it.
#include "ExampleProjectBuilder.h"

#include <QDir>

#include <cstdio>

int main(int argc, char **argv)
{
    TestApplication();
    if (argc != 3) {
        std::fprintf(stderr, "usage: write_example_project FOLDER WEATHER.epw\n");
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + u'/';
    QDir().mkpath(folder);
    exampletest::saveExampleProject(folder, QString::fromLocal8Bit(argv[2]));
    return 0;
}
