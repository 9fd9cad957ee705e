/*
 * Holds the table of operator commands, looks entries up in it and runs one of them against a
 * session. makeCommands builds the table once, commands() hands out that single instance, and
 * findCommand returns pointers into it by handler name. runCommand is where control enters a
 * command: it wraps the caller's console so that held-back rows of both databases are written
 * before the operator sees output, settles both databases when the command returns or throws, and
 * turns an exception into one error box. Afterwards, whether the command succeeded or threw, it
 * drops table rows the next command does not need and returns freed memory to the system.
 */
#include "commands.h"
#include "runrecord.h"
#include "shell.h"
#include "cleanup/cleanup.h"
#include "opening/balancecheck.h"
#include "opening/fixps.h"
#include "opening/journal.h"
#include "opening/opening.h"
#include "opening/openitems.h"
#include "opening/utilityinvoices.h"
#include "review/editor.h"
#include "transfer/accountablepersons.h"
#include "transfer/accounts.h"
#include "transfer/cashordertypes.h"
#include "transfer/exchangerates.h"
#include "transfer/goods.h"
#include "transfer/operators.h"
#include "transfer/paymenttemplates.h"
#include "transfer/smallinventory.h"
#include "transfer/taxes.h"
#include "transfer/workunits.h"
#include "prepare/preparation.h"
#include "reconcile/preflight.h"
#include "transfer/ownaccounts.h"
#include "transfer/partners.h"
#include "transfer/warehouses.h"
#include "utilities/maintenance.h"
#include "console/controls.h"

#include <malloc.h>
#include <QHash>
#include <exception>

