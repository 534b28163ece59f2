#include "device/downloadimage.h"

namespace {

quint8 TurnCode(int turn)
{
    switch (turn) {
    case 1:
        return 0xC0;
    case 2:
        return 0x60;
    default:
        return 0x00;
    }
}

} // namespace

QByteArray BuildDownloadImage(const std::array<RowBitmap, kRowCount> &rows, const RowEffectTable &effects)
{
    const int n = CountActiveRows(rows);
    QByteArray image;
    image.reserve(kImageRecordSize * (n + 1));
    for (int p = 0; p < n; ++p) {
        const RowEffects &e = effects[static_cast<size_t>(p)];
        const auto effectByte = static_cast<quint8>(((e.open << 4) & 0xF0) + e.close);
        const auto rowByte = static_cast<quint8>(p + TurnCode(e.turn));
        image.append(char(0xA0)).append(char(0x10)).append(static_cast<char>(effectByte))
            .append(static_cast<char>(rowByte)).append(4, char(0x00));
        const RowBitmap &row = rows[static_cast<size_t>(p)];
        for (int c = kColumnCount - 1; c >= 0; --c)
            image.append(static_cast<char>(MapColumnByte(row[static_cast<size_t>(c)])));
    }
    if (n < 7) {
        image.append(char(0xA0)).append(char(0x10)).append(char(0xFF)).append(static_cast<char>(n))
            .append(4 + kColumnCount, char(0xFF));
    }
    return image;
}
