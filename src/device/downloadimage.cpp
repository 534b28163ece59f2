#include "device/downloadimage.h"

namespace {

quint8 TurnCode(int turn)
{
    switch (turn) {
    case 1:
        return kTurnCodeClockwise;
    case 2:
        return kTurnCodeCounterclockwise;
    default:
        return 0x00;
    }
}

void AppendRecordMark(QByteArray &image)
{
    image.append(static_cast<char>(kRecordMark[0])).append(static_cast<char>(kRecordMark[1]));
}

} // namespace

QByteArray BuildDownloadImage(const RowBitmapSet &rows, const RowEffectTable &effects)
{
    const int n = CountActiveRows(rows);
    QByteArray image;
    image.reserve(kImageRecordSize * (n + 1));
    for (int p = 0; p < n; ++p) {
        const RowEffects &e = effects[static_cast<size_t>(p)];
        AppendRecordMark(image);
        image.append(static_cast<char>(static_cast<quint8>(((e.open << 4) & 0xF0) + e.close)))
            .append(static_cast<char>(static_cast<quint8>(p + TurnCode(e.turn))))
            .append(kRecordHeaderSize - 4, char(0x00));
        // The fan plays a record's columns in display order.
        for (quint8 column : DisplayOrder(rows[static_cast<size_t>(p)]))
            image.append(static_cast<char>(MapColumnByte(column)));
    }
    if (n < kEndRecordBelowRows) {
        AppendRecordMark(image);
        image.append(static_cast<char>(kEndRecordEffect))
            .append(static_cast<char>(n))
            .append(kImageRecordSize - 4, static_cast<char>(kEndRecordFill));
    }
    return image;
}
