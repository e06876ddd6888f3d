// Reads arbitrary bytes (UTF-8) as script HTML under the studio's style, writes the document back
// and reads and writes that again, twice. Checks that nothing crashes and that once the writer
// has written a script, reading and writing it again gives the same HTML: a script saved and
// opened over and over neither grows nor changes.
//
// Scripts run to megabytes, so inputs up to 1 MiB are tried unless -max_len says otherwise.
#include "maxlength.h"

#include <script/scriptreader.h>
#include <script/scriptwriter.h>

#include <common/editorstylesheet.h>

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const script::ScriptStyle &studioStyle()
{
    static const script::ScriptStyle style = [] {
        EditorStyleArgs args;
        args.FontSize = 40;
        args.CcColoured = true;
        return script::ScriptStyle::fromCss(EditorStyleSheetText(args));
    }();
    return style;
}

QString roundTrip(const QString &html)
{
    const auto doc = script::readScript(html, studioStyle());
    return script::ScriptWriter(studioStyle()).write(doc.get());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Documents need fonts: an application on the offscreen platform.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int qtArgc = 1;
    static char name[] = "script_readerwriter";
    static char *qtArgv[] = {name, nullptr};
    static QGuiApplication application(qtArgc, qtArgv);
    static char maxLen[] = "-max_len=1048576";
    defaultMaxLength(argc, argv, maxLen);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString html = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString twice = roundTrip(roundTrip(html));
    const QString thrice = roundTrip(twice);
    if (thrice != twice) {
        std::fprintf(stderr, "Written:\n%s\nRead and written again:\n%s\n",
                     twice.toUtf8().constData(), thrice.toUtf8().constData());
        std::abort();
    }
    return 0;
}
