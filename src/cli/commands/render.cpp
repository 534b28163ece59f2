/*
 * Turns a message file into a picture of its preview: one frame as a PNG, or a span of ticks as a
 * GIF. RenderSyntax declares the options, and RunRender adds them to its parser, so the help and
 * the parsing share one description. RunRender checks every option before it loads the file, then
 * checks that the output is not the input. It then calls RenderPng or RenderGif with a progress
 * callback that writes to standard error, wipes that line, and passes the bytes to writeOutput.
 */
#include "cli/commands/commandtable.h"

#include "cli/clifiles.h"
#include "cli/fanrender.h"
#include "preview/previewtimeline.h"
#include "files/ledfile.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cmath>
#include <limits>

// The option texts are built each time this is called, so the ranges they print always follow the
// current constants.
CommandSyntax RenderSyntax()
{
    CommandSyntax syntax;
    syntax.takesMessageFile = true;
    syntax.add({{QStringLiteral("o"), QStringLiteral("output")},
                QStringLiteral("The picture to write; - for standard output."),
                QStringLiteral("file")},
               ValueOffer::AnyFiles);
    // The parser accepts any word here; RunRender lowercases the value and checks it again.
    syntax.add({QStringLiteral("format"),
                QStringLiteral("png (one frame) or gif (the show); else taken from the output's extension, png for -."),
                QStringLiteral("format")},
               ValueOffer::Words, {QStringLiteral("png"), QStringLiteral("gif")});
    syntax.add({QStringLiteral("frame"),
                QStringLiteral("PNG: the frame this many 40 ms ticks into the show, from 0 to %1; the show "
                               "repeats, so it is taken within its cycle (default: the first where the first "
                               "row has opened).")
                    .arg(std::numeric_limits<int>::max()),
                QStringLiteral("n")});
    // The first bound uses integer division, so it prints whole seconds (300 ticks of 40 ms prints
    // 12), while the second is computed in floating point.
    syntax.add({QStringLiteral("seconds"),
                QStringLiteral("GIF: only the first seconds of the show, from 0.04 to %1 (default: one full "
                               "cycle, at most %2 s).")
                    .arg(kLongestGifTicks * kPreviewTickMs / 1000)
                    .arg(kRowCount * 361 * kPreviewTickMs / 1000.0),
                QStringLiteral("s")});
    // Because the default is given as a string, parser.value("size") always has a value, and one
    // toInt check in RunRender covers the default and the user's number alike.
    syntax.add({QStringLiteral("size"),
                QStringLiteral("The picture's width and height in pixels, from %1 to %2 (default %3); the fan "
                               "is drawn to that size, not enlarged afterwards.")
                    .arg(kSmallestPicture)
                    .arg(kLargestPicture)
                    .arg(kPreviewPixels),
                QStringLiteral("pixels"), QString::number(kPreviewPixels)});
    return syntax;
}

