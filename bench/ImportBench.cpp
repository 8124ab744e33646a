#include "ImportBench.h"

#include "BenchTiming.h"

#include "common/ClassTree.h"
#include "common/Dialogs.h"
#include "core/Globals.h"
#include "core/SheetFile.h"
#include "positions/TfrmExcelLoadIn.h"
#include "positions/TfrmGGPClassSelect.h"
#include "storage/DM.h"
#include "storage/Engine.h"
#include "storage/ServerLink.h"
#include "storage/Transaction.h"
#include "storage/positions/PositionImport.h"
#include "storage/positions/PositionRecords.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <sys/resource.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>
#include <xlsxwriter.h>

namespace importbench {

namespace {

using benchtiming::printFigure;

// What a run cost: processor time (this process's and its server process's)
// and the wall clock, which is what a clerk waits: on a server the two
// processes work at once where they can. In ms.
struct Cost {
    double cpu = -1;
    double wall = -1;
};

Cost costOf(const std::function<void()>& fn)
{
    QElapsedTimer clock;
    clock.start();
    const double start = benchtiming::cpuMs();
    fn();
    return {benchtiming::cpuMs() - start, double(clock.nsecsElapsed()) / 1e6};
}

const QString kCsvName = QStringLiteral("positions.csv");
const QString kXlsxName = QStringLiteral("positions.xlsx");

// A class of its own, so that the imported rows are told apart and removed.
const QString kClassCode = QStringLiteral("9999");
const QString kClassName = QStringLiteral("导入测速");

// The columns of importFields() that hold numbers in the sheet.
bool isNumberColumn(int field)
{
    const positions::ImportField& f = positions::importFields()[field];
    return f.type == QLatin1String("FLOAT") || f.column == QLatin1String("Price");
}

// Sheet row i (from 0), one text per import field, in importFields() order.
// Every seventh position has no coordinates; units, areas and routes vary.
QStringList rowCells(int i)
{
    static const QStringList kinds{"大牌", "灯箱", "道旗", "LED屏", "候车亭"};
    static const QStringList styles{"单面", "双面", "三面"};
    static const QStringList areas{"朝阳区", "海淀区", "东城区", "西城区", "丰台区", "石景山区"};
    static const QStringList sides{"东", "南", "西", "北"};
    static const QStringList routes{"长安街", "二环路", "三环路", "京通快速路"};
    const double width = 3 + (i % 20) * 0.5, height = 2 + (i % 7);
    const bool placed = i % 7 != 0;
    const QString area = areas[i % areas.size()], route = routes[i % routes.size()];
    return {QStringLiteral("IM%1").arg(i, 6, 10, QLatin1Char('0')),
            kinds[i % kinds.size()],
            styles[i % styles.size()],
            area,
            sides[i % sides.size()],
            route,
            QStringLiteral("北京市%1%2%3号").arg(area, route).arg(i % 997 + 1),
            QStringLiteral("%1x%2").arg(width).arg(height),
            QString::number(width),
            QString::number(height),
            QString::number(width * height),
            QString::number(8000 + (i % 50) * 250),
            positions::kPriceUnits[i % 3],
            QStringLiteral("第%1号位").arg(i + 1),
            placed ? QString::number(39.8 + (i % 2000) * 0.0001, 'f', 4) : QString(),
            placed ? QString::number(116.2 + (i % 3000) * 0.0001, 'f', 4) : QString(),
            QStringLiteral("XK%1").arg(100000 + i),
            QStringLiteral("市城市管理委员会"),
            QStringLiteral("2027-%1-15").arg(i % 12 + 1, 2, 10, QLatin1Char('0'))};
}

QStringList headers()
{
    QStringList out;
    for (const positions::ImportField& f : positions::importFields()) out << f.label;
    return out;
}

bool writeCsv(const QString& path, int rows)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(headers().join(QLatin1Char(',')).toUtf8() + "\r\n");
    for (int i = 0; i < rows; ++i) f.write(rowCells(i).join(QLatin1Char(',')).toUtf8() + "\r\n");
    return f.error() == QFile::NoError;
}

// The same rows as a workbook: number columns as numbers, the rest as text.
bool writeXlsx(const QString& path, int rows)
{
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!book) return false;
    lxw_worksheet* sheet = workbook_add_worksheet(book, "广告位");
    const QStringList header = headers();
    for (int c = 0; c < header.size(); ++c) worksheet_write_string(sheet, 0, lxw_col_t(c), header[c].toUtf8().constData(), nullptr);
    for (int i = 0; i < rows; ++i) {
        const QStringList cells = rowCells(i);
        for (int c = 0; c < cells.size(); ++c) {
            if (cells[c].isEmpty()) continue;
            if (isNumberColumn(c)) worksheet_write_number(sheet, lxw_row_t(i + 1), lxw_col_t(c), cells[c].toDouble(), nullptr);
            else worksheet_write_string(sheet, lxw_row_t(i + 1), lxw_col_t(c), cells[c].toUtf8().constData(), nullptr);
        }
    }
    return workbook_close(book) == LXW_NO_ERROR;
}

