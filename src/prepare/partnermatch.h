#pragma once
// Which destination partner stands for a source partner: the one with the
// same code. The partner transfer writes codes without their surrounding
// blanks and keeps each partner's key pair, so a padded source code may be
// found trimmed, but only where that names one partner beyond doubt.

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
    // partner owns (same key pair, same trimmed code), else the first. With
    // none, the trimmed code: the partner with the source's key pair, or the
    // only destination partner of that code when no other source partner's
    // code trims to it. Nothing otherwise.
    std::optional<Key> match(const QString& code, Key source) const;

private:
    static std::uint64_t packed(Key k) { return (std::uint64_t(std::uint32_t(k.base)) << 32) | std::uint32_t(k.id); }

    QHash<QString, std::vector<Key>> destinations_;
    QHash<std::uint64_t, QString> sourceTrimmed_; // each source partner's code, trimmed
    QHash<QString, int> claims_;                  // source partners per trimmed code
};

// The source partners (`starakom`) and the destination partners
// (`novakom`), both read in full, as the matcher takes them.
PartnerMatcher readPartners(db::Session& s);

} // namespace prepare
