/*
 * Commits the work, then reads the top identifier and sets IDGEN to it, relying on the descending
 * order to bring the highest first.
 */
#include "generator.h"
#include "fields.h"

namespace db {

using namespace fields;
using namespace Qt::StringLiterals;

void declareMaxId(Query& maxID)
{
    maxID.setSelectSql(u"select * from identifikatori order by IDE_ID descending"_s);
    maxID.addFields({integer(u"IDE_BAZA"_s, Required), integer(u"IDE_ID"_s, Required)});
}

void commitAndResyncGenerator(Transaction& tr2, Query& maxID, Statement& work2)
{
    tr2.commitRetaining();
    maxID.open();
    const std::int64_t top = maxID.field(QStringLiteral("IDE_ID")).asInteger();
    // SET GENERATOR takes no parameter, so the number is written into the text.
    work2.setText(QStringLiteral("set generator IDGEN to ") + QString::number(top));
    work2.execute();
    tr2.commitRetaining();
}

} // namespace db
