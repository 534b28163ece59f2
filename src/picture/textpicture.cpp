#include "picture/textpicture.h"

#include <QList>
#include <QStringList>

#include <algorithm>
#include <iterator>
#include <vector>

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

// The bidirectional classes of Unicode as far as the font's characters
// have them: it has no Arabic (whose letters and digits would count as R
// and EN here) and none of the controls that embed or isolate.
enum class Bidi : quint8 { L, R, EN, ES, ET, CS, NSM, Neutral };

Bidi BidiClass(char32_t code)
{
    switch (QChar::direction(code)) {
    case QChar::DirL:
        return Bidi::L;
    case QChar::DirR:
    case QChar::DirAL:
        return Bidi::R;
    case QChar::DirEN:
    case QChar::DirAN:
        return Bidi::EN;
    case QChar::DirES:
        return Bidi::ES;
    case QChar::DirET:
        return Bidi::ET;
    case QChar::DirCS:
        return Bidi::CS;
    // The soft hyphen is drawn, so it goes with its neighbour as a mark does.
    case QChar::DirNSM:
    case QChar::DirBN:
        return Bidi::NSM;
    default:
        return Bidi::Neutral;
    }
}

// The span [begin, end) of equal values of types from begin on.
qsizetype RunEnd(const std::vector<Bidi> &types, qsizetype begin)
{
    qsizetype end = begin;
    while (end < qsizetype(types.size()) && types[size_t(end)] == types[size_t(begin)])
        ++end;
    return end;
}

// Hebrew reads right to left within the fan's left-to-right row. This is
// Unicode's bidirectional algorithm (UAX #9) for a left-to-right paragraph
// with nothing embedded: the weak types resolved (W1, W4 to W7), then the
// neutrals (N1, N2), the levels (I1), the runs turned round from the
// highest level down (L2) and brackets mirrored where they read right to
// left (L4). Left out is the pairing of brackets (N0), which only decides
// the side of a bracket standing between the two directions.
void ReorderForDisplay(QList<Cluster> &clusters)
{
    const qsizetype count = clusters.size();
    std::vector<Bidi> types;
    types.reserve(size_t(count));
    for (const Cluster &cluster : clusters)
        types.push_back(BidiClass(cluster.base->code));
    auto type = [&types](qsizetype i) -> Bidi & { return types[size_t(i)]; };

    for (qsizetype i = 0; i < count; ++i) { // W1
        if (type(i) == Bidi::NSM)
            type(i) = i > 0 ? type(i - 1) : Bidi::L;
    }
    for (qsizetype i = 1; i + 1 < count; ++i) { // W4
        if ((type(i) == Bidi::ES || type(i) == Bidi::CS) && type(i - 1) == Bidi::EN && type(i + 1) == Bidi::EN)
            type(i) = Bidi::EN;
    }
    for (qsizetype i = 0; i < count;) { // W5
        const qsizetype end = RunEnd(types, i);
        if (type(i) == Bidi::ET && ((i > 0 && type(i - 1) == Bidi::EN) || (end < count && type(end) == Bidi::EN)))
            std::fill(types.begin() + i, types.begin() + end, Bidi::EN);
        i = end;
    }
    Bidi strong = Bidi::L;
    for (qsizetype i = 0; i < count; ++i) { // W6, W7
        if (type(i) == Bidi::ES || type(i) == Bidi::ET || type(i) == Bidi::CS)
            type(i) = Bidi::Neutral;
        else if (type(i) == Bidi::L || type(i) == Bidi::R)
            strong = type(i);
        else if (type(i) == Bidi::EN && strong == Bidi::L)
            type(i) = Bidi::L;
    }
    // Numbers count as right to left beside neutrals; both ends of the text as left to right.
    auto direction = [&](qsizetype i) { return i < 0 || i >= count || type(i) == Bidi::L ? Bidi::L : Bidi::R; };
    for (qsizetype i = 0; i < count;) { // N1, N2
        const qsizetype end = RunEnd(types, i);
        if (type(i) == Bidi::Neutral) {
            const Bidi before = direction(i - 1);
            std::fill(types.begin() + i, types.begin() + end, before == direction(end) ? before : Bidi::L);
        }
        i = end;
    }

    std::vector<int> levels;
    levels.reserve(size_t(count));
    for (Bidi t : types) // I1
        levels.push_back(t == Bidi::L ? 0 : t == Bidi::R ? 1 : 2);
    for (qsizetype i = 0; i < count; ++i) { // L4
        if (levels[size_t(i)] % 2 == 0 || !QChar::hasMirrored(clusters[i].base->code))
            continue;
        if (const FontGlyph *mirrored = FindGlyph(QChar::mirroredChar(clusters[i].base->code)))
            clusters[i].base = mirrored;
    }
    for (int level = 2; level >= 1; --level) { // L2
        for (qsizetype i = 0; i < count;) {
            if (levels[size_t(i)] < level) {
                ++i;
                continue;
            }
            qsizetype end = i;
            while (end < count && levels[size_t(end)] >= level)
                ++end;
            std::reverse(clusters.begin() + i, clusters.begin() + end);
            std::reverse(levels.begin() + i, levels.begin() + end);
            i = end;
        }
    }
}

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

    ReorderForDisplay(clusters);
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
