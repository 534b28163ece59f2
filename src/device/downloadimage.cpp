#include "device/downloadimage.h"

namespace {

quint8 TurnCode(TurnMode turn)
{
    switch (turn) {
    case TurnMode::Clockwise:
        return kTurnCodeClockwise;
    case TurnMode::Counterclockwise:
        return kTurnCodeCounterclockwise;
    default:
        return 0x00;
    }
}

// The opening in the high four bits, the closing in the low ones. No
// selection (-1) goes in as the 8-bit arithmetic makes it: an opening fills
// the high bits, a closing borrows from the opening's.
quint8 EffectByte(const RowEffects &e)
{
    const int open = static_cast<int>(e.open);
    const int close = static_cast<int>(e.close);
    return static_cast<quint8>(((open << 4) & 0xF0) + close);
}

void AppendRecordMark(QByteArray &image)
{
    image.append(static_cast<char>(kRecordMark[0])).append(static_cast<char>(kRecordMark[1]));
}

} // namespace

QByteArray BuildDownloadImage(const Message &message)
{
    const int n = CountActiveRows(message);
    QByteArray image;
    image.reserve(kImageRecordSize * (n + 1));
    for (int p = 0; p < n; ++p) {
        const MessageRow &row = message.Rows[static_cast<size_t>(p)];
        const RowEffects &e = row.effects;
        AppendRecordMark(image);
        image.append(static_cast<char>(EffectByte(e)))
            .append(static_cast<char>(static_cast<quint8>(p + TurnCode(e.turn))))
            .append(kRecordHeaderSize - 4, char(0x00));
        // The fan plays a record's columns in display order.
        for (quint8 column : DisplayOrder(row.dots))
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
