#pragma once

#include "model/inputmode.h"
#include "model/rowtext.h"

#include <QString>

// How a row's text is written on the command line: as it reads, except
// that \xNN (two hex digits, 01 to 1b) stands for the pictogram with that
// code, {name} for the mode's pictogram of that name (see
// model/pictogramnames.h), \\ for one backslash and {{ for one opening
// brace. A closing brace stands for itself, doubled or not: only an
// opening one starts anything, so a text that was fine before names
// existed only needs its opening braces doubled. The pictogram comes back
// in the form an edit shows it, so it goes through the same conversions as
// typed text.
struct RowArgument
{
    bool ok = false;
    QString text;
    QString error;
};
RowArgument DecodeRowArgument(const QString &written, InputMode mode);

// A row's text written the same way, for showing it in a terminal:
// pictograms and other control bytes as \xNN, a backslash and an opening
// brace doubled.
QString EncodeRowText(const RowText &text);

// A pictogram's or a control byte's code as a row's text is written:
// \xNN, two lower-case hex digits.
QString EscapedCode(quint8 code);
