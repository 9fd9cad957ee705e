#include "commands.h"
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
#include "transfer/ownaccounts.h"
#include "transfer/partners.h"
#include "transfer/warehouses.h"
#include "utilities/maintenance.h"

#include <QHash>
#include <exception>

namespace app {

namespace {
std::vector<Command> makeCommands()
{
    auto cmd = [](const char* control, const char* caption, void (*run)(db::Session&, console::Console&)) {
        const QString c = QString::fromLatin1(control);
        return Command{c + QStringLiteral("Click"), c, QString::fromUtf8(caption), run};
    };
    return {
        cmd("Button1", "browse", browseSource),
        cmd("Button3", "Connect Source", connectSource),
        cmd("Button2", "browse", browseDestination),
        cmd("Button4", "Connect Destination", connectDestination),
        cmd("SpeedButton2", "", openDeletionWindow),
        cmd("Button7", "Komitenti", transfer::transferPartners),
        cmd("Button8", "NZR", transfer::transferOwnAccounts),
        cmd("Button9", "Magacini", transfer::transferWarehouses),
        cmd("Button10", "ANA && SIN", transfer::transferAccounts),
        cmd("Button5", "KDF", transfer::transferAccountDefinitions),
        cmd("Button11", "TAKSE && TARIFE", transfer::transferTaxes),
        cmd("Button12", "Vrste Robe && Roba", transfer::transferGoods),
        cmd("Button13", "RJ !", transfer::transferWorkUnits),
        cmd("Button14", "RP !", transfer::transferAccountablePersons),
        cmd("Button30", "TNB", transfer::transferCashOrderTypes),
        cmd("Button31", "Operateri", transfer::transferOperators),
        cmd("Button26", "Virmani template", transfer::transferPaymentTemplates),
        cmd("ZeltaButton1", "Prenesi kurs valute", transfer::transferExchangeRates),
        cmd("Button21", "Sitan Inventar", transfer::transferSmallInventory),
        cmd("prepana", "Pripremi ANALITIKU", prepare::prepareAnalyticAccounts),
        cmd("Button23", "Pripremi KOMITENTE", prepare::preparePartners),
        cmd("Button27", "Pripremi ROBU", prepare::prepareGoods),
        cmd("Button35", "vrste", utilities::updateGoodsTypes),
        // The button's own caption: "special codes" of goods (sifre), shortened.
        cmd("Button36", "Spec.sif. ROBA", utilities::createSpecialGoodsCodes),
        cmd("Button39", "ns naziv", utilities::copyGoodsNames),
        cmd("Button38", "kom_grad upd", utilities::updatePartnerCities),
        cmd("Button33", "Branvik usluge", utilities::copyWorkOrderItemTypes),
        cmd("Button32", "TK unos -> KEPU unos", utilities::copyRecordBookEntries),
        cmd("Button34", "CSV Export", utilities::listDocumentsCsv),
        cmd("Button29", "Radni nalozi TE", utilities::transferOffers),
        cmd("Button22", "Set generator", setGenerator),
        cmd("Button16", "PS_DOK", opening::createOpeningDocument),
        cmd("SpeedButton1", "", opening::findOpeningDocument),
        cmd("Button17", "ZAL", opening::createStockOpening),
        cmd("Button18", "NAL i DNN", opening::createOpeningOrder),
        cmd("Button19", "dnevnik (subanalitika)", opening::openSubanalyticJournal),
        cmd("Button20", "dnevnik (sintetika)", opening::openSyntheticJournal),
        cmd("Button6", "IOS", opening::transferOpenItems),
        cmd("Button28", "Proveri Saldo", opening::checkBalance),
        cmd("Button25", "fix PS", opening::fixOpeningOrder),
        cmd("Button24", "UREDI NALOG", review::editOpeningOrder),
        cmd("JKP", "JKP: genfak", opening::openUtilityInvoices),
        cmd("Button37", "del IDE", openIdentifierTable),
        cmd("BitBtn3", "commit", commitWork),
        cmd("BitBtn2", "rollback", rollbackWork),
        cmd("BitBtn1", "&Close", closeProgram),
        cmd("PS_IOSfixForm.Button1", "check", opening::compareOpenItems),
        cmd("Form2.Button2", "uredi", review::splitDocuments),
        cmd("Form2.Button3", "fix", review::fixOrderBalance),
        cmd("Form4.Button4", "Brisanje", cleanup::deletePreviousYear),
        cmd("Form4.Button5", "Potvrdi", cleanup::confirmDeletion),
        cmd("Form4.Button6", "Otkaži", cleanup::cancelDeletion),
        cmd("Form4.Button1", "Kill doks only", cleanup::deleteDocumentsOnly),
        cmd("Form4.Button2", "Prikaži", cleanup::showInvoicesWithoutLines),
        cmd("Form4.Button3", "Obriši", cleanup::deleteInvoicesWithoutLines),
        cmd("Form4.Button7", "Prikaži", cleanup::showUsedAdvances),
        cmd("Form4.Button8", "Obriši", cleanup::deleteUsedAdvances),
        cmd("Form4.Button9", "ident ins", cleanup::insertIdentifiers),
    };
}
} // namespace

const std::vector<Command>& commands()
{
    static const std::vector<Command> all = makeCommands();
    return all;
}

const Command* findCommand(const QString& handler)
{
    static const QHash<QString, const Command*> index = [] {
        QHash<QString, const Command*> h;
        for (const auto& c : commands())
            h.insert(c.handler, &c);
        return h;
    }();
    return index.value(handler, nullptr);
}

bool runCommand(const Command& c, db::Session& s, console::Console& out)
{
    try {
        c.run(s, out);
        return true;
    } catch (const std::exception& e) {
        out.error(QString::fromUtf8(e.what()));
    }
    return false;
}

} // namespace app
