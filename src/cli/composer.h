#pragma once

#include "model/message.h"
#include "picture/picturerow.h"

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class GlyphFile;
class QIODevice;
class QCommandLineParser;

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

// An effect choice given by its number or by the words of its English
// caption, case and hyphens aside ("left-to-right", "Clockwise"); a
// closing caption may leave out its leading "from".
enum class EffectList { Open, Close, Turn };
std::optional<int> ParseEffectChoice(EffectList list, const QString &word);
// "0 left-to-right, 1 right-to-left, ...", for the help text.
QString EffectChoiceSummary(EffectList list);
// "left-to-right", "right-to-left", ...: each choice's caption as one word.
QStringList EffectChoiceWords(EffectList list);

struct ComposedRow
{
    QString text; // as an edit would hold it: pictograms at U+F000 + code
    RowEffects effects;
    // The row's dots when they come from elsewhere than its text (a
    // picture): the text is then empty and nothing of it is drawn.
    std::optional<RowBitmap> dots;
};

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

// --map's word, any case: band or disc.
std::optional<PictureMap> ParsePictureMap(const QString &word);
// --threshold's value: a whole number from 0 to 255.
std::optional<int> ParseThreshold(const QString &word);

struct PictureRows
{
    bool ok = false;
    QList<ComposedRow> rows;
    QString error;   // the picture cannot be read: one line naming the file
    QString warning; // an animation with more frames than rows to take them
};

// The rows of the picture file at path, its dots laid as options say: one
// for a still picture, one a frame for an animation, at most free of them
// (at least one).
PictureRows ReadPictureRows(const QString &path, int free, const PictureOptions &options);
// The same for a picture read from input to its end, named "standard
// input" in the messages: at most kLargestPictureFile bytes, as from a file.
PictureRows ReadPictureRows(QIODevice &input, int free, const PictureOptions &options);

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

// The characters of text, each once and in the order they first come, that
// the fan shows as no dots at all with these glyphs. With the glyph file as
// built these are Cn mode's: the Cn pictograms, and every double-byte
// character whose second byte is no printable ASCII (one whose second byte
// is shows as that ASCII character). A blank shows nothing by design and is
// never among them.
QList<RowText> CharactersWithoutDots(const RowText &text, GlyphFile &glyphs);

// A message file's content from rows of text. The mode's rules apply as
// in the window: a character the mode refuses stops everything, a text
// over the limit is cut as the window cuts it. Each row's dots are its
// text rasterised, in either mode, unless the row brings dots of its own.
ComposeOutcome ComposeMessage(InputMode mode, const QList<ComposedRow> &rows, GlyphFile &glyphs);

// What show says of a row's length: "N/20 characters" in Eng mode, "N/30
// units" in Cn mode, or "picture" when its dots are not the dots its text
// draws. Dots all dark are a text row's in either mode: the window draws
// no Cn text, so a Cn text row stays dark, and an Eng row whose text drew
// nothing is still a text row, not a picture of nothing.
QString RowMeasure(InputMode mode, const RowText &text, const RowBitmap &dots, GlyphFile &glyphs);

// ""說" as "f"" and ""說" as "f" and "說" as "f"": the characters of a Cn
// text that the fan draws as something else, each once, written as compose
// takes them; empty when there are none.
QString DescribeMisdrawn(const RowText &text);