// Messages of the import window go to the console instead of a box.
class ConsoleDialogs : public WidgetDialogs {
public:
    void information(const QString&) override {}
    void informationWithDetails(const QString&, const QString&) override {}
    void warning(const QString& text) override { QTextStream(stderr) << "import bench: " << text << "\n"; }
    void error(const QString& text) override { warning(text); }
};

qint64 importedCount()
{
    QSqlQuery q(DM().ADOLocal());
    return TDM::run(q, QStringLiteral("SELECT COUNT(*) FROM TGGP WHERE ClassCode=?"), {kClassCode}) && q.next()
               ? q.value(0).toLongLong()
               : -1;
}

// A statement that only a server needs between runs (a file keeps neither
// dead rows nor a log to checkpoint); a failure is told, not fatal.
void runOnServer(const QString& statement)
{
    if (storage::Engine::of(DM().ADOLocal()).kind() != storage::Engine::Kind::PostgreSQL) return;
    QSqlQuery q(DM().ADOLocal());
    if (!q.exec(statement))
        qWarning("import bench: %s failed: %s", qPrintable(statement), qPrintable(q.lastError().text()));
}

// The imported positions gone, and on a server their dead rows too, so that
// every run (references and imports alike) writes into the same table and
// indexes, not into the leftovers of the runs before it.
void removeImported()
{
    DM().execute(QStringLiteral("DELETE FROM TGGP WHERE ClassCode=?"), {kClassCode});
    runOnServer(QStringLiteral("VACUUM TGGP"));
}

bool addClass()
{
    QSqlQuery q(DM().ADOLocal());
    if (!TDM::run(q, QStringLiteral("SELECT COUNT(*) FROM TGGPClass WHERE TypeCode=?"), {kClassCode}) || !q.next()) return false;
    if (q.value(0).toInt() > 0) return false;  // a class of the data set: its positions are not ours to remove
    return DM().execute(QStringLiteral("INSERT INTO TGGPClass (TypeCode, TypeName, ParTypeCode, nLeveal) VALUES (?,?,'',1)"),
                        {kClassCode, kClassName});
}

void removeClass() { DM().execute(QStringLiteral("DELETE FROM TGGPClass WHERE TypeCode=?"), {kClassCode}); }

// Chooses the benchmark's class in the class chooser the import opens.
void chooseClassWhenAsked()
{
    QTimer::singleShot(0, [] {
        auto* chooser = qobject_cast<TfrmGGPClassSelect*>(QApplication::activeModalWidget());
        if (!chooser) return;
        for (QTreeWidgetItemIterator it(chooser->Tree); *it; ++it)
            if (classtree::code(*it) == kClassCode) chooser->Tree->setCurrentItem(*it);
        if (classtree::code(chooser->Tree->currentItem()) == kClassCode) chooser->selectButton->click();
        if (chooser->isVisible()) chooser->done(QDialog::Rejected);
    });
}

