/*
 * Builds the opening as a plain list of handler names, without running any: transfers,
 * preparations, balances, commit, then the deletion steps of a copied year. Default options give
 * 37 steps, 28 of them transfers and their commits; `copied` alone gives 11, the last two marked
 * as deletion.
 */
#include "yearopening.h"
#include "prepare/accountlist.h"
#include "db/query.h"

namespace app {

std::vector<OpeningStep> openingSteps(const OpeningOptions& o)
{
    std::vector<OpeningStep> steps;
    auto add = [&steps](const char* h, bool deletion = false) { steps.push_back({QString::fromLatin1(h), deletion}); };
    // Each transfer keeps the source's identifiers; "commit" moves the generator above them.
    if (!o.copied)
        for (const char* t : {"Button7Click", "Button8Click", "Button9Click", "Button10Click", "Button5Click", "Button11Click",
                              "Button12Click", "Button13Click", "Button14Click", "Button30Click", "Button31Click",
                              "Button26Click", "ZeltaButton1Click", "Button21Click"}) {
            add(t);
            add("BitBtn3Click");
        }
    for (const char* h : {"prepanaClick", "Button23Click", "Button27Click", "Button16Click", "Button17Click", "Button18Click"})
        add(h);
    // selectedAccount wins over openItems: both handlers are listed, whatever openItems says.
    if (o.selectedAccount) {
        add("Button19Click");
        add("Button6Click");
    } else {
        add(o.openItems ? "Button6Click" : "Button19Click");
    }
    add("Button20Click");
    if (o.fix)
        add("Button25Click");
    add("BitBtn3Click");
    // Listed after the commit above, so the opening is committed before any deletion step.
    if (o.copied) {
        add("Form4.Button4Click", true);
        add("Form4.Button5Click", true);
    }
    return steps;
}

QStringList openingHandlers(const OpeningOptions& o, bool deletion)
{
    QStringList h;
    for (const OpeningStep& s : openingSteps(o))
        if (s.deletion == deletion)
            h << s.handler;
    return h;
}

int accountListRows(db::Session& s, const console::Console& c)
{
    // Must come first: the count is taken from the query opened here.
    prepare::openSubana(s, c);
    return prepare::subana(s).recordCount();
}

} // namespace app
