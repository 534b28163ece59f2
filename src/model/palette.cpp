/*
 * Turns palette button tags into the codes they insert, and inserts one into an edit's text when
 * the row has room under the mode's measure.
 */
#include "model/palette.h"

#include "model/textrules.h"

namespace {

constexpr int kCnPictogramButtons = 14;

} // namespace

int PaletteButtonCount(InputMode mode)
{
    return mode == InputMode::Eng ? kEngPaletteButtons : kCnPaletteButtons;
}

quint8 PaletteCode(InputMode mode, int tag)
{
    // Eng: tags 101..110 give pictograms 18..27; then 111 gives 32, up to 205, the last of 105
    // buttons, which gives 126.
    if (mode == InputMode::Eng)
        return static_cast<quint8>(tag <= 110 ? tag - 83 : tag - 79);
    // Cn: 101..108 give 1..8, 109 and 110 give 11 and 12, 111..114 give 14..17, and from 115 on
    // printable ASCII.
    if (tag <= 108)
        return static_cast<quint8>(tag - 100);
    if (tag == 109)
        return 11;
    if (tag == 110)
        return 12;
    if (tag <= 114)
        return static_cast<quint8>(tag - 97);
    return static_cast<quint8>(tag - 83);
}

QString PaletteCaption(quint8 code)
{
    return code == '&' ? QStringLiteral("&&") : DisplayText(code);
}

PaletteInsertion InsertFromPalette(InputMode mode, const QString &text, int caret, int maxLength, int tag)
{
    const RowText bytes = ToRowText(text);
    int size = 0;
    int added = 1;
    if (mode == InputMode::Eng) {
        size = static_cast<int>(bytes.size());
    } else {
        size = CountWidth(bytes);
        if (tag < kPaletteFirstTag + kCnPictogramButtons)
            added = 2;
    }
    if (maxLength < size + added)
        return {};
    const RowText inserted =
        ToRowText(text.left(caret)) + static_cast<char>(PaletteCode(mode, tag)) + ToRowText(text.mid(caret));
    return {true, FromRowText(inserted)};
}