// 导入数据 as a user reaches it: the file opened (its preview filled), the
// class chosen, every row written; the number of rows imported.
qint64 importThroughWindow(const QString& path)
{
    TfrmExcelLoadIn window;
    if (!window.openFile(path)) return -1;
    chooseClassWhenAsked();
    window.Button4Click();
    return importedCount();
}

qint64 readSheet(const QString& path)
{
    QString error;
    const std::unique_ptr<SheetFile> file = SheetFile::open(path, error);
    const std::optional<SheetTable> table = file ? file->table(0) : std::nullopt;
    return table ? qint64(table->rows.size()) : -1;
}

// Processor time of finished child processes, in milliseconds.
double childrenCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return (double(usage.ru_utime.tv_sec) + double(usage.ru_stime.tv_sec)) * 1e3
           + (double(usage.ru_utime.tv_usec) + double(usage.ru_stime.tv_usec)) / 1e3;
}

// The INSERT … SELECT of the references: the rows of the scratch table sheet
// (every column text, named by the sheet's headers) into TGGP, converting
// units, empty numbers, dates and the map mark as the import does, and the
// unset period the import and the editor store. It leaves the first letters of
// area and address empty: neither reference can make them.
QString referenceInsert(bool server)
{
    const auto number = [server](const char* column) {
        return QStringLiteral("NULLIF(\"%1\",'')%2").arg(QString::fromUtf8(column), server ? "::double precision" : "");
    };
    const auto above0 = [server](const char* column) {
        const QString c = QString::fromUtf8(column);
        return server ? QStringLiteral("COALESCE(NULLIF(\"%1\",'')::double precision,0)>0").arg(c)
                      : QStringLiteral("\"%1\"+0>0").arg(c);
    };
    return QStringLiteral(
               "INSERT INTO TGGP (ClassCode, GGPCode, MideaType, MideaStyle, AreaClass, DPosition, DRoute, Address, Size,"
               " GWidth, GHeight, AreaCount, Price, Unit, Desp, WD, JD, PermitNo, PermitOffice, PermitEnd, UseStu, HasBZ,"
               " CBPrice, SalerID, SelectStu, YXStart, YXEnd)"
               " SELECT '%1', \"广告位编码\", \"类别\", \"样式\", \"区域\", \"方位\", \"线路\", \"详细地址(位置)\", \"规格尺寸\","
               " %2, %3, %4, %5, CASE \"计价单位\" WHEN '月' THEN 1 WHEN '年' THEN 2 ELSE 0 END, \"备注描述\","
               " %6, %7, \"许可证号\", \"审批单位\", \"许可到期\" || ' 00:00:00', 1,"
               " CASE WHEN %8 AND %9 THEN 1 ELSE 0 END, 0, 0, 0, '%10', '%10'"
               " FROM sheet WHERE \"广告位编码\"<>''")
        .arg(kClassCode, number("宽度"), number("高度"), number("面积"), number("刊例价"), number("纬度"), number("经度"),
             above0("纬度"), above0("经度"), QString::fromLatin1(sql::kUnsetDate));
}

// The cheapest way to the same rows on a file: the shell's own CSV import
// into a scratch table, then the INSERT … SELECT.
QString shellScript(const QString& csv)
{
    return QStringLiteral(".bail on\n.import --csv --schema temp '%1' sheet\nBEGIN;\n%2;\nCOMMIT;\n")
        .arg(csv, referenceInsert(false));
}

