#include "service/WireTypes.h"

#include "soapH.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fx {

int sendWireText(struct soap* soap, const std::string& bytes) {
    const char* s = bytes.c_str();
    const char* run = s;
    for (;; ++s) {
        const unsigned char c = static_cast<unsigned char>(*s);
        const char* ref = nullptr;
        char number[8];
        switch (c) {
        case '&':
            ref = "&amp;";
            break;
        case '<':
            ref = "&lt;";
            break;
        case '>':
            ref = "&gt;";
            break;
        case '\r':
            ref = "&#xD;";
            break;
        case '\n':
            ref = "&#xA;";
            break;
        default:
            if (c >= 128) {
                std::snprintf(number, sizeof number, "&#%u;", c);
                ref = number;
            }
            break;
        }
        if (!ref && c != 0)
            continue;
        if (s > run && soap_send_raw(soap, run, static_cast<size_t>(s - run)))
            return soap->error;
        if (c == 0)
            return SOAP_OK;
        if (soap_send(soap, ref))
            return soap->error;
        run = s + 1;
    }
}

bool parseWireInt(const char* text, int* value) {
    // The value is the text up to the first blank after the digits; what
    // follows that blank is not looked at.
    if (!text)
        return false;
    while (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n')
        ++text;
    const char* p = text;
    if (*p == '+' || *p == '-')
        ++p;
    if (*p < '0' || *p > '9')
        return false;
    while (*p >= '0' && *p <= '9')
        ++p;
    if (*p && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n')
        return false;
    errno = 0;
    char* stop = nullptr;
    const long long n = std::strtoll(text, &stop, 10);
    if (errno || stop != p || n < INT_MIN || n > INT_MAX)
        return false;
    *value = static_cast<int>(n);
    return true;
}

int readWireText(struct soap* soap, std::string& bytes) {
    // The engine's markup codes (negative, below its entity flag).
    constexpr soap_wchar endOfFile = EOF, lt = -2, endTag = -3, gt = -4, quote = -5, apos = -6;
    const long limit = soap->maxlength > 0 ? soap->maxlength : -1;
    bytes.clear();
    int depth = 0; // markup nested in the text is kept as text
    for (;;) {
        // UTF-8 is decoded unless the reply declared Latin-1; references
        // come back as their code with the top bit set.
        soap_wchar c = soap_getutf8(soap);
        switch (c) {
        case endOfFile:
            return soap->error = SOAP_EOF;
        case endTag:
            if (depth == 0) {
                soap_unget(soap, c);
                return SOAP_OK;
            }
            --depth;
            bytes += "</";
            break;
        case lt:
            ++depth;
            bytes += '<';
            break;
        case gt:
            bytes += '>';
            break;
        case quote:
            bytes += '"';
            break;
        case apos:
            bytes += '\'';
            break;
        case '/':
            // The end of an empty nested element, "<b/>".
            if (depth > 0) {
                const soap_wchar next = soap_get(soap);
                if (next == gt)
                    --depth;
                soap_unget(soap, next);
            }
            bytes += '/';
            break;
        default:
            if (c & 0x80000000)
                c &= 0x7FFFFFFF;
            bytes += static_cast<char>(c & 0xFF);
            break;
        }
        if (limit > 0 && static_cast<long>(bytes.size()) > limit)
            return soap->error = SOAP_LENGTH;
    }
}

} // namespace fx

namespace {

void copyText(struct soap*, int, int, void* to, size_t, const void* from, void**) {
    *static_cast<std::string*>(to) = *static_cast<const std::string*>(from);
}

// The engine passes the type id here, not a count: always one text.
void* newText(struct soap* soap, int, const char* type, const char* arrayType, size_t* size) {
    return soap_instantiate_xsd__string(soap, -1, type, arrayType, size);
}

void* newNamedText(struct soap* soap, int, const char* type, const char* arrayType, size_t* size) {
    return soap_instantiate_xsd__string_(soap, -1, type, arrayType, size);
}

// True when the next element's local name is tag, whatever its prefix. The
// engine's own matching of an unqualified tag refuses a qualified element,
// and a service may well qualify its return child.
bool nextHasLocalName(struct soap* soap, const char* tag) {
    if (soap_peek_element(soap))
        return false;
    const char* colon = std::strchr(soap->tag, ':');
    if (std::strcmp(colon ? colon + 1 : soap->tag, tag)) {
        soap->error = SOAP_TAG_MISMATCH;
        return false;
    }
    return true;
}

// Reads one text element. With a tag, only an element of that local name is
// taken; without one, whatever element comes next. Any xsi:type is accepted.
std::string* readText(struct soap* soap, const char* tag, std::string* s, int typeId) {
    if ((tag && !nextHasLocalName(soap, tag)) || soap_element_begin_in(soap, nullptr, 1, nullptr))
        return nullptr;
    // soap_id_enter may write soap->id itself: it gets a copy (the engine
    // would otherwise copy the text onto itself when an id repeats).
    const std::string id = soap->id;
    s = static_cast<std::string*>(
        soap_id_enter(soap, id.c_str(), s, typeId, sizeof(std::string), nullptr, nullptr,
                      typeId == SOAP_TYPE_xsd__string ? newText : newNamedText, nullptr));
    if (!s)
        return nullptr;
    if (*soap->href == '#') {
        s = static_cast<std::string*>(soap_id_forward(soap, soap->href, s, 0, typeId, typeId,
                                                      sizeof(std::string), 0, copyText, nullptr));
    } else if (soap->null) {
        s->clear();
    } else if (soap->body) {
        if (fx::readWireText(soap, *s))
            return nullptr;
    } else {
        s->clear();
    }
    if (soap->body && soap_element_end_in(soap, nullptr))
        return nullptr;
    return s;
}

template <class T>
T* readValue(struct soap* soap, T* p, int typeId, int (*parse)(const char*, T*)) {
    if (soap_element_begin_in(soap, nullptr, 0, nullptr))
        return nullptr;
    const std::string id = soap->id; // a copy, as in readText
    p = static_cast<T*>(
        soap_id_enter(soap, id.c_str(), p, typeId, sizeof(T), nullptr, nullptr, nullptr, nullptr));
    if (!p)
        return nullptr;
    if (*soap->href == '#') {
        p = static_cast<T*>(soap_id_forward(soap, soap->href, p, 0, typeId, typeId, sizeof(T), 0,
                                            nullptr, nullptr));
    } else if (!soap->body || parse(soap_value(soap), p)) {
        soap->error = SOAP_TYPE;
        return nullptr;
    }
    if (soap->body && soap_element_end_in(soap, nullptr))
        return nullptr;
    return p;
}

int parseInt(const char* text, int* p) {
    return fx::parseWireInt(text, p) ? 0 : 1;
}

int parseBool(const char* text, bool* p) {
    if (text) {
        while (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n')
            ++text;
        size_t n = std::strlen(text);
        while (n && (text[n - 1] == ' ' || text[n - 1] == '\t' || text[n - 1] == '\r' ||
                     text[n - 1] == '\n'))
            --n;
        if (n == 4 && !std::strncmp(text, "true", 4)) {
            *p = true;
            return 0;
        }
        if (n == 5 && !std::strncmp(text, "false", 5)) {
            *p = false;
            return 0;
        }
    }
    int n = 0;
    if (!fx::parseWireInt(text, &n))
        return 1;
    *p = n != 0;
    return 0;
}

int writeText(struct soap* soap, const char* tag, int id, const std::string* s, const char* type,
              int typeId) {
    if (soap_element_begin_out(soap, tag, soap_embedded_id(soap, id, s, typeId), type) ||
        fx::sendWireText(soap, *s))
        return soap->error;
    return soap_element_end_out(soap, tag);
}

} // namespace

// Texts of the request records and of the replies that name their return
// child freely: any child in their place is taken.
int soap_out_xsd__string(struct soap* soap, const char* tag, int id, const std::string* s,
                         const char* type) {
    return writeText(soap, tag, id, s, type, SOAP_TYPE_xsd__string);
}

std::string* soap_in_xsd__string(struct soap* soap, const char*, std::string* s, const char*) {
    return readText(soap, nullptr, s, SOAP_TYPE_xsd__string);
}

// The table replies' texts, taken only from a child of their own name.
int soap_out_xsd__string_(struct soap* soap, const char* tag, int id, const std::string* s,
                          const char* type) {
    return writeText(soap, tag, id, s, type, SOAP_TYPE_xsd__string_);
}

std::string* soap_in_xsd__string_(struct soap* soap, const char* tag, std::string* s, const char*) {
    return readText(soap, tag, s, SOAP_TYPE_xsd__string_);
}

void soap_default_xsd__int(struct soap*, int* p) {
    *p = 0;
}

int soap_out_xsd__int(struct soap* soap, const char* tag, int id, const int* p, const char* type) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", *p);
    if (soap_element_begin_out(soap, tag, soap_embedded_id(soap, id, p, SOAP_TYPE_xsd__int),
                               type) ||
        soap_send(soap, text))
        return soap->error;
    return soap_element_end_out(soap, tag);
}

int* soap_in_xsd__int(struct soap* soap, const char*, int* p, const char*) {
    return readValue<int>(soap, p, SOAP_TYPE_xsd__int, parseInt);
}

void soap_default_xsd__boolean(struct soap*, bool* p) {
    *p = false;
}

int soap_out_xsd__boolean(struct soap* soap, const char* tag, int id, const bool* p,
                          const char* type) {
    if (soap_element_begin_out(soap, tag, soap_embedded_id(soap, id, p, SOAP_TYPE_xsd__boolean),
                               type) ||
        soap_send(soap, *p ? "true" : "false"))
        return soap->error;
    return soap_element_end_out(soap, tag);
}

bool* soap_in_xsd__boolean(struct soap* soap, const char*, bool* p, const char*) {
    return readValue<bool>(soap, p, SOAP_TYPE_xsd__boolean, parseBool);
}
