/*
 * Serves SOAP requests as the SessionServer would. The constructor fills the default tables, binds
 * a loopback listener on a port the kernel picks, and starts one thread running serve. serve
 * accepts connections one at a time and hands each to handle. handle reads one request through
 * readRequest, records it, takes the next scripted Reply under mutex_, and then answers, drips,
 * holds or parks the connection. The scripted queues, service state and recorded requests are
 * guarded by mutex_, and stop wakes the thread through the pipe, joins it, then closes parked
 * connections.
 */
#include "StubServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace fxstub {

namespace {

// Cap on the bytes read while looking for the blank line that ends the head; readRequest gives up
// once more than this has arrived without it.
constexpr size_t maxHead = 64 * 1024;
// Largest Content-Length accepted; a larger one makes readRequest fail before reading any of the
// body.
constexpr size_t maxBody = 64 * 1024 * 1024;

// Loops because send may write only part of the buffer; returns false on an error or a zero-byte
// send. MSG_NOSIGNAL turns a write to a closed peer into an error return instead of SIGPIPE.
bool sendAll(int fd, const char* data, size_t size) {
    while (size) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// Ten sample sizes with ID 1 to 10; PRICE_A is the listed price, PRICE_B and PRICE_C are 90% and
// 80% of it in integer division, e.g. 250 gives 225 and 200.
std::string defaultPriceTable() {
    static const char* const sizes[] = {"2R",     "3R-3.5X5", "3D-3.75X5", "4R-4X6", "4D-4.5X6",
                                        "5R-5X7", "6R-6X8",   "8R-8X10",   "8X12",   "8X14"};
    static const int prices[] = {300, 80, 90, 90, 100, 250, 400, 1200, 1500, 1800};
    std::string t = "<printprice>";
    for (int i = 0; i < 10; ++i) {
        t += "<row><ID>" + std::to_string(i + 1) + "</ID><PRINT_TYPE>" + sizes[i] +
             "</PRINT_TYPE><PRICE_A>" + std::to_string(prices[i]) + "</PRICE_A><PRICE_B>" +
             std::to_string(prices[i] * 9 / 10) + "</PRICE_B><PRICE_C>" +
             std::to_string(prices[i] * 8 / 10) + "</PRICE_C></row>";
    }
    return t + "</printprice>";
}

// Two shipping rows for the same area with GBK field texts; the second row's COMMENT carries an
// escaped ampersand as it would appear inside the table text.
std::string defaultShipTable() {
    // GBK: 北京, 快递, 平邮, 2-3天, 货到付款
    const std::string beijing = "\xB1\xB1\xBE\xA9";
    const std::string express = "\xBF\xEC\xB5\xDD";
    const std::string post = "\xC6\xBD\xD3\xCA";
    const std::string days = "2-3\xCC\xEC";
    const std::string cod = "\xBB\xF5\xB5\xBD\xB8\xB6\xBF\xEE";
    return "<shipstyle>"
           "<row><ID>1</ID><AREA_NAME>" +
           beijing + "</AREA_NAME><SHIP_STYLE>" + express + cod +
           "</SHIP_STYLE><SHIP_FEE>1000</SHIP_FEE><ARRIVE_DATE>" + days +
           "</ARRIVE_DATE><COMMENT></COMMENT><TYPE>1</TYPE></row>"
           "<row><ID>2</ID><AREA_NAME>" +
           beijing + "</AREA_NAME><SHIP_STYLE>" + post +
           "</SHIP_STYLE><SHIP_FEE>500</SHIP_FEE><ARRIVE_DATE>" + days +
           "</ARRIVE_DATE><COMMENT>a &amp; b</COMMENT><TYPE>2</TYPE></row>"
           "</shipstyle>";
}

// A two-level area tree: rows 1 and 2 are top level with PARENT_ID 0, row 11 hangs under 1 and row
// 21 under 2.
std::string defaultAreaTable() {
    // GBK: 北京市, 北京, 河北, 石家庄
    const std::string beijingShi = "\xB1\xB1\xBE\xA9\xCA\xD0";
    const std::string beijing = "\xB1\xB1\xBE\xA9";
    const std::string hebei = "\xBA\xD3\xB1\xB1";
    const std::string shijiazhuang = "\xCA\xAF\xBC\xD2\xD7\xAF";
    return "<areas>"
           "<row><ID>1</ID><NAME>" +
           beijingShi +
           "</NAME><PARENT_ID>0</PARENT_ID></row>"
           "<row><ID>2</ID><NAME>" +
           hebei +
           "</NAME><PARENT_ID>0</PARENT_ID></row>"
           "<row><ID>11</ID><NAME>" +
           beijing +
           "</NAME><PARENT_ID>1</PARENT_ID></row>"
           "<row><ID>21</ID><NAME>" +
           shijiazhuang +
           "</NAME><PARENT_ID>2</PARENT_ID></row>"
           "</areas>";
}

} // namespace

StubServer::StubServer() {
    tables_["getPrintPrice"] = defaultPriceTable();
    tables_["getshipstyle"] = defaultShipTable();
    tables_["getDeliver"] = defaultAreaTable();
    payText_ = "\xD6\xA7\xB8\xB6\xB3\xC9\xB9\xA6"; // 支付成功

    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0)
        throw std::runtime_error("stub: socket");
    // SO_REUSEADDR lets the bind succeed while sockets of an earlier run still linger on the port.
    const int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 makes the kernel choose a free port; getsockname then writes it back into addr so
    // port_ holds the real number.
    addr.sin_port = 0;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) ||
        ::listen(listenFd_, 16))
        throw std::runtime_error("stub: bind/listen");
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // serve polls the read end next to the listener, so a byte written by stop wakes it from a
    // poll that never times out.
    if (::pipe2(wakePipe_, O_CLOEXEC))
        throw std::runtime_error("stub: pipe");
    // The thread starts last, after listenFd_, port_ and wakePipe_ are set, because serve reads
    // them without the lock.
    thread_ = std::thread([this] { serve(); });
}

