#pragma once
// One HTTP request as the SessionServer stand-in received it, with what it
// could make of it: the request line, the header fields in their order, the
// body, the DIME records of an application/dime body, and the SOAP call
// (operation and parameters) found in the envelope.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace fxstub {

struct DimeRecord {
    uint8_t flags = 0;      // first byte: version << 3 | MB 0x04 | ME 0x02 | CF 0x01
    uint8_t typeFormat = 0; // 1 media type, 2 absolute URI
    std::string options;
    std::string id;
    std::string type;
    std::string data;
    std::string dataPadding; // the bytes after the data up to a multiple of 4
};

struct StubRequest {
    std::string raw; // every byte received, head and body
    std::string method;
    std::string target; // path, or absolute URL when sent to a proxy
    std::string version;
    std::vector<std::pair<std::string, std::string>> headers; // in order, as sent
    std::string body;

    std::vector<DimeRecord> dime; // filled for application/dime bodies
    bool dimeValid = false;

    std::string envelope;  // the XML message (the body, or the first DIME record)
    std::string operation; // local name of the Body's first element, "" if none
    std::vector<std::pair<std::string, std::string>> params; // name -> bytes
    bool hasHeaderElement = false; // the envelope carries a SOAP-ENV:Header

    // First header field of that name (case-insensitive), "" if none.
    std::string header(const std::string& name) const;
    bool hasHeader(const std::string& name) const;
    // A parameter's bytes (references resolved, one byte per code below 256).
    std::string param(const std::string& name) const;
    int intParam(const std::string& name) const;
};

// Splits a DIME message into its records; false when it is cut short or
// malformed.
bool parseDime(const std::string& body, std::vector<DimeRecord>& records);

// Writes one DIME record (version 1, no options, no chunking): the head with
// its padded id and type, then the data and its padding. flags: MB 0x04,
// ME 0x02; typeFormat: 1 media type, 2 absolute URI.
std::string dimeRecordHead(uint8_t flags, uint8_t typeFormat, const std::string& id,
                           const std::string& type, size_t dataSize);
std::string dimeRecord(uint8_t flags, uint8_t typeFormat, const std::string& id,
                       const std::string& type, const std::string& data);

// Finds the SOAP call in an envelope: the Body's first element and its
// children's texts. False when there is no Body.
bool parseSoapCall(const std::string& xml, StubRequest& request);

// Resolves the five XML entities and character references; a code below
// 256 becomes that byte, a larger one its UTF-8 form.
std::string decodeXmlText(const std::string& text);

} // namespace fxstub
