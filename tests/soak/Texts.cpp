/*
 * Produces text to type into the program. any() picks evenly between ordinary field values and
 * hostile ones. The hostile pool in turn hands out a long paste one time in ten. shown() renders
 * such text readably for the action log.
 */
#include "Texts.h"

namespace soaktext {

namespace {

QString ordinary(Rng& rng)
{
    static const QList<QString> texts = {
        QStringLiteral("张三"), QStringLiteral("李四广告"), QStringLiteral("恒展传媒"), QStringLiteral("北京"),
        QStringLiteral("A-001"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("12.5"),
        QStringLiteral("100000"), QStringLiteral("2025-01-31"), QStringLiteral("2024-02-29"),
        QStringLiteral("13800138000"), QStringLiteral("abc"), QStringLiteral("zs"), QStringLiteral(" "),
        QString()};
    return rng.pick(texts);
}

QString longPaste(Rng& rng)
{
    static const QList<QString> units = {QStringLiteral("x"), QStringLiteral("广告"), QStringLiteral("😀"),
                                         QStringLiteral("'%_")};
    const QString unit = rng.pick(units);
    // Fills about 10000 UTF-16 units: x repeats 10000 times, each two-unit entry 5000 times, and
    // the three-unit entry 3333 times for 9999 units.
    return unit.repeated(10000 / int(unit.size()));
}

QString hostile(Rng& rng)
{
    static const QList<QString> texts = {
        QStringLiteral("'"), QStringLiteral("\""), QStringLiteral("%"), QStringLiteral("_"), QStringLiteral("%_%"),
        QStringLiteral("' OR 1=1 --"), QStringLiteral("'); DROP TABLE TBuy; --"), QStringLiteral("\\"),
        QStringLiteral("?"), QStringLiteral(":id"), QStringLiteral("$1"), QString(QChar(0)),
        QStringLiteral("a") + QChar(0) + QStringLiteral("b"), QString(QChar(0xD800)), QString(QChar(0xDC00)),
        QStringLiteral("x") + QChar(0xD83D), QString(QChar(0x200F)) + QStringLiteral("אבג"),
        QString(QChar(0x202E)) + QStringLiteral("abc"), QStringLiteral("😀👍🏽👨‍👩‍👧"), QStringLiteral("a\nb\tc\r"),
        QStringLiteral("-1"), QStringLiteral("1e308"), QStringLiteral("NaN"), QStringLiteral("99999999999999999999"),
        QStringLiteral("-0.005"), QStringLiteral("2024-02-30"), QStringLiteral("1899-12-30 00:00:00"),
        QStringLiteral("../../x"), QStringLiteral("<b>x</b>&amp;")};
    return rng.chance(10) ? longPaste(rng) : rng.pick(texts);
}

}  // namespace

QString any(Rng& rng) { return rng.chance(50) ? hostile(rng) : ordinary(rng); }

QString shown(const QString& text)
{
    QString out;
    for (const QChar c : text.left(24)) {
        if (c.isPrint() && !c.isSurrogate()) out += c;
        else out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    // A 10000-character paste of x shows as 24 x's followed by …(10000 chars).
    if (text.size() > 24) out += QStringLiteral("…(%1 chars)").arg(text.size());
    return QLatin1Char('"') + out + QLatin1Char('"');
}

}  // namespace soaktext
