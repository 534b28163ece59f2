#include "picture/textpicture.h"

#include <QList>
#include <QStringList>

#include <algorithm>
#include <iterator>

namespace {

constexpr int kCellHeight = 7;

struct FontGlyph
{
    char32_t code;
    quint8 advance;
    quint8 rows[kCellHeight]; // top first; bit 7 is the leftmost pixel
};

constexpr FontGlyph kGlyphs[] = {
#include "misc5x7.inc"
};

// FindGlyph's binary search needs the generator's order.
static_assert(std::ranges::is_sorted(kGlyphs, {}, &FontGlyph::code));
static_assert(std::ranges::all_of(kGlyphs, [](const FontGlyph &g) { return g.advance <= 8; }));

const FontGlyph *FindGlyph(char32_t code)
{
    const auto found = std::ranges::lower_bound(kGlyphs, code, {}, &FontGlyph::code);
    return found != std::end(kGlyphs) && found->code == code ? found : nullptr;
}

// Unlike QStringIterator, an unpaired surrogate stays itself rather than
// becoming U+FFFD, which the font has: it must be named, not drawn.
QList<char32_t> CodePoints(const QString &text)
{
    QList<char32_t> codes;
    codes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text[i];
        if (unit.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            codes.append(QChar::surrogateToUcs4(unit, text[i + 1]));
            ++i;
        } else {
            codes.append(unit.unicode());
        }
    }
    return codes;
}

bool IsCombiningMark(char32_t code)
{
    const QChar::Category category = QChar::category(code);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing;
}

// Written out, a combining mark would land on the separator before it, and
// a control or a blank would not be seen at all.
QString NameForMessage(char32_t code)
{
    switch (QChar::category(code)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
        return QStringLiteral("U+%1").arg(static_cast<uint>(code), 4, 16, QLatin1Char('0')).toUpper();
    default:
        return QString::fromUcs4(&code, 1);
    }
}

// A character as it takes up room in the picture: a glyph with the
// combining marks drawn over it.
struct Cluster
{
    const FontGlyph *base = nullptr;
    QList<const FontGlyph *> marks;
};

void DrawGlyph(QImage &picture, int left, const FontGlyph &glyph, int width)
{
    for (int y = 0; y < kCellHeight; ++y) {
        uchar *line = picture.scanLine(y);
        for (int x = 0; x < width; ++x) {
            if (glyph.rows[y] & (0x80 >> x))
                line[left + x] = 0;
        }
    }
}

} // namespace

TextPicture RenderTextPicture(const QString &text)
{
    if (text.isEmpty())
        return {false, {}, QStringLiteral("no text")};

    const QList<char32_t> codes = CodePoints(text.normalized(QString::NormalizationForm_C));
    QList<char32_t> lacking;
    QList<Cluster> clusters;
    for (char32_t code : codes) {
        const FontGlyph *glyph = FindGlyph(code);
        if (!glyph) {
            if (!lacking.contains(code))
                lacking.append(code);
        } else if (IsCombiningMark(code) && !clusters.isEmpty()) {
            clusters.last().marks.append(glyph);
        } else {
            clusters.append(Cluster{glyph, {}});
        }
    }
    if (!lacking.isEmpty()) {
        QStringList names;
        for (char32_t code : lacking)
            names.append(NameForMessage(code));
        return {false, {}, QStringLiteral("no dots for: ") + names.join(QStringLiteral(", "))};
    }

    int width = 0;
    for (const Cluster &cluster : clusters)
        width += cluster.base->advance;
    QImage picture(width, kCellHeight, QImage::Format_Grayscale8);
    picture.fill(Qt::white);
    int left = 0;
    for (const Cluster &cluster : clusters) {
        const int advance = cluster.base->advance;
        DrawGlyph(picture, left, *cluster.base, advance);
        for (const FontGlyph *mark : cluster.marks)
            DrawGlyph(picture, left, *mark, std::min<int>(advance, mark->advance));
        left += advance;
    }
    return {true, picture, {}};
}