StubServer::~StubServer() {
    stop();
}

void StubServer::stop() {
    // exchange makes a second stop, such as the destructor's after an explicit one, return at
    // once.
    if (stopping_.exchange(true))
        return;
    {
        // A held request sees the stop under the lock it waits with.
        std::lock_guard lock(mutex_);
    }
    holdReleased_.notify_all();
    // The pipe byte ends serve's poll; join then also waits for a handle in progress to return.
    const char byte = 0;
    (void)!::write(wakePipe_[1], &byte, 1);
    if (thread_.joinable())
        thread_.join();
    // Parked Stall and Drip connections are closed only after the thread has ended, so handle can
    // no longer add to held_.
    std::lock_guard lock(mutex_);
    for (const int fd : held_)
        ::close(fd);
    held_.clear();
    ::close(listenFd_);
    ::close(wakePipe_[0]);
    ::close(wakePipe_[1]);
}

std::string StubServer::hostPort() const {
    return "127.0.0.1:" + std::to_string(port_);
}

std::string StubServer::endpoint() const {
    return "http://" + hostPort() + "/WebModule1/services/SessionServer";
}

void StubServer::script(Reply reply) {
    std::lock_guard lock(mutex_);
    script_.push_back(reply);
}

void StubServer::scriptDrip(std::string response, std::chrono::microseconds pause,
                            size_t silentAfter, size_t pieceBytes) {
    std::lock_guard lock(mutex_);
    // Reply and Drip queues are pushed together and handle pops a Drip only for a Drip reply, so
    // the two stay matched in order. pieceBytes 0 becomes 1 because the send loop steps by it.
    script_.push_back(Reply::Drip);
    drips_.push_back({std::move(response), pause, silentAfter, std::max<size_t>(pieceBytes, 1)});
}

void StubServer::scriptRaw(std::string response) {
    std::lock_guard lock(mutex_);
    // Same pairing as for drips: each Raw reply takes the next string from raw_.
    script_.push_back(Reply::Raw);
    raw_.push_back(std::move(response));
}

void StubServer::release() {
    {
        std::lock_guard lock(mutex_);
        // A counter rather than a direct signal, so a release made before the held request arrives
        // is kept and used by it.
        ++releases_;
    }
    holdReleased_.notify_all();
}

void StubServer::setTextForm(TextForm form) {
    std::lock_guard lock(mutex_);
    textForm_ = form;
}

void StubServer::setSlowRead(size_t chunkBytes, std::chrono::milliseconds pause) {
    std::lock_guard lock(mutex_);
    // chunkBytes 0 turns slow reading off; readRequest copies both values once per request, so a
    // change takes effect from the next request read.
    slowChunk_ = chunkBytes;
    slowPause_ = pause;
}

