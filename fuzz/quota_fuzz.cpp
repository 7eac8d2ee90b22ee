// The quota rule over any text. On a short text the rule agrees with a slow reference
// that works on the decimal digits as strings: whether the text is a number, its sign,
// whether it is whole, and the whole quota it gives for several counts. On any text,
// the number written back as "0.<digits>e<exponent>" reads as itself, and zeros put in
// front of its digits change nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <regex>
#include <string>
#include <string_view>

#include "library/Quotas.h"
#include "text/NumberText.h"

namespace {

using kelvor::DecimalNumber;

struct Reference {
    bool negative = false;  // below zero (a zero has no sign)
    bool whole = false;
    std::uint64_t nearest = 0;  // held at DecimalNumber::kMaxWhole
};

// What the reference says of a text: no number, a number, or nothing (its exponent
// is too far for the reference's strings).
struct Said {
    bool known = true;
    std::optional<Reference> number;
};

// The reference: the digits with the point taken out are an integer M, and the number
// is M x 10^scale, written out in full as a string of digits.
Said reference(const std::string& text) {
    static const std::regex number(
        R"([ \t]*([+-]?)([0-9]*)(?:\.([0-9]*))?(?:[eE]([+-]?)0*([0-9]+))?[ \t]*)");
    std::smatch m;
    if (!std::regex_match(text, m, number)) return {};
    if (m[2].length() + m[3].length() == 0) return {};
    if (m[5].length() > 3) return {false, std::nullopt};
    std::string digits = m[2].str() + m[3].str();
    const long power = m[5].matched ? std::stol(m[5].str()) : 0;
    const long scale = (m[4] == "-" ? -power : power) - m[3].length();

    std::string whole;
    std::string fraction;
    if (scale >= 0) {
        whole = digits + std::string(static_cast<std::size_t>(scale), '0');
    } else {
        const auto cut = static_cast<std::size_t>(-scale);
        if (digits.size() < cut) digits.insert(0, cut - digits.size(), '0');
        whole = digits.substr(0, digits.size() - cut);
        fraction = digits.substr(digits.size() - cut);
    }
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    fraction.erase(fraction.find_last_not_of('0') + 1);

    Reference r;
    r.negative = m[1] == "-" && !(whole.empty() && fraction.empty());
    r.whole = fraction.empty();
    if (whole.size() > 19) {
        r.nearest = DecimalNumber::kMaxWhole;
    } else {
        r.nearest = whole.empty() ? 0 : std::stoull(whole);
        // The fraction's digits against a half's, from the point on.
        if (fraction > "5" || (fraction == "5" && r.nearest % 2 == 1)) ++r.nearest;
        r.nearest = std::min(r.nearest, DecimalNumber::kMaxWhole);
    }
    return {true, r};
}

std::string written(const DecimalNumber& n) {
    return (n.negative ? "-0." : "0.") + n.digits + "e" + std::to_string(n.exponent);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<DecimalNumber> number = kelvor::quotaNumber(text);

    if (size <= 64) {
        const Said said = reference(text);
        if (said.known) {
            const std::optional<Reference>& expected = said.number;
            if (number.has_value() != expected.has_value()) std::abort();
            if (number) {
                if (number->negative != expected->negative) std::abort();
                if (number->isWhole() != expected->whole) std::abort();
                if (number->nearestWhole() != expected->nearest) std::abort();
                for (const std::int64_t count : {std::int64_t{0}, std::int64_t{1}, std::int64_t{10},
                                                 std::numeric_limits<std::int64_t>::max()}) {
                    const std::uint64_t quota =
                        expected->negative
                            ? 0
                            : std::min(expected->nearest, static_cast<std::uint64_t>(count));
                    if (kelvor::wholeQuota(*number, count) != static_cast<std::int64_t>(quota))
                        std::abort();
                }
            }
        }
    }

    if (!number) return 0;
    if (!number->digits.empty() && (number->digits.front() == '0' || number->digits.back() == '0'))
        std::abort();
    if (number->isZero() && (number->negative || number->exponent != 0)) std::abort();
    if (number->exponent > -(std::int64_t{1} << 59) && number->exponent < (std::int64_t{1} << 59)) {
        if (kelvor::quotaNumber(written(*number)) != number) std::abort();
    }
    // Zeros after the sign (or at the front) are no digits of the number.
    std::string padded = text;
    const std::size_t at = padded.find_first_not_of(" \t");
    padded.insert(at + (padded[at] == '+' || padded[at] == '-' ? 1 : 0), "00");
    if (kelvor::quotaNumber(padded) != number) std::abort();
    return 0;
}
