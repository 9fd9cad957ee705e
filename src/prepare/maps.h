#pragma once
// The identifier maps: which destination id each source analytic account,
// partner and good was matched with. They live in the session for the
// program's life, are filled by the preparation commands and read by the
// opening commands, and are only ever appended to.

#include "db/session.h"

#include <QHash>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace prepare {

struct MapEntry {
    std::int32_t sourceId = 0;
    std::int32_t destinationId = 0;
    QString code; // adding never fills it, so it stays empty
    bool added = false;
};

using TAnaClan = MapEntry;
using TKomClan = MapEntry;
using TRobClan = MapEntry;

// The entries in the order they were added. Beside them, for each code,
// destination id and source id, the index of its first entry: a lookup
// answers as a scan from index 0 would, without scanning.
class IdentifierMap {
public:
    // The index of the first entry matched by the first argument that is
    // given: a non-empty code (exact, case and blanks significant), else a
    // destination id other than -1, else the source id. -1 when none matches.
    int lookup(const QString& code, std::int32_t destinationId, std::int32_t sourceId) const;
    // Appends (source id, destination id) with an empty code, unless the
    // lookup with the same arguments finds an entry.
    void add(const QString& code, std::int32_t destinationId, std::int32_t sourceId);
    // The destination id of the first entry of this source id.
    std::optional<std::int32_t> translate(std::int32_t sourceId) const;

    int size() const { return int(entries_.size()); }
    const MapEntry& at(int index) const { return entries_.at(std::size_t(index)); }

protected:
    void append(MapEntry e);

private:
    std::vector<MapEntry> entries_;
    QHash<QString, int> byCode_;
    QHash<std::int32_t, int> byDestination_;
    QHash<std::int32_t, int> bySource_;
};

// Analytic accounts; starts with one empty entry, so source id 0 translates to 0.
class TNizAna : public IdentifierMap {
public:
    TNizAna();
};
class TNizKom : public IdentifierMap {};
class TNizRob : public IdentifierMap {};

// The three maps with the main window's six operations; all take
// (code, destination id, source id).
struct Maps {
    TNizAna ana;
    TNizKom kom;
    TNizRob rob;

    int Postojiunizu(const QString& code, std::int32_t destinationId, std::int32_t sourceId) const
    {
        return ana.lookup(code, destinationId, sourceId);
    }
    void dodajuniz(const QString& code, std::int32_t destinationId, std::int32_t sourceId)
    {
        ana.add(code, destinationId, sourceId);
    }
    int Postojikom(const QString& code, std::int32_t destinationId, std::int32_t sourceId) const
    {
        return kom.lookup(code, destinationId, sourceId);
    }
    void dodajkom(const QString& code, std::int32_t destinationId, std::int32_t sourceId)
    {
        kom.add(code, destinationId, sourceId);
    }
    int PostojiRoba(const QString& code, std::int32_t destinationId, std::int32_t sourceId) const
    {
        return rob.lookup(code, destinationId, sourceId);
    }
    void dodajRob(const QString& code, std::int32_t destinationId, std::int32_t sourceId)
    {
        rob.add(code, destinationId, sourceId);
    }

    // The database number of each destination partner the preparation
    // matched: a partner carried from an older year keeps its own, and the
    // opening's references must name it. 0 for a partner it never saw.
    QHash<std::int32_t, std::int32_t> partnerBases;
    std::int32_t partnerBase(std::int32_t destinationId) const { return partnerBases.value(destinationId, 0); }
};

// The session's maps, made on first use.
inline Maps& maps(db::Session& s) { return s.state<Maps>(); }

} // namespace prepare