// The same on a server, as psql's \copy does it: the file sent with COPY …
// FROM STDIN (the server reads the CSV) into a temporary table, then the
// INSERT … SELECT, in one transaction on the benchmark's own connection, so
// that the server's work counts as the import's does (costOf counts it). False
// when it failed.
bool serverImport(const QString& csv)
{
    QFile file(csv);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    QStringList columns;
    for (const QString& label : headers()) columns << QLatin1Char('"') + label + QStringLiteral("\" text");
    storage::Transaction t;
    QString error;
    const bool done =
        t.active()
        && DM().execute(QStringLiteral("CREATE TEMPORARY TABLE sheet (%1) ON COMMIT DROP").arg(columns.join(QStringLiteral(", "))))
        && database::copyIn(DM().ADOLocal(), QStringLiteral("COPY sheet FROM STDIN (FORMAT csv, HEADER true)"), bytes, &error)
        && DM().execute(referenceInsert(true)) && t.commit();
    if (!done) {
        QTextStream(stderr) << "server reference: " << (error.isEmpty() ? DM().lastError() : error) << "\n";
        return false;
    }
    return true;
}

// Runs the shell reference; its cost, -1 when it failed.
Cost shellImport(const QString& sqlite3, const QString& databaseFile, const QString& csv)
{
    QElapsedTimer clock;
    clock.start();
    QProcess shell;
    const double before = childrenCpuMs();
    shell.start(sqlite3, {databaseFile});
    shell.write(shellScript(csv).toUtf8());
    shell.closeWriteChannel();
    if (!shell.waitForFinished(600000) || shell.exitCode() != 0) {
        QTextStream(stderr) << "sqlite3 shell: " << shell.readAllStandardError() << "\n";
        return {};
    }
    return {childrenCpuMs() - before, double(clock.nsecsElapsed()) / 1e6};
}

// What the position list shows of the imported rows, to show that the
// reference wrote the same ones.
benchtiming::Shown importedRows()
{
    return benchtiming::shownRows(
        {QStringLiteral("SELECT * FROM TGGP WHERE ClassCode=? ORDER BY GGPCode"), {kClassCode}},
        {"ClassCode", "GGPCode", "MideaType", "MideaStyle", "AreaClass", "DPosition", "DRoute", "Address", "Size", "GWidth",
         "GHeight", "AreaCount", "Price", "Unit", "Desp", "WD", "JD", "PermitNo", "PermitOffice", "PermitEnd", "UseStu", "HasBZ",
         "YXStart", "YXEnd"});
}

// The median of each of the two measures over runs of once.
Cost medianCost(int runs, const std::function<Cost()>& once)
{
    std::vector<double> cpu, wall;
    for (int i = 0; i < runs; ++i) {
        const Cost cost = once();
        cpu.push_back(cost.cpu);
        wall.push_back(cost.wall);
    }
    std::sort(cpu.begin(), cpu.end());
    std::sort(wall.begin(), wall.end());
    return {cpu[cpu.size() / 2], wall[wall.size() / 2]};
}

// The same for runs that write the rows; they are removed after each run,
// outside the measure. On a server each run starts just after a checkpoint:
// the first change of a page after one writes the whole page to the server's
// log, and where the server's own checkpoints fell decided how much of that a
// run paid (the same figure moved by a fifth between runs).
Cost medianOf(int runs, const std::function<Cost()>& once)
{
    return medianCost(runs, [&] {
        runOnServer(QStringLiteral("CHECKPOINT"));
        const Cost cost = once();
        removeImported();
        return cost;
    });
}

// Median cost of reading the sheet at path; its rows into rows.
Cost readingCost(int runs, const QString& path, qint64& rows)
{
    return medianCost(runs, [&] { return costOf([&] { rows = readSheet(path); }); });
}

