#pragma once
// Painting a list's cells, the client list as the menu opens it: a screen of
// rows not painted before by the style's own item delegate (the reference) and
// by the grid's lean one, the same screen a second time and a screen painted
// many times. Needs the data module connected and a widget platform
// (offscreen is enough).
class QTextStream;

namespace paintbench {

void run(QTextStream& out, int runs);

}  // namespace paintbench
