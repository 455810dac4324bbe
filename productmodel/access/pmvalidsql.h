#pragma once
// The statements behind the valid main-benefit, rider and waiver lists. Each list has
// a few forms of its statement (default structure, occupation, contract age, no
// occupation); the choice depends only on the quote's flags and the occupation, so it
// is made here in code and the statement text holds bound parameters only.
#include <cstdint>
#include <string>
#include <string_view>

namespace vx::pmvalid {

// The forms, by letter; '\0' when none applies (then no statement runs).
//   main benefits: 'A' default structure, 'B' no occupation, 'C' occupation, 'D' contract age
//   benefit pick-list: the same letters, chosen with the special-quote flag first
//   riders: 'S' default structure, 'O' occupation, 'C' contract age, 'N' no occupation
//   waivers: 'S' default structure, 'O' ordinary quote, 'C' special quote
char MainBenefitVariant(std::string_view DFSIndicator, std::string_view DBSGenerator, std::int32_t Occ,
                        std::string_view SPQuote);
char BenefitListVariant(std::string_view SPQuote, std::string_view DefaultStructure, std::string_view BSGenerator,
                        std::int32_t Occ);
char RiderVariant(std::string_view DFSIndicator, std::string_view DBSGenerator, std::string_view SPQuote,
                  std::int32_t Occ);
char WaiverVariant(std::string_view DFSIndicator, std::string_view DBSGenerator, std::string_view SPQuote);

// The statement of a form; english chooses the English description columns (the
// order is always by the English description).
std::string MainBenefitSQL(char variant, bool english);
std::string BenefitListSQL(char variant, bool english);
std::string RiderSQL(char variant, bool english);
std::string WaiverSQL(char variant, bool english);

// The ages of the contract-age rule: investment benefits from 1, others from 15, and
// "HL" benefits until 20 years before 100.
inline constexpr std::int32_t kMinInvContractAge = 1;
inline constexpr std::int32_t kMinContractAge = 15;
inline constexpr std::int32_t kMaxContractAge = 100;

}  // namespace vx::pmvalid
