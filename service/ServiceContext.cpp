#include "service/ServiceContext.h"

#include <sys/socket.h>

#include <map>
#include <mutex>

struct soap serviceContext;

// The five prefixes every request declares, in this order. When reading, a
// reply's URI counts for a prefix if it equals the written one or matches
// the pattern ("*": any text), so SOAP 1.2 envelopes are understood too.
// The engine takes this global table under this name at soap_init.
SOAP_NMAC struct Namespace namespaces[] = {
    {"SOAP-ENV", "http://schemas.xmlsoap.org/soap/envelope/", "http://www.w3.org/*/soap-envelope",
     nullptr},
    {"SOAP-ENC", "http://schemas.xmlsoap.org/soap/encoding/", "http://www.w3.org/*/soap-encoding",
     nullptr},
    {"xsi", "http://www.w3.org/2001/XMLSchema-instance", "http://www.w3.org/*/XMLSchema-instance",
     nullptr},
    {"xsd", "http://www.w3.org/2001/XMLSchema", "http://www.w3.org/*/XMLSchema", nullptr},
    {"ns2", "http://DefaultNamespace", nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

namespace {

// Replies are small but for the three tables, a few hundred kilobytes of
// text at most; these bounds keep a hostile or broken reply from making the
// engine nest, hold or buffer without end.
constexpr unsigned maxReplyNesting = 64;
constexpr long maxReplyText = 16L * 1024 * 1024;
constexpr ULONG64 maxReplyBytes = 32ULL * 1024 * 1024;

// The engine keeps only pointers to the proxy texts, and the calls release
// its managed memory, so the texts live here, one set per context.
struct ProxyTexts {
    std::string host;
    std::string user;
    std::string password;
};
std::mutex proxyMutex;
std::map<const struct soap*, ProxyTexts> proxyTexts;

// The engine copies everything it sends through its 64 KB buffer. An upload
// block goes out from the caller's memory instead: what is buffered is
// flushed (held back with MSG_MORE so that both leave in full segments),
// the block is sent as it stands, and nothing is left to copy.
constexpr size_t sendDirectFrom = 16 * 1024;

int sendLargeDirectly(struct soap* soap, const char** s, size_t* n) {
    if (*n < sendDirectFrom || (soap->mode & SOAP_IO_LENGTH) ||
        (soap->mode & SOAP_IO) != SOAP_IO_BUFFER)
        return SOAP_OK;
    const int flags = soap->socket_flags;
    soap->socket_flags = flags | MSG_MORE;
    const int err = soap_flush(soap);
    soap->socket_flags = flags;
    if (err || soap_flush_raw(soap, *s, *n))
        return soap->error;
    *n = 0;
    return SOAP_OK;
}

int engineTimeout(std::chrono::milliseconds t) {
    // The engine counts positive values in seconds and negative ones in
    // microseconds; 0 would mean "wait for ever".
    const auto ms = t.count();
    if (ms <= 0)
        return -1000;
    if (ms % 1000 == 0 || ms > 1000000)
        return static_cast<int>((ms + 999) / 1000);
    return static_cast<int>(-ms * 1000);
}

} // namespace

void initServiceContext() {
    // The global was constructed already initialised; start from a clean
    // state so that a second start-up (as in tests) leaks nothing.
    soap_done(&serviceContext);
    soap_init(&serviceContext);
    fx::configureServiceContext(&serviceContext);
}

void releaseServiceContext() {
    fx::clearServiceProxy(&serviceContext);
    soap_destroy(&serviceContext);
    soap_end(&serviceContext);
    soap_done(&serviceContext);
}

namespace fx {

void configureServiceContext(struct soap* soap, const ServiceTimeouts& timeouts) {
    soap_set_namespaces(soap, namespaces);
    setServiceTimeouts(soap, timeouts);
    soap->socket_flags = MSG_NOSIGNAL;
    soap->ffiltersend = sendLargeDirectly;
    // Requests share no values, so there is nothing to write by reference;
    // this spares the engine a walk over its reference table per message.
    // Output only: replies may still refer to values by href.
    soap_set_omode(soap, SOAP_XML_TREE);
    // The socket buffers are left to the kernel's tuning rather than the
    // engine's fixed 64 KB.
    soap->sndbuf = 0;
    soap->rcvbuf = 0;
    soap->maxlevel = maxReplyNesting;
    soap->maxlength = maxReplyText;
    soap->recv_maxlength = maxReplyBytes;
}

void setServiceTimeouts(struct soap* soap, const ServiceTimeouts& timeouts) {
    soap->connect_timeout = engineTimeout(timeouts.connect);
    soap->send_timeout = engineTimeout(timeouts.idle);
    soap->recv_timeout = engineTimeout(timeouts.idle);
    soap->transfer_timeout = 0;
}

void setServiceProxy(struct soap* soap, const std::string& host, int port, const std::string& user,
                     const std::string& password) {
    std::lock_guard lock(proxyMutex);
    ProxyTexts& texts = proxyTexts[soap];
    texts = ProxyTexts{host, user, password};
    soap->proxy_host = texts.host.empty() ? nullptr : texts.host.c_str();
    soap->proxy_port = port;
    soap->proxy_userid = texts.user.empty() ? nullptr : texts.user.c_str();
    soap->proxy_passwd = texts.password.empty() ? nullptr : texts.password.c_str();
}

void clearServiceProxy(struct soap* soap) {
    std::lock_guard lock(proxyMutex);
    soap->proxy_host = nullptr;
    soap->proxy_port = 0;
    soap->proxy_userid = nullptr;
    soap->proxy_passwd = nullptr;
    proxyTexts.erase(soap);
}

int attachUploadBlock(struct soap* soap, const char* data, std::size_t size) {
    soap_set_dime(soap);
    return soap_set_dime_attachment(soap, data, size, "image/jpeg", "test", 0, nullptr);
}

void detachUploadBlock(struct soap* soap) {
    soap_clr_dime(soap);
}

} // namespace fx
