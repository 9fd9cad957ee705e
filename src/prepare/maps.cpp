/*
 * Answers lookups through three hashes of indexes into the entry vector and appends pairs not yet
 * found. Entries are neither moved nor removed, so an index stays right as the vector grows.
 */
#include "maps.h"

namespace prepare {

int IdentifierMap::lookup(const QString& code, Key destination, Key source) const
{
    if (!code.isEmpty())
        return byCode_.value(code, -1);
    if (destination.id != -1)
        return byDestination_.value(packed(destination), -1);
    return bySource_.value(packed(source), -1);
}

void IdentifierMap::add(const QString& code, Key destination, Key source)
{
    // A non-empty code is compared alone, and the entry made below has an empty one, so a pair
    // already held can be appended again.
    if (lookup(code, destination, source) >= 0)
        return;
    append(MapEntry{source.id, destination.id, QString(), true, source.base, destination.base});
}

std::optional<Key> IdentifierMap::translate(Key source) const
{
    // The empty code and destination id -1 make lookup fall through to the source pair.
    const int i = lookup(QString(), Key{0, -1}, source);
    if (i < 0)
        return std::nullopt;
    return entries_[std::size_t(i)].destination();
}

void IdentifierMap::append(MapEntry e)
{
    const int i = int(entries_.size());
    // Only the first entry of a key answers lookups; later ones never replace it.
    if (!byCode_.contains(e.code))
        byCode_.insert(e.code, i);
    if (!byDestination_.contains(packed(e.destination())))
        byDestination_.insert(packed(e.destination()), i);
    if (!bySource_.contains(packed(e.source())))
        bySource_.insert(packed(e.source()), i);
    entries_.push_back(std::move(e));
}

TNizAna::TNizAna() { append(MapEntry{}); }

} // namespace prepare
