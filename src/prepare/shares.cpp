#include "shares.h"
#include "console/format.h"

#include <cmath>

namespace prepare {

std::vector<double> remainderShares(double remainder, const std::vector<ShareLine>& lines)
{
    bool severalPartners = false;
    for (const ShareLine& l : lines)
        severalPartners = severalPartners || !(l.partner == lines.front().partner);
    if (!severalPartners)
        return std::vector<double>(lines.size(), remainder);

    std::vector<double> shares(lines.size(), 0.0);
    long double total = 0;
    for (const ShareLine& l : lines)
        total += l.amount;
    long double given = 0;
    if (std::fabs(double(total)) >= 0.005) {
        for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
            shares[i] = format::roundCents(double(static_cast<long double>(remainder) * lines[i].amount / total));
            given += shares[i];
        }
    }
    shares.back() = double(static_cast<long double>(remainder) - given);
    return shares;
}

} // namespace prepare