// The processor time's figure (the goal's), then the wall clock's, against
// the reference's (the figure that is itself the reference gives reference
// as cost).
void printCost(QTextStream& out, const QString& name, qint64 rows, const Cost& cost, const Cost& reference, double goal = 0)
{
    printFigure(out, name, rows, cost.cpu, reference.cpu, goal);
    if (cost.wall < 0) return;
    out << QStringLiteral("        wall clock %1 ms").arg(cost.wall, 0, 'f', 1);
    const bool isReference = &cost == &reference;
    if (reference.wall > 0 && !isReference)
        out << QStringLiteral(" against %1 ms: %2x").arg(reference.wall, 0, 'f', 1).arg(cost.wall / reference.wall, 0, 'f', 2);
    out << "\n";
}

// The program a process of its own runs for the peak, and the database it opens.
struct PeakProcess {
    QString program;
    QString database;
};
PeakProcess& peakProcess()
{
    static PeakProcess p;
    return p;
}

// The peak resident memory of importing path in a process that does nothing
// else (this program with --import-peak): the program opened on the database,
// then the import. {peak, before the import} in MiB; -1 when it failed.
std::pair<double, double> importPeakMiB(const QString& path)
{
    QProcess child;
    child.start(peakProcess().program, {QStringLiteral("--import-peak"), path, peakProcess().database});
    if (!child.waitForFinished(600000) || child.exitCode() != 0) {
        QTextStream(stderr) << "import peak: " << child.readAllStandardError() << "\n";
        return {-1, -1};
    }
    const QList<QByteArray> line = child.readAllStandardOutput().trimmed().split('\n').last().split(' ');
    if (line.size() != 4 || line[0] != "peak") return {-1, -1};
    return {line[1].toDouble() / 1024.0, line[2].toDouble() / 1024.0};
}

void printMemory(QTextStream& out, const QString& what, double before, double peak)
{
    out << QStringLiteral("        peak resident memory importing from %1, in a process of its own: %2 MiB (%3 before; goal < 300)%4\n")
               .arg(what)
               .arg(peak, 0, 'f', 1)
               .arg(before, 0, 'f', 1)
               .arg(peak >= 0 && peak < 300 ? QStringLiteral(" ok") : QStringLiteral(" OVER GOAL"));
    out.flush();
}

// Imports path once through the window, checks its rows, measures its peak
// memory; then the timed runs. The first run's rows are kept for comparing.
struct Imported {
    Cost cost;
    qint64 rows = 0;
    benchtiming::Shown shown;
};

Imported importFigure(QTextStream& out, int runs, const QString& path, const QString& what)
{
    Imported result;
    const auto [peak, before] = importPeakMiB(path);
    printMemory(out, what, before, peak);
    result.rows = importThroughWindow(path);
    result.shown = importedRows();
    removeImported();
    result.cost = medianOf(runs, [&] { return costOf([&] { importThroughWindow(path); }); });
    return result;
}

void csvFigures(QTextStream& out, int runs, int rows, const QString& csv, const QString& databaseFile)
{
    qint64 read = 0;
    const Cost reading = readingCost(runs, csv, read);
    printCost(out, QStringLiteral("reading the .csv sheet alone"), read, reading, {});
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    Cost shell;
    benchtiming::Shown reference;
    const auto referenceRun = [&](const std::function<Cost()>& once) {
        return medianOf(runs, [&] {
            const Cost cost = once();
            if (reference.rows < 0) reference = importedRows();
            return cost;
        });
    };
    if (databaseFile.isEmpty()) {
        shell = referenceRun([&] {
            bool done = false;
            const Cost cost = costOf([&] { done = serverImport(csv); });
            return done ? cost : Cost{};
        });
        printCost(out, QStringLiteral("COPY FROM STDIN + INSERT … SELECT (reference)"), reference.rows, shell, shell);
    } else if (sqlite3.isEmpty()) {
        out << "        sqlite3 shell not installed: no reference for the .csv import\n";
    } else {
        shell = referenceRun([&] { return shellImport(sqlite3, databaseFile, csv); });
        printCost(out, QStringLiteral("sqlite3 shell .import + INSERT … SELECT (reference)"), reference.rows, shell, shell);
    }
    const Imported imported = importFigure(out, runs, csv, QStringLiteral(".csv"));
    printCost(out, QStringLiteral("import from .csv (open, preview, write)"), imported.rows, imported.cost, shell, 1.5);
    if (shell.cpu > 0) out << "        " << benchtiming::sameRowsText(imported.shown, reference) << " as the reference\n";
    if (imported.rows != rows) out << "        IMPORTED " << imported.rows << " OF " << rows << " ROWS\n";
}