namespace app {

namespace {
// Builds the whole table by value; commands() is its one caller and keeps the result. The entries
// made through cmd get their handler from the control name, while the two preflight entries are
// written out as Command because they have no control and their handler carries no "Click" ending.
// Handler names must stay distinct: findCommand's index keeps one pointer per name, so a repeated
// name would hide the earlier entry.
std::vector<Command> makeCommands()
{
    // The run parameter is a plain function pointer, so a command must be a free function taking
    // the session and the console and returning nothing. It reports failure by throwing, which
    // runCommand catches.
    auto cmd = [](const char* control, const char* caption, void (*run)(db::Session&, console::Console&), const char* tooltip) {
        // Control names are plain ASCII, so Latin-1 is enough here. The caption and tooltip go
        // through UTF-8 instead because captions such as "Otkaži" hold letters that take two
        // bytes, which Latin-1 would turn into two wrong characters each.
        const QString c = QString::fromLatin1(control);
        // The values are positional and several neighbours are strings, so swapping two of them
        // would still compile. "Button7" becomes handler "Button7Click" with control "Button7",
        // and a control in another window keeps its prefix: "Form4.Button4" becomes
        // "Form4.Button4Click".
        return Command{c + QStringLiteral("Click"), c, QString::fromUtf8(caption), run, QString::fromUtf8(tooltip)};
    };
    // Captions are stored in button notation, where "&&" stands for a visible ampersand and a
    // single "&" marks the letter after it; shownCaption turns them into the text the operator
    // reads. An empty caption, as SpeedButton1 and SpeedButton2 have, is allowed.
    return {
        cmd("Button1", "browse", browseSource,
            "Chooses the source database file for the path field. Connect Source then opens it."),
        cmd("Button3", "Connect Source", connectSource,
            "Attaches the source database (last year) named by the server and path fields; an empty server field opens the file in-process. Step 1 of a year opening; the source is only read."),
        cmd("Button2", "browse", browseDestination,
            "Chooses the destination database file for the path field. Connect Destination then opens it."),
        cmd("Button4", "Connect Destination", connectDestination,
            "Attaches the destination database (the new year) named by the server and path fields; an empty server field opens the file in-process. Step 1 of a year opening; reconnecting commits the destination's pending work first."),
        cmd("SpeedButton2", "", openDeletionWindow,
            "Opens the deletion window, which removes the previous year's data from a destination copied from last year. Its run commits as it goes; the last step of a year opening."),
        cmd("Button7", "Komitenti", transfer::transferPartners,
            "Copies the partners with their codes and bank accounts (with \"jedinice komitenata\" also their units), skipping codes the destination has. Does not commit; step 2 of a year opening (code lists)."),
        cmd("Button8", "NZR", transfer::transferOwnAccounts,
            "Copies the firm's own bank accounts and fills the bank-account list. Does not commit; step 2 of a year opening (code lists)."),
        cmd("Button9", "Magacini", transfer::transferWarehouses,
            "Copies the retail outlets and the warehouses. Does not commit; step 2 of a year opening (code lists)."),
        cmd("Button10", "ANA && SIN", transfer::transferAccounts,
            "Copies the chart of accounts: synthetic and analytic accounts. Does not commit; step 2 of a year opening (code lists), before KDF."),
        cmd("Button5", "KDF", transfer::transferAccountDefinitions,
            "Copies the account statuses, document types and account definitions; run ANA & SIN and RJ ! first. Does not commit; step 2 of a year opening (code lists)."),
        cmd("Button11", "TAKSE && TARIFE", transfer::transferTaxes,
            "Copies the tax tariffs and taxes with their dated values. Does not commit; step 2 of a year opening (code lists), before the goods."),
        cmd("Button12", "Vrste Robe && Roba", transfer::transferGoods,
            "Copies the goods types and the goods with their codes; run TAKSE & TARIFE first. Does not commit; step 2 of a year opening (code lists)."),
        cmd("Button13", "RJ !", transfer::transferWorkUnits,
            "Copies the work units. Does not commit; step 2 of a year opening (code lists)."),
        cmd("Button14", "RP !", transfer::transferAccountablePersons,
            "Copies the accountable persons. Does not commit; step 2 of a year opening (code lists)."),
        cmd("Button30", "TNB", transfer::transferCashOrderTypes,
            "Copies the cash-desk order types. Does not commit; step 2 of a year opening (code lists)."),
        cmd("Button31", "Operateri", transfer::transferOperators,
            "Copies the operators above 101 and their permissions. Does not commit; step 2 of a year opening (code lists)."),
        cmd("Button26", "Virmani template", transfer::transferPaymentTemplates,
            "Copies the payment-order templates under new ids. Does not commit; step 2 of a year opening (code lists)."),
        cmd("ZeltaButton1", "Prenesi kurs valute", transfer::transferExchangeRates,
            "Copies the exchange rates of the currency typed beside it that the destination lacks, adding the currency when missing. Does not commit; step 2 of a year opening (code lists)."),
        cmd("Button21", "Sitan Inventar", transfer::transferSmallInventory,
            "Copies the small-inventory register: its documents, types and items. Does not commit; step 2 of a year opening (code lists)."),
        cmd("prepana", "Pripremi ANALITIKU", prepare::prepareAnalyticAccounts,
            "Matches last year's analytic accounts with the destination's, creating those whose synthetic account exists, and fills the account list; run ANA & SIN and commit first. Does not commit; step 3 of a year opening (preparation)."),
        cmd("Button23", "Pripremi KOMITENTE", prepare::preparePartners,
            "Matches last year's partners with the destination's by code and lists the missing ones; run Komitenti and commit first. Writes nothing; step 3 of a year opening (preparation)."),
        cmd("Button27", "Pripremi ROBU", prepare::prepareGoods,
            "Matches last year's goods with the destination's by code, creating missing ones when the option beside it is ticked; run Vrste Robe & Roba and commit first. Does not commit; step 3 of a year opening (preparation)."),
        cmd("Button35", "vrste", utilities::updateGoodsTypes,
            "Gives each destination good the goods type it had last year, matched by codes; run Vrste Robe & Roba first. Does not commit; a repair after the code lists."),
        // The button's own caption: "special codes" of goods (sifre), shortened.
        cmd("Button36", "Spec.sif. ROBA", utilities::createSpecialGoodsCodes,
            "Creates a \"_VORT\" copy of each good sold on last year's documents 60/11 and 61/11; run Vrste Robe & Roba first. Does not commit; a repair after the code lists."),
        cmd("Button39", "ns naziv", utilities::copyGoodsNames,
            "Copies every good's name from last year to the destination good with the same code; run Vrste Robe & Roba first. Commits; a repair after the code lists."),
        cmd("Button38", "kom_grad upd", utilities::updatePartnerCities,
            "Sets each destination partner's city to last year's, matched by code; run Komitenti first. Commits; a repair after the code lists."),
        cmd("Button33", "Branvik usluge", utilities::copyWorkOrderItemTypes,
            "Copies the work-order item types under new ids. Does not commit; a side transfer beside the code lists."),
        cmd("Button32", "TK unos -> KEPU unos", utilities::copyRecordBookEntries,
            "Copies last year's record-book rows (tkunos) into kepuunos under new ids. Does not commit; a side transfer beside the code lists."),
        cmd("Button34", "CSV Export", utilities::listDocumentsCsv,
            "Lists last year's documents that refer to a parent document as semicolon-separated text in the log pane, emptied first. Writes nothing to either database; outside the year opening."),
        cmd("Button29", "Radni nalozi TE", utilities::transferOffers,
            "Copies last year's offer documents with their offer rows, keeping their ids. Does not commit; a side transfer beside the code lists."),
        cmd("Button22", "Set generator", setGenerator,
            "Commits the destination's pending work and moves the generator IDGEN past the highest id in use. Commits; after the code lists, before new rows get ids."),
        cmd("Button16", "PS_DOK", opening::createOpeningDocument,
            "Creates the opening document (asks its number, description and date) and writes its key into DOK Baza / DOK ID. Does not commit; step 4 of a year opening."),
        cmd("SpeedButton1", "", opening::findOpeningDocument,
            "Finds the opening document of an earlier run and writes its key into DOK Baza / DOK ID, in place of PS_DOK. Writes nothing; step 4 of a year opening."),
        cmd("Button17", "ZAL", opening::createStockOpening,
            "Carries each good's stock on the period's last day onto the opening document; run Pripremi ROBU and PS_DOK first. Does not commit; step 4 of a year opening."),
        cmd("Button18", "NAL i DNN", opening::createOpeningOrder,
            "Creates the opening order and puts the opening document into it (NAL and DNN fields); run PS_DOK first. Does not commit; step 4 of a year opening."),
        cmd("Button19", "dnevnik (subanalitika)", opening::openSubanalyticJournal,
            "Carries each partner's balance on the subanalytic accounts (all, or the selected one) into the opening order; run Pripremi ANALITIKU, Pripremi KOMITENTE and NAL i DNN first. Does not commit; step 5 of a year opening."),
        cmd("Button20", "dnevnik (sintetika)", opening::openSyntheticJournal,
            "Carries the balances of the accounts not kept per partner into the opening order; run Pripremi ANALITIKU and NAL i DNN first. Does not commit; step 5 of a year opening."),
        cmd("Button6", "IOS", opening::transferOpenItems,
            "Carries the subanalytic accounts item by item: every still-open document goes into the opening order with its remaining amount; run Pripremi ANALITIKU, Pripremi KOMITENTE and NAL i DNN first. Does not commit; step 5 of a year opening, in place of dnevnik (subanalitika)."),
        cmd("Button28", "Proveri Saldo", opening::checkBalance,
            "Opens the verification window for the account selected in the account list, partner by partner against last year; run Pripremi ANALITIKU first. Writes nothing; step 6 of a year opening (check)."),
        cmd("Button25", "fix PS", opening::fixOpeningOrder,
            "Rounds down or tops up the opening orders' journal amounts by fractions of a cent, within the limits typed beside it. Does not commit; step 6 of a year opening (repair)."),
        cmd("Button24", "UREDI NALOG", review::editOpeningOrder,
            "Opens the order editor with the opening order's debit-credit difference (NAL Baza / NAL ID); run NAL i DNN first. Closing it with OK commits the source; step 6 of a year opening (repair)."),
        cmd("JKP", "JKP: genfak", opening::openUtilityInvoices,
            "Gives the opening order's documents on the selected account their utility-invoice rows from last year's invoices; run IOS first. Commits; step 5 of a year opening."),
        cmd("Button37", "del IDE", openIdentifierTable,
            "Writes \"otvaram tabelu identifikatora>\" to the log pane; nothing else."),
        cmd("BitBtn3", "commit", commitWork,
            "Commits the destination's pending work and resynchronises the generator IDGEN. Commits; after the code lists and at the end of a year opening."),
        cmd("BitBtn2", "rollback", rollbackWork,
            "Discards the destination's work since the last commit. Rolls back; after a failed or mistaken command."),
        cmd("BitBtn1", "&Close", closeProgram,
            "Closes the program without asking. The destination's pending work is committed."),
        cmd("PS_IOSfixForm.Button1", "check", opening::compareOpenItems,
            "Lists every partner whose balance on the account differs between last year and the opening orders. Writes nothing; step 6 of a year opening (check)."),
        // A step of psbatch and of the guided opening; no button of its own.
        Command{QStringLiteral("Preflight"), QString(), QStringLiteral("Provera pre prenosa"), reconcile::runPreflight,
                QStringLiteral("Lists what the opening will not carry or may carry wrongly, each line stop, warn or info with the "
                               "figure it concerns: codes no step creates, partner codes with blanks, subanalytic flags not set, "
                               "unprocessed journal rows, stock without a price, warehouses, an opening order or key pairs the "
                               "destination already holds. Reads both databases over the period; writes nothing. Before step 2 of a "
                               "year opening.")},
        Command{QStringLiteral("PreflightCopied"), QString(), QStringLiteral("Provera pre prenosa (kopija)"), reconcile::runCopiedPreflight,
                QStringLiteral("The same check for a database copied from last year, deleted up to the cut-off in Form4.MaskEdit1: "
                               "a cut-off other than the new year's first day, or one that deletes nothing, is a stop line. Writes "
                               "nothing; before a copied year's opening.")},
        cmd("Form2.Button2", "uredi", review::splitDocuments,
            "Splits last year's documents that carry several partner lines on one order into documents of their own. OK commits it on the source; a repair before the journal openings."),
        cmd("Form2.Button3", "fix", review::fixOrderBalance,
            "Removes the opening order's small difference by adding 0.001 to as many journal rows as it has thousandths. Does not commit; step 6 of a year opening (repair)."),
        cmd("Form4.Button4", "Brisanje", cleanup::deletePreviousYear,
            "Deletes the previous year's journal rows, orders and documents dated before the cut-off date, triggers switched off meanwhile. Commits after each phase; the last step of a year opening, on a database copied from last year."),
        cmd("Form4.Button5", "Potvrdi", cleanup::confirmDeletion,
            "Commits the destination's pending work, that of the main window's commands as well. Commits."),
        cmd("Form4.Button6", "Otkaži", cleanup::cancelDeletion,
            "Discards the destination's pending work, that of the main window's commands as well. Rolls back."),
        cmd("Form4.Button1", "Kill doks only", cleanup::deleteDocumentsOnly,
            "Deletes only the documents dated before the cut-off date, the deletion run's last walk. Does not commit: Potvrdi keeps it, Otkaži undoes it."),
        cmd("Form4.Button2", "Prikaži", cleanup::showInvoicesWithoutLines,
            "Lists the invoices (UF or IF) that have no lines. Writes nothing."),
        cmd("Form4.Button3", "Obriši", cleanup::deleteInvoicesWithoutLines,
            "Deletes the listed invoices without lines. Does not commit: Potvrdi keeps it, Otkaži undoes it."),
        cmd("Form4.Button7", "Prikaži", cleanup::showUsedAdvances,
            "Lists the used-up advance invoices. Writes nothing."),
        cmd("Form4.Button8", "Obriši", cleanup::deleteUsedAdvances,
            "Deletes the listed used-up advance invoices with their detail rows. Does not commit: Potvrdi keeps it, Otkaži undoes it."),
        cmd("Form4.Button9", "ident ins", cleanup::insertIdentifiers,
            "Inserts the range of identifiers typed beside it into IDENTIFIKATORI. Does not commit."),
    };
}
} // namespace

// Returns the same table on each call, so references and pointers to its entries stay good for as
// long as the program runs. The vector is const, and findCommand relies on its elements never
// moving.
const std::vector<Command>& commands()
{
    // Built on the first call rather than at program start; the language guarantees that this
    // happens once even if two threads arrive together.
    static const std::vector<Command> all = makeCommands();
    return all;
}

// Turns a stored caption into the text as it appears on a button, by dropping each marker
// ampersand and keeping the character after it. "ANA && SIN" becomes "ANA & SIN" and "&Close"
// becomes "Close".
QString shownCaption(const QString& stored)
{
    // An empty caption skips the loop and comes back as this null QString, for which isEmpty() is
    // true as well.
    QString shown;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        // The increment inside the condition runs only when the current character is an ampersand,
        // and steps over it. In "A&&B" the first ampersand at index 1 moves i to 2, the second one
        // is appended as an ordinary character, and the loop goes on with B. An ampersand at the
        // very end has nothing after it: i then equals the size, and the break keeps the next line
        // from reading past the end.
        if (stored[i] == QLatin1Char('&') && ++i == stored.size())
            break;
        shown += stored[i];
    }
    return shown;
}

