/*
 * Checks that text bound for the log hides personal values in JSON, flattened lines and query
 * strings while keys, structure and other values stay readable.
 */
#include "services/redact.h"

#include <gtest/gtest.h>

#include <string>

namespace vx {
namespace {

TEST(Redact, PersonalValuesOfJSONAndAddressesAreMasked) {
    struct Case {
        std::string in, out;
    };
    // Keys match whatever their case or separators: first_names, cell-number and EMAIL are all
    // masked. The number 821 turns into the string "***", while null stays null.
    const Case json[] = {
        {R"({"idNumber":"8001015009087","status":"ACTIVE"})",
         "{\n    \"idNumber\": \"***\",\n    \"status\": \"ACTIVE\"\n}"},
        {R"([{"first_names":"A","cell-number":821,"e_mail":null,"nested":{"EMAIL":"a@b"}}])",
         "[\n    {\n        \"first_names\": \"***\",\n        \"cell-number\": \"***\",\n        \"e_mail\": null,\n"
         "        \"nested\": {\n            \"EMAIL\": \"***\"\n        }\n    }\n]"},
        {"", ""},
    };
    for (const Case& c : json) EXPECT_EQ(RedactJSONForLog(c.in), c.out) << c.in;
    EXPECT_EQ(RedactedFlattenedLines(R"([{"etaUniqueId":"u1","surname":"Nkosi"}])"), "0ETAUNIQUEID=u1\r\n0SURNAME=***\r\n");

    // The %s in the path and the bare x pass through unchanged, and an empty userid gets no mask.
    const Case urls[] = {
        {"https://h/x?id-number=800101&quoteReferenceNumber=Q1", "https://h/x?id-number=***&quoteReferenceNumber=Q1"},
        {"https://h/p/%s?code1=A&userid=ad%20viser&x", "https://h/p/%s?code1=A&userid=***&x"},
        {"https://h/p?userid=", "https://h/p?userid="},
        {"https://h/p", "https://h/p"},
    };
    for (const Case& c : urls) EXPECT_EQ(RedactURLForLog(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace vx
