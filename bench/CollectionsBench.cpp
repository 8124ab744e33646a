/*
 * Times each money-of-contracts list query against hand-written SQL forms that yield the same
 * shown rows, then times opening each list window. For each list, benchtiming::shownRows digests
 * the list's rows over its shown columns. timeReferences times every candidate form and keeps the
 * fastest whose digest matches. compareList prints the list's median processor time as a ratio to
 * that reference and to a narrower lower-bound read. compareStatement does the same for one
 * client's statement, comparing collections::clientStatement with a merge of two ordered reads
 * done here. run calls these in a fixed order, then points GAppPath at a temporary folder and
 * times each window's opening against its fastest reference read.
 */
#include "CollectionsBench.h"

#include "BenchTiming.h"
#include "contracts/TfrmContractCB.h"
#include "contracts/TfrmContractHKList.h"
#include "contracts/TfrmContractTrack.h"
#include "core/Globals.h"
#include "core/Money.h"
#include "storage/DM.h"
#include "storage/Sql.h"
#include "storage/contracts/Collections.h"

#include <QCryptographicHash>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>

namespace collectionsbench {

namespace {

using benchtiming::printFigure;
using benchtiming::Shown;

// A named SQL form of a list's rows. It is timed either as a candidate reference or as the
// lower-bound read.
struct Form {
    QString name;
    sql::BoundQuery query;
};

// The cheapest of the forms that yield the list's rows: its ms, 0 when none does.
double timeReferences(QTextStream& out, int runs, const QString& list, const QStringList& shown,
                      const Shown& listRows, const QList<Form>& forms)
{
    // Stays 0 until some form matches the list's rows. A returned 0 makes printFigure print "-"
    // for every ratio taken against it.
    double best = 0;
    for (const Form& form : forms) {
        // The digest is taken once, outside the timing, only to decide whether this form may serve
        // as the reference.
        const Shown rows = benchtiming::shownRows(form.query, shown);
        const QString same = benchtiming::sameRowsText(listRows, rows);
        // Reads every column of every row, as the list's own timing does, so the two figures
        // compare like with like.
        const double ms = benchtiming::median(runs, [&] { benchtiming::readAll(form.query); });
        // A reference of 0 is passed, so the line shows this form's time and rows without a ratio.
        printFigure(out, QStringLiteral("  %1 reference: %2 (%3)").arg(list, form.name, same), rows.rows, ms, 0);
        // A form qualifies only when both its row count and its digest equal the list's. For
        // example, forms timed at 40, 25 and 30 ms, where the 25 ms form's rows differ, leave best
        // at 30.
        if (rows == listRows && (best == 0 || ms < best)) best = ms;
    }
    return best;
}

// A list's query against the cheapest form of the same rows and against the
// narrow read that is only a lower bound.
void compareList(QTextStream& out, int runs, const QString& list, const sql::BoundQuery& query, const QStringList& shown,
                 const QList<Form>& forms, const Form& lowerBound)
{
    // The list's own digest, computed once and compared with every form in timeReferences.
    const Shown listRows = benchtiming::shownRows(query, shown);
    const double reference = timeReferences(out, runs, list, shown, listRows, forms);
    // The lower bound reads fewer columns or tables than the list shows, so it is printed as a
    // ratio to the reference and is never checked for the same rows.
    const double narrow = benchtiming::median(runs, [&] { benchtiming::readAll(lowerBound.query); });
    printFigure(out, QStringLiteral("  %1 lower bound: %2").arg(list, lowerBound.name), -1, narrow, reference);
    qint64 rows = 0;
    // rows is overwritten on every run; the count of the last run is printed.
    const double listed = benchtiming::median(runs, [&] { rows = benchtiming::readAll(query); });
    // With a goal of 2, a list at 50 ms against a 30 ms reference prints 1.67x and "ok", and one
    // at 70 ms prints 2.33x and "OVER GOAL".
    printFigure(out, QStringLiteral("%1 (goal 2x the reference)").arg(list), rows, listed, reference, 2);
    printFigure(out, QStringLiteral("  %1 against the lower bound").arg(list), rows, listed, narrow);
}

// Opening a window as the menu does, to its first screen painted, against the
// fastest reference form reading all the rows it lists.
template <class Window>
void openingFigure(QTextStream& out, int runs, const QString& name, const QList<Form>& forms)
{
    // The fastest median over the reference forms. referenceRows ends with the count of the last
    // form timed, not necessarily the fastest one.
    double read = 0;
    qint64 referenceRows = 0;
    for (const Form& form : forms) {
        const double ms = benchtiming::median(runs, [&] { referenceRows = benchtiming::readAll(form.query); });
        if (read == 0 || ms < read) read = ms;
    }
    printFigure(out, QStringLiteral("  the %1's rows by its reference").arg(name), referenceRows, read, 0);
    // Held outside the lambda so the window of the last run is still alive after timing, for its
    // grid's record count.
    std::unique_ptr<Window> window;
    const double open = benchtiming::median(runs, [&] {
        // Each run builds a fresh window, so every run includes construction and the first data
        // load.
        window = std::make_unique<Window>();
        // A fixed size gives every run a first screen of the same extent to paint.
        window->resize(1200, 800);
        window->ReadyData();
        window->show();
        // grab renders the widget, so the painting of the first screen falls inside the timed run.
        window->grab();
    });
    // The row count comes from the last window's grid, and the ratio is to the fastest reference
    // read.
    printFigure(out, QStringLiteral("opening the %1").arg(name), window->grid->recordCount(), open, read);
}

// The contracts' shown columns and the two names, as every contract list reads them.
const QString kContractNames = QStringLiteral(
    " FROM TContract LEFT JOIN TEmployee ON TEmployee.ID = TContract.SalerID"
    " LEFT JOIN TBuy ON TBuy.ID = TContract.ClientID");
// The lower bound for the collection and cost lists: every contract column plus the two joined
// names, with none of the sums or lookups.
const QString kContractsWithNames =
    QStringLiteral("SELECT TContract.*, TEmployee.Name AS SalerName, TBuy.Name AS ClientName") + kContractNames;
// Newest bill first, with ID breaking ties, so that lists and references sort rows with equal
// BillID the same way.
const QString kNewestFirst = QStringLiteral(" ORDER BY TContract.BillID DESC, TContract.ID DESC");
// The contract columns shared by all three collection-list forms. Each form appends its own
// received sum, owed amount, latest note and next instalment.
const QString kTrackColumns = QStringLiteral(
    "SELECT TContract.ID, TContract.BillID, TContract.RecDate, TContract.ClientID, TBuy.Name AS ClientName,"
    " TEmployee.Name AS SalerName, TContract.PubStart, TContract.PubEnd, TContract.PubContent, TContract.Total,"
    " TContract.FinStu, TContract.Desp");
// What is owed, to the cent, from the total of contract and the sum of received.
QString owed(const QString& contract, const QString& received = {})
{
    // Rounds to the cent. For example, Total 12000 with HasRcv 4000.004 gives 799999.6, which
    // rounds to 800000 and yields 8000.0. COALESCE makes a contract with no receipts owe its whole
    // total. Without a second alias, both values come from the same row source (the perContract
    // form passes x).
    return QStringLiteral("(ROUND((%1.Total - COALESCE(%2.HasRcv, 0)) * 100) / 100.0) AS NeedRcv")
        .arg(contract, received.isEmpty() ? contract : received);
}

// Three forms of the collection list, each checked against the list's digest. finStu 0 or 1 keeps
// only contracts with that FinStu; any other value, such as the 2 passed by run, keeps every
// contract.
QList<Form> trackForms(int finStu)
{
    // finStu 1 gives " WHERE TContract.FinStu=1"; finStu 2 gives an empty string, so no filter is
    // applied.
    const QString where = finStu == 0 || finStu == 1 ? QStringLiteral(" WHERE TContract.FinStu=%1").arg(finStu) : QString();
    // A correlated lookup of the ProjectStu of the contract's latest receipt, by BillID and then
    // ID descending, matching the ranked form's ROW_NUMBER order.
    const QString latestNote = QStringLiteral(
        "(SELECT h.ProjectStu FROM TContractHK h WHERE h.MainBillID = TContract.BillID"
        " ORDER BY h.BillID DESC, h.ID DESC LIMIT 1) AS ProjectStu");
    // Asks sql::sqlLeftJoinFirstRow for a join of TContractDetailSK, aliased NextSK, on the
    // contract's instalments whose DealStu is not 1, ordered by SKDate then ID. This matches the
    // ranked form's window order.
    const QString next = sql::sqlLeftJoinFirstRow(QStringLiteral("TContractDetailSK"), QStringLiteral("NextSK"),
                                                  QStringLiteral("NextSK.BillID = TContract.BillID AND NextSK.DealStu<>1"),
                                                  QStringLiteral("NextSK.SKDate, NextSK.ID"));
    const QString nextColumns = QStringLiteral("NextSK.SKDesp, NextSK.SKDate, NextSK.SKTotal");
    // Every receipt and every open instalment ranked once, joined by number.
    const QString ranked = kTrackColumns + QStringLiteral(", r.HasRcv, ") + owed(QStringLiteral("TContract"), QStringLiteral("r"))
        + QStringLiteral(", r.ProjectStu, s.SKDesp, s.SKDate, s.SKTotal") + kContractNames
        + QStringLiteral(" LEFT JOIN (SELECT MainBillID, ProjectStu, SUM(HKTotal) OVER (PARTITION BY MainBillID) AS HasRcv,"
                         " ROW_NUMBER() OVER (PARTITION BY MainBillID ORDER BY BillID DESC, ID DESC) AS n FROM TContractHK) r"
                         " ON r.MainBillID = TContract.BillID AND r.n = 1"
                         " LEFT JOIN (SELECT BillID, SKDesp, SKDate, SKTotal,"
                         " ROW_NUMBER() OVER (PARTITION BY BillID ORDER BY SKDate, ID) AS n FROM TContractDetailSK"
                         " WHERE DealStu<>1) s ON s.BillID = TContract.BillID AND s.n = 1")
        + where + kNewestFirst;
    // The sums grouped once; the latest note and next instalment looked up per contract.
    const QString grouped = kTrackColumns + QStringLiteral(", r.HasRcv, ") + owed(QStringLiteral("TContract"), QStringLiteral("r")) + QStringLiteral(", ") + latestNote
        + QStringLiteral(", ") + nextColumns + kContractNames + next
        + QStringLiteral(" LEFT JOIN (SELECT MainBillID, SUM(HKTotal) AS HasRcv FROM TContractHK GROUP BY MainBillID) r"
                         " ON r.MainBillID = TContract.BillID")
        + where + kNewestFirst;
    // Everything looked up per contract.
    const QString perContract = QStringLiteral("SELECT x.*, ") + owed(QStringLiteral("x")) + QStringLiteral(" FROM (")
        + kTrackColumns + QStringLiteral(", (SELECT SUM(HKTotal) FROM TContractHK WHERE MainBillID = TContract.BillID) AS HasRcv, ")
        + latestNote + QStringLiteral(", ") + nextColumns + kContractNames + next + where
        + QStringLiteral(") x ORDER BY x.BillID DESC, x.ID DESC");
    // The SQL carries no placeholders, since finStu is written into the text, so each form's binds
    // are empty.
    return {{QStringLiteral("receipts and instalments ranked once"), {ranked, {}}},
            {QStringLiteral("sums grouped once, the rest looked up"), {grouped, {}}},
            {QStringLiteral("everything looked up per contract"), {perContract, {}}}};
}

// One reference for the receipt list: its shown columns, with the client reached through the
// receipt's contract, ordered by OcrTime then ID.
QList<Form> receiptForms()
{
    return {{QStringLiteral("the shown columns"),
             {QStringLiteral("SELECT TContractHK.ID, TContractHK.BillID, TContractHK.MainBillID, TBuy.Name AS ClientName,"
                             " TContractHK.BillType, TContractHK.OcrTime, TContractHK.HKTotal, TContractHK.Desp"
                             " FROM TContractHK LEFT JOIN TContract ON TContract.BillID = TContractHK.MainBillID"
                             " LEFT JOIN TBuy ON TBuy.ID = TContract.ClientID ORDER BY TContractHK.OcrTime, TContractHK.ID"),
              {}}}};
}

// One reference for the cost list. ML1 is the margin, Total minus CBTotal rounded to the cent. For
// example, 15000 - 3750.5 gives 11249.5.
QList<Form> costForms()
{
    return {{QStringLiteral("the shown columns"),
             {QStringLiteral("SELECT TContract.ID, TContract.BillID, TContract.RecDate, TBuy.Name AS ClientName,"
                             " TEmployee.Name AS SalerName, TContract.Total, TContract.CBGGZJ, TContract.CBHMZZ,"
                             " TContract.CBYWF, TContract.CBYJJT, TContract.CBJTF, TContract.CBSK, TContract.CBOther,"
                             " TContract.CBTotal, (ROUND((TContract.Total - TContract.CBTotal) * 100) / 100.0) AS ML1,"
                             " TContract.CBDesp")
                  + kContractNames + kNewestFirst,
              {}}}};
}

// shownRows looks these names up in each query's record. A name a query lacks reads as a null
// value in every row, so a form must name its columns as the list does to match.
const QStringList kTrackShown = {"ID",    "BillID", "RecDate", "ClientName", "SalerName", "PubStart",
                                 "PubEnd", "PubContent", "Total", "HasRcv", "NeedRcv", "SKDesp",
                                 "SKDate", "SKTotal", "FinStu", "ProjectStu", "Desp"};
// The receipt list's shown columns, matched by name against the list and its reference.
const QStringList kReceiptShown = {"ID", "BillID", "MainBillID", "ClientName", "BillType", "OcrTime", "HKTotal", "Desp"};
// The cost list's shown columns, including the computed margin ML1.
const QStringList kCostShown = {"ID",     "BillID", "RecDate", "ClientName", "SalerName", "Total",
                                "CBGGZJ", "CBHMZZ", "CBYWF",   "CBYJJT",     "CBJTF",     "CBSK",
                                "CBOther", "CBTotal", "ML1",    "CBDesp"};

// A statement's rows as it shows them.
QByteArray statementDigest(const collections::Statement& s)
{
    // Each row's fields are joined with the 0x1f separator and hashed in order, so a difference in
    // row order changes the digest as much as a difference in values.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const collections::StatementRow& r : s.rows)
        hash.addData(QStringList{r.date.toString(Qt::ISODate), r.billId, r.receiptId, r.text,
                                 QString::number(r.charged, 'f', 2), QString::number(r.received, 'f', 2),
                                 QString::number(r.balance, 'f', 2)}
                         .join(QChar(0x1f))
                         .toUtf8());
    // Hex text, so the two statements' digests compare as plain byte arrays.
    return hash.result().toHex();
}

// The statement over all dates from the client's contracts and receipts read
// in their order and merged here, with the running balance.
collections::Statement statementByHand(int client)
{
    // Built only from the client's contracts and receipts, which makes it the reference for
    // clientStatement over all dates.
    collections::Statement s;
    // The client's name is read separately, and statementDigest does not cover it.
    s.clientName = DM().GetDataBySQL(QStringLiteral("SELECT Name FROM TBuy WHERE ID=%1").arg(client));
    QSqlQuery contracts(DM().ADOLocal()), receipts(DM().ADOLocal());
    // Both reads are ordered by date, so a single merge pass below yields the rows in date order.
    TDM::run(contracts, QStringLiteral("SELECT RecDate, BillID, PubContent, Total FROM TContract WHERE ClientID=?"
                                       " ORDER BY RecDate, BillID, ID"), {client});
    TDM::run(receipts, QStringLiteral("SELECT h.OcrTime, h.MainBillID, h.BillID, h.Desp, h.HKTotal FROM TContractHK h"
                                      " INNER JOIN TContract c ON c.BillID = h.MainBillID WHERE c.ClientID=?"
                                      " ORDER BY h.OcrTime, h.MainBillID, h.ID"), {client});
    // Each flag says whether its query is positioned on a row still to be merged. Both false means
    // the client has neither contracts nor receipts, and the loop does not run.
    bool moreContracts = contracts.next(), moreReceipts = receipts.next();
    // The balance is kept in whole cents, so adding many amounts does not drift the way adding
    // doubles would.
    qint64 owed = 0;
    while (moreContracts || moreReceipts) {
        // A contract goes before a receipt of the same moment.
        const bool contract = moreContracts
            && (!moreReceipts || contracts.value(0).toString() <= receipts.value(0).toString());
        // Columns 0 and 1 mean the same thing in both queries (the moment and the contract's
        // number); the remaining columns differ.
        QSqlQuery& q = contract ? contracts : receipts;
        collections::StatementRow row;
        row.date = sql::readDateTime(q.value(0));
        row.billId = sql::readText(q.value(1));
        if (contract) {
            row.text = sql::readText(q.value(2));
            // Charged is rounded to the cent through money::cents before it enters the row.
            row.charged = double(money::cents(q.value(3).toDouble())) / 100.0;
        } else {
            row.receiptId = sql::readText(q.value(2));
            row.text = sql::readText(q.value(3));
            row.received = double(money::cents(q.value(4).toDouble())) / 100.0;
        }
        // For example, a contract of 12000.00 adds 1200000 cents and shows a balance of 12000.00.
        // A later receipt of 4000.00 takes the balance down to 8000.00.
        owed += money::cents(row.charged) - money::cents(row.received);
        row.balance = double(owed) / 100.0;
        s.rows << row;
        (contract ? moreContracts : moreReceipts) = q.next();
    }
    // Returned by value; compareStatement keeps the last run's result to check its digest and
    // count its rows.
    return s;
}

// The client statement against a merge done here. The ratios follow the same pattern as
// compareList, except that the reference is always printed, whether or not its rows match.
void compareStatement(QTextStream& out, int runs)
{
    // The client with the most contracts; among clients with equal counts, the lowest ClientID is
    // chosen.
    const int client = DM().GetDataBySQL(
        QStringLiteral("SELECT ClientID FROM TContract GROUP BY ClientID ORDER BY COUNT(*) DESC, ClientID LIMIT 1")).toInt();
    // The range is taken wide enough to cover every stored date, so the statement lists all of the
    // client's rows.
    const QDate from(1900, 1, 1), to(2100, 1, 1);
    // Computed once, outside the timing, only to check the reference.
    const QByteArray listed = statementDigest(*collections::clientStatement(client, from, to));
    collections::Statement byHand;
    const double reference = benchtiming::median(runs, [&] { byHand = statementByHand(client); });
    printFigure(out,
                QStringLiteral("  client statement reference: read in order, merged here (%1)")
                    .arg(statementDigest(byHand) == listed ? QStringLiteral("same rows") : QStringLiteral("ROWS DIFFER")),
                byHand.rows.size(), reference, 0);
    // The lower bound: the same two row sets read with no order and no join, with the client ID
    // written into the text.
    const QString plainContracts = QStringLiteral("SELECT RecDate, BillID, PubContent, Total FROM TContract WHERE ClientID=%1");
    const QString plainReceipts = QStringLiteral(
        "SELECT h.OcrTime, h.MainBillID, h.BillID, h.Desp, h.HKTotal FROM TContractHK h"
        " WHERE h.MainBillID IN (SELECT BillID FROM TContract WHERE ClientID=%1)");
    // Both reads are timed together as one figure, since the statement needs both.
    const double plain = benchtiming::median(runs, [&] {
        benchtiming::readAll({plainContracts.arg(client), {}});
        benchtiming::readAll({plainReceipts.arg(client), {}});
    });
    printFigure(out, QStringLiteral("  client statement lower bound: two reads, unordered"), -1, plain, reference);
    qint64 rows = 0;
    // Only the count of rows is kept, so the result is built and freed within each run.
    const double statement = benchtiming::median(runs, [&] {
        rows = collections::clientStatement(client, from, to)->rows.size();
    });
    printFigure(out, QStringLiteral("client statement, all dates (goal 2x the reference)"), rows, statement, reference, 2);
    printFigure(out, QStringLiteral("  client statement against the lower bound"), rows, statement, plain);
}

}  // namespace

// Runs the three list comparisons, then the statement comparison, then the three window openings,
// in that order. Every figure is a median over runs.
void run(QTextStream& out, int runs)
{
    out << "money of contracts: processor ms, median of " << runs << "\n";
    collections::TrackFilter everyContract;
    // finStu 2 matches trackForms(2), which has no WHERE clause, so the list and every reference
    // cover all contracts.
    everyContract.finStu = 2;
    compareList(out, runs, QStringLiteral("collection list, all contracts"), collections::trackListSql(everyContract),
                kTrackShown, trackForms(2), {QStringLiteral("contracts with two names"), {kContractsWithNames, {}}});
    // An empty filter, so the list shows every receipt, like its reference.
    compareList(out, runs, QStringLiteral("receipt list, all receipts"), collections::receiptListSql({}), kReceiptShown,
                receiptForms(), {QStringLiteral("the receipts alone"), {QStringLiteral("SELECT * FROM TContractHK"), {}}});
    compareList(out, runs, QStringLiteral("cost list, all contracts"), collections::costListSql({}), kCostShown,
                costForms(), {QStringLiteral("contracts with two names"), {kContractsWithNames, {}}});
    compareStatement(out, runs);

    // The windows keep their column order in DB/ under the program folder.
    QTemporaryDir folder;
    // Saved column layouts go to the temporary folder. Each window therefore opens without layouts
    // from earlier sessions, and the folder is removed when run returns.
    GAppPath = folder.path() + QLatin1Char('/');
    // trackForms(0) reads only contracts with FinStu 0, the rows the figure's name says this
    // window lists.
    openingFigure<TfrmContractTrack>(out, runs, QStringLiteral("collection list (执行中)"), trackForms(0));
    openingFigure<TfrmContractHKList>(out, runs, QStringLiteral("receipt list"), receiptForms());
    openingFigure<TfrmContractCB>(out, runs, QStringLiteral("cost list"), costForms());
}

}  // namespace collectionsbench
