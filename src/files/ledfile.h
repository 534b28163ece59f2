#pragma once

#include "model/effects.h"
#include "model/messageset.h"
#include "model/rowtext.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The .led message file: a header line, one line per row in use with its
// text and effects, and eight lines of column bytes. Text in GBK, CR LF
// after every line.

struct LedRowLine
{
    RowText text;
    RowEffects effects;
};

struct LedFileContent
{
    InputMode mode = InputMode::Eng;
    QList<LedRowLine> rows; // rows 1..N, N being the rows in use (0..8)
    RowBitmapSet bitmaps{};
    // False for a file that is a header with no rows in use and nothing
    // else: opening it sets the mode and keeps the dots already there.
    bool hasColumns = true;
};

// The digit a list without a selection is written as: it names no item, so
// reading it back gives no selection again. Any digit beyond a list's items
// reads as no selection too.
inline constexpr char kNoSelectionDigit = '9';

QByteArray FormatLedFile(const LedFileContent &content);

struct LedReadResult
{
    bool ok = false;
    bool empty = false; // the file holds no lines at all
    LedFileContent content;
    QString error; // what is wrong and where, when not ok
};

// Reads and checks the whole file; nothing of it is used unless all of it
// parsed. Lines end at CR LF, LF or CR. A header count above 8 reads as 8.
LedReadResult ParseLedFile(const QByteArray &bytes);

// The effect choices the window's lists hold once content is read: each
// row of the file its own, the first item of every list for the others.
RowEffectTable FileEffects(const LedFileContent &content);

// The chosen name with its extension replaced by .led, or .led appended
// when the file name has no dot.
QString WithLedExtension(const QString &path);
