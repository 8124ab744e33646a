/*
 * Checks a database after a soak run. On SQLite it first runs the engine's integrity check. It
 * then counts, for each entry of a fixed table of references, the rows that point at a row no
 * longer present. Each entry pairs a label with the FROM clause of a count query, so problems()
 * only prefixes SELECT count(*) FROM and reports, one line each, every label whose count is above
 * zero or whose query failed.
 */
#include "Checks.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace soakchecks {

namespace {

// One check: a label for the report and the tail of a count query (a table alias and a WHERE
// clause) whose matching rows are the faulty ones.
struct Reference {
    const char* what;
    const char* rows;  // the rows that name nothing; counted
};

// Each reference as the record layers keep it: deletes either refuse a row in
// use or take its dependent rows along.
const QList<Reference>& references()
{
    // Built once, on first call. Conditions such as SalerID>0 or MainBillID<>'' leave out rows
    // whose link is unset, so only links that are set and miss are counted. The shared-number
    // entry counts every row of a duplicate group, so two contracts with one BillID give 2.
    static const QList<Reference> all = {
        {"contract lines without contract", "TContractDetail d WHERE NOT EXISTS (SELECT 1 FROM TContract c WHERE c.ID=d.MainID)"},
        {"contract lines naming a missing position", "TContractDetail d WHERE NOT EXISTS (SELECT 1 FROM TGGP g WHERE g.ID=d.GGPID)"},
        {"contracts naming a missing client", "TContract c WHERE NOT EXISTS (SELECT 1 FROM TBuy b WHERE b.ID=c.ClientID)"},
        {"contracts naming a missing salesman", "TContract c WHERE c.SalerID>0 AND NOT EXISTS (SELECT 1 FROM TEmployee e WHERE e.ID=c.SalerID)"},
        {"plan rows without contract", "TContractDetailSK s WHERE NOT EXISTS (SELECT 1 FROM TContract c WHERE c.ID=s.MainID)"},
        {"attachments without contract", "TContractFJ f WHERE NOT EXISTS (SELECT 1 FROM TContract c WHERE c.ID=f.MainID)"},
        {"receipts without contract", "TContractHK h WHERE h.MainBillID<>'' AND NOT EXISTS (SELECT 1 FROM TContract c WHERE c.BillID=h.MainBillID)"},
        {"picture changes without contract", "TChgRec r WHERE r.MainBillID<>'' AND NOT EXISTS (SELECT 1 FROM TContract c WHERE c.BillID=r.MainBillID)"},
        {"contracts sharing a number", "TContract c WHERE c.BillID<>'' AND EXISTS (SELECT 1 FROM TContract o WHERE o.BillID=c.BillID AND o.ID<>c.ID)"},
        {"contacts without client", "TBuyLinker k WHERE NOT EXISTS (SELECT 1 FROM TBuy b WHERE b.ID=k.MainID)"},
        {"tracking rows without client", "TPreClientDetail t WHERE NOT EXISTS (SELECT 1 FROM TBuy b WHERE b.ID=t.MainID)"},
        {"holds without client", "TPreHoldDetail h WHERE NOT EXISTS (SELECT 1 FROM TBuy b WHERE b.ID=h.MainID)"},
        {"holds naming a missing position", "TPreHoldDetail h WHERE NOT EXISTS (SELECT 1 FROM TGGP g WHERE g.ID=h.GGPID)"},
        {"position attachments without position", "TGGPFJ f WHERE NOT EXISTS (SELECT 1 FROM TGGP g WHERE g.ID=f.MainID)"},
        {"renovations without position", "TXZDetail x WHERE NOT EXISTS (SELECT 1 FROM TGGP g WHERE g.ID=x.GGPID)"},
        {"positions naming a missing salesman", "TGGP g WHERE g.SalerID>0 AND NOT EXISTS (SELECT 1 FROM TEmployee e WHERE e.ID=g.SalerID)"},
        {"salesmen naming a missing department", "TEmployee e WHERE e.DepartID>0 AND NOT EXISTS (SELECT 1 FROM TDepart d WHERE d.ID=e.DepartID)"},
        {"position classes without parent", "TGGPClass c WHERE c.ParTypeCode<>'' AND NOT EXISTS (SELECT 1 FROM TGGPClass p WHERE p.TypeCode=c.ParTypeCode)"},
        {"provider classes without parent", "TProviderClass c WHERE c.ParTypeCode<>'' AND NOT EXISTS (SELECT 1 FROM TProviderClass p WHERE p.TypeCode=c.ParTypeCode)"},
        {"lease lines without lease", "TLoanDetailGGP d WHERE NOT EXISTS (SELECT 1 FROM TLoan l WHERE l.ID=d.MainID)"},
        {"lease payment plans without lease", "TLoanDetailZF z WHERE NOT EXISTS (SELECT 1 FROM TLoan l WHERE l.ID=z.MainID)"},
        {"lease payments without lease", "TLoanFK f WHERE f.MainBillID<>'' AND NOT EXISTS (SELECT 1 FROM TLoan l WHERE l.BillID=f.MainBillID)"},
        {"leases naming a missing provider", "TLoan l WHERE NOT EXISTS (SELECT 1 FROM TProvider p WHERE p.ID=l.ProvID)"},
        {"demo positions naming a missing position", "NeedGLClientGGP n WHERE NOT EXISTS (SELECT 1 FROM TGGP g WHERE g.ID=n.GGPID)"},
    };
    return all;
}

QString integrity(QSqlDatabase db)
{
    // Other drivers are not asked for this check and report nothing here rather than an error.
    if (db.driverName() != QLatin1String("QSQLITE")) return QString();
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA integrity_check"))) return q.lastError().text();
    QStringList said;
    while (q.next()) said << q.value(0).toString();
    // A sound file answers with the single row ok; anything else, one row or many, is joined line
    // by line into the report.
    return said == QStringList{QStringLiteral("ok")} ? QString() : said.join(QLatin1Char('\n'));
}

}  // namespace

QStringList problems(QSqlDatabase db)
{
    QStringList out;
    // The integrity result, when there is one, leads the list.
    if (const QString said = integrity(db); !said.isEmpty()) out << QStringLiteral("integrity_check: ") + said;
    for (const Reference& r : references()) {
        QSqlQuery q(db);
        const QString sql = QStringLiteral("SELECT count(*) FROM ") + QLatin1String(r.rows);
        // A query that fails or yields no row is reported with the driver's error text in place of
        // a count, so a broken query shows up instead of passing. Three orphaned contract lines
        // give the line "contract lines without contract: 3".
        if (!q.exec(sql) || !q.next()) out << QStringLiteral("%1: %2").arg(QLatin1String(r.what), q.lastError().text());
        else if (const int n = q.value(0).toInt(); n > 0) out << QStringLiteral("%1: %2").arg(QLatin1String(r.what)).arg(n);
    }
    return out;
}

}  // namespace soakchecks
