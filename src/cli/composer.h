#pragma once

#include "model/message.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class GlyphFile;

// How a row's text is written on the command line: as it reads, except
// that \xNN (two hex digits, 01 to 1b) stands for the pictogram with that
// code and \\ for one backslash. The pictogram comes back in the form an
// edit shows it, so it goes through the same conversions as typed text.
struct RowArgument
{
    bool ok = false;
    QString text;
    QString error;
};
RowArgument DecodeRowArgument(const QString &written);

// A row's text written the same way, for showing it in a terminal:
// pictograms and other control bytes as \xNN, a backslash doubled.
QString EncodeRowText(const RowText &text);

// An effect choice given by its number or by the words of its English
// caption, case and hyphens aside ("left-to-right", "Clockwise"); a
// closing caption may leave out its leading "from".
enum class EffectList { Open, Close, Turn };
std::optional<int> ParseEffectChoice(EffectList list, const QString &word);
// "0 left-to-right, 1 right-to-left, ...", for the help text.
QString EffectChoiceSummary(EffectList list);

struct ComposedRow
{
    QString text; // as an edit would hold it: pictograms at U+F000 + code
    RowEffects effects;
};

struct ComposeOutcome
{
    bool ok = false;
    QString error;        // a refused character, naming it and its row
    QStringList warnings; // texts cut to the mode's limit
    // One line a row that has characters the fan shows no dots for, naming
    // them; the row is composed all the same, as the window does.
    QStringList withoutDots;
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
// text rasterised, in either mode.
ComposeOutcome ComposeMessage(InputMode mode, const QList<ComposedRow> &rows, GlyphFile &glyphs);
