#pragma once
// Which destination partner stands for a source partner: the one with the
// same code. The partner transfer writes codes without their surrounding
// blanks and keeps each partner's key pair, so a code may be found as
// written, on either side, but only where that names one partner beyond
// doubt.

#include "maps.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

namespace prepare {

class PartnerMatcher {
public:
    struct Partner {
        QString code;
        Key key;
    };
    // Both lists in the order their queries returned them.
    PartnerMatcher(const std::vector<Partner>& source, const std::vector<Partner>& destination);

    // Among the destination partners with exactly this code, the one with the
    // source partner's own key pair, else the first that no other source
    // partner owns (same key pair, same written code), else the first. With
    // none, the code as the transfer writes it (trimmed, "?" for none), the
    // destination's codes taken so too: the partner with the source's key
    // pair, or the only destination partner of that code no source partner
    // owns by key pair, when no other source partner the destination lacks
    // has its code written so. Nothing otherwise.
    std::optional<Key> match(const QString& code, Key source) const;

    // How many destination partners hold exactly this code.
    std::size_t holders(const QString& code) const { return destinations_.value(code).size(); }

    // The destination partners whose code is written as this one is, but
    // for those under a source partner's key pair.
    std::vector<Key> candidates(const QString& code) const;

private:
    static std::uint64_t packed(Key k) { return (std::uint64_t(std::uint32_t(k.base)) << 32) | std::uint32_t(k.id); }

    QHash<QString, std::vector<Key>> destinations_;
    QHash<QString, std::vector<Key>> written_;    // by the code as written
    QHash<std::uint64_t, QString> sourceWritten_; // each source partner's code, as written
    QHash<QString, int> claims_;                  // source partners the destination lacks, per written code
};

// The source partners (`starakom`) and the destination partners
// (`novakom`), both read in full, as the matcher takes them.
PartnerMatcher readPartners(db::Session& s);

} // namespace prepare
