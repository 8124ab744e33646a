#pragma once
// Turnover (营业额) over the contracts signed from a first through a last day:
// by salesman, by position and by year, quarter and month, with the contracts
// behind a salesman's or a position's row. Every query is bound; a contract
// signed on the last day at 23:59 counts, one signed the next day at 00:00 not.
#include "storage/Sql.h"

#include <QDate>
#include <QVariant>

namespace statistics {

struct SigningDays {
    QDate first;
    QDate last;
};

// SalerID, name (empty for a salesman deleted since), TotalA.
sql::BoundQuery turnoverBySalerSql(const SigningDays& days);
// GGPID, GGPCode, GGPName, Total: the line totals of the position; lines whose
// copied code or name differ form rows of their own.
sql::BoundQuery turnoverByPositionSql(const SigningDays& days);
// OcrYear, then OcrQuarter ("01" … "04") and OcrMonth when asked for, TotalA.
sql::BoundQuery turnoverByPeriodSql(const SigningDays& days, bool byQuarter, bool byMonth);

// The contracts behind a row, newest number first, with SalerName and ClientName.
// A null salerId lists the contracts without a salesman.
sql::BoundQuery contractsOfSalerSql(const SigningDays& days, const QVariant& salerId);
sql::BoundQuery contractsOfPositionSql(const SigningDays& days, int positionId);

}  // namespace statistics
