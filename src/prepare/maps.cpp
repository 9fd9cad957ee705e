#include "maps.h"

namespace prepare {

int IdentifierMap::lookup(const QString& code, std::int32_t destinationId, std::int32_t sourceId) const
{
    if (!code.isEmpty())
        return byCode_.value(code, -1);
    if (destinationId != -1)
        return byDestination_.value(destinationId, -1);
    return bySource_.value(sourceId, -1);
}

void IdentifierMap::add(const QString& code, std::int32_t destinationId, std::int32_t sourceId)
{
    if (lookup(code, destinationId, sourceId) >= 0)
        return;
    append(MapEntry{sourceId, destinationId, QString(), true});
}

std::optional<std::int32_t> IdentifierMap::translate(std::int32_t sourceId) const
{
    const int i = lookup(QString(), -1, sourceId);
    if (i < 0)
        return std::nullopt;
    return entries_[std::size_t(i)].destinationId;
}

void IdentifierMap::append(MapEntry e)
{
    const int i = int(entries_.size());
    // Only the first entry of a key answers lookups; later ones never replace it.
    if (!byCode_.contains(e.code))
        byCode_.insert(e.code, i);
    if (!byDestination_.contains(e.destinationId))
        byDestination_.insert(e.destinationId, i);
    if (!bySource_.contains(e.sourceId))
        bySource_.insert(e.sourceId, i);
    entries_.push_back(std::move(e));
}

TNizAna::TNizAna() { append(MapEntry{}); }

} // namespace prepare