// Looks a command up by its exact, case-sensitive handler name, such as "Button7Click" or
// "Preflight"; the control name "Button7" alone finds nothing. An unknown name gives a null
// pointer, which the caller has to test before passing the entry to runCommand. The entry belongs
// to the table and must not be deleted.
const Command* findCommand(const QString& handler)
{
    // Filled once, on the first lookup. Calling commands() while filling it means the table is
    // finished before the index is, so at program exit the index is destroyed first and does not
    // outlive what it points to.
    static const QHash<QString, const Command*> index = [] {
        QHash<QString, const Command*> h;
        // The loop variable has to be a reference: with a copy, the address stored below would be
        // that of a temporary gone after each turn.
        for (const auto& c : commands())
            h.insert(c.handler, &c);
        return h;
    }();
    return index.value(handler, nullptr);
}

namespace {
// Rows a command's loop holds back (db/batch.h) reach the database before the
// operator sees a line or a box that follows them, as row by row.
class SettlingConsole : public ForwardingConsole {
public:
    // Keeps references to the console and the session without owning either, so the object must
    // not outlive them; runCommand creates it on its own stack for the length of one command.
    // Console calls that are not overridden here, such as refusal(), do not flush.
    SettlingConsole(console::Console& inner, db::Session& s) : ForwardingConsole(inner), s_(s) {}
    // The comma operator finishes flush() before the forwarding call starts. If flushing throws,
    // the line is not shown and the exception travels through the command to runCommand, so the
    // operator is not told of progress whose rows failed to go out. The other overrides work the
    // same way.
    void log(const QString& line) override { flush(), ForwardingConsole::log(line); }
    void message(const QString& text) override { flush(), ForwardingConsole::message(text); }
    void error(const QString& text) override { flush(), ForwardingConsole::error(text); }
    // A comma expression has the value of its right side, so what is returned is the operator's
    // answer; flush() contributes only its effect.
    console::ModalResult confirm(const QString& text) override { return flush(), ForwardingConsole::confirm(text); }
    void showDone(const QString& marker) override { flush(), ForwardingConsole::showDone(marker); }
    // The rows have to go out before the window opens, since control does not come back here until
    // the forwarded call returns with its result.
    console::ModalResult showModal(const QString& window) override { return flush(), ForwardingConsole::showModal(window); }
    void debug(const QString& line) override { flush(), ForwardingConsole::debug(line); }
    void windowLog(const QString& window, const QString& line) override { flush(), ForwardingConsole::windowLog(window, line); }

private:
    // Covers both databases because a command may hold rows for either one. The order is fixed,
    // db1 and then db2; an exception from the first leaves the second untouched in this call.
    void flush()
    {
        s_.db1.flushWrites();
        s_.db2.flushWrites();
    }
    // The session the command itself works on, so the rows flushed are the ones its loops have
    // queued.
    db::Session& s_;
};

// The closing counterpart of SettlingConsole's flush: that one runs before each output during a
// command, this one after the command has returned or thrown. An exception from db1 means db2 is
// not reached in that call.
void settle(db::Session& s)
{
    s.db1.settle();
    s.db2.settle();
}
} // namespace

