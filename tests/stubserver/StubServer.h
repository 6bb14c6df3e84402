#pragma once
// A stand-in for the printing service's SessionServer, for tests and
// benchmarks. It shares no code with the client: plain POSIX sockets and a
// small hand-written XML scanner.
//
// It listens on 127.0.0.1 on a free port and serves one connection at a
// time on its own thread: HTTP/1.1 with Content-Length, a path or an
// absolute URL in the request line (so it can stand in for a proxy too),
// one request and one reply per connection. Every request is kept with its
// raw bytes, its header fields in order, its DIME records and the SOAP call
// found in it. It answers from a script (see Reply) and otherwise like a
// small service with state:
//
//   Login(user, pass)             -> the member level of a known user, -1 otherwise;
//                                    the user counts as logged in from then on
//   orderBegin(user, ...)         -> a new order id (10001, 10002, ...), -1 when
//                                    the user is not logged in
//   TranPrepare(user, type, papertype, count, filename)
//                                 -> 0, opens a file for the user; -1 when not logged in
//   TranBlock(user) + attachment  -> 0, appends the DIME attachment to the open
//                                    file; -1 when there is no open file or attachment
//   TranFinish(user, type, count, filename, filesize, height, width)
//                                 -> 0 when filesize matches the bytes received,
//                                    -1 otherwise; closes the file either way
//   orderEnd(user, order, papertype) -> the order's sid "SID<order>", "" for an
//                                    unknown order
//   orderPay(user, iint)          -> payText() (GBK bytes), "" when not logged in
//   getPrintPrice / getshipstyle / getDeliver -> the table texts below
//   Logout(user)                  -> true
//
// Table texts (the values of getPrintPriceReturn, getshipstyleReturn and
// getDeliverReturn) are GBK bytes of this layout, one element per row and
// one child element per field, no XML declaration:
//
//   <printprice><row><ID>4</ID><PRINT_TYPE>4R-4X6</PRINT_TYPE><PRICE_A>80</PRICE_A>
//     <PRICE_B>70</PRICE_B><PRICE_C>60</PRICE_C></row>...</printprice>
//   <shipstyle><row><ID>1</ID><AREA_NAME>..</AREA_NAME><SHIP_STYLE>..</SHIP_STYLE>
//     <SHIP_FEE>800</SHIP_FEE><ARRIVE_DATE>..</ARRIVE_DATE><COMMENT>..</COMMENT>
//     <TYPE>1</TYPE></row>...</shipstyle>
//   <areas><row><ID>1</ID><NAME>..</NAME><PARENT_ID>0</PARENT_ID></row>...</areas>
//
// Money in fen; field texts escaped as XML (&amp; &lt; &gt;). The defaults
// are small sample tables (setTable replaces them).
//
// Reply texts carry their bytes above 127 as decimal references by default
// (setTextForm changes that). Replies are SOAP 1.1, RPC/encoded, in the
// style of an Axis service: prefix "soapenv", response element prefix "ns1",
// return child "<op>Return" with an xsi:type.
#include "StubRequest.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace fxstub {

// What the stand-in does with a request; script() queues one per request.
enum class Reply {
    Normal,                  // the operation's answer from the service's state
    Fault,                   // HTTP 500, SOAP 1.1 Fault, faultcode soapenv:Server
    ClientFault,             // HTTP 500, SOAP 1.1 Fault, faultcode soapenv:Client
    Fault12,                 // HTTP 500, SOAP 1.2 Fault (env:Code/env:Value env:Receiver)
    NotFound,                // HTTP 404 with an HTML page
    Garbage,                 // HTTP 200 text/xml whose body is no XML
    WithHeader,              // the answer with a Header holding one entry
    MustUnderstand,          // ... an entry with mustUnderstand="1"
    MustUnderstandElsewhere, // ... mustUnderstand="1" for another actor
    Href,                    // the return child refers by href to a multiRef after the response
    RenamedReturn,           // the return child named "renamed"
    ExtraChildren,           // the return child followed by two more children
    OtherPrefix,             // envelope prefix "e", service namespace on prefix "q9"
    AnyXsiType,              // the return child typed xsi:type="ns7:Whatever"
    Soap12,                  // the answer in a SOAP 1.2 envelope
    DimeReply,               // the answer as application/dime, envelope first, then one attachment
    WrongElement,            // a response element of another operation
    IntAsText,               // an int return child holding "abc"
    Status202,               // HTTP 202 with no body
    Stall,                   // reads the request and never answers (connection held until stop)
    DropMidReply, // status line, header fields and half the body, then the connection closes
    Raw,          // the bytes given to scriptRaw, as they stand
    Drip,         // the bytes given to scriptDrip, in pieces with a pause between
    Hold,         // reads the request, then waits for release() and answers as Normal
};

