// The requirement texts of an application, per benefit, and of an agent type.
#include <string>
#include <vector>

#include "foundation/dbengine.h"
#include "platform/memtable.h"
#include "platform/stringlist.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/definitionsinternal.h"

namespace vx {

namespace {
// Only a capital E in first place selects English. An empty language, or one in lower case such as
// "eng", falls to the Afrikaans column.
bool IsEnglishText(std::string_view language) { return !language.empty() && language.front() == 'E'; }
}  // namespace

// Works in two steps: the first query finds the section numbers for source, table code and
// interactive flag, the second turns them into texts. Texts are appended to what ASectionList
// already holds; a null list, or no sections, ends the call with nothing added.
void TPMDefinitionDSNImpl::GetAppRequirements(TKDesignerQuoteDataEntity& DAOFQuote, std::string_view AAppSource,
                                              std::string_view ATableCode, std::string_view AIsInteractive,
                                              std::string_view ALanguage, TStringList* ASectionList) {
    if (!ASectionList) return;
    std::vector<std::string> sections;
    {
        // The inner block ends this query's scope before the second one is taken; only the section
        // numbers are carried over.
        TQueryHandle q = pmframe::ProductModelQuery();
        q->SetSQL("select a.aprqsectno as Section from fappreqspf a where a.aprqsource = :source "
                  "and a.aprqtabcde = :tablecode and a.aprqisint = :interactive order by a.aprqsectno");
        q->ParamByName("source").SetAsString(AAppSource);
        q->ParamByName("tablecode").SetAsString(ATableCode);
        q->ParamByName("interactive").SetAsString(AIsInteractive);
        q->Open();
        if (q->IsEmpty()) return;
        for (q->First(); !q->Eof(); q->Next()) {
            // The answer comes from the quote and not from the row. When the estate provider
            // qualifies, the row gives no section.
            if (DoesEstateProviderQualify(DAOFQuote)) continue;
            const std::string section = q->FieldByName("Section").AsString();
            if (section != "A04") sections.push_back(section);
        }
    }
    // Without this the second statement would contain "in ()", which is not valid SQL.
    if (sections.empty()) return;
    std::string in;
    // Builds one parameter name per section: three sections give ":s0, :s1, :s2". The section
    // values are bound by the same index further down, so both loops must name them alike.
    for (std::size_t i = 0; i < sections.size(); ++i) in += (i ? ", :s" : ":s") + std::to_string(i);
    TQueryHandle q = pmframe::ProductModelQuery();
    q->SetSQL("select a.rbrdsceng as Eng, a.rbrdscafr as Afr from frtebkrqpf a where a.rbrrequire in (" + in +
              ") order by a.rbrrequire");
    for (std::size_t i = 0; i < sections.size(); ++i)
        q->ParamByName("s" + std::to_string(i)).SetAsString(sections[i]);
    q->Open();
    const char* column = IsEnglishText(ALanguage) ? "Eng" : "Afr";
    for (q->First(); !q->Eof(); q->Next()) {
        const std::string text = q->FieldByName(column).AsString();
        // Different requirements can share a text, and the list may hold it from an earlier call;
        // it is shown once.
        if (ASectionList->IndexOf(text) < 0) ASectionList->Add(text);
    }
}

// Replaces the rows of AList with the requirement texts for the agent type and tax status, in
// order of requirement key. When nothing matches, the call returns before AList is opened or
// emptied, so its former rows stay.
void TPMDefinitionDSNImpl::GetAgentRequirementList(std::string_view AAgentType, std::string_view ATaxStatus,
                                                   std::string_view ALanguage, TMemTable& AList) {
    TQueryHandle q = pmframe::ProductModelQuery();
    q->SetSQL("select b.rbrdsceng as Eng, b.rbrdscafr as Afr from ftaxsreqpf a, frtebkrqpf b "
              "where a.tsdrreqkey = b.rbrrequire and a.tsdrinttyp = :agenttype and a.tsdrtaxsts = :taxstatus "
              "order by b.rbrrequire");
    q->ParamByName("agenttype").SetAsString(AAgentType);
    q->ParamByName("taxstatus").SetAsString(ATaxStatus);
    q->Open();
    if (q->IsEmpty()) return;
    if (!AList.Active()) AList.Open();
    AList.EmptyDataSet();
    const char* column = IsEnglishText(ALanguage) ? "Eng" : "Afr";
    for (q->First(); !q->Eof(); q->Next())
        definitions::AppendRow(AList, {{"Requirements", q->FieldByName(column).AsString()}});
}

}  // namespace vx