int RunRender(Command &cli)
{
    QCommandLineParser parser;
    RenderSyntax().addTo(parser);
    // The fourth number is the largest side whose GIF may still last the full length:
    // sqrt(kMostGifPixels / kLongestGifTicks), truncated. For example, a budget of 1,000,000
    // pixels over 100 ticks gives a side of 100.
    const QString limits =
        QLatin1Char('\n')
        + Wrapped(QStringLiteral(
                      "A GIF holds at most %1 pixels in all (size x size, 25 times a second): at --size %2 "
                      "it may last %3 seconds, at %4 pixels or less the whole %5 seconds. A longer one is refused.")
                      .arg(kMostGifPixels)
                      .arg(kLargestPicture)
                      .arg(LongestGifTicks(kLargestPicture) * kPreviewTickMs / 1000.0)
                      .arg(static_cast<int>(std::sqrt(double(kMostGifPixels) / kLongestGifTicks)))
                      .arg(kLongestGifTicks * kPreviewTickMs / 1000),
                  0)
        + QLatin1Char('\n')
        + Wrapped(QStringLiteral("On a terminal, a render that takes more than a second shows how far it has come."), 0)
        + QLatin1Char('\n');
    int status = kExitSuccess;
    // When parse returns false (help shown, or a bad command line), it has already set status,
    // which is returned as it is.
    if (!cli.parse(parser, QStringLiteral("render [options] FILE -o OUT"),
                   QStringLiteral("Draws the preview of a message file as the window plays it, without a display."),
                   &status, limits))
        return status;
    if (!parser.isSet(QStringLiteral("output")))
        return cli.usageError(QStringLiteral("render needs a picture to write: -o OUT, or -o - for standard output."));
    const QString output = parser.value(QStringLiteral("output"));
    QString format = parser.value(QStringLiteral("format")).toLower();
    // Standard output has no file name to take an extension from, so PNG is the default there.
    if (format.isEmpty() && output == QLatin1String("-")) {
        format = QStringLiteral("png");
    } else if (format.isEmpty()) {
        // A picture named x.jpg that holds a PNG would fool whoever opens it.
        format = QFileInfo(output).suffix().toLower();
        if (format != QLatin1String("png") && format != QLatin1String("gif"))
            return cli.usageError(
                QStringLiteral("%1 does not end in .png or .gif: give --format png or --format gif.").arg(output));
    }
    // Only an explicit --format can fail here, because an inferred format was already checked
    // above.
    if (format != QLatin1String("png") && format != QLatin1String("gif"))
        return cli.usageError(QStringLiteral("--format takes png or gif, not \"%1\".").arg(format));
    const bool gif = format == QLatin1String("gif");
    if (gif && parser.isSet(QStringLiteral("frame")))
        return cli.usageError(QStringLiteral("--frame is for a PNG picture; a GIF shows the whole show."));
    if (!gif && parser.isSet(QStringLiteral("seconds")))
        return cli.usageError(QStringLiteral("--seconds is for a GIF; a PNG picture is one frame."));
    bool ok = false;
    // toInt also fails on values beyond int, so an overflowing size is refused together with text
    // that is not a number.
    const int size = parser.value(QStringLiteral("size")).toInt(&ok);
    if (!ok || size < kSmallestPicture || size > kLargestPicture)
        return cli.usageError(QStringLiteral("--size takes a number of pixels from %1 to %2.")
                                  .arg(kSmallestPicture)
                                  .arg(kLargestPicture));
    // -1 means no --frame was given; the tick is then chosen by FirstStandingTick.
    int frame = -1;
    if (parser.isSet(QStringLiteral("frame"))) {
        frame = parser.value(QStringLiteral("frame")).toInt(&ok);
        if (!ok || frame < 0)
            return cli.usageError(
                QStringLiteral("--frame takes a tick number from 0 to %1.").arg(std::numeric_limits<int>::max()));
    }
    const double longestSeconds = kLongestGifTicks * kPreviewTickMs / 1000.0;
    // 0 stands for no --seconds, which makes the GIF one full cycle of the show.
    double seconds = 0;
    // ParseSeconds is given 0.04 as the smallest value it accepts; the upper bound is checked here
    // against longestSeconds.
    if (parser.isSet(QStringLiteral("seconds"))
        && (!ParseSeconds(parser.value(QStringLiteral("seconds")), 0.04, &seconds) || seconds > longestSeconds))
        return cli.usageError(
            QStringLiteral("--seconds takes a number of seconds from 0.04 to %1.").arg(longestSeconds));

    // The file is read only after every option has passed, so a bad option is reported without
    // touching the file.
    LedLoadResult input;
    if (!cli.loadNamedFile(parser, &input, &status))
        return status;
    // Writing the picture over the message file would destroy the file. The check is skipped when
    // either side is "-".
    const QString inputPath = parser.positionalArguments().first();
    if (inputPath != QLatin1String("-") && output != QLatin1String("-") && SameFile(inputPath, output))
        return cli.usageError(
            QStringLiteral("%1 is the message file itself: the picture needs a file of its own.").arg(output));
    const Message &message = input.content;

    // Shown only where someone watches, and only once it is worth it: the
    // percentage rewritten in place, wiped when the render ends.
    QElapsedTimer clock;
    // The clock starts before rendering, so that progress stays silent until progressAfterMs have
    // passed.
    clock.start();
    int shownPercent = -1;
    qsizetype shownWidth = 0;
    // Nothing is written unless standard error is a terminal, the delay has passed, and total is
    // positive; the last condition also keeps the division from dividing by zero. A line is
    // written only when the integer percent changes: 37 of 200 gives 18.
    const auto progress = [&](qint64 done, qint64 total) {
        if (!cli.context().errIsTerminal || clock.elapsed() < cli.context().progressAfterMs || total <= 0)
            return;
        const int percent = static_cast<int>(done * 100 / total);
        if (percent == shownPercent)
            return;
        shownPercent = percent;
        const QString line = QStringLiteral("Rendering %1: %2%").arg(format.toUpper()).arg(percent);
        // The widest line shown is kept so that the wipe covers all of it: "Rendering GIF: 100%"
        // is longer than "Rendering GIF: 9%".
        shownWidth = std::max(shownWidth, line.size());
        cli.context().err->write((QLatin1Char('\r') + line).toUtf8());
    };
    // The spaces are followed by a second carriage return, so that the next message starts at
    // column 0 on a clean line.
    const auto wipeProgress = [&] {
        if (shownPercent >= 0)
            cli.context().err->write(
                (QLatin1Char('\r') + QString(shownWidth, QLatin1Char(' ')) + QLatin1Char('\r')).toUtf8());
    };

    QByteArray picture;
    QString error;
    if (gif) {
        // Less a hair, so that 10.24 s is 256 ticks however 10.24 is rounded.
        const int ticks = seconds > 0 ? static_cast<int>(std::ceil(seconds * 1000 / kPreviewTickMs - 1e-6))
                                      : PreviewCycleTicks(message);
        // The allowed length depends on the side, because the GIF's pixel budget is shared across
        // all of its frames.
        const int longest = LongestGifTicks(size);
        if (ticks > longest) {
            const QString limit =
                QStringLiteral("a GIF of %1 pixels a side may last at most %2 seconds (it holds at most %3 pixels "
                               "in all: size x size, 25 times a second)")
                    .arg(size)
                    .arg(longest * kPreviewTickMs / 1000.0)
                    .arg(kMostGifPixels);
            // An explicit --seconds gets the limit alone, with its first letter capitalised. A
            // default cycle that is too long is also told how long the cycle is.
            if (seconds > 0)
                return cli.usageError(limit.at(0).toUpper() + limit.mid(1) + QLatin1Char('.'));
            return cli.usageError(QStringLiteral("A cycle of this show lasts %1 seconds, and %2: give --seconds or a "
                                                 "smaller --size.")
                                      .arg(ticks * kPreviewTickMs / 1000.0)
                                      .arg(limit));
        }
        ok = RenderGif(message, ticks, size, &picture, &error, progress);
        // The progress line is wiped before ok is checked, so that an error message does not land
        // on the same line.
        wipeProgress();
        if (!ok)
            return cli.fail(kExitFailure, QStringLiteral("The GIF could not be made: %1.").arg(error));
    } else {
        const int tick = frame >= 0 ? frame : FirstStandingTick(message);
        ok = RenderPng(PreviewFrameAt(message, tick), size, &picture, &error, progress);
        wipeProgress();
        if (!ok)
            return cli.fail(kExitFailure, QStringLiteral("The PNG picture could not be made: %1.").arg(error));
    }
    // The exit status is failure when writeOutput reports that it could not write.
    return cli.writeOutput(output, picture) ? kExitSuccess : kExitFailure;
}
