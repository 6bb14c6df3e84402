// The stand-in's answers: the service's state behind each operation, and the
// shapes of reply a script can ask for.
#include "StubServer.h"

namespace fxstub {

namespace {

// Namespace URIs written into replies: SOAP 1.1 and 1.2 envelopes, SOAP encoding, XML Schema and
// its instance namespace, and the service namespace bound to the response element's prefix.
const char* const envNs11 = "http://schemas.xmlsoap.org/soap/envelope/";
const char* const envNs12 = "http://www.w3.org/2003/05/soap-envelope";
const char* const encNs = "http://schemas.xmlsoap.org/soap/encoding/";
const char* const xsdNs = "http://www.w3.org/2001/XMLSchema";
const char* const xsiNs = "http://www.w3.org/2001/XMLSchema-instance";
const char* const serviceNs = "http://DefaultNamespace";

// Builds a whole HTTP/1.1 response whose Content-Length is the body's byte count; an empty
// contentType leaves the Content-Type field out, as Status202 does. Connection: close matches
// handle closing the socket after each reply.
std::string httpReply(int status, const char* reason, const std::string& contentType,
                      const std::string& body) {
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n";
    head += "Server: fotolux-stub\r\n";
    if (!contentType.empty())
        head += "Content-Type: " + contentType + "\r\n";
    head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    return head + body;
}

// Prefixes and envelope namespace used by respond; OtherPrefix and Soap12 change them from these
// SOAP 1.1 defaults.
struct Shape {
    std::string env = "soapenv";
    std::string envNs = envNs11;
    std::string resp = "ns1";
};

} // namespace

// Runs the operation against the service state and returns the return child's text, setting type
// to its xsi:type; respond calls it with mutex_ held. An unknown operation clears type, which
// respond turns into a Client fault.
std::string StubServer::answer(const StubRequest& r, std::string& type) {
    const std::string& op = r.operation;
    const std::string user = r.param("user");
    const auto intResult = [&](int v) {
        type = "xsd:int";
        return std::to_string(v);
    };
    const auto textResult = [&](const std::string& bytes) {
        type = "xsd:string";
        return encodeText(bytes);
    };
    // Indexing cannot add a key here, since the constructor fills all three of these operations.
    if (op == "getPrintPrice" || op == "getshipstyle" || op == "getDeliver")
        return textResult(tables_[op]);
    if (op == "Login") {
        const auto it = users_.find(user);
        // An unknown user or wrong password gives -1 and leaves the login state as it was.
        if (it == users_.end() || it->second.password != r.param("pass"))
            return intResult(-1);
        loggedIn_.insert(user);
        return intResult(it->second.level);
    }
    if (op == "Logout") {
        loggedIn_.erase(user);
        type = "xsd:boolean";
        return "true";
    }
    // Every operation below needs a logged-in user except TranBlock and TranFinish, which check
    // only for an open file.
    const bool in = loggedIn_.count(user) > 0;
    if (op == "orderBegin") {
        if (!in)
            return intResult(-1);
        // Ids come from a counter starting at 10001 and are kept in orders_, so orderEnd accepts
        // only ids handed out here: two calls give 10001 and 10002.
        lastOrder_ = nextOrder_++;
        orders_.insert(lastOrder_);
        return intResult(lastOrder_);
    }
    if (op == "orderEnd") {
        const int order = r.intParam("order");
        if (!in || !orders_.count(order))
            return textResult("");
        // lastSid_ changes only for a known order.
        lastSid_ = "SID" + std::to_string(order);
        return textResult(lastSid_);
    }
    if (op == "orderPay")
        return textResult(in ? payText_ : "");
    if (op == "TranPrepare") {
        if (!in)
            return intResult(-1);
        ReceivedFile f;
        f.user = user;
        f.filename = r.param("filename");
        f.type = r.intParam("type");
        f.papertype = r.intParam("papertype");
        f.count = r.intParam("count");
        files_.push_back(std::move(f));
        // A second TranPrepare for the same user points openFile_ at the new entry; the earlier
        // file stays in files_ unfinished.
        openFile_[user] = files_.size() - 1;
        return intResult(0);
    }
    if (op == "TranBlock") {
        const auto it = openFile_.find(user);
        // The attachment is the second DIME record, since the first carries the envelope; fewer
        // than two records count as no attachment.
        if (it == openFile_.end() || r.dime.size() < 2)
            return intResult(-1);
        ReceivedFile& f = files_[it->second];
        f.data += r.dime[1].data;
        f.blockSizes.push_back(r.dime[1].data.size());
        return intResult(0);
    }
    if (op == "TranFinish") {
        const auto it = openFile_.find(user);
        if (it == openFile_.end())
            return intResult(-1);
        ReceivedFile& f = files_[it->second];
        // The file is closed before the size check, so a mismatch still ends it. E.g. filesize
        // 5000 after blocks of 4096 and 904 bytes gives finished and 0. TranFinish's type is
        // stored as the text sizeCode, apart from TranPrepare's int type.
        openFile_.erase(it);
        f.sizeCode = r.param("type");
        f.filesize = r.intParam("filesize");
        f.height = r.intParam("height");
        f.width = r.intParam("width");
        f.finished = size_t(f.filesize) == f.data.size();
        return intResult(f.finished ? 0 : -1);
    }
    type.clear();
    return {};
}

// Replies in the first switch have fixed bodies and touch no state; every other reply builds the
// normal answer and changes one part of it.
std::string StubServer::respond(const StubRequest& request, Reply reply) {
    const std::string& op = request.operation;
    std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    std::string contentType = "text/xml; charset=utf-8";
    switch (reply) {
    case Reply::NotFound:
        return httpReply(404, "Not Found", "text/html",
                         "<html><body><h1>404 Not Found</h1></body></html>");
    case Reply::Garbage:
        return httpReply(200, "OK", contentType, "this is <not XML &at all");
    case Reply::Status202:
        return httpReply(202, "Accepted", "", "");
    case Reply::Fault:
    case Reply::ClientFault:
        return httpReply(
            500, "Internal Server Error", contentType,
            decl + "<soapenv:Envelope xmlns:soapenv=\"" + envNs11 +
                "\"><soapenv:Body><soapenv:Fault><faultcode>soapenv:" +
                (reply == Reply::Fault ? "Server" : "Client") +
                "</faultcode><faultstring>stub: scripted fault</faultstring><detail><ns1:hostname "
                "xmlns:ns1=\"http://xml.apache.org/axis/\">stub</ns1:hostname></detail>"
                "</soapenv:Fault></soapenv:Body></soapenv:Envelope>");
    case Reply::Fault12:
        return httpReply(500, "Internal Server Error", "application/soap+xml; charset=utf-8",
                         decl + "<env:Envelope xmlns:env=\"" + envNs12 +
                             "\"><env:Body><env:Fault><env:Code><env:Value>env:Receiver</env:Value>"
                             "</env:Code><env:Reason><env:Text xml:lang=\"en\">stub: scripted "
                             "fault</env:Text></env:Reason></env:Fault></env:Body></env:Envelope>");
    default:
        break;
    }

    std::string type, value;
    // WrongElement skips answer, so its request changes no state and its return child has an empty
    // value and an empty xsi:type.
    if (reply != Reply::WrongElement) {
        std::lock_guard lock(mutex_);
        value = answer(request, type);
    }
    // An operation answer does not handle comes back as a Client fault through recursion.
    if (type.empty() && reply != Reply::WrongElement)
        return respond(request, Reply::ClientFault);
    // textForm_ Latin1 leaves raw bytes in value, so the declaration and charset are changed to
    // match.
    if (textForm_ == TextForm::Latin1) {
        decl = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";
        contentType = "text/xml; charset=ISO-8859-1";
    }
    // Only int answers are replaced, so IntAsText on a string operation answers normally.
    if (reply == Reply::IntAsText && type == "xsd:int")
        value = "abc";

    Shape s;
    if (reply == Reply::OtherPrefix) {
        s.env = "e";
        s.resp = "q9";
    }
    if (reply == Reply::Soap12)
        s.envNs = envNs12;
    const std::string& E = s.env;
    const std::string element =
        reply == Reply::WrongElement ? "SomethingElseResponse" : op + "Response";
    const std::string child = reply == Reply::RenamedReturn ? "renamed" : op + "Return";
    // This value closes the attribute's quote early so that it also declares ns7 on the return
    // child.
    const std::string typeAttr =
        reply == Reply::AnyXsiType ? "ns7:Whatever\" xmlns:ns7=\"urn:whatever" : type;

    std::string header;
    if (reply == Reply::WithHeader)
        header =
            "<" + E + ":Header><h:session xmlns:h=\"urn:stub\">abc</h:session></" + E + ":Header>";
    else if (reply == Reply::MustUnderstand)
        header = "<" + E + ":Header><h:session xmlns:h=\"urn:stub\" " + E +
                 ":mustUnderstand=\"1\">abc</h:session></" + E + ":Header>";
    else if (reply == Reply::MustUnderstandElsewhere)
        header = "<" + E + ":Header><h:session xmlns:h=\"urn:stub\" " + E +
                 ":mustUnderstand=\"1\" " + E +
                 ":actor=\"http://example.com/another-node\">abc</h:session></" + E + ":Header>";

    std::string returned;
    // For Href the return child holds only a reference; the value and its type go in a multiRef
    // after the response element, still inside Body.
    if (reply == Reply::Href)
        returned = "<" + child + " href=\"#id0\"/>";
    else
        returned = "<" + child + " xsi:type=\"" + typeAttr + "\">" + value + "</" + child + ">";
    if (reply == Reply::ExtraChildren)
        returned += "<extra1>x</extra1><extra2 xsi:type=\"xsd:int\">7</extra2>";
    std::string after;
    if (reply == Reply::Href)
        after = "<multiRef id=\"id0\" soapenc:root=\"0\" " + E + ":encodingStyle=\"" + encNs +
                "\" xsi:type=\"" + type + "\" xmlns:soapenc=\"" + encNs + "\">" + value +
                "</multiRef>";

    // xsd and xsi are declared on the Envelope so the return child's xsi:type can use them under
    // any reply shape.
    const std::string envelope = decl + "<" + E + ":Envelope xmlns:" + E + "=\"" + s.envNs +
                                 "\" xmlns:xsd=\"" + xsdNs + "\" xmlns:xsi=\"" + xsiNs + "\">" +
                                 header + "<" + E + ":Body><" + s.resp + ":" + element + " " + E +
                                 ":encodingStyle=\"" + encNs + "\" xmlns:" + s.resp + "=\"" +
                                 serviceNs + "\">" + returned + "</" + s.resp + ":" + element +
                                 ">" + after + "</" + E + ":Body></" + E + ":Envelope>";

    // The first record, flagged MB, carries the envelope typed by its namespace URI; the second,
    // flagged ME, an attachment of media type text/plain.
    if (reply == Reply::DimeReply) {
        const std::string dime = dimeRecord(0x04, 2, "id0", s.envNs, envelope) +
                                 dimeRecord(0x02, 1, "extra", "text/plain", "an attachment");
        return httpReply(200, "OK", "application/dime", dime);
    }
    return httpReply(200, "OK", contentType, envelope);
}

} // namespace fxstub
