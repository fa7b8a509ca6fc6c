// lookup-demo FILE: opens the account lookup dialog on an ERP database file (e.g. the demo
// database) and prints the chosen account's key.
// lookup-demo --multi [--active] FILE, lookup-demo --active FILE: the report lookup over the
// same accounts, with marks and/or the "Ativos"/"Inativos" panel; prints each value it
// returned on a line.
#include "lookup/demo.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    bool multiple = false;
    bool active = false;
    QString file;
    bool unknown = false;
    for (const QString& argument : QApplication::arguments().mid(1)) {
        if (argument == QLatin1String("--multi"))
            multiple = true;
        else if (argument == QLatin1String("--active"))
            active = true;
        else if (file.isEmpty() && !argument.startsWith(QLatin1String("--")))
            file = argument;
        else
            unknown = true;
    }
    if (file.isEmpty() || unknown) {
        std::fprintf(stderr, "usage: lookup-demo [--multi] [--active] FILE\n");
        return 2;
    }
    if (multiple || active)
        return lookup::runReportDemo(file, multiple, active);
    return lookup::runDemo(file);
}
