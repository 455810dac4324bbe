#pragma once
// A VXP document turned back into the text of a quote file, so that a quote received
// as VXP can be stored in the quote library and loaded like a saved one. The XML is
// parsed without a DTD and without external entities. One parser serves one document
// and one thread.
#include <cstdint>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "platform/inifile.h"

namespace vx {

class TVXPParser {
public:
    explicit TVXPParser(std::string QuoteCode);
    ~TVXPParser();
    TVXPParser(const TVXPParser&) = delete;
    TVXPParser& operator=(const TVXPParser&) = delete;

    // The quote-file text of the document in the file; empty when the file is missing
    // or empty. Errors set LastError and are raised (vx::Exception).
    std::string LoadFromXMLFile(const std::string& aXMLFileName, std::string_view QuoteType);
    // The same for bytes (a download); empty for no bytes.
    std::string LoadFromXMLArray(std::string_view Arr, std::string_view QuoteType);
    std::string LoadFromXMLStream(std::string_view Stream, std::string_view QuoteType);

    // Every file may be one; the conversion decides.
    static bool IsLumoraVXP(const std::string& Filename);

    const std::string& LastError() const { return sLastError; }
    bool IsLumoraCompatible() const { return LumoraCompatible; }

private:
    void ConvertQuotation();
    void ConvertTable(const pugi::xml_node& table);
    void ConvertRow(const pugi::xml_node& row, const std::string& name, const std::string& nodeName);
    void AddMetadata();
    bool IsQuoteKeyField(const std::string& field) const;

    TMemIniFile INI;
    std::int32_t iDOC = -1, iQuote = -1, iLMRQuote = -1, iAppLifeRole = -1, iApplicantCount = -1,
                 iLifeRoleCount = -1, iLifeAssuredCount = -1, iBenefitCount = -1, iLmrLinkedBenefitCount = -1,
                 iRiderBenefitCount = -1;
    std::string FQuoteCode;
    pugi::xml_document xmlFile;
    std::string sLastError;
    std::string quoteXML;
    pugi::xml_node StartXMLnode;
    bool LumoraCompatible = false;
    std::string thisQuoteCode;
    std::string QuoteKeyFields;
    std::string xmlFileName;
};

}  // namespace vx
