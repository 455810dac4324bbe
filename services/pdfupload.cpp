/*
 * Each upload operation takes a document either as raw bytes or as base64 text, refuses an empty
 * one, and derives the file name and document type that the service is sent. All of them end in
 * UploadDoc, which builds one JSON request, posts it and reports the outcome as a bool. On failure
 * errMsg holds the reason; on success it is left as the caller passed it. The document's content
 * is masked in the logged request, and replies pass through a redaction of their "content" member
 * before they are logged.
 */
#include "services/pdfupload.h"

#include <nlohmann/json.hpp>
#include <string_view>

#include "foundation/configreader.h"
#include "foundation/logger.h"
#include "platform/base64.h"
#include "platform/textfmt.h"
#include "services/redact.h"
#include "services/restlib.h"

namespace vx {

namespace {

using ordered_json = nlohmann::ordered_json;

// The text of an operation refused for want of a document.
bool RefuseEmptyUpload(std::string_view operation, bool base64Form, std::string& errMsg) {
    // The result is always false, so an operation can set the message and leave in one return
    // statement. For ETAUpload with bytes the text is "TPDFUpload.ETAUpload - No data to upload."
    errMsg = "TPDFUpload." + std::string(operation) +
             (base64Form ? " - No base 64 data to upload." : " - No data to upload.");
    return false;
}

// Only the extension of the caller's file name survives: policy "P1", kind "ROA" and "scan.PDF"
// give "P1_ROA.pdf". A name without an extension gives "P1_ROA." with the dot kept.
std::string UploadFileNameOf(const std::string& policyNumber, std::string_view kind, const std::string& fileName) {
    return policyNumber + "_" + std::string(kind) + "." + TPDFUpload::UploadExtension(fileName);
}

// Serves both the request that is sent and its logged copy, so the two differ only in the content
// passed in. The ordered type keeps the members in the sequence they are assigned here.
std::string UploadRequestText(const std::string& fileName, const std::string& policyNumber,
                              const std::string& documentType, const std::string& content) {
    ordered_json j;
    j["fileName"] = fileName;
    j["policyNumber"] = policyNumber;
    j["documentType"] = documentType;
    j["content"] = content;
    // With the replace handler, bytes that are not valid UTF-8, for instance in a file name,
    // become the replacement character; the default handler would throw.
    return j.dump(4, ' ', false, ordered_json::error_handler_t::replace);
}

// A reply may echo the document; it never reaches the log.
std::string UploadReplyForLog(const std::string& text) { return RedactJSONForLog(text, {"content"}); }

}  // namespace

// The extension comes back in lower case and without its dot, or empty when there is none.
std::string TPDFUpload::UploadExtension(const std::string& fileName) {
    // Searching for path separators together with the dot keeps a dot in a folder name from
    // counting: in "a.b/scan" the last match is the slash, so the result is empty. "My.File.PDF"
    // matches at its last dot and gives "pdf".
    const std::size_t last = fileName.find_last_of(".\\/:");
    if (last == std::string::npos || fileName[last] != '.') return {};
    return LowerCase(Trim(StringReplace(fileName.substr(last), ".", "", false)));
}

// Base64 text wins when both forms are given, and the bytes are then ignored. Otherwise the bytes
// are encoded here.
std::string TPDFUpload::UploadRequestJSON(const TBytes& fileData, const std::string& base64Data,
                                          const std::string& fileName, const std::string& policyNumber,
                                          const std::string& documentType) {
    const std::string content =
        !base64Data.empty()
            ? base64Data
            : EncodeBase64(std::string_view(reinterpret_cast<const char*>(fileData.data()), fileData.size()));
    return UploadRequestText(fileName, policyNumber, documentType, content);
}

// The common end of all upload operations. They test their own input first, so kNoFileData reaches
// only a caller that comes here directly with both forms empty.
bool TPDFUpload::UploadDoc(const TBytes& fileData, const std::string& base64Data, const std::string& fileName,
                           const std::string& policyNumber, const std::string& documentType,
                           const std::string& userName, const std::string& password, std::string& errMsg) {
    if (fileData.empty() && base64Data.empty()) {
        errMsg = kNoFileData;
        return false;
    }
    const std::string url = TConfigReader::DOCUploadURL();
    const std::string body = UploadRequestJSON(fileData, base64Data, fileName, policyNumber, documentType);
    LogMessage("TPDFUpload.UploadDoc URL: " + RedactURLForLog(url));
    // The request is built a second time with "***" as its content, which keeps the document out
    // of the log while the other members stay readable.
    LogMessage("TPDFUpload.UploadDoc Request: " + UploadRequestText(fileName, policyNumber, documentType, "***"));
    std::string statusText, rawJSON, content;
    if (TRESTGet::PostRESTData(url, body, statusText, rawJSON, content, nullptr, userName, password)) {
        LogMessage("TPDFUpload.UploadDoc Upload success: " + statusText);
        return true;
    }
    // The reply texts may repeat the document, so both go through UploadReplyForLog; the caller
    // gets only the status text.
    LogMessage(Format("TPDFUpload.UploadDoc Upload failed. (URL=%s   StatusText=%s   RawJSON=%s   Content=%s)",
                      {RedactURLForLog(url), statusText, UploadReplyForLog(rawJSON), UploadReplyForLog(content)}));
    errMsg = statusText;
    return false;
}

// The file name parameter is unnamed and ignored: bytes are always sent as "<policy>_ETA.pdf". The
// base64 overload takes the extension from its file name instead.
bool TPDFUpload::ETAUpload(const TBytes& fileData, const std::string& policyNumber, const std::string&,
                           const std::string& userName, const std::string& password, std::string& errMsg) {
    if (fileData.empty()) return RefuseEmptyUpload("ETAUpload", false, errMsg);
    return UploadDoc(fileData, {}, policyNumber + "_ETA.pdf", policyNumber, "ETA", userName, password, errMsg);
}

bool TPDFUpload::ETAUpload(const std::string& base64Data, const std::string& policyNumber,
                           const std::string& fileName, const std::string& userName, const std::string& password,
                           std::string& errMsg) {
    if (base64Data.empty()) return RefuseEmptyUpload("ETAUpload", true, errMsg);
    return UploadDoc({}, base64Data, UploadFileNameOf(policyNumber, "ETA", fileName), policyNumber, "ETA", userName,
                     password, errMsg);
}

// The code is trimmed for the file name only; the document type receives it exactly as passed.
// With " X1 " and policy "P1" a PDF is named "P1_X1.pdf", while the type keeps its blanks.
bool TPDFUpload::ZoruUpload(const TBytes& fileData, const std::string& zoruCode, const std::string& policyNumber,
                            const std::string& fileName, const std::string& userName, const std::string& password,
                            std::string& errMsg) {
    if (fileData.empty()) return RefuseEmptyUpload("ZoruUpload", false, errMsg);
    return UploadDoc(fileData, {}, UploadFileNameOf(policyNumber, Trim(zoruCode), fileName), policyNumber, zoruCode,
                     userName, password, errMsg);
}

bool TPDFUpload::ZoruUpload(const std::string& base64Data, const std::string& zoruCode,
                            const std::string& policyNumber, const std::string& fileName, const std::string& userName,
                            const std::string& password, std::string& errMsg) {
    // Refusing here rather than in UploadDoc makes the message name the operation and the form
    // that was missing.
    if (base64Data.empty()) return RefuseEmptyUpload("ZoruUpload", true, errMsg);
    return UploadDoc({}, base64Data, UploadFileNameOf(policyNumber, Trim(zoruCode), fileName), policyNumber,
                     zoruCode, userName, password, errMsg);
}

// The file name carries "RPAR" but the document type sent is "RPARFORM"; both overloads must keep
// the same pair.
bool TPDFUpload::RPARUpload(const TBytes& fileData, const std::string& policyNumber, const std::string& fileName,
                            const std::string& userName, const std::string& password, std::string& errMsg) {
    if (fileData.empty()) return RefuseEmptyUpload("RPARUpload", false, errMsg);
    return UploadDoc(fileData, {}, UploadFileNameOf(policyNumber, "RPAR", fileName), policyNumber, "RPARFORM",
                     userName, password, errMsg);
}

bool TPDFUpload::RPARUpload(const std::string& base64Data, const std::string& policyNumber,
                            const std::string& fileName, const std::string& userName, const std::string& password,
                            std::string& errMsg) {
    if (base64Data.empty()) return RefuseEmptyUpload("RPARUpload", true, errMsg);
    return UploadDoc({}, base64Data, UploadFileNameOf(policyNumber, "RPAR", fileName), policyNumber, "RPARFORM",
                     userName, password, errMsg);
}

// Here too the two labels differ: "ROA" goes into the file name and "FAISROA" is the document
// type.
bool TPDFUpload::ROAUpload(const TBytes& fileData, const std::string& policyNumber, const std::string& fileName,
                           const std::string& userName, const std::string& password, std::string& errMsg) {
    if (fileData.empty()) return RefuseEmptyUpload("ROAUpload", false, errMsg);
    return UploadDoc(fileData, {}, UploadFileNameOf(policyNumber, "ROA", fileName), policyNumber, "FAISROA",
                     userName, password, errMsg);
}

bool TPDFUpload::ROAUpload(const std::string& base64Data, const std::string& policyNumber,
                           const std::string& fileName, const std::string& userName, const std::string& password,
                           std::string& errMsg) {
    if (base64Data.empty()) return RefuseEmptyUpload("ROAUpload", true, errMsg);
    return UploadDoc({}, base64Data, UploadFileNameOf(policyNumber, "ROA", fileName), policyNumber, "FAISROA",
                     userName, password, errMsg);
}

// The general form, for a document type chosen by the caller: docCode serves as the type unchanged
// and, trimmed, as the middle part of the file name.
bool TPDFUpload::DOCUpload(const TBytes& fileData, const std::string& docCode, const std::string& policyNumber,
                           const std::string& fileName, const std::string& userName, const std::string& password,
                           std::string& errMsg) {
    if (fileData.empty()) return RefuseEmptyUpload("DOCUpload", false, errMsg);
    return UploadDoc(fileData, {}, UploadFileNameOf(policyNumber, Trim(docCode), fileName), policyNumber, docCode,
                     userName, password, errMsg);
}

bool TPDFUpload::DOCUpload(const std::string& base64Data, const std::string& docCode,
                           const std::string& policyNumber, const std::string& fileName, const std::string& userName,
                           const std::string& password, std::string& errMsg) {
    if (base64Data.empty()) return RefuseEmptyUpload("DOCUpload", true, errMsg);
    // The empty braces stand for the raw bytes, so UploadRequestJSON sends the base64 text as it
    // is, without encoding or checking it.
    return UploadDoc({}, base64Data, UploadFileNameOf(policyNumber, Trim(docCode), fileName), policyNumber, docCode,
                     userName, password, errMsg);
}

}  // namespace vx
