/*
 * Pairs each pictogram name with its code and dot rows for one input mode. Pictograms walks kNames
 * in order, keeps the codes the mode counts as pictograms, and looks up each code's rows in
 * kPictures. FindPictogram rebuilds that list on every call and returns the first name that
 * matches, in any case.
 */
#include "model/pictogramnames.h"

#include <algorithm>

namespace {

struct Picture
{
    quint8 code;
    std::array<quint8, 7> rows;
};

// Its entries come from pictograms.inc; a code that has no entry here leaves that pictogram's rows
// all zero.
constexpr Picture kPictures[] = {
#include "pictograms.inc"
};

// Lower case, unique within a mode; a name both modes use draws the same
// in both.
struct Named
{
    quint8 code;
    const char *name;
};

// One pictogram a line, in the order of their codes.
// clang-format off
constexpr Named kNames[] = {
    {1, "heart"},
    {2, "hollow-heart"},
    {3, "smile"},
    {4, "frown"},
    {5, "note"},
    {6, "notes"},
    {7, "star"},
    {8, "sun"},
    {11, "moon"},
    {12, "house"},
    {14, "umbrella"},
    {15, "bell"},
    {16, "tick"},
    {17, "cross"},
    {18, "heart"},
    {19, "smile"},
    {20, "star"},
    {21, "note"},
    {22, "right"},
    {23, "left"},
    {24, "up"},
    {25, "down"},
    {26, "diamond"},
    {27, "sun"},
};
// clang-format on

bool IsPictogram(InputMode mode, quint8 code)
{
    return mode == InputMode::Eng ? IsEngPictogram(code) : IsCnPictogram(code);
}

} // namespace

QList<Pictogram> Pictograms(InputMode mode)
{
    QList<Pictogram> out;
    for (const Named &named : kNames) {
        // Codes 1 to 17 pass only in Cn mode and 18 to 27 only in Eng, so the two "heart" entries
        // never meet in one list.
        if (!IsPictogram(mode, named.code))
            continue;
        const auto *picture = std::find_if(std::begin(kPictures), std::end(kPictures),
                                           [&named](const Picture &p) { return p.code == named.code; });
        Pictogram pictogram;
        pictogram.code = named.code;
        pictogram.name = QString::fromLatin1(named.name);
        if (picture != std::end(kPictures))
            pictogram.rows = picture->rows;
        out.append(pictogram);
    }
    return out;
}

std::optional<Pictogram> FindPictogram(InputMode mode, QStringView name)
{
    for (const Pictogram &pictogram : Pictograms(mode)) {
        if (name.compare(pictogram.name, Qt::CaseInsensitive) == 0)
            return pictogram;
    }
    return std::nullopt;
}
