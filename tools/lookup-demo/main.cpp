// lookup-demo FILE: opens the account lookup dialog on an ERP database file (e.g. the demo
// database) and prints the chosen account's key.
#include "lookup/demo.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: lookup-demo FILE\n");
        return 2;
    }
    return lookup::runDemo(QString::fromLocal8Bit(argv[1]));
}