void StubServer::setReceiveBuffer(int bytes) {
    // Set on the listener, so that connections start with it: shrinking the
    // buffer of a live connection makes the kernel drop data it announced.
    ::setsockopt(listenFd_, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
}

void StubServer::setKeepRequests(bool keep) {
    std::lock_guard lock(mutex_);
    // With keeping off, requestCount still grows while requests and lastRequest stay as they were.
    keepRequests_ = keep;
}

void StubServer::addUser(const std::string& user, const std::string& password, int level) {
    std::lock_guard lock(mutex_);
    // Adding a known name replaces its password and level.
    users_[user] = User{password, level};
}

void StubServer::setTable(const std::string& op, const std::string& text) {
    std::lock_guard lock(mutex_);
    tables_[op] = text;
}

std::string StubServer::table(const std::string& op) const {
    std::lock_guard lock(mutex_);
    const auto it = tables_.find(op);
    return it == tables_.end() ? std::string() : it->second;
}

void StubServer::setPayText(const std::string& gbk) {
    std::lock_guard lock(mutex_);
    payText_ = gbk;
}

std::string StubServer::payText() const {
    std::lock_guard lock(mutex_);
    return payText_;
}

std::vector<StubRequest> StubServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

StubRequest StubServer::lastRequest() const {
    std::lock_guard lock(mutex_);
    // A default StubRequest when none has been kept.
    return requests_.empty() ? StubRequest() : requests_.back();
}

size_t StubServer::requestCount() const {
    std::lock_guard lock(mutex_);
    // Includes requests that were cut short and requests not kept.
    return requestCount_;
}

std::vector<ReceivedFile> StubServer::files() const {
    std::lock_guard lock(mutex_);
    return files_;
}

int StubServer::lastOrderId() const {
    std::lock_guard lock(mutex_);
    return lastOrder_;
}

std::string StubServer::lastSid() const {
    std::lock_guard lock(mutex_);
    return lastSid_;
}

void StubServer::serve() {
    pthread_setname_np(pthread_self(), "stubserver");
    for (;;) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
        // A failed poll, such as one interrupted by a signal, is retried.
        if (::poll(fds, 2, -1) < 0)
            continue;
        // An event on the pipe, or a stop seen here, ends the loop; a connection still waiting in
        // the backlog is left unaccepted.
        if (fds[1].revents || stopping_)
            return;
        if (!(fds[0].revents & POLLIN))
            continue;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // handle runs on this thread, so a Hold or a long Drip delays every later connection until
        // it returns.
        handle(fd);
    }
}

bool StubServer::readRequest(int fd, StubRequest& request) {
    std::string& raw = request.raw;
    char buf[65536];
    size_t headEnd = std::string::npos;
    // Reads until the blank line appears; a recv can also bring body bytes past it, which the body
    // loop below counts as already received.
    while ((headEnd = raw.find("\r\n\r\n")) == std::string::npos) {
        if (raw.size() > maxHead)
            return false;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            return false;
        raw.append(buf, size_t(n));
    }
    // Request line and header fields.
    const std::string head = raw.substr(0, headEnd);
    size_t lineEnd = head.find("\r\n");
    const std::string line = head.substr(0, lineEnd);
    // Splitting at the first and the last space keeps a target with spaces whole; a line with a
    // single space has sp1 equal to sp2 and is refused.
    const size_t sp1 = line.find(' '), sp2 = line.rfind(' ');
    if (sp1 == std::string::npos || sp2 == sp1)
        return false;
    request.method = line.substr(0, sp1);
    request.target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    request.version = line.substr(sp2 + 1);
    // With no CRLF the head is only the request line and the field loop does nothing.
    size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
    while (pos < head.size()) {
        size_t end = head.find("\r\n", pos);
        if (end == std::string::npos)
            end = head.size();
        const std::string field = head.substr(pos, end - pos);
        const size_t colon = field.find(':');
        // A field without a colon is dropped; spaces after the colon are trimmed, trailing ones
        // kept.
        if (colon != std::string::npos) {
            size_t v = colon + 1;
            while (v < field.size() && field[v] == ' ')
                ++v;
            request.headers.emplace_back(field.substr(0, colon), field.substr(v));
        }
        pos = end + 2;
    }
    // A missing or non-numeric Content-Length reads as 0 and yields an empty body.
    const size_t length = std::strtoull(request.header("Content-Length").c_str(), nullptr, 10);
    if (length > maxBody)
        return false;
    size_t chunk;
    std::chrono::milliseconds pause;
    {
        // The slow-read settings are copied under the lock so the read loop runs without holding
        // it.
        std::lock_guard lock(mutex_);
        chunk = slowChunk_;
        pause = slowPause_;
    }
    const size_t bodyStart = headEnd + 4;
    // Each recv asks for at most the bytes still missing, and with slow reading at most chunk
    // bytes after a pause: length 10000 with chunk 4096 reads up to 4096, 4096 and 1808.
    while (raw.size() - bodyStart < length) {
        const size_t want = std::min(length - (raw.size() - bodyStart),
                                     chunk ? std::min(chunk, sizeof buf) : sizeof buf);
        if (chunk)
            std::this_thread::sleep_for(pause);
        const ssize_t n = ::recv(fd, buf, want, 0);
        if (n <= 0)
            return false;
        raw.append(buf, size_t(n));
    }
    // Bytes received beyond Content-Length stay in raw but are cut from body.
    request.body = raw.substr(bodyStart, length);

    // Any Content-Type that contains application/dime counts; the envelope is taken from the first
    // record whenever one was parsed, whatever dimeValid says.
    if (request.header("Content-Type").find("application/dime") != std::string::npos) {
        request.dimeValid = parseDime(request.body, request.dime);
        if (!request.dime.empty())
            request.envelope = request.dime.front().data;
    } else {
        request.envelope = request.body;
    }
    // The result is ignored, so a request without a SOAP Body still counts as complete.
    parseSoapCall(request.envelope, request);
    return true;
}