void xlsxFigures(QTextStream& out, int runs, int rows, const QString& xlsx, const benchtiming::Shown& fromCsv)
{
    qint64 read = 0;
    const Cost reading = readingCost(runs, xlsx, read);
    printCost(out, QStringLiteral("reading the .xlsx sheet alone (reference)"), read, reading, reading);
    const Imported imported = importFigure(out, runs, xlsx, QStringLiteral(".xlsx"));
    printCost(out, QStringLiteral("import from .xlsx (open, preview, write)"), imported.rows, imported.cost, reading, 1.3);
    out << "        " << benchtiming::sameRowsText(imported.shown, fromCsv) << " as the .csv import\n";
    if (imported.rows != rows) out << "        IMPORTED " << imported.rows << " OF " << rows << " ROWS\n";
}

}  // namespace

bool writeSheets(const QString& folder, int rows)
{
    return writeCsv(QDir(folder).filePath(kCsvName), rows) && writeXlsx(QDir(folder).filePath(kXlsxName), rows);
}

int importOnce(const QString& path)
{
    QTemporaryDir dir;
    GAppPath = dir.path() + QLatin1Char('/');
    std::unique_ptr<DialogService> previous = setDialogs(std::make_unique<ConsoleDialogs>());
    const qint64 before = benchtiming::statusKiB("VmRSS:");
    const qint64 rows = importThroughWindow(path);
    const qint64 peak = benchtiming::statusKiB("VmHWM:");
    removeImported();
    setDialogs(std::move(previous));
    QTextStream(stdout) << "peak " << peak << " " << before << " " << rows << "\n";
    return rows > 0 ? 0 : 1;
}

void run(QTextStream& out, int runs, int rows, const QString& databaseFile, const QString& database)
{
    peakProcess() = {QCoreApplication::applicationFilePath(), database};
    QTemporaryDir dir;
    const QString csv = dir.filePath(kCsvName), xlsx = dir.filePath(kXlsxName);
    // Written by another process, so that this one's peak is the import's
    // and not the writer's.
    if (QProcess::execute(QCoreApplication::applicationFilePath(),
                          {QStringLiteral("--write-import-sheets"), dir.path(), QString::number(rows)})
        != 0) {
        out << "import bench: cannot write the sheets to " << dir.path() << "\n";
        return;
    }
    if (!addClass()) {
        out << "import bench: class " << kClassCode << " is the data set's own or cannot be added\n";
        return;
    }
    // The import window keeps its settings under the program folder.
    GAppPath = dir.path() + QLatin1Char('/');
    std::unique_ptr<DialogService> previous = setDialogs(std::make_unique<ConsoleDialogs>());
    out << QStringLiteral("import of %1 positions (generated: .csv %2 MiB, .xlsx %3 MiB), cpu ms, median of %4\n")
               .arg(rows)
               .arg(double(QFile(csv).size()) / 1048576.0, 0, 'f', 1)
               .arg(double(QFile(xlsx).size()) / 1048576.0, 0, 'f', 1)
               .arg(runs);
    csvFigures(out, runs, rows, csv, databaseFile);
    // The first .csv import's rows, to show the workbook gives the same.
    importThroughWindow(csv);
    const benchtiming::Shown fromCsv = importedRows();
    removeImported();
    xlsxFigures(out, runs, rows, xlsx, fromCsv);
    setDialogs(std::move(previous));
    removeClass();
}

}  // namespace importbench
