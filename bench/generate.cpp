// Writes the benchmark data set:
//   hz-generate [--small | --scale F] [--clients N] [--seed N] [--anchor yyyy-MM-dd] <new database file | folder>
// A folder holding DBServer.ini names a PostgreSQL server as the program's
// folder does; the data set then goes into that (empty) database.
// --scale 5 is the five-times-larger company of the growth check, --scale 0.1 the 2,000-position one.
#include "DataGenerator.h"
#include "storage/ServerLink.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr), out(stdout);
    datagen::Options options;
    QString path;
    int clients = 0;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == "--small") {
            options.size = datagen::smallSize();
        } else if (a == "--scale" && i + 1 < args.size()) {
            options.size = datagen::scaledSize(args[++i].toDouble());
        } else if (a == "--clients" && i + 1 < args.size()) {
            clients = args[++i].toInt();
        } else if (a == "--seed" && i + 1 < args.size()) {
            options.seed = args[++i].toULongLong();
        } else if (a == "--anchor" && i + 1 < args.size()) {
            options.anchor = QDate::fromString(args[++i], "yyyy-MM-dd");
        } else if (!a.startsWith("--") && path.isEmpty()) {
            path = a;
        } else {
            path.clear();
            break;
        }
    }
    if (clients > 0) options.size.clients = clients;
    if (path.isEmpty() || !options.anchor.isValid()) {
        err << "usage: hz-generate [--small | --scale F] [--clients N] [--seed N] [--anchor yyyy-MM-dd] "
               "<new database file | folder with DBServer.ini>\n";
        return 2;
    }
    QElapsedTimer timer;
    timer.start();
    const auto server = QFileInfo(path).isDir() ? database::readServerSettings(path) : std::nullopt;
    if (QFileInfo(path).isDir() && !server) {
        err << path << " holds no " << database::kServerSettingsFile << "\n";
        return 2;
    }
    const datagen::Result r = server ? datagen::generate(*server, options) : datagen::generate(path, options);
    if (server) path = database::serverName(*server);
    if (!r.ok) {
        err << "generation failed: " << r.error << "\n";
        return 1;
    }
    out << "wrote " << r.rows << " rows to " << path << " in " << timer.elapsed() / 1000.0 << " s (seed "
        << options.seed << ", anchor " << options.anchor.toString("yyyy-MM-dd") << ")\n"
        << r.contracts << " contracts with " << r.lines << " lines; positions booked "
        << QString::number(100.0 * r.occupancy, 'f', 1) << "% of the days of the five years\n";
    return 0;
}
