// hz-soak: random actions over every window the main window reaches, seeded.
//
//   hz-soak --seeds 1..1000 [--actions 200]   a range of seeds
//   hz-soak --seed 17 [--actions 200] [--verbose]   one seed, replayed exactly
//
// Each seed runs in a throw-away program folder (with a small generated
// company on about half of the seeds; on a PostgreSQL server when HZ_TEST_PG
// is set, empty), then checks the database. A crash or hang prints the seed,
// the action under way and a backtrace.
#include "Checks.h"
#include "CrashReport.h"
#include "Driver.h"
#include "SoakDialogs.h"

#include "DataGenerator.h"
#include "core/Pub.h"
#include "shell/Commands.h"
#include "shell/TfrmHWGGMain.h"
#include "storage/DM.h"
#include "storage/maintenance/Backup.h"
#include "support/storage/TempApp.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QSqlDatabase>
#include <cstdio>

namespace {

struct Settings {
    quint64 first = 1;
    quint64 last = 1;
    DriverOptions driver;
};

// On a server a backup would start pg_dump: the run never starts programs.
class NoServerTools : public backup::ServerTools {
public:
    bool run(const QString& tool, int, const QStringList&, QString* error, QByteArray*) override
    {
        *error = tool + QStringLiteral(" is not run by the soak");
        return false;
    }
};

// The offscreen platform's notes on what it cannot do say nothing about the program.
QtMessageHandler standardHandler = nullptr;

void quietPlatform(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("This plugin does not support"))
        || message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")))
        return;
    standardHandler(type, context, message);
}

bool parse(const QStringList& args, Settings& s)
{
    for (int i = 1; i < args.size(); ++i) {
        const QString a = args[i];
        const QString value = args.value(i + 1);
        if (a == QLatin1String("--seed")) {
            s.first = s.last = value.toULongLong();
            ++i;
        } else if (a == QLatin1String("--seeds") && value.contains(QLatin1String(".."))) {
            s.first = value.section(QLatin1String(".."), 0, 0).toULongLong();
            s.last = value.section(QLatin1String(".."), 1).toULongLong();
            ++i;
        } else if (a == QLatin1String("--actions")) {
            s.driver.actions = value.toInt();
            ++i;
        } else if (a == QLatin1String("--verbose")) {
            s.driver.verbose = true;
        } else {
            return false;
        }
    }
    return s.first <= s.last && s.driver.actions > 0;
}

// The folder as an installation has it, plus files for the file dialogs to offer.
void furnish(const TempApp& app, Rng& rng, quint64 seed)
{
    for (const char* folder : {"DB", "Bak", "out"}) QDir().mkpath(app.file(QString::fromLatin1(folder)));
    QFile::copy(QStringLiteral(HZ_SOURCE_DIR "/resources/DB/ZYDBSS.dat"), app.file(QStringLiteral("DB/ZYDBSS.dat")));
    QFile::copy(QStringLiteral(HZ_SOURCE_DIR "/tests/core/data/positions.xls"), app.file(QStringLiteral("out/positions.xls")));
    QFile junk(app.file(QStringLiteral("out/junk.xlsx")));
    if (junk.open(QIODevice::WriteOnly)) junk.write(QByteArray(64, char(0x50)) + QByteArray::number(seed));
    if (TempApp::onServer() || rng.chance(50)) return;
    datagen::Options company;
    company.seed = seed;
    company.size = datagen::scaledSize(0.001);
    const datagen::Result made = datagen::generate(app.databasePath(), company);
    if (!made.ok) std::fprintf(stderr, "soak: no company for seed %llu: %s\n", seed, qPrintable(made.error));
}

// One start of the program: its main window driven until the actions are used
// up or the window closed. True when actions are left.
bool runProgram(Driver& driver)
{
    auto* main = new TfrmHWGGMain;
    QPointer<TfrmHWGGMain> alive = main;
    main->timerCheck().stop();  // fired by the driver instead, at a chosen moment
    main->resize(1024, 720);
    main->show();
    driver.note(QStringLiteral("(program started)"), 0);
    if (!main->FormShow()) {
        delete main;
        return true;  // the login failed: started again
    }
    driver.setReminder([alive] {
        if (alive) alive->TimerCheckTimer();
    });
    const bool more = driver.run(*main, *main->mdiArea());
    if (alive) alive->mdiArea()->closeAllSubWindows();
    delete alive.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return more;
}

QStringList runSeed(quint64 seed, const DriverOptions& options, QStringList* actions)
{
    Rng rng(seed);
    TempApp app(false);
    furnish(app, rng, seed);
    if (!app.reconnect()) return {QStringLiteral("the data module did not connect: ") + DM().lastError()};
    auto* dialogs = new SoakDialogs(rng, app.path());
    std::unique_ptr<DialogService> previous = setDialogs(std::unique_ptr<DialogService>(dialogs));
    DriverOptions o = options;
    o.seed = seed;
    Driver driver(rng, *dialogs, o);
    // A restore ends the program, a failed login too; the clerk starts it again.
    for (int start = 0; start < 50 && (start == 0 || app.reconnect()); ++start)
        if (!runProgram(driver)) break;
    *actions = driver.actions();
    setDialogs(std::move(previous));
    QStringList problems;
    {
        QSqlDatabase db = app.connectAgain(QStringLiteral("soak-check"));
        problems = soakchecks::problems(db);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("soak-check"));
    return problems;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    PinLocalTimeZone();
    standardHandler = qInstallMessageHandler(quietPlatform);
    QApplication qapp(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    Settings settings;
    settings.driver.skippedCommands = {QStringLiteral("mnuExit"), QStringLiteral("tbExit"), QStringLiteral("mnuUpdate"),
                                       QStringLiteral("tbUpdate")};
    if (!parse(QCoreApplication::arguments(), settings)) {
        std::fprintf(stderr, "usage: hz-soak --seed S | --seeds A..B  [--actions N] [--verbose]\n");
        return 2;
    }
    crashreport::install(120);
    backup::setServerTools(std::make_unique<NoServerTools>());
    commands::registerCommands();
    int failed = 0;
    for (quint64 seed = settings.first; seed <= settings.last; ++seed) {
        QStringList actions;
        const QStringList problems = runSeed(seed, settings.driver, &actions);
        if (problems.isEmpty()) continue;
        ++failed;
        std::fprintf(stderr, "soak: seed %llu FAILED after %lld actions:\n  %s\nactions:\n  %s\n", seed,
                     qint64(actions.size()), qPrintable(problems.join(QStringLiteral("\n  "))),
                     qPrintable(actions.join(QStringLiteral("\n  "))));
    }
    std::printf("soak: seeds %llu..%llu, %d actions each: %s\n", settings.first, settings.last,
                settings.driver.actions, failed ? qPrintable(QStringLiteral("%1 failed").arg(failed)) : "all passed");
    return failed ? 1 : 0;
}
