// Replies read by the strict parser ahead of the engine: hostile ones are
// refused for their real cause, the shapes real SOAP servers send read as
// before; each fed whole and in small pieces.
#include "service/ReplyGuard.h"
#include "ServiceFixture.h"

#include <chrono>
#include <functional>
#include <vector>

using std::chrono::microseconds;

namespace {

// This is the default declaration for envelope; cases that need another declaration, or none, pass
// their own string or an empty one.
const std::string utf8Decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// Puts body inside e:Envelope and e:Body, with the e, xsi and xsd prefixes declared, after decl.
// An empty decl makes the envelope the first thing, so a document type or stylesheet instruction
// can go before it.
std::string envelope(const std::string& body, const std::string& decl = utf8Decl) {
    return decl +
           "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><e:Body>" +
           body + "</e:Body></e:Envelope>";
}

// Wraps inner in n:<operation>Response with the n prefix bound; the call reads its return from
// this element.
std::string response(const char* operation, const std::string& inner) {
    return std::string("<n:") + operation + "Response xmlns:n=\"http://DefaultNamespace\">" +
           inner + "</n:" + operation + "Response>";
}

// Builds a Server fault; faultstring and detail are inserted unescaped, so a test can put markup
// into either.
std::string fault(const std::string& faultstring, const std::string& detail) {
    return "<e:Fault><faultcode>e:Server</faultcode><faultstring>" + faultstring +
           "</faultstring><detail>" + detail + "</detail></e:Fault>";
}

// Builds a 200 reply whose Content-Length is the body's byte count; the type defaults to UTF-8 XML
// and is replaced for MIME and DIME.
std::string http(const std::string& body, const std::string& type = "text/xml; charset=utf-8") {
    return "HTTP/1.1 200 OK\r\nContent-Type: " + type +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// A MIME reply: the envelope as the root part, then one part per text.
std::string mime(const std::string& root, const std::vector<std::string>& parts,
                 bool rootLast = false) {
    // Each part opens with the boundary line --b and carries a Content-ID: root for the envelope,
    // p0, p1 and so on for the others. A final --b-- closes them all.
    std::string body;
    const auto part = [&](const std::string& id, const std::string& type,
                          const std::string& content) {
        body += "--b\r\nContent-Type: " + type + "\r\nContent-ID: <" + id + ">\r\n\r\n" + content +
                "\r\n";
    };
    // With rootLast the envelope comes after every other part, while the start parameter still
    // names it, so the reader must find the root part by its ID and not by position.
    if (!rootLast)
        part("root", "text/xml; charset=UTF-8", root);
    for (size_t i = 0; i < parts.size(); ++i)
        part("p" + std::to_string(i), "text/plain", parts[i]);
    if (rootLast)
        part("root", "text/xml; charset=UTF-8", root);
    body += "--b--\r\n";
    return http(body, "multipart/related; type=\"text/xml\"; start=\"<root>\"; boundary=\"b\"");
}

// A DIME reply: the envelope as the first record, then the records given
// (flags: message end 0x02, chunk 0x01).
std::string dime(const std::string& root,
                 const std::vector<std::pair<uint8_t, std::string>>& rest) {
    const std::string uri = "http://schemas.xmlsoap.org/soap/envelope/";
    // The envelope record carries 0x04, plus the message-end bit 0x02 only when no record follows
    // it.
    std::string body = fxstub::dimeRecord(rest.empty() ? 0x06 : 0x04, 2, "id0", uri, root);
    for (size_t i = 0; i < rest.size(); ++i) {
        // A record opens a new payload unless the record before it had the chunk bit 0x01. Only
        // opening records carry the id a and the type text/plain; continuation chunks get both
        // empty. With manyChunks below, record 0 opens the payload and records 1 to 19 continue
        // it.
        const bool first = i == 0 || !(rest[i - 1].first & 0x01);
        body += fxstub::dimeRecord(rest[i].first, first ? 1 : 0, first ? "a" : "",
                                   first ? "text/plain" : "", rest[i].second);
    }
    return http(body, "application/dime");
}

// These are the four calls the cases run; call maps each one to its function.
enum class Call { Login, OrderPay, GetPrintPrice, GetDeliver };

enum class Feed { Whole, Pieces };

} // namespace

// Adds to the service fixture a way to serve one scripted reply and run one of the four calls
// against it.
class ReplyGuardTest : public ServiceTest {
protected:
    // Serves the response whole or in pieces of a few bytes; keepOpen: the
    // service leaves the connection open after it.
    void serve(const std::string& bytes, Feed feed, bool keepOpen = false) {
        // Whole sends with no delay and the full length as the piece size; in pieces sends with a
        // 50 microsecond delay and a piece size of 7. keepOpen passes the reply's length in place
        // of npos.
        stub.scriptDrip(bytes, microseconds(feed == Feed::Whole ? 0 : 50),
                        keepOpen ? bytes.size() : std::string::npos,
                        feed == Feed::Whole ? bytes.size() : 7);
    }
    // The call's outcome: its return code, and its result as text.
    int call(Call c, std::string& result) {
        // The preset outputs show when a call never wrote its result. A login that fails before
        // setting level gives -7, and any other call gives old; neither matches the values the
        // tests look for.
        result = "old";
        int level = -7;
        int rc = 0;
        switch (c) {
        case Call::Login:
            rc = callLogin(ctx(), ep(), nullptr, "alice", "secret", level);
            result = std::to_string(level);
            break;
        case Call::OrderPay:
            rc = callOrderPay(ctx(), ep(), nullptr, "alice", 1, result);
            break;
        case Call::GetPrintPrice:
            rc = callGetPrintPrice(ctx(), ep(), nullptr, result);
            break;
        case Call::GetDeliver:
            rc = callGetDeliver(ctx(), ep(), nullptr, result);
            break;
        }
        return rc;
    }
};

// Each would have reached the engine before; the value standing only in
// markup a comment, processing instruction or CDATA section hid ("hidden")
// is never returned, and the refusal names its cause.
TEST_F(ReplyGuardTest, HostileRepliesAreRefusedForTheirCause) {
    const std::string swallow = "\xE4\xB8"; // a UTF-8 lead byte and one continuation
    // Closes the string and the envelope, then opens an element with id i0 holding hidden. A
    // reader that took the comment, instruction or CDATA start as plain text would see this
    // element as the referenced value.
    const std::string hidden = "</xsd:string><m id=\"i0\" xsi:type=\"xsd:string\">hidden</m>"
                               "</e:Body></e:Envelope>";
    // The return is only a reference to #i0, so the element with that id decides what the call
    // gives back.
    const std::string priceByHref =
        response("getPrintPrice", "<getPrintPriceReturn href=\"#i0\"/>");
    // Adds 5000 empty elements after the login response.
    const std::string flood = repeat("<orderBegin/>", 5000);
    std::string spread;
    // Builds 20 elements of 60 attributes each, named a0 to a1199. No single element is large, yet
    // the names add up to 1200 over the Body.
    for (int e = 0; e < 20; ++e) {
        spread += "<m";
        for (int a = 0; a < 60; ++a)
            spread += " a" + std::to_string(e * 60 + a) + "=\"1\"";
        spread += "/>";
    }
    const std::string login = response("Login", "<r>2</r>");
    // These are 20 empty text parts besides the root; the same parts placed before the root make
    // the second MIME case.
    const std::vector<std::string> manyParts(20, "");
    // These are 20 records with no flags, so each is its own payload and none carries message end.
    const std::vector<std::pair<uint8_t, std::string>> manyRecords(20,
                                                                   {uint8_t(0x00), std::string()});
    std::vector<std::pair<uint8_t, std::string>> manyChunks(20, {uint8_t(0x01), "x"});
    // Leaves 19 records with the chunk bit and the last with message end only: one payload cut
    // into 20 chunks.
    manyChunks.back().first = 0x02;
    const std::string latin1Decl = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";

    const struct {
        const char* name;
        Call call;
        std::string response;
        const char* cause;
        // Set only for cases whose offending bytes come after the envelope's end.
        bool wholeOnly = false;
    } cases[] = {
        {"UTF-8 swallow before a comment, in a string return", Call::GetPrintPrice,
         http(envelope(priceByHref + "<xsd:string>" + swallow + "<!-- " + hidden + " -->" +
                       "</xsd:string>")),
         "not well-formed"},
        {"... before a processing instruction", Call::GetPrintPrice,
         http(envelope(priceByHref + "<xsd:string>" + swallow + "<?x " + hidden + " ?>" +
                       "</xsd:string>")),
         "not well-formed"},
        {"... before a CDATA section", Call::GetPrintPrice,
         http(envelope(priceByHref + "<xsd:string>" + swallow + "<![CDATA[ " + hidden + " ]]>" +
                       "</xsd:string>")),
         "not well-formed"},
        {"... in a Fault's faultstring", Call::Login,
         http(envelope(fault(swallow + "<!-- </faultstring></e:Fault>" + login + " -->", ""))),
         "not well-formed"},
        {"... in a Fault's detail", Call::Login,
         http(envelope(fault("no", swallow + "<!-- </detail></e:Fault>" + login + " -->"))),
         "not well-formed"},
        {"a Latin-1 reply whose byte order mark turns the engine to UTF-8", Call::GetPrintPrice,
         http(envelope(priceByHref + "\xEF\xBB\xBF<xsd:string>" + swallow + "<!-- " + hidden +
                           " --></xsd:string>",
                       latin1Decl)),
         "byte order mark"},
        {"a processing instruction the engine ends at its first '>'", Call::GetPrintPrice,
         http(
             envelope(priceByHref + "<?pi ? > <m id=\"i0\" xsi:type=\"xsd:string\">hidden</m> ?>")),
         "processing instruction"},
        {"elements flooding the Body", Call::Login, http(envelope(login + flood)),
         "too many elements"},
        {"strings flooding the Body", Call::Login,
         http(envelope(login + repeat("<xsd:string/>", 5000))), "too many elements"},
        {"attribute names spread over elements", Call::Login, http(envelope(login + spread)),
         "too many attributes"},
        {"a document type", Call::Login,
         http("<!DOCTYPE e:Envelope [<!ENTITY a 'b'>]>" + envelope(login, "")), "document type"},
        // Whole: these come with the envelope's end. A later piece the
        // engine never reads.
        {"a processing instruction after the envelope", Call::Login,
         http(envelope(login) + "<?pi x?>"), "after the envelope", true},
        {"text after the envelope", Call::Login, http(envelope(login) + "x"), "junk", true},
        {"UTF-16", Call::Login, http(std::string("\xFF\xFE<\0?\0x\0m\0l\0", 12)), "UTF-16"},
        {"MIME parts past the bound", Call::Login, mime(envelope(login), manyParts), "attachments"},
        {"MIME parts before the root part", Call::Login, mime(envelope(login), manyParts, true),
         "attachments"},
        {"DIME records past the bound", Call::Login, dime(envelope(login), manyRecords),
         "attachments"},
        {"DIME chunks past the bound", Call::Login, dime(envelope(login), manyChunks),
         "attachments"},
    };
    // The whole list runs twice on the same fixture, first with each reply sent whole, then in
    // pieces.
    for (const Feed feed : {Feed::Whole, Feed::Pieces}) {
        for (const auto& c : cases) {
            if (c.wholeOnly && feed == Feed::Pieces)
                continue;
            SCOPED_TRACE(std::string(c.name) + (feed == Feed::Whole ? ", whole" : ", in pieces"));
            serve(c.response, feed);
            std::string result;
            // Each case must fail the call and return neither the hidden text nor the 2 that the
            // smuggled login response holds. It must also leave a refusal naming the expected
            // cause, printed in full when the check fails.
            EXPECT_NE(call(c.call, result), 0);
            EXPECT_NE(result, "hidden");
            EXPECT_NE(result, "2");
            EXPECT_NE(fx::replyRefusal(ctx()).find(c.cause), std::string::npos)
                << fx::replyRefusal(ctx());
        }
    }
    // The context reads the next reply as ever.
    std::string result;
    // A normal reply after all those refusals must read as 2 and clear the refusal text, so no
    // refusal carries over on the context.
    stub.script(fxstub::Reply::Normal);
    EXPECT_EQ(call(Call::Login, result), 0);
    EXPECT_EQ(result, "2");
    EXPECT_EQ(fx::replyRefusal(ctx()), "");
}

// The shapes of reply real SOAP servers send, over the HTTP framings they
// use.
TEST_F(ReplyGuardTest, RealServerShapesRead) {
    // The table comes escaped inside the string, so the call is expected to return it unescaped.
    const std::string table = "&lt;areas&gt;&lt;row ID=\"1\" NAME=\"a\"/&gt;&lt;/areas&gt;";
    // The return is a reference to a multiRef with id id0, which sits outside the response
    // element.
    const std::string axis =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<soapenv:Envelope "
        "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n <soapenv:Body>\n  "
        "<ns1:getDeliverResponse "
        "soapenv:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\" "
        "xmlns:ns1=\"http://DefaultNamespace\">\n   <getDeliverReturn href=\"#id0\"/>\n  "
        "</ns1:getDeliverResponse>\n  <multiRef id=\"id0\" soapenc:root=\"0\" "
        "soapenv:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\" "
        "xsi:type=\"xsd:string\" "
        "xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\">" +
        table + "</multiRef>\n </soapenv:Body>\n</soapenv:Envelope>";
    // Begins with a UTF-8 byte order mark before the declaration.
    const std::string dotNet =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
        "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\" "
        "xmlns:tns=\"http://DefaultNamespace\" "
        "xmlns:types=\"http://DefaultNamespace/encodedTypes\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body "
        "soap:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><tns:LoginResponse>"
        "<LoginReturn xsi:type=\"xsd:int\">3</LoginReturn></tns:LoginResponse></soap:Body>"
        "</soap:Envelope>";
    // The references &#178; and &#226; (0xB2 and 0xE2) come back as the two bytes in paid, the
    // same result that the UTF-8 pair in a later shape gives.
    const std::string gsoap =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SOAP-ENV:Envelope "
        "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:ns2=\"http://DefaultNamespace\">"
        "<SOAP-ENV:Body SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
        "<ns2:orderPayResponse><orderPayReturn>paid &#178;&#226;</orderPayReturn>"
        "</ns2:orderPayResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>\n";
    // Puts the encoding style on the Envelope itself and types the return; the two cases that use
    // it vary the declaration and the text.
    const auto php = [](const std::string& decl, const std::string& text) {
        return decl +
               "\n<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
               "xmlns:ns1=\"http://DefaultNamespace\" "
               "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
               "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
               "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" "
               "SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
               "<SOAP-ENV:Body><ns1:orderPayResponse><orderPayReturn xsi:type=\"xsd:string\">" +
               text +
               "</orderPayReturn></ns1:orderPayResponse></SOAP-ENV:Body>"
               "</SOAP-ENV:Envelope>\n";
    };
    // The declaration longer than the engine looks, raw GBK bytes with a
    // lead byte before a comment: the engine reads them as Latin-1 as the
    // parser does, so the comment stays one.
    const std::string latin1Decl =
        "<?xml version=\"1.0\"" + std::string(60, ' ') + "encoding=\"ISO-8859-1\"?>";
    // Uses a single-quoted declaration and gives the return element the same prefix as the
    // response.
    const std::string spyne =
        "<?xml version='1.0' encoding='UTF-8'?>\n<soap11env:Envelope "
        "xmlns:soap11env=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "xmlns:tns=\"http://DefaultNamespace\"><soap11env:Body><tns:LoginResponse>"
        "<tns:LoginReturn>1</tns:LoginReturn></tns:LoginResponse></soap11env:Body>"
        "</soap11env:Envelope>";
    // Has no declaration at all, and an empty Header before the Body.
    const std::string zsi =
        "<SOAP-ENV:Envelope xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" "
        "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "xmlns:ZSI=\"http://www.zolera.com/schemas/ZSI/\" "
        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
        "<SOAP-ENV:Header></SOAP-ENV:Header><SOAP-ENV:Body xmlns:ns1=\"http://DefaultNamespace\">"
        "<ns1:LoginResponse><LoginReturn>4</LoginReturn></ns1:LoginResponse></SOAP-ENV:Body>"
        "</SOAP-ENV:Envelope>";
    // The response and its return sit in a default namespace, with no prefix.
    const std::string soapLite =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap:Envelope "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\" "
        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
        "soap:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\" "
        "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
        "<orderPayResponse xmlns=\"http://DefaultNamespace\"><orderPayReturn "
        "xsi:type=\"xsd:string\">lite</orderPayReturn></orderPayResponse></soap:Body>"
        "</soap:Envelope>";
    // Puts a stylesheet instruction whose href holds a '?' before the envelope, and a comment and
    // a CDATA section inside the response around the 5.
    const std::string stylesheet =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<?xml-stylesheet type=\"text/xsl\" href=\"s.xsl?v=2\"?>" +
        envelope(response("Login", "<!-- made by a service --><r><![CDATA[5]]></r>"), "");
    // Cuts the body into 100-byte chunks, each led by its size in hex (64 for a full one), and
    // ends with the zero-size chunk.
    const auto chunked = [](const std::string& body) {
        std::string out = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n"
                          "Transfer-Encoding: chunked\r\n\r\n";
        for (size_t at = 0; at < body.size(); at += 100) {
            const std::string piece = body.substr(at, 100);
            char size[16];
            std::snprintf(size, sizeof size, "%zx", piece.size());
            out += std::string(size) + "\r\n" + piece + "\r\n";
        }
        return out + "0\r\n\r\n";
    };
    // This is what both the numeric references and the UTF-8 form should come back as.
    const std::string paid = "paid \xB2\xE2";

    const struct {
        const char* name;
        Call call;
        std::string response;
        std::string expected;
        // Only the kept-alive shape sets this, since its connection stays open after the body.
        bool keepOpen;
    } shapes[] = {
        {"Axis 1.x, multiRef", Call::GetDeliver, http(axis),
         "<areas><row ID=\"1\" NAME=\"a\"/></areas>", false},
        {"Axis 1.x with an attachment", Call::GetDeliver, mime(axis, {"an attachment"}),
         "<areas><row ID=\"1\" NAME=\"a\"/></areas>", false},
        {".NET with a byte order mark", Call::Login, http(dotNet), "3", false},
        {"gSOAP", Call::OrderPay, http(gsoap), paid, false},
        {"PHP, UTF-8", Call::OrderPay, http(php(utf8Decl, "paid \xC2\xB2\xC3\xA2")), paid, false},
        {"PHP, ISO-8859-1 with raw GBK bytes", Call::OrderPay,
         http(php(latin1Decl, "\xB2\xE2\xE4\xB8<!-- c -->\xCA\xD4")), "\xB2\xE2\xE4\xB8\xCA\xD4",
         false},
        {"spyne", Call::Login, http(spyne), "1", false},
        {"ZSI", Call::Login, http(zsi), "4", false},
        {"SOAP::Lite, default namespace", Call::OrderPay, http(soapLite), "lite", false},
        {"a stylesheet, a comment and CDATA", Call::Login, http(stylesheet), "5", false},
        {"a DIME reply with an attachment", Call::Login,
         dime(envelope(response("Login", "<r>6</r>")), {{uint8_t(0x02), "data"}}), "6", false},
        {"chunked", Call::OrderPay, chunked(gsoap), paid, false},
        {"HTTP/1.0 with a length", Call::OrderPay,
         "HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " +
             std::to_string(gsoap.size()) + "\r\n\r\n" + gsoap,
         paid, false},
        {"HTTP/1.0 without a length", Call::OrderPay,
         "HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\n\r\n" + gsoap, paid, false},
        {"100 Continue first", Call::OrderPay, "HTTP/1.1 100 Continue\r\n\r\n" + http(gsoap), paid,
         false},
        {"kept alive", Call::OrderPay,
         "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: keep-alive\r\n"
         "Content-Length: " +
             std::to_string(gsoap.size()) + "\r\n\r\n" + gsoap,
         paid, true},
    };
    for (const Feed feed : {Feed::Whole, Feed::Pieces}) {
        for (const auto& s : shapes) {
            SCOPED_TRACE(std::string(s.name) + (feed == Feed::Whole ? ", whole" : ", in pieces"));
            // Every shape runs both whole and in pieces; keepOpen is passed through so the
            // kept-alive reply has to be read by its length.
            serve(s.response, feed, s.keepOpen);
            std::string result;
            // On failure the refusal text is printed to show which check turned the reply away.
            EXPECT_EQ(call(s.call, result), 0) << fx::replyRefusal(ctx());
            EXPECT_EQ(visible(result), visible(s.expected));
        }
    }
}

// The verdict does not depend on where the pieces of a reply break, and a
// processing instruction the engine would end early is refused before its
// end has come.
TEST(ReplyGuard, VerdictsHoldAtEveryPieceBoundary) {
    const std::string login = response("Login", "<r>2</r>");
    // A 17 KiB attribute value is refused and a complete three-byte sequence passes, while the
    // same lead bytes cut short before a comment, or a lone lead byte at the end of an element,
    // are refused.
    const struct {
        std::string body;
        bool refused;
    } cases[] = {
        {envelope(login), false},
        {envelope(login) + "\n<!-- after -->\n", false},
        {"<?xml-stylesheet href=\"s.xsl?v=2\"?>" + envelope(login, ""), false},
        {envelope(login + "<?pi a ? b > <m/> ?>"), true},
        {envelope(login + "<m a=\"" + std::string(17 * 1024, 'x') + "\"/>"), true},
        {envelope(login + "<m>\xC3\xA2\xE4\xB8\xAD</m>"), false},
        {envelope(login + "<m>\xE4\xB8<!-- --></m>"), true},
        {envelope(login + "<m>\xC3</m>"), true},
        {"<!DOCTYPE e:Envelope SYSTEM \"a > <m href='#a'/>\">" + envelope(login, ""), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(visible(c.body.substr(0, 120)));
        // The body is fed straight to a guard with plain framing, with no HTTP around it.
        fx::ReplyGuard whole(fx::ReplyGuard::Framing::Plain);
        // feed returns false once the guard refuses, so its negation must equal refused.
        EXPECT_EQ(!whole.feed(c.body.data(), c.body.size()), c.refused) << whole.reason();
        fx::ReplyGuard bytewise(fx::ReplyGuard::Framing::Plain);
        size_t at = 0;
        // The loop stops at the first byte the guard refuses, leaving at as that byte's index; for
        // a body that passes, at reaches the end.
        while (at < c.body.size() && bytewise.feed(c.body.data() + at, 1))
            ++at;
        EXPECT_EQ(bytewise.refused(), c.refused) << bytewise.reason();
        // An instruction the engine ends at its first '>' is refused at that
        // '>', before the engine could read what follows.
        if (c.body.find("<?pi a ?") != std::string::npos) {
            // find gives the index of the b, and two more is the '>' after it. That is the
            // instruction's first '>', where the refusal must come even though ?> is still to
            // follow.
            EXPECT_EQ(at, c.body.find("b > <m/>") + 2);
        }
    }
}
