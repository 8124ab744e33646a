#pragma once
// Display formats of grid columns, written the way the list descriptions give
// them: number patterns such as "0.00", "0条" or "合计分0次", and date patterns
// such as "yyyy-MM-dd" or "yyyy-mm-dd hh" where m after h means minutes.
#include <QString>
#include <QVariant>

namespace gridformat {

// A pattern with y, d, h, n or s and no digit placeholder is a date pattern.
bool isDateFormat(const QString& format);

// A number in a number pattern: 0 a digit always shown, # a digit shown when
// significant, "." the decimal point, "," grouping, other characters as they are
// (quoted text too); sections "positive;negative;zero". Halves round away from 0.
QString formatFloat(double value, const QString& format);

// The date pattern for QDateTime::toString.
QString qtDateFormat(const QString& format);

// The patterns for a spreadsheet cell (empty for "General").
QString excelNumberFormat(const QString& format);
QString excelDateFormat(const QString& format);

// A value as the database stores date-times ("yyyy-MM-dd HH:mm:ss" text, or a
// QDateTime from an engine that types them).
bool isStoredDateTime(const QVariant& value);
// Integer or floating-point value (text that happens to hold digits is not).
bool isNumber(const QVariant& value);

}  // namespace gridformat
