#pragma once
// ZS.Txt in the program folder: the proposal list handed from the proposal
// window to the slide show, as a grid text file (core/GridTextFile.h). The
// first row holds the titles; each later row a position with its ID in
// kProposalIdColumn.
#include <QList>
#include <QString>
#include <QStringList>

inline constexpr int kProposalIdColumn = 10;

QString proposalFilePath();
// rows: the titles first, then one row per position; false when the file cannot be written.
bool writeProposalFile(const QList<QStringList>& rows, const QList<int>& widths = {});
// The positions of the data rows in order; a row whose ID is not a whole
// number above 0 (an empty row) is left out. Empty when the file cannot be read.
QList<int> readProposalPositions();
