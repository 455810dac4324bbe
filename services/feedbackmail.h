#pragma once
// The four feedback tiles: their names and captions, who gets the mail and its subject,
// and the body every feedback mail starts with. The two mailboxes are settings of the
// local config.ini ([CONFIG]) with no built-in value.
#include <array>
#include <string>

namespace vx {

enum class TFeedbackTopic { AppNotWorking, ProductQuestion, Suggestion, GeneralFeedback };

struct TFeedbackTile {
    TFeedbackTopic Topic;
    const char* Name;     // the tile's control name
    const char* Caption;  // first line
    const char* Detail;   // second line
    const char* Subject;
};

// In the order the page shows them.
const std::array<TFeedbackTile, 4>& FeedbackTiles();
const TFeedbackTile& FeedbackTile(TFeedbackTopic topic);

inline constexpr const char* kSupportMailboxKey = "SUPPORTMAILBOX";
inline constexpr const char* kBetaFeedbackMailboxKey = "BETAFEEDBACKMAILBOX";
inline constexpr const char* kOpeningMailClient = "Opening mail client...";

struct TFeedbackMailboxes {
    std::string Support;
    std::string BetaFeedback;
};
// Both addresses from the local config.ini; empty when not set.
TFeedbackMailboxes ReadFeedbackMailboxes();

// The beta-feedback mailbox, except that a problem report of an adviser who is not a
// beta user goes to the support mailbox.
std::string FeedbackRecipient(TFeedbackTopic topic, const TFeedbackMailboxes& mailboxes, bool betaUser);

// The body: a prompt, a blank line, what we need to know, and a line end (CR LF).
std::string FeedbackMailBody();

// What the adviser is told when the mail cannot reach a mail program, with what to do
// instead; the address is named when there is one.
inline constexpr const char* kNoMailProgram =
    "No e-mail program is set up on this computer. Set one up as the program for e-mail (for example Thunderbird "
    "or Evolution) and try again";
inline constexpr const char* kMailNotHandedOff =
    "The e-mail could not be handed to your e-mail program. Try again in a moment";
std::string NoMailProgramText(const std::string& recipient);
std::string MailNotHandedOffText(const std::string& recipient);

}  // namespace vx