// How reply texts carry bytes above 127.
enum class TextForm {
    References, // &#178;
    Utf8,       // the UTF-8 form of U+0080..U+00FF
    Latin1,     // raw bytes under an ISO-8859-1 declaration
};

struct ReceivedFile {
    std::string user;
    std::string filename;
    int type = 0; // print size id from TranPrepare
    int papertype = 0;
    int count = 0;
    std::string data; // the blocks joined
    std::vector<size_t> blockSizes;
    bool finished = false;
    // From TranFinish.
    std::string sizeCode;
    int filesize = 0;
    int height = 0;
    int width = 0;
};

class StubServer {
public:
    StubServer();
    ~StubServer();
    StubServer(const StubServer&) = delete;
    StubServer& operator=(const StubServer&) = delete;

    uint16_t port() const { return port_; }
    // "127.0.0.1:<port>"
    std::string hostPort() const;
    // "http://127.0.0.1:<port>/WebModule1/services/SessionServer"
    std::string endpoint() const;

    // Stops serving: held and open connections are closed. Also done by the
    // destructor.
    void stop();

    void script(Reply reply);
    void scriptRaw(std::string response);
    // The response pieceBytes at a time (one byte unless told), pause after
    // each; after silentAfter bytes nothing more is sent and the connection
    // is held (as Stall), so a reply with a length can be sent over a
    // connection the service keeps open.
    void scriptDrip(std::string response, std::chrono::microseconds pause,
                    size_t silentAfter = std::string::npos, size_t pieceBytes = 1);
    // Lets one held request (Reply::Hold) be answered, now or when it comes.
    void release();
    void setTextForm(TextForm form);
    // Reads request bodies in chunks with a pause between them: a slow line.
    void setSlowRead(size_t chunkBytes, std::chrono::milliseconds pause);
    // SO_RCVBUF for the connections accepted from now on.
    void setReceiveBuffer(int bytes);
    // Keeps full copies of requests (on by default); the benchmark turns it off.
    void setKeepRequests(bool keep);

    void addUser(const std::string& user, const std::string& password, int level);
    // op: "getPrintPrice", "getshipstyle" or "getDeliver"; text in GBK bytes.
    void setTable(const std::string& op, const std::string& text);
    std::string table(const std::string& op) const;
    void setPayText(const std::string& gbk);
    std::string payText() const;

    std::vector<StubRequest> requests() const;
    StubRequest lastRequest() const;
    size_t requestCount() const;
    std::vector<ReceivedFile> files() const;
    int lastOrderId() const;
    std::string lastSid() const;

private:
    void serve();
    void handle(int fd);
    bool readRequest(int fd, StubRequest& request);
    std::string respond(const StubRequest& request, Reply reply);
    std::string answer(const StubRequest& request, std::string& returnType);
    std::string encodeText(const std::string& bytes) const;

    int listenFd_ = -1;
    int wakePipe_[2] = {-1, -1};
    uint16_t port_ = 0;
    std::thread thread_;
    std::atomic<bool> stopping_{false};

    mutable std::mutex mutex_;
    std::deque<Reply> script_;
    std::deque<std::string> raw_;
    struct Drip {
        std::string bytes;
        std::chrono::microseconds pause;
        size_t silentAfter;
        size_t pieceBytes;
    };
    std::deque<Drip> drips_;
    TextForm textForm_ = TextForm::References;
    size_t slowChunk_ = 0;
    std::chrono::milliseconds slowPause_{0};
    bool keepRequests_ = true;
    std::vector<int> held_;
    std::condition_variable holdReleased_;
    int releases_ = 0;

    struct User {
        std::string password;
        int level = 0;
    };
    std::map<std::string, User> users_;
    std::set<std::string> loggedIn_;
    std::map<std::string, std::string> tables_;
    std::string payText_;
    int nextOrder_ = 10001;
    int lastOrder_ = 0;
    std::string lastSid_;
    std::set<int> orders_;
    std::map<std::string, size_t> openFile_; // user -> index in files_
    std::vector<ReceivedFile> files_;
    std::vector<StubRequest> requests_;
    size_t requestCount_ = 0;
};

} // namespace fxstub
