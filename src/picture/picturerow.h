#pragma once

#include "model/rowbitmap.h"

#include <optional>

class QImage;

// How a picture is laid on the fan.
enum class PictureMap {
    // The band of seven dots that text is set in, across the top of the
    // disc: a picture column is a row column, left to right as text reads,
    // and a picture row an LED, its top row the outermost LED, which
    // carries the top of a character.
    Band,
    // The whole disc as it is seen spinning: the picture stands upright over
    // the fan, and each LED shows the part of the picture under it.
    Disc,
};

struct PictureOptions
{
    PictureMap map = PictureMap::Band;
    // A pixel is dark, and its dot lit, when 0.299 R + 0.587 G + 0.114 B is
    // below this. 0 to 255; a value beyond counts as the nearest of the two.
    // None: found in the picture as it is laid (Otsu's method over its dots),
    // lighting the picture's foreground, which is the light part when the
    // picture's edge is dark: a logo and its negative give the same dots.
    std::optional<int> threshold = std::nullopt;
    // Light pixels lit and dark ones not: over the picture, exactly the dots
    // that would otherwise stay dark.
    bool invert = false;
    // Floyd–Steinberg error diffusion over the dots, so that a photograph's
    // greys become a share of lit dots instead of a hard cut at the
    // threshold.
    bool dither = false;
};

// One picture (one frame) as a row's dots, in stored order, as RasteriseText
// gives a text's.
//
// Band: a picture 7 pixels high is taken pixel for pixel; a taller one is
// reduced to 7 dots high, its aspect kept; then one wider than 120 pixels is
// reduced to 120 wide. Each dot is the average of the pixels whose centres
// it holds, but for a dot that a stroke of the picture's foreground thinner
// than about half a dot crosses: that dot is as dark (or, for a light
// foreground, as light) as the stroke, so that a thin line across a large
// picture is kept rather than averaged away, while the edge of a thick shape
// lights no more than its average says. One less than 7 pixels high is taken
// as it is, centred in the band. A picture narrower than 120 is centred as
// the rasteriser centres text: it starts at column (120 - width) / 2,
// rounded down. So a picture of text drawn as the rasteriser lays it out
// (six columns a character: a blank one, then the glyph's five) gives the
// very dots RasteriseText gives for that text.
//
// Disc: the picture is fitted, aspect kept and centred, into the square
// around the outer ring of the preview's fan, and each LED is lit when the
// picture under its cell (the preview's SectorGrid cell, on a grid four
// times the preview's size) is dark on average. A picture drawn square, a
// logo say, stands upright and undistorted on the spinning fan, as DrawFan
// shows the row.
//
// A pixel is taken as it shows on white paper: a transparent one is white, a
// half transparent one as light again as its colour over white. Where there
// is no picture nothing is lit, inverted or not: the band's columns beside a
// narrow picture, and on the disc a cell that lies mostly beside a picture
// that is not square. Dithering runs over the picture's dots, each the
// average of its pixels, thin strokes or not: along the band's rows, top row
// first; on the disc along each ring, the outermost first, in display order,
// the error going on to the next column of the ring and to the neighbouring
// cells of the next ring in. A null picture lights nothing.
RowBitmap PictureToRow(const QImage &picture, const PictureOptions &options = {});

// The same, with how the dots were told apart: the threshold given, or the
// one found, and whether the light part of the picture lit the dots because
// it was found to be the foreground (Invert then lights the other part).
struct LaidPicture
{
    RowBitmap row{};
    int threshold = 128;
    bool lightForeground = false;
};
LaidPicture LayPicture(const QImage &picture, const PictureOptions &options = {});
