/*
 * Converts between the text an edit shows and a row's GBK bytes, carrying pictogram bytes 1..27 as
 * U+F000 + byte in the string. Both directions split the input at each pictogram and convert the
 * runs between pictograms with a stateless GBK codec, so no run depends on another. AppendDecoded
 * trims a lone trailing lead byte from a run before decoding it.
 */
#include "model/rowtext.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

constexpr bool IsPictogramCode(quint32 code)
{
    return code >= kFirstPictogramCode && code <= kLastPictogramCode;
}

// The run must end on a character boundary: a lead byte left alone at its
// end would be swallowed silently by the decoder, so it is shown as U+FFFD.
void AppendDecoded(QString &out, QByteArrayView run)
{
    qsizetype complete = 0;
    while (complete < run.size()) {
        const auto b = static_cast<quint8>(run[complete]);
        // 0x81..0xFE starts a pair taking whatever byte follows; for "A\xB0", complete stops at 1,
        // giving "A" then U+FFFD.
        const qsizetype step = (b >= 0x81 && b <= 0xFE) ? 2 : 1;
        if (complete + step > run.size())
            break;
        complete += step;
    }
    QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
    out += decoder.decode(run.first(complete));
    if (complete < run.size())
        out += QChar(QChar::ReplacementCharacter);
}

} // namespace

RowText ToRowText(const QString &text)
{
    RowText out;
    out.reserve(text.size() * 2);
    QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
    qsizetype runStart = 0;
    const auto flushRun = [&](qsizetype end) {
        if (end > runStart)
            out += encoder.encode(QStringView(text).sliced(runStart, end - runStart));
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        // Below the base this subtraction wraps to a huge value, so code is only trusted after
        // unit >= kPictogramDisplayBase.
        const quint32 code = unit - kPictogramDisplayBase;
        if (unit >= kPictogramDisplayBase && IsPictogramCode(code)) {
            flushRun(i);
            // The GBK run before it is flushed first to keep the order: U+F005 becomes the byte 5.
            out += static_cast<char>(code);
            runStart = i + 1;
        }
    }
    flushRun(text.size());
    return out;
}

QString FromRowText(const RowText &bytes)
{
    QString out;
    out.reserve(bytes.size());
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<quint8>(bytes.at(i));
        // A pictogram byte splits the bytes even straight after a lead byte; AppendDecoded then
        // shows that lead as U+FFFD.
        if (IsPictogramCode(b)) {
            AppendDecoded(out, QByteArrayView(bytes).sliced(runStart, i - runStart));
            out += QChar(char16_t(kPictogramDisplayBase + b));
            runStart = i + 1;
        }
    }
    AppendDecoded(out, QByteArrayView(bytes).sliced(runStart));
    return out;
}

QString DisplayText(quint8 code)
{
    // A lone lead byte has no partner here, so it comes back as U+FFFD.
    return FromRowText(RowText(1, static_cast<char>(code)));
}
