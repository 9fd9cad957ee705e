// mkdemo [--seed N] [--size small|medium|large] [--profile plain|real] [--year 2021] [--base N] [--schema DIR]
//        [--charset SET] [--source-charset SET] [--destination-charset SET] OUTDIR
//
// Writes one demo year of the accounting system into OUTDIR: last year's
// database (source.fdb), an empty new-year database (destination.fdb), a byte
// copy of last year's (copied.fdb) and a customer stock database
// (customer_stock.fdb). --profile real adds the shapes of real years (README)
// and takes from the copy what was entered into last year in December. The
// same seed, size and profile give the same rows.
// SET is UTF8 (the default), WIN1250 or NONE (holding WIN1250 bytes); giving
// any set also names some partners, people, places and goods with the
// letters č ć š đ ž Č Ć Š Đ Ž.

#include "demo_build.h"
#include "demo_db.h"
#include "demo_names.h"

#include "db/error.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <thread>

#ifndef MKDEMO_SCHEMA_DIR
// Used when the build defines no directory. It is relative, so it is looked up from where the
// program is started.
#define MKDEMO_SCHEMA_DIR "schema"
#endif

using namespace mkdemo;

namespace {

// For wrong arguments only: exit code 2, while a failure during the work returns 1. It leaves
// without unwinding, so it must not be used once the part files or the second thread exist.
[[noreturn]] void fail(const QString& message)
{
    std::fprintf(stderr, "mkdemo: %s\n", qPrintable(message));
    std::exit(2);
}

// Makes the summary of one file, such as "source.fdb: KOMITENTI 50, ROBA 100", with the tables in
// the order in which they were counted.
QString line(const QString& file, const Counts& counts)
{
    QStringList parts;
    for (const auto& [table, rows] : counts)
        parts << QStringLiteral("%1 %2").arg(table).arg(rows);
    return file + QStringLiteral(": ") + parts.join(QStringLiteral(", "));
}

// The finished file is opened by the tool in-process or by a server running
// as another user: let both in.
void openUp(const QString& path)
{
    // Read and write for owner, group and others, and no execute right, as these are plain data
    // files.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther |
                                    QFile::WriteOther);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mkdemo"));
    QCommandLineParser cl;
    cl.setApplicationDescription(QStringLiteral("Writes a demo year of the accounting system: source.fdb, destination.fdb, copied.fdb and "
                                                "customer_stock.fdb."));
    cl.addHelpOption();
    const QCommandLineOption seedOpt(QStringLiteral("seed"), QStringLiteral("Seed of the generated data (default 1)."), QStringLiteral("N"),
                                     QStringLiteral("1"));
    const QCommandLineOption sizeOpt(QStringLiteral("size"), QStringLiteral("small, medium or large (default small)."), QStringLiteral("SIZE"),
                                     QStringLiteral("small"));
    const QCommandLineOption yearOpt(QStringLiteral("year"), QStringLiteral("The business year of the source (default 2021)."),
                                     QStringLiteral("YEAR"), QStringLiteral("2021"));
    const QCommandLineOption baseOpt(QStringLiteral("base"),
                                     QStringLiteral("Database number of the rows the source made itself (default 0); rows from another "
                                                    "database get the next number."),
                                     QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption schemaOpt(QStringLiteral("schema"), QStringLiteral("Directory with accounting.sql and customer_stock.sql (default " MKDEMO_SCHEMA_DIR ")."),
                                       QStringLiteral("DIR"), QStringLiteral(MKDEMO_SCHEMA_DIR));
    const QCommandLineOption profileOpt(QStringLiteral("profile"),
                                        QStringLiteral("plain, or real: the shapes of real years on top (default plain)."),
                                        QStringLiteral("PROFILE"), QStringLiteral("plain"));
    const QCommandLineOption charsetOpt(QStringLiteral("charset"),
                                        QStringLiteral("Default character set of source.fdb (and copied.fdb) and destination.fdb: UTF8 "
                                                       "(default), WIN1250 or NONE (holding WIN1250 bytes). Any set given also puts "
                                                       "names with č ć š đ ž Č Ć Š Đ Ž into the code lists."),
                                        QStringLiteral("SET"));
    const QCommandLineOption sourceCharsetOpt(QStringLiteral("source-charset"), QStringLiteral("The set of source.fdb and copied.fdb, over --charset."),
                                              QStringLiteral("SET"));
    const QCommandLineOption destinationCharsetOpt(QStringLiteral("destination-charset"),
                                                   QStringLiteral("The set of destination.fdb, over --charset."), QStringLiteral("SET"));
    cl.addOptions({seedOpt, sizeOpt, yearOpt, baseOpt, schemaOpt, profileOpt, charsetOpt, sourceCharsetOpt, destinationCharsetOpt});
    cl.addPositionalArgument(QStringLiteral("OUTDIR"), QStringLiteral("Where the databases are written (made if missing)."));
    // Handles --help and unknown options by itself and ends the program there, so the code below
    // sees only options that parsed.
    cl.process(app);

    Options o;
    bool ok = false;
    // A minus sign, stray letters or an empty text clear ok. The number returned then is 0, which
    // is why ok is tested and not the value.
    o.seed = cl.value(seedOpt).toULongLong(&ok);
    if (!ok)
        fail(QStringLiteral("--seed wants a non-negative whole number, not '%1'").arg(cl.value(seedOpt)));
    const QString size = cl.value(sizeOpt);
    if (size == QLatin1String("small"))
        o.size = Size::Small;
    else if (size == QLatin1String("medium"))
        o.size = Size::Medium;
    else if (size == QLatin1String("large"))
        o.size = Size::Large;
    else
        fail(QStringLiteral("--size is small, medium or large, not '%1'").arg(size));
    // Only "real" sets the field. "plain" is accepted but relies on the value that Options starts
    // with.
    const QString profile = cl.value(profileOpt);
    if (profile == QLatin1String("real"))
        o.profile = Profile::Real;
    else if (profile != QLatin1String("plain"))
        fail(QStringLiteral("--profile is plain or real, not '%1'").arg(profile));
    o.year = cl.value(yearOpt).toInt(&ok);
    // ok is tested first, because text that is no number also yields 0. The range check then
    // applies to real numbers only.
    if (!ok || o.year < 2001 || o.year > 2099)
        fail(QStringLiteral("--year wants a year from 2001 to 2099, not '%1'").arg(cl.value(yearOpt)));
    o.base = cl.value(baseOpt).toInt(&ok);
    if (!ok || o.base < 0 || o.base > 999)
        fail(QStringLiteral("--base wants a number from 0 to 999, not '%1'").arg(cl.value(baseOpt)));
    // Returns the fallback when the option was not given. A given but unknown set ends the program
    // through fail(), so c holds a value when it is read.
    auto charset = [&](const QCommandLineOption& opt, DefaultCharset fallback) {
        if (!cl.isSet(opt))
            return fallback;
        const std::optional<DefaultCharset> c = parseCharset(cl.value(opt));
        if (!c)
            fail(QStringLiteral("--%1 is UTF8, WIN1250 or NONE, not '%2'").arg(opt.names().first(), cl.value(opt)));
        return *c;
    };
    const DefaultCharset bothCharset = charset(charsetOpt, DefaultCharset::Utf8);
    // The narrower option wins over --charset, and --charset over UTF8. With --charset WIN1250
    // --source-charset UTF8 the source is UTF8 and the destination WIN1250.
    const DefaultCharset sourceCharset = charset(sourceCharsetOpt, bothCharset);
    const DefaultCharset destinationCharset = charset(destinationCharsetOpt, bothCharset);
    // Today's demo stays as it is unless a set is asked for.
    setNationalNames(cl.isSet(charsetOpt) || cl.isSet(sourceCharsetOpt) || cl.isSet(destinationCharsetOpt));
    if (cl.positionalArguments().size() != 1)
        fail(QStringLiteral("give exactly one output directory (see --help)"));
    const QString schemaDir = cl.value(schemaOpt);
    const QString accountingSql = QDir(schemaDir).absoluteFilePath(QStringLiteral("accounting.sql"));
    const QString stockSql = QDir(schemaDir).absoluteFilePath(QStringLiteral("customer_stock.sql"));
    // Both scripts are looked for before the output directory is made, so a wrong --schema leaves
    // nothing behind.
    for (const QString& f : {accountingSql, stockSql})
        if (!QFileInfo::exists(f))
            fail(QStringLiteral("schema script %1 not found (--schema)").arg(f));
    // Made absolute at once, so that the later file names don't depend on the current directory.
    const QString outDir = QDir(cl.positionalArguments().first()).absolutePath();
    if (!QDir().mkpath(outDir))
        fail(QStringLiteral("cannot make the directory %1").arg(outDir));

    // The order matters: the part names, the final names and the summary lines below all pick
    // their file by its position in this list.
    const QStringList names{QStringLiteral("source.fdb"), QStringLiteral("destination.fdb"), QStringLiteral("copied.fdb"),
                            QStringLiteral("customer_stock.fdb")};
    auto finalName = [&](int i) { return QDir(outDir).filePath(names[i]); };
    // Work goes into ".part" files, renamed only when all four are complete.
    auto partName = [&](int i) { return finalName(i) + QStringLiteral(".part"); };
    // A file that isn't there is simply passed over, so this may be called at any time: to clear
    // leftovers at the start and to tidy up after an error. Finished files have lost their ".part"
    // ending and are not touched.
    auto removeParts = [&] {
        for (int i = 0; i < names.size(); ++i)
            QFile::remove(partName(i));
    };
    const QString source = partName(0), destination = partName(1), copied = partName(2), stock = partName(3);

    try {
        removeParts();
        createDatabase(source, sourceCharset);
        // The customer's database gets no set passed in, so none of the charset options changes
        // how it is stored.
        createDatabase(stock);
        // With forced writes off, Firebird needn't wait for the disk at each page, which speeds up
        // the load. A crash could damage the file, but until the rename it is only a part file.
        setForcedWrites(source, false);
        setForcedWrites(stock, false);
        // With equal sets one run of the accounting script is enough: the source is copied while
        // it holds the schema and no rows. The copy therefore has to come after runScripts and
        // before buildSource.
        if (destinationCharset == sourceCharset) {
            runScripts({{source, accountingSql}, {stock, stockSql}});
            if (!QFile::copy(source, destination))
                throw std::runtime_error(("cannot copy " + source + " to " + destination).toStdString());
        } else {
            // The columns take the database's default set: the destination gets a schema of its own.
            createDatabase(destination, destinationCharset);
            setForcedWrites(destination, false);
            // All three databases must exist before their scripts run, each listed with the script
            // that belongs to it.
            runScripts({{source, accountingSql}, {destination, accountingSql}, {stock, stockSql}});
        }

        // The customer's database has nothing in common with the others: fill it alongside.
        Counts stockCounts;
        std::exception_ptr stockError;
        // The thread writes only stockCounts and stockError, and the main thread reads them after
        // join(), so no lock is needed. An exception that left the thread function would end the
        // whole program, so it is kept and thrown again later.
        std::thread stockThread([&] {
            try {
                stockCounts = buildCustomerStock(stock, o);
            } catch (...) {
                stockError = std::current_exception();
            }
        });
        Counts sourceCounts, destinationCounts;
        std::exception_ptr mainError;
        // Errors are held back here as well, so that join() is always reached. Destroying a thread
        // that was not joined would end the program without any cleanup.
        try {
            sourceCounts = buildSource(source, o);
            destinationCounts = buildDestination(destination, o);
        } catch (...) {
            mainError = std::current_exception();
        }
        stockThread.join();
        // If both sides failed, the error from the accounting databases is reported and the other
        // one is dropped.
        if (mainError)
            std::rethrow_exception(mainError);
        if (stockError)
            std::rethrow_exception(stockError);

        // Has to come before the copy below: the setting is stored in the database file, so
        // copied.fdb takes it over and needs no call of its own.
        for (const QString& f : {source, destination, stock})
            setForcedWrites(f, true);
        // buildSource has closed its attachment by now, so the file is complete and can be copied
        // byte for byte.
        if (!QFile::copy(source, copied))
            throw std::runtime_error(("cannot copy " + source + " to " + copied).toStdString());
        // Only the real profile changes the copy, and trimCopiedYear returns the counts that go
        // with it. An untouched copy has the same rows as the source, so its counts are reused.
        const Counts copiedCounts = o.profile == Profile::Real ? trimCopiedYear(copied, o, sourceCounts) : sourceCounts;
        for (int i = 0; i < names.size(); ++i) {
            // The rights are set before the rename, so a file never appears under its final name
            // while others can't open it yet.
            openUp(partName(i));
            // Replaces a file left by an earlier run, which QFile::rename would refuse to do. A
            // failure throws and ends in the general handler below.
            std::filesystem::rename(partName(i).toStdString(), finalName(i).toStdString());
        }
        // The summary is printed only when all four files have their final names, so its presence
        // on the output means that the run succeeded.
        std::printf("%s\n", qPrintable(line(names[0], sourceCounts)));
        std::printf("%s\n", qPrintable(line(names[1], destinationCounts)));
        std::printf("%s\n", qPrintable(line(names[2], copiedCounts)));
        std::printf("%s\n", qPrintable(line(names[3], stockCounts)));
    } catch (const db::Error& e) {
        // Database errors have a handler of their own, placed before the general one, so that the
        // message can say where the failure came from. The stock thread has ended by now, so
        // nothing writes to the files being removed.
        removeParts();
        std::fprintf(stderr, "mkdemo: database error: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        removeParts();
        std::fprintf(stderr, "mkdemo: %s\n", e.what());
        return 1;
    }
    return 0;
}
