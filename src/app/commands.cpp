#include "commands.h"
#include "shell.h"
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
        cmd("prepana", "Pripremi ANALITIKU", prepare::prepareAnalyticAccounts),
        cmd("Button23", "Pripremi KOMITENTE", prepare::preparePartners),
        cmd("Button27", "Pripremi ROBU", prepare::prepareGoods),
        cmd("Button35", "vrste", utilities::updateGoodsTypes),
        cmd("Button36", "Spec.sif. ROBA", utilities::createSpecialGoodsCodes),
        cmd("Button39", "ns naziv", utilities::copyGoodsNames),
        cmd("Button38", "kom_grad upd", utilities::updatePartnerCities),
        cmd("Button33", "Branvik usluge", utilities::copyWorkOrderItemTypes),
        cmd("Button32", "TK unos -> KEPU unos", utilities::copyRecordBookEntries),
        cmd("Button34", "CSV Export", utilities::listDocumentsCsv),
        cmd("Button29", "Radni nalozi TE", utilities::transferOffers),
        cmd("Button22", "Set generator", setGenerator),
        cmd("Button37", "del IDE", openIdentifierTable),
        cmd("BitBtn3", "commit", commitWork),
        cmd("BitBtn2", "rollback", rollbackWork),
        cmd("BitBtn1", "&Close", closeProgram),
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
