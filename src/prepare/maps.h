#pragma once
// The identifier maps: which destination row each source analytic account,
// partner and good was matched with. They live in the session for the
// program's life, are filled by the preparation commands and read by the
// opening commands, and are only ever appended to.
//
// Rows of several database numbers share ids in real years, so an entry
// holds both halves of each key pair and every lookup compares whole pairs.

#include "db/session.h"

#include <QHash>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace prepare {

// A row's key pair: its *_BAZA and *_ID.
struct Key {
    std::int32_t base = 0;
    std::int32_t id = 0;
    friend bool operator==(const Key&, const Key&) = default;
    friend std::size_t qHash(Key k, std::size_t seed = 0) noexcept
    {
        return std::hash<std::uint64_t>{}((std::uint64_t(std::uint32_t(k.base)) << 32) | std::uint32_t(k.id)) ^ seed;
    }
};

struct MapEntry {
    std::int32_t sourceId = 0;
    std::int32_t destinationId = 0;
    QString code; // adding never fills it, so it stays empty
    bool added = false;
    std::int32_t sourceBase = 0;
    std::int32_t destinationBase = 0;

    Key source() const { return {sourceBase, sourceId}; }
    Key destination() const { return {destinationBase, destinationId}; }
};

using TAnaClan = MapEntry;
using TKomClan = MapEntry;
using TRobClan = MapEntry;

// The entries in the order they were added. Beside them, for each code,
// destination pair and source pair, the index of its first entry: a lookup
// answers as a scan from index 0 would, without scanning.
class IdentifierMap {
public:
    // The index of the first entry matched by the first argument that is
    // given: a non-empty code (exact, case and blanks significant), else a
    // destination pair whose id is not -1, else the source pair. -1 when none matches.
    int lookup(const QString& code, Key destination, Key source) const;
    // Appends (source, destination) with an empty code, unless the lookup
    // with the same arguments finds an entry.
    void add(const QString& code, Key destination, Key source);
    // The destination pair of the first entry of this source pair.
    std::optional<Key> translate(Key source) const;

    // The same on database number 0 on both sides, for rows that have no
    // other (a customer's stock database numbers its materials by id alone).
    int lookup(const QString& code, std::int32_t destinationId, std::int32_t sourceId) const
    {
        return lookup(code, Key{0, destinationId}, Key{0, sourceId});
    }
    void add(const QString& code, std::int32_t destinationId, std::int32_t sourceId)
    {
        add(code, Key{0, destinationId}, Key{0, sourceId});
    }

    int size() const { return int(entries_.size()); }
    const MapEntry& at(int index) const { return entries_.at(std::size_t(index)); }

protected:
    void append(MapEntry e);

private:
    static std::uint64_t packed(Key k) { return (std::uint64_t(std::uint32_t(k.base)) << 32) | std::uint32_t(k.id); }

    std::vector<MapEntry> entries_;
    QHash<QString, int> byCode_;
    QHash<std::uint64_t, int> byDestination_;
    QHash<std::uint64_t, int> bySource_;
};

// Analytic accounts; starts with one empty entry, so source (0, 0) translates to (0, 0).
class TNizAna : public IdentifierMap {
public:
    TNizAna();
};
class TNizKom : public IdentifierMap {};
class TNizRob : public IdentifierMap {};

// The three maps with the main window's six operations; all take
// (code, destination, source).
struct Maps {
    TNizAna ana;
    TNizKom kom;
    TNizRob rob;

    int Postojiunizu(const QString& code, Key destination, Key source) const { return ana.lookup(code, destination, source); }
    void dodajuniz(const QString& code, Key destination, Key source) { ana.add(code, destination, source); }
    int Postojikom(const QString& code, Key destination, Key source) const { return kom.lookup(code, destination, source); }
    void dodajkom(const QString& code, Key destination, Key source) { kom.add(code, destination, source); }
    int PostojiRoba(const QString& code, Key destination, Key source) const { return rob.lookup(code, destination, source); }
    void dodajRob(const QString& code, Key destination, Key source) { rob.add(code, destination, source); }

    // On database number 0 on both sides.
    int Postojiunizu(const QString& code, std::int32_t destinationId, std::int32_t sourceId) const
    {
        return ana.lookup(code, destinationId, sourceId);
    }
    void dodajuniz(const QString& code, std::int32_t destinationId, std::int32_t sourceId) { ana.add(code, destinationId, sourceId); }
    int Postojikom(const QString& code, std::int32_t destinationId, std::int32_t sourceId) const
    {
        return kom.lookup(code, destinationId, sourceId);
    }
    void dodajkom(const QString& code, std::int32_t destinationId, std::int32_t sourceId) { kom.add(code, destinationId, sourceId); }
    int PostojiRoba(const QString& code, std::int32_t destinationId, std::int32_t sourceId) const
    {
        return rob.lookup(code, destinationId, sourceId);
    }
    void dodajRob(const QString& code, std::int32_t destinationId, std::int32_t sourceId) { rob.add(code, destinationId, sourceId); }
};

// The session's maps, made on first use.
inline Maps& maps(db::Session& s) { return s.state<Maps>(); }

} // namespace prepare
