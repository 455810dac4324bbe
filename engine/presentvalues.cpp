/*
 * Sums present values year by year from yearly rate vectors: CalcBigA for claims and CalcSmallA
 * for level payments in advance. Each loop discounts and adds the year first and then moves
 * survival on, so year t uses the survival at its start. Offset is the index of the first year's
 * rate. Vector lengths are checked before the loop and reported once after it.
 */
#include "engine/presentvalues.h"

#include <cmath>
#include <string>

#include "foundation/logger.h"
#include "foundation/rounding.h"

namespace vx::engine {
namespace {

// Applied to running values at each step, not just to the result, so moving or dropping a call can
// change the last digits.
double Round9(double x) { return RoundToDecimals(x, 9); }

// A read past a vector is priced as no claim; say so once per sum so the short
// vector can be found.
struct TShortReadNote {
    std::int64_t need = 0;
    const DArray* rates = nullptr;
    // Keeps only the first short vector and passes over empty ones. The index is turned into a
    // count: a last index of 59 on 50 rates is noted as 60 years needed.
    void Check(const DArray& a, std::int64_t last) {
        if (last >= static_cast<std::int64_t>(a.size()) && !a.empty() && rates == nullptr) {
            rates = &a;
            need = last + 1;
        }
    }
    void Report(std::string_view what, std::string_view label) const {
        if (rates)
            LogMessage(std::string(what) + " " + std::string(label) + ": a rate vector of " +
                       std::to_string(rates->size()) + " years read for " + std::to_string(need) +
                       " years; the missing years count as 0");
    }
};

// The annuity-certain due of n years at discount factor v.
double AnnuityDue(double v, double n) { return v == 1.0 ? n : (1.0 - std::pow(v, n)) / (1.0 - v); }

}  // namespace

// Returns 0 for an unknown Kind or when N is below 1. Kind 0 takes claims from QA and survival
// from QB; the others claim on QB, with QC as a second decrement in kind 3 and as the second life
// in kind 4.
double CalcBigA(int Kind, std::int32_t N, std::int32_t AnnTerm, double Rate1, double Rate2, const DArray& QA,
                const DArray& QB, const DArray& QC, std::int32_t Offset, std::string_view Label) {
    if (Kind < 0 || Kind > 5) return 0;
    const double v1 = 1.0 / (1.0 + Rate1);
    const double v2 = 1.0 / (1.0 + Rate2);
    const std::int64_t last = static_cast<std::int64_t>(Offset) + N - 1;
    TShortReadNote note;
    if (N >= 1) {
        if (Kind == 0) note.Check(QA, last);
        note.Check(QB, last);
        if (Kind == 3 || Kind == 4) note.Check(QC, last);
    }
    double bigA = 0;
    double tPx = 1;
    if (Kind == 4) {
        double tpx = 1, tpy = 1, prev = 1;
        for (std::int32_t t = 0; t < N; ++t) {
            tpx *= 1.0 - RateAt(QB, t + Offset);
            tpy *= 1.0 - RateAt(QC, t + Offset);
            // The chance that at least one life survives: 0.9 and 0.8 give 0.98, so the first
            // year's claim rate is 0.02.
            const double joint = tpx + tpy - tpx * tpy;
            tpx = Round9(tpx);
            // Once both lives are certainly gone no claim can arise.
            const double qxy = prev == 0.0 ? 0.0 : 1.0 - joint / prev;
            bigA = Round9(bigA + prev * qxy * std::pow(v1, t + 0.5));
            prev = joint;
        }
        note.Report("CalcBigA", Label);
        return bigA;
    }
    for (std::int32_t t = 0; t < N; ++t) {
        const std::int64_t at = static_cast<std::int64_t>(t) + Offset;
        // Claims count at mid-year, so at 5 percent the first year is discounted by about 0.9759.
        const double disc = std::pow(v1, t + 0.5);
        double term = 0;
        switch (Kind) {
            case 0: term = tPx * RateAt(QA, at) * disc; break;
            // The claim starts an annuity over the rest of AnnTerm: with AnnTerm 20, a claim at t
            // = 5 pays for 15 years. Once t passes AnnTerm the annuity value turns negative.
            case 1: term = tPx * RateAt(QB, at) * disc * AnnuityDue(v2, double(AnnTerm) - t); break;
            case 2: term = tPx * RateAt(QB, at) * disc * 11.5 * AnnuityDue(v2, double(N) - t); break;
            default: term = tPx * RateAt(QB, at) * disc; break;
        }
        bigA = Round9(bigA + term);
        // Being in force means escaping both decrements: rates of 0.01 and 0.02 leave 0.9702.
        if (Kind == 3)
            tPx = Round9(tPx * (1.0 - RateAt(QC, at)) * (1.0 - RateAt(QB, at)));
        else
            tPx = Round9(tPx * (1.0 - RateAt(QB, at)));
    }
    note.Report("CalcBigA", Label);
    return bigA;
}

// Kinds 0 and 1 need survival of both vectors, but kind 1 rounds each life separately; any other
// Kind uses A1 alone. Payments fall at the start of the year, so the first counts in full: at 5
// percent, a rate of 0.01 and two years, the value is 1 + 0.99 / 1.05, about 1.942857. A Term
// below 1 gives 0.
double CalcSmallA(int Kind, double Rate, std::int32_t Term, const DArray& A1, const DArray& A2, std::int32_t Offset,
                  std::string_view Label) {
    const double v = 1.0 / (1.0 + Rate);
    TShortReadNote note;
    if (Term >= 1) {
        note.Check(A1, static_cast<std::int64_t>(Offset) + Term - 1);
        if (Kind == 0 || Kind == 1) note.Check(A2, static_cast<std::int64_t>(Offset) + Term - 1);
    }
    double smallA = 0;
    double tP = 1, tPx = 1, tPy = 1, tPxy = 1;
    for (std::int32_t t = 0; t < Term; ++t) {
        const std::int64_t at = static_cast<std::int64_t>(t) + Offset;
        const double disc = std::pow(v, t);
        if (Kind == 0) {
            smallA += disc * tP;
            tP = Round9(tP * (1.0 - RateAt(A2, at)) * (1.0 - RateAt(A1, at)));
        } else if (Kind == 1) {
            smallA += disc * tPxy;
            tPx = Round9(tPx * (1.0 - RateAt(A1, at)));
            tPy = Round9(tPy * (1.0 - RateAt(A2, at)));
            tPxy = tPx * tPy;
        } else {
            smallA = Round9(smallA + disc * tP);
            tP = Round9(tP * (1.0 - RateAt(A1, at)));
        }
    }
    note.Report("CalcSmallA", Label);
    return smallA;
}

}  // namespace vx::engine
