#include "model/glyphfile.h"
#include "model/pictogramnames.h"
#include "model/rowtext.h"
#include "support/scriptedprompts.h"
#include "support/testregistry.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

// The pictograms by name: a user types the names, so each must be one
// pictogram of its mode, and the pictures listed with them must be the
// glyphs themselves.
class PictogramNamesTest : public QObject
{
    Q_OBJECT

private slots:
    void everyPictogramOnceByOneName_data()
    {
        QTest::addColumn<bool>("eng");
        QTest::newRow("Eng") << true;
        QTest::newRow("Cn") << false;
    }
    void everyPictogramOnceByOneName()
    {
        QFETCH(bool, eng);
        const InputMode mode = eng ? InputMode::Eng : InputMode::Cn;
        QList<quint8> expected;
        for (int code = kFirstPictogramCode; code <= kLastPictogramCode; ++code) {
            if (eng ? IsEngPictogram(static_cast<quint8>(code)) : IsCnPictogram(static_cast<quint8>(code)))
                expected.append(static_cast<quint8>(code));
        }
        QList<quint8> codes;
        QSet<QString> names;
        static const QRegularExpression typeable(QStringLiteral("^[a-z]+(-[a-z]+)*$"));
        for (const Pictogram &pictogram : Pictograms(mode)) {
            codes.append(pictogram.code);
            QVERIFY2(typeable.match(pictogram.name).hasMatch(), qPrintable(pictogram.name));
            QVERIFY2(!names.contains(pictogram.name), qPrintable(pictogram.name + QStringLiteral(" twice")));
            names.insert(pictogram.name);
            QVERIFY2(pictogram.rows != (std::array<quint8, 7>{}),
                     qPrintable(pictogram.name + QStringLiteral(" has no dots")));
            for (const QString &typed : {pictogram.name, pictogram.name.toUpper()}) {
                const std::optional<Pictogram> found = FindPictogram(mode, typed);
                QVERIFY2(found, qPrintable(typed));
                QCOMPARE(found->code, pictogram.code);
            }
        }
        QCOMPARE(codes, expected);
        QVERIFY(!FindPictogram(mode, QString()));
        QVERIFY(!FindPictogram(mode, QStringLiteral("heart ")));
    }

    // One name, one picture: a name both modes have draws the same in both,
    // and no two names of a mode draw the same.
    void namesAndPicturesGoTogether()
    {
        QHash<QString, std::array<quint8, 7>> eng;
        for (const Pictogram &pictogram : Pictograms(InputMode::Eng))
            eng.insert(pictogram.name, pictogram.rows);
        int shared = 0;
        for (const Pictogram &pictogram : Pictograms(InputMode::Cn)) {
            if (!eng.contains(pictogram.name))
                continue;
            ++shared;
            QVERIFY2(eng.value(pictogram.name) == pictogram.rows, qPrintable(pictogram.name));
        }
        QVERIFY(shared > 0);
        for (const InputMode mode : {InputMode::Eng, InputMode::Cn}) {
            QSet<QByteArray> pictures;
            for (const Pictogram &pictogram : Pictograms(mode)) {
                const QByteArray picture(reinterpret_cast<const char *>(pictogram.rows.data()), 7);
                QVERIFY2(!pictures.contains(picture), qPrintable(pictogram.name));
                pictures.insert(picture);
            }
        }
    }

    // What the list draws for an Eng pictogram is what the fan shows: the
    // glyph file's record, column by column.
    void engPicturesAreTheFansDots()
    {
        ScriptedPrompts prompts;
        GlyphFile glyphs(prompts);
        for (const Pictogram &pictogram : Pictograms(InputMode::Eng)) {
            LEDData led;
            QVERIFY(glyphs.ReadGlyph(static_cast<quint8>(pictogram.code + 109), led));
            // The record keeps the rightmost column first, its top dot in bit 0.
            for (int x = 0; x < kGlyphColumns; ++x) {
                for (int y = 0; y < 7; ++y) {
                    const bool listed = pictogram.rows[static_cast<size_t>(y)] & (0x10 >> x);
                    const bool shown = led.data[static_cast<size_t>(kGlyphColumns - 1 - x)] & (1 << y);
                    QVERIFY2(listed == shown,
                             qPrintable(QStringLiteral("%1 at %2, %3").arg(pictogram.name).arg(x).arg(y)));
                }
            }
        }
        QVERIFY(prompts.shown.isEmpty());
    }
};

VORTIGRAM_TEST_CLASS(PictogramNamesTest);
#include "tst_pictogramnames.moc"
