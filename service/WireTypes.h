#pragma once
// The wire forms of the service's texts, integers and booleans, beneath the
// generated record codecs (their serializers are declared in soapH.h).
//
// Texts are GBK byte strings and cross the wire byte for byte: each byte
// from 128 to 255 goes out as a decimal character reference (&#178;), and
// each character of a reply text comes back as one byte, the low 8 bits of
// its code, whether the reply spells it as a reference, as UTF-8 or as a raw
// byte under a Latin-1 declaration.
#include <string>

struct soap;

namespace fx {

// Writes the content of a text element: & < > as entities, CR and LF as
// &#xD; and &#xA;, bytes 128..255 as &#N;, anything else as it is. Stops at
// the first NUL byte. Works in the engine's counting pass as in the sending
// one. Returns the engine's error code.
int sendWireText(struct soap* soap, const std::string& bytes);

// Reads the content of a text element, its start tag already read, up to
// (not including) its end tag: one byte per character, the character's code
// cut to 8 bits. Markup nested in the text is kept as text. Fails with
// SOAP_LENGTH past the context's maxlength, SOAP_EOF at the end of input.
int readWireText(struct soap* soap, std::string& bytes);

// Parses an xsd:int element text: optional blanks, then up to the next blank
// an optional sign and decimal digits within the 32-bit range. False on
// anything else.
bool parseWireInt(const char* text, int* value);

} // namespace fx
