#include "generator.h"

namespace db {

void declareMaxId(Query& maxID)
{
    maxID.setSelectSql(QStringLiteral("select * from identifikatori order by IDE_ID descending"));
    maxID.addFields({{QStringLiteral("IDE_BAZA"), FieldType::Integer, 0, true},
                     {QStringLiteral("IDE_ID"), FieldType::Integer, 0, true}});
}

void commitAndResyncGenerator(Transaction& tr2, Query& maxID, Statement& work2)
{
    tr2.commitRetaining();
    maxID.open();
    const std::int64_t top = maxID.field(QStringLiteral("IDE_ID")).asInteger();
    work2.setText(QStringLiteral("set generator IDGEN to ") + QString::number(top));
    work2.execute();
    tr2.commitRetaining();
}

} // namespace db
