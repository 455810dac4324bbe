/*
 * Supplies what a feedback mail needs: the tile's texts, the recipient, the body, and the text
 * shown when no mail program takes it. The mailboxes are read from the configuration and handed to
 * the recipient choice by the caller, so that choice does no reading of its own. A mailbox that is
 * not set stays an empty string on this path, and the message texts then leave the address out.
 */
#include "services/feedbackmail.h"

#include "foundation/configreader.h"

namespace vx {

const std::array<TFeedbackTile, 4>& FeedbackTiles() {
    // Built on the first call and kept until the program ends, so references to a tile stay valid.
    static const std::array<TFeedbackTile, 4> tiles = {{
        {TFeedbackTopic::AppNotWorking, "RectangleFeedbackAppNotWorking", "My app is not working",
         "The app is not working as expected", "Feedback: App not working as expected"},
        {TFeedbackTopic::ProductQuestion, "RectangleFeedbackProductQuestion", "I have a product question",
         "Assistance on the lumora product range", "Question: I have a product question"},
        {TFeedbackTopic::Suggestion, "RectangleFeedbackSuggestion", "I have a suggestion",
         "Let us know how we can make this app better", "Suggestion: I have a suggestion"},
        {TFeedbackTopic::GeneralFeedback, "RectangleFeedbackGeneralFeedback", "General feedback",
         "Share your thoughts with us", "General feedback: I have some general feedback"},
    }};
    return tiles;
}

const TFeedbackTile& FeedbackTile(TFeedbackTopic topic) {
    for (const TFeedbackTile& t : FeedbackTiles())
        if (t.Topic == topic) return t;
    // A value outside the table still has to yield a valid reference, so it gets the first tile.
    return FeedbackTiles().front();
}

TFeedbackMailboxes ReadFeedbackMailboxes() {
    const auto ini = TConfigReader::CreateINIConfig(true);
    return {ini->ReadString("CONFIG", kSupportMailboxKey, ""), ini->ReadString("CONFIG", kBetaFeedbackMailboxKey, "")};
}

std::string FeedbackRecipient(TFeedbackTopic topic, const TFeedbackMailboxes& mailboxes, bool betaUser) {
    if (topic == TFeedbackTopic::AppNotWorking && !betaUser) return mailboxes.Support;
    return mailboxes.BetaFeedback;
}

std::string FeedbackMailBody() {
    // CR LF, the line end every mail program reads as one.
    return "Please write your message here describing the error:\r\n\r\n"
           "(We have attached information that will help us but we need a detailed description of where you get "
           "the error, what the error message is and when you started to get the error).\r\n";
}

namespace {
std::string OrWriteTo(const std::string& recipient) {
    // With no recipient only the full stop is added, which ends the sentence begun by the
    // constant.
    return recipient.empty() ? "." : ", or write to " + recipient + " from any e-mail account.";
}
}  // namespace

std::string NoMailProgramText(const std::string& recipient) { return kNoMailProgram + OrWriteTo(recipient); }

std::string MailNotHandedOffText(const std::string& recipient) { return kMailNotHandedOff + OrWriteTo(recipient); }

}  // namespace vx
