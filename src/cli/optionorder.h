#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>

class QCommandLineParser;

// One value of the options that add rows, with the option it was given to
// (its place in the list asked about).
struct RowSourceValue
{
    qsizetype option = 0;
    QString value;
};

// The values of options, in the order the command line gives them:
// "--row A --picture p.png --row B" gives A, p.png, B. Each option's values
// keep their order in QCommandLineParser, and optionNames() lists the names
// as typed, one for each time an option is given; the two together give
// the order across options.
QList<RowSourceValue> ValuesInOrder(const QCommandLineParser &parser, const QList<QCommandLineOption> &options);