// Returns true only when the command returned normally and settling succeeded. A command that
// leaves a refusal text without throwing still counts as true, so a caller interested in refusals
// has to look at the console. On false the error has already been shown. `cause` may be an empty
// function; otherwise it gives a line explaining the exception, or an empty string when it has
// none. Exceptions not derived from std::exception are not handled here and pass to the caller.
bool runCommand(const Command& c, db::Session& s, console::Console& out, const std::function<QString(const std::exception&)>& cause)
{
    // Stays false on each path that leaves the try block early, so the handler has no need to set
    // it.
    bool ok = false;
    // The command is given this wrapper instead of `out`; otherwise its messages could overtake
    // rows that are still held.
    SettlingConsole through(out, s);
    try {
        c.run(s, through);
        // The wrapper goes out of scope with this function, so a refusal text is handed on to the
        // caller's console. This comes before settling, which keeps the text even if a held row
        // then fails; a command that throws does not get here.
        if (!through.refusal().isEmpty())
            out.keepRefusal(through.refusal());
        // Inside the try block on purpose: a held row that fails only now makes the command fail,
        // just as if the write had failed in its own loop.
        settle(s);
        ok = true;
    } catch (const std::exception&) {
        // What is still held goes out; a row of it that fails came first
        // and is the error told.
        std::exception_ptr told = std::current_exception();
        // A try block of its own, because settling can throw while the first exception is still
        // being handled. Without it that second exception would leave runCommand with no error box
        // shown and no cleaning up done.
        try {
            settle(s);
        } catch (const std::exception&) {
            // Within this inner handler the current exception is the one from settling, so it
            // replaces the command's own. If settling succeeds, `told` keeps the exception first
            // caught.
            told = std::current_exception();
        }
        // An exception_ptr gives no access to its object, so the exception is thrown again and
        // caught by reference. `cause` thus receives the original object with its full derived
        // type, whichever of the two errors was chosen.
        try {
            std::rethrow_exception(told);
        } catch (const std::exception& first) {
            // One error box: the cause first, the error's text under it.
            const QString line = cause ? cause(first) : QString();
            // Goes straight to `out`, since the wrapper's error() would flush once more and could
            // throw out of this handler. With the cause "A" and the error text "B" the box reads
            // "A", a line break and "B"; with no cause it reads just "B". The error text is taken
            // as UTF-8.
            out.error((line.isEmpty() ? QString() : line + QLatin1Char('\n')) + QString::fromUtf8(first.what()));
        }
    }
    // The rows of a definition no grid shows are not needed once its command
    // has ended: a large year would otherwise hold every table it ever read.
    // LirsaRoba is read by the next command as this one left it: ZAL's
    // customer variant walks the balances "Pripremi ROBU" prepared.
    s.closeDefinitions([](const QString& name) {
        // True means that the definition is kept. This test comes first so that LirsaRoba survives
        // whether or not a grid shows it.
        if (name == QLatin1String("LirsaRoba"))
            return true;
        // A definition counts as shown when a control of kind Grid carries its exact name as
        // group. A new grid is therefore covered by its entry in the controls list, while a
        // definition without a grid that a later command reads needs an exception like the one
        // above.
        for (const console::ControlInfo& ci : console::controls())
            if (ci.kind == console::ControlKind::Grid && ci.group == name)
                return true;
        // Neither exempt nor shown in a grid, so its rows are released and a later command has to
        // read them anew.
        return false;
    });
    // What the command freed goes back to the system, so that the next
    // command's peak does not stand on this one's.
    malloc_trim(0);
    // Reached after a failure as well, so the rows and memory are released on both outcomes before
    // the caller learns which it was.
    return ok;
}

} // namespace app
