#pragma once

// MOS story bodies into the prompter's script HTML. A pure text transformation; any thread.

#include "mossettings.h"

#include <QString>

// Body is the trimmed text of a roStorySend's storyBody. Removes presenter read-rate and column
// blocks, removes hidden paragraphs (each one a single paragraph that opens with the start
// marker and ends with the end marker), marks paragraphs opening with "[" as comments, and turns
// story items into their abstracts (or removes them).
QString MosStoryToPrompterHtml(const QString &Body, const newsroom::MosSettings &Ayar);
