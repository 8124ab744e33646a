#pragma once
// The map on the connected data set: drawing every marked position on the
// map page (the list built, sent in batches, added by the page) against
// building the same marker list in C++ alone. Goal: at most 3x at 20,000
// markers (hz-generate --scale 1.2 gives about that many). Wall time: the
// page runs in the browser's own process.
class QTextStream;

namespace mapbench {

void run(QTextStream& out, int runs);

}  // namespace mapbench
