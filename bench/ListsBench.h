#pragma once
// The long lists as a user opens them: the contract list and the position
// browser (query, model, first screen painted) against reading the first
// screen's rows plus the footer aggregate of the same query, title clicks on a
// text and a number column against the query that orders the first screen the
// same way, and the resident memory with both windows open. Needs the data module connected and a widget
// platform (offscreen is enough).
class QTextStream;

namespace listsbench {

void run(QTextStream& out, int runs);

}  // namespace listsbench
