#pragma once

#include <QImage>
#include <QString>

// Text as a picture one row of the fan can be made from, in the 5 x 7 font
// of tools/fontgen's table, for text in alphabets the fan's own glyph file
// does not have.
struct TextPicture
{
    bool ok = false;
    QImage picture;
    QString error;
};

// text set in the 5 x 7 font: black dots on white (QImage::Format_Grayscale8,
// every pixel 0 or 255), 7 pixels high. The top row is the top of the
// font's character cell, the bottom row holds the descenders. Characters
// stand side by side in cells as wide as their advance (5 for all of this
// font). The font spaces them itself, leaving the rightmost column of most
// cells blank; nothing is added between them, nor trimmed after the last,
// so the picture is exactly as wide as the advances add up to.
//
// Characters stand in display order for a row read left to right, by
// Unicode's bidirectional algorithm: a run of Hebrew reads right to left,
// its first letter rightmost, digits within it still left to right, and
// brackets within it mirrored.
//
// The text is composed first (Unicode NFC), so that a letter followed by a
// combining accent uses the font's own accented letter where there is one.
// A combining mark left over is drawn over the character before it and adds
// no width.
//
// A picture wider than the fan's 120 columns is returned whole: fitting it
// to the row is left to whoever maps it onto the dots.
//
// When the font lacks any character of the text, ok is false, the picture
// is null, and error names each character it lacks once, in the order they
// first appear ("no dots for: 中, ☃"); a character that shows nothing on its
// own (a combining mark, a control, an unpaired surrogate) is named by its
// code, as U+0361. A character outside the BMP, a surrogate pair, is one
// character. Empty text is an error too, "no text": a picture no pixel
// wide would be a null QImage, which callers could not tell from a failure.
TextPicture RenderTextPicture(const QString &text);
