#include "cli/rowargument.h"

#include "model/pictogramnames.h"
#include "model/printable.h"

#include <optional>

namespace {

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

QString ModeName(InputMode mode)
{
    return mode == InputMode::Eng ? QStringLiteral("Eng") : QStringLiteral("Cn");
}

} // namespace

QString EscapedCode(quint8 code)
{
    // Zero-padded to two lower-case hex digits: 5 gives "\x05", 27 gives "\x1b".
    return QStringLiteral("\\x%1").arg(code, 2, 16, QLatin1Char('0'));
}

RowArgument DecodeRowArgument(const QString &written, InputMode mode)
{
    RowArgument result;
    // Returns result, so each error path is one return fail(...); ok is still false there.
    const auto fail = [&result, &written](const QString &why) {
        result.error = QStringLiteral("\"%1\": %2").arg(Printable(written), why);
        return result;
    };
    for (qsizetype i = 0; i < written.size(); ++i) {
        const QChar c = written.at(i);
        if (c == QLatin1Char('{')) {
            if (i + 1 < written.size() && written.at(i + 1) == QLatin1Char('{')) {
                result.text += c;
                ++i;
                continue;
            }
            // The name runs to the first closing brace after the opening one, so a name cannot
            // hold one; "{}" looks up an empty name.
            const qsizetype close = written.indexOf(QLatin1Char('}'), i + 1);
            if (close < 0)
                return fail(QStringLiteral("a { starts {name} (a pictogram) or {{ (a brace), and this one is never "
                                           "closed"));
            const QString name = written.mid(i + 1, close - i - 1);
            const std::optional<Pictogram> pictogram = FindPictogram(mode, name);
            if (!pictogram) {
                // A name unknown in this mode is looked up in the other, so the message can say
                // which mode has it.
                const InputMode other = mode == InputMode::Eng ? InputMode::Cn : InputMode::Eng;
                return fail(
                    FindPictogram(other, name)
                        ? QStringLiteral("{%1} is a pictogram of %2 mode only").arg(name, ModeName(other))
                        : QStringLiteral("{%1} names no pictogram of %2 mode; \"vortigram-cli pictograms%3\" "
                                         "lists them")
                              .arg(name, ModeName(mode), mode == InputMode::Cn ? QStringLiteral(" --cn") : QString()));
            }
            result.text += QChar(char16_t(kPictogramDisplayBase + pictogram->code));
            i = close;
            continue;
        }
        if (c != QLatin1Char('\\')) {
            result.text += c;
            continue;
        }
        if (i + 1 < written.size() && written.at(i + 1) == QLatin1Char('\\')) {
            result.text += c;
            ++i;
            continue;
        }
        // Needs three characters after the backslash; "\x4" at the end, or any letter but x, fails
        // with the same message.
        const bool escape = i + 3 < written.size() && written.at(i + 1) == QLatin1Char('x');
        const int high = escape ? HexDigit(written.at(i + 2)) : -1;
        const int low = escape ? HexDigit(written.at(i + 3)) : -1;
        if (high < 0 || low < 0)
            return fail(QStringLiteral("a backslash starts \\xNN (a pictogram) or \\\\ (a backslash)"));
        // "\x0A" gives 0*16+10 = 10, which is then checked against the pictogram range; i then
        // skips the three characters after the backslash.
        const int code = high * 16 + low;
        if (code < kFirstPictogramCode || code > kLastPictogramCode)
            return fail(QStringLiteral("\\x%1 is no pictogram code (01 to 1b)").arg(written.mid(i + 2, 2)));
        result.text += QChar(char16_t(kPictogramDisplayBase + code));
        i += 3;
    }
    result.ok = true;
    return result;
}

QString EncodeRowText(const RowText &text)
{
    QString out;
    for (QChar c : FromRowText(text)) {
        const char16_t u = c.unicode();
        // Pictogram characters are tested before the control range, so they are written by their
        // code; a closing brace stays single, as decoding treats only an opening one as special.
        if (u == '\\')
            out += QStringLiteral("\\\\");
        else if (u == '{')
            out += QStringLiteral("{{");
        else if (u >= kPictogramDisplayBase + kFirstPictogramCode && u <= kPictogramDisplayBase + kLastPictogramCode)
            out += EscapedCode(static_cast<quint8>(u - kPictogramDisplayBase));
        else if (u < 0x20 || u == 0x7F)
            out += EscapedCode(static_cast<quint8>(u));
        else
            out += c;
    }
    return out;
}