void StubServer::handle(int fd) {
    // Ten-second timeouts keep a silent client from blocking the single serving thread without
    // end.
    timeval tv{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    // Small writes leave at once, so each Drip piece is sent as its own segment timing.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    StubRequest request;
    const bool complete = readRequest(fd, request);
    Reply reply = Reply::Normal;
    std::string raw;
    Drip drip{{}, {}, 0, 1};
    {
        // Counting, keeping and popping the script all happen before the completeness check, so a
        // cut-off request still uses up its scripted reply.
        std::lock_guard lock(mutex_);
        ++requestCount_;
        if (keepRequests_)
            requests_.push_back(request);
        if (!script_.empty()) {
            reply = script_.front();
            script_.pop_front();
            // With the payload queue empty, Raw sends an empty string and Drip sends nothing and
            // closes.
            if (reply == Reply::Raw && !raw_.empty()) {
                raw = std::move(raw_.front());
                raw_.pop_front();
            }
            if (reply == Reply::Drip && !drips_.empty()) {
                drip = std::move(drips_.front());
                drips_.pop_front();
            }
        }
    }
    // An incomplete request gets no reply at all, whatever was scripted.
    if (!complete) {
        ::close(fd);
        return;
    }
    if (reply == Reply::Drip) {
        // 100 bytes with pieceBytes 30 and no silentAfter go out as 30, 30, 30 and 10, then the
        // connection closes; with silentAfter 50 it sends 30 and 20 and is parked below.
        const size_t end = std::min(drip.bytes.size(), drip.silentAfter);
        // Checking stopping_ lets stop cut a long drip short.
        for (size_t i = 0; i < end && !stopping_; i += drip.pieceBytes) {
            if (!sendAll(fd, drip.bytes.data() + i, std::min(drip.pieceBytes, end - i)))
                break;
            std::this_thread::sleep_for(drip.pause);
        }
        if (end == drip.bytes.size()) {
            ::close(fd);
            return;
        }
    }
    if (reply == Reply::Hold) {
        std::unique_lock lock(mutex_);
        holdReleased_.wait(lock, [this] { return releases_ > 0 || stopping_; });
        if (stopping_) {
            lock.unlock();
            ::close(fd);
            return;
        }
        // Each held request uses up one release; a stop while waiting closes the connection
        // unanswered.
        --releases_;
        reply = Reply::Normal;
    }
    // Parked connections stay open in held_, so the client sees no end of stream until stop closes
    // them.
    if (reply == Reply::Stall || reply == Reply::Drip) {
        std::lock_guard lock(mutex_);
        held_.push_back(fd);
        return;
    }
    // Raw bytes go out untouched; every other reply, including DropMidReply, is built by respond.
    const std::string response = reply == Reply::Raw ? std::move(raw) : respond(request, reply);
    if (reply == Reply::DropMidReply) {
        // Sends the head and half the body rounded down: a 200-byte head with a 1000-byte body
        // sends 700 bytes.
        const size_t bodyStart = response.find("\r\n\r\n") + 4;
        sendAll(fd, response.data(), bodyStart + (response.size() - bodyStart) / 2);
    } else {
        sendAll(fd, response.data(), response.size());
    }
    ::shutdown(fd, SHUT_WR);
    // Let the client read to the end before the socket goes away.
    char sink[256];
    while (::recv(fd, sink, sizeof sink, 0) > 0) {
    }
    ::close(fd);
}

// Escapes the three markup characters and passes other ASCII through. A byte above 127 follows
// textForm_: a decimal reference, the two-byte UTF-8 form of the code point of the same value, or
// the byte itself for Latin1. E.g. 0xB2 gives &#178; or C2 B2.
std::string StubServer::encodeText(const std::string& bytes) const {
    std::string out;
    for (const char ch : bytes) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c < 128)
            out += ch;
        else if (textForm_ == TextForm::References)
            out += "&#" + std::to_string(c) + ";";
        else if (textForm_ == TextForm::Utf8) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += ch;
        }
    }
    return out;
}

} // namespace fxstub
