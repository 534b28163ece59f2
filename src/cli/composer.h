#pragma once

#include "model/message.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class GlyphFile;

// A message composed from the rows the command line gives, in the window's
// rules, and what composing them had to cut or could not draw.

// A row as given: a text to compose, or dots of its own.
struct ComposedRow
{
    QString text; // as an edit would hold it: pictograms at U+F000 + code
    RowEffects effects;
    // The row's dots when they come from elsewhere than its text (a
    // picture): the text is then empty and nothing of it is drawn.
    std::optional<RowBitmap> dots;
};

// A row's text cut to the mode's limit, and what the cut left out.
struct RowCut
{
    int row = 0; // from 1, as users count rows
    InputMode mode = InputMode::Eng;
    RowText leftOut;
};

// "row 2: cut to 20 characters; left out: "...""; with strict, where the
// row is refused instead, "row 2: would be cut to 20 characters, leaving
// out "..."". The part left out is written as compose takes it.
QString DescribeCut(const RowCut &cut, bool strict);

struct ComposeOutcome
{
    bool ok = false;
    QString error; // a refused character, naming it and its row
    QList<RowCut> cuts;
    // One line a row that has characters the fan shows no dots for, naming
    // them; the row is composed all the same, as the window does.
    QStringList withoutDots;
    // One line a Cn row that has characters the fan draws as an ASCII
    // character instead, naming each and what it shows.
    QStringList misdrawn;
    Message content;
};

// A message file's content from rows of text. The mode's rules apply as
// in the window: a character the mode refuses stops everything, a text
// over the limit is cut as the window cuts it. Each row's dots are its
// text rasterised, in either mode, unless the row brings dots of its own.
ComposeOutcome ComposeMessage(InputMode mode, const QList<ComposedRow> &rows, GlyphFile &glyphs);
