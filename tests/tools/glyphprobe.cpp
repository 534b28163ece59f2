// Renders one row of text the way the editor does, from the glyph file
// found where the editor looks for it (beside this executable, then
// ../share/vortigram/), and prints the lit columns as seven lines of dots,
// outer LED first. Copied next to an installed editor, it shows that the
// install tree gives the editor its glyphs:
//
//   glyphprobe [TEXT]
//
// Exit status 0 when every glyph was read; 1 when the editor would have
// shown its message about the glyph file, which goes to stderr.

#include "model/glyphfile.h"
#include "model/rasteriser.h"
#include "model/userprompts.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

class StderrPrompts : public UserPrompts
{
public:
    int messages = 0;

    void showMessage(const QString &text, const QString &caption) override
    {
        QTextStream(stderr) << caption << ": " << text << '\n';
        ++messages;
    }
    bool askYesNo(const QString &, const QString &) override { return false; }
    bool askOkCancel(const QString &, const QString &) override { return false; }
    QString openFileName(const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &) override { return {}; }
    QString askText(const QString &, const QString &) override { return {}; }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QByteArray text = args.value(1, QStringLiteral("LED")).toLatin1();

    StderrPrompts prompts;
    GlyphFile glyphs(prompts);
    const RowBitmap row = RasteriseText(text, glyphs);

    // From the first lit column to the last; none for a dark row.
    int first = 0;
    int last = kColumnCount - 1;
    while (first <= last && row[first] == 0)
        ++first;
    while (last >= first && row[last] == 0)
        --last;
    QTextStream out(stdout);
    for (int bit = 6; bit >= 0; --bit) {
        for (int column = first; column <= last; ++column)
            out << ((row[column] >> bit) & 1 ? '#' : '.');
        out << '\n';
    }
    return prompts.messages == 0 ? 0 : 1;
}
