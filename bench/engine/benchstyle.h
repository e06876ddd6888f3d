#pragma once

#include <common/editorstylesheet.h>

#include <QString>

#include <sys/resource.h>

// The studio's style: white 140 px text on black.
inline QString StudioStyle()
{
    EditorStyleArgs args;
    args.Background = 0xFF000000;
    args.TextColor = 0xFFFFFFFF;
    args.FontSize = 140;
    return EditorStyleSheetText(args);
}

// Processor time of the whole process (every thread) in milliseconds.
inline double ProcessCpuMs()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}
