#pragma once

#include "model/inputmode.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

// The pictograms by name: what a user can type where a code would be
// cryptic, and what a list of them shows. Names are lower case, unique
// within a mode, and a picture both modes have carries the same name in
// each; they describe what the glyph looks like.
struct Pictogram
{
    quint8 code = 0;
    QString name;
    // The glyph as dots57.txt draws it: seven rows, top first, bit 4 of a
    // row its leftmost dot. The Cn pictograms have no glyph record, so
    // this is the only place a program can draw them from without the font.
    std::array<quint8, 7> rows{};
};

// The pictograms of a mode, in code order.
QList<Pictogram> Pictograms(InputMode mode);

// The pictogram of the mode with this name, any case.
std::optional<Pictogram> FindPictogram(InputMode mode, QStringView name);
