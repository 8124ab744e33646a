#pragma once
// 生成提案书: the proposal as a document the client keeps: a cover with the
// client, the salesman, the date and the proposed period; a page per position
// with its site photo and location map, its facts, its list price, what of the
// period is booked, and where it stands (a small street map around it, with
// its map coordinates below); a closing table
// with the list prices totalled per price unit. Texts stay text in the PDF.
#include "positions/PlaceMaps.h"
#include "storage/positions/PositionRecords.h"
#include "storage/positions/PositionShow.h"

#include <QDate>
#include <QImage>
#include <QList>
#include <QString>
#include <optional>

class QPrinter;

struct ProposalCover {
    QString client;
    QString saler;
    QDate date;
    QDate start;  // the proposed period
    QDate end;
};

struct ProposalPage {
    positions::Position position;
    QImage photo;  // the first site photo (null: none)
    QImage map;    // the first location map
    std::optional<QList<positions::BookedDays>> bookings;  // within the period; nullopt: unreadable
    int status = 0;  // positions::BookingStatus, as the map colours its marker
    QImage place;    // the small map around its point (null: the coordinates stand alone)
};

// The positions that can be read, in order, with their pictures scaled down
// for print and their bookings within the period.
QList<ProposalPage> readProposalPages(const QList<int>& positionIds, const QDate& start, const QDate& end);

// Draws the small map of every page placed on the map, all tiles fetched
// together within the options' budget; a page whose tiles did not all come
// keeps no picture.
void addPlaceMaps(QList<ProposalPage>& pages, const emap::MapSettings& settings, const PlaceMapOptions& options = {});

// What a page says of the period: "提案期间全部空闲", or each booking in it.
QString availabilityText(const ProposalPage& page, const ProposalCover& cover);
// The closing total: the list prices summed per unit ("12000.00/月"), joined
// by "，"; positions without a price, or with a unit no list names, are counted apart.
QString listPriceTotal(const QList<ProposalPage>& pages);

// Paints every page on printer (a PDF, the preview or a printer).
void paintProposal(QPrinter* printer, const ProposalCover& cover, const QList<ProposalPage>& pages);
// Writes the document as a PDF file; false when it cannot be written.
bool writeProposalPdf(const QString& path, const ProposalCover& cover, const QList<ProposalPage>& pages);

// From the proposal window: asks where to save the PDF, draws the small maps
// (with a progress box), writes it and opens the print preview of the same pages.
void WriteProposalDocument(const ProposalCover& cover, const QList<int>& positionIds);
