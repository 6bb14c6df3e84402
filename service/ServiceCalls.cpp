#include "service/ServiceCalls.h"

#include "service/ServiceContext.h"
#include "service/ServiceHost.h"
#include "soapH.h"

#include <cstring>

namespace {

template <class Request, class Response> struct Operation {
    const char* requestTag;
    const char* responseTag;
    void (*setDefaults)(struct soap*, Request*);
    void (*serialize)(struct soap*, const Request*);
    int (*put)(struct soap*, const Request*, const char*, const char*);
    Response* (*get)(struct soap*, Response*, const char*, const char*);
};

#define FX_OPERATION(name)                                                                         \
    Operation<ns2__##name, ns2__##name##Response> {                                                \
        "ns2:" #name, "ns2:" #name "Response", soap_default_ns2__##name,                           \
            soap_serialize_ns2__##name, soap_put_ns2__##name, soap_get_ns2__##name##Response       \
    }

// Frees what a call left in the context's managed memory, so that a long
// upload does not pile up one response per block. A reply that carried a
// Header leaves its (fieldless) header record behind: the next request then
// carries an empty Header, as the service expects of a client that saw one.
void releaseCallData(struct soap* soap) {
    const bool hadHeader = soap->header != nullptr;
    soap_destroy(soap);
    soap_end(soap);
    // The attachment list lived in that memory; the DIME switch itself is
    // the caller's (fx::detachUploadBlock).
    soap->dime.first = nullptr;
    soap->dime.last = nullptr;
    soap->header = hadHeader ? soap_new_SOAP_ENV__Header(soap) : nullptr;
}

// The envelope ends with its end tag: the engine's own ending would add a
// line break after it.
int endEnvelope(struct soap* soap) {
    if (soap_element_end_out(soap, "SOAP-ENV:Envelope"))
        return soap->error;
    soap->part = SOAP_END_ENVELOPE;
    return SOAP_OK;
}

// The engine reports every Fault as SOAP_FAULT; tell the kinds apart by the
// fault code, SOAP 1.1 and 1.2 names alike.
int faultKind(struct soap* soap, int err) {
    if (err != SOAP_FAULT)
        return err;
    const char** code = soap_faultcode(soap);
    if (!code || !*code)
        return err;
    const struct {
        const char* name;
        int kind;
    } kinds[] = {
        {"SOAP-ENV:Server", SOAP_SVR_FAULT},
        {"SOAP-ENV:Receiver", SOAP_SVR_FAULT},
        {"SOAP-ENV:Client", SOAP_CLI_FAULT},
        {"SOAP-ENV:Sender", SOAP_CLI_FAULT},
        {"SOAP-ENV:MustUnderstand", SOAP_MUSTUNDERSTAND},
        {"SOAP-ENV:VersionMismatch", SOAP_VERSIONMISMATCH},
    };
    // The engine has already put the code under our own prefix.
    for (const auto& k : kinds)
        if (!std::strcmp(*code, k.name))
            return k.kind;
    return err;
}

template <class Request, class Response>
int writeRequest(struct soap* soap, const Operation<Request, Response>& op,
                 const Request& request) {
    if (soap_envelope_begin_out(soap) || soap_putheader(soap) || soap_body_begin_out(soap) ||
        op.put(soap, &request, op.requestTag, "") || soap_body_end_out(soap) || endEnvelope(soap))
        return soap->error;
    return SOAP_OK;
}

// One exchange: the request written twice (once to count its bytes for
// Content-Length, once to send it), then the reply read. Returns 0 and
// copies the return field into result, or returns the error code.
template <class Request, class Response, class Result>
int exchange(struct soap* soap, const char* endpoint, const char* action,
             const Operation<Request, Response>& op, const Request& request,
             Result Response::*field, Result& result) {
    std::string defaultEndpoint;
    if (!endpoint) {
        defaultEndpoint = fx::serviceEndpoint().toStdString();
        endpoint = defaultEndpoint.c_str();
    }
    // A null action would leave out the SOAPAction field; the service
    // expects it present and empty.
    if (!action)
        action = "";
    // The request is one line: no line break after the XML declaration.
    soap->prolog = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    soap->encodingStyle = ""; // SOAP encoding, on the Body only

    soap_begin(soap);
    soap_serializeheader(soap);
    op.serialize(soap, &request);
    if (soap_begin_count(soap) ||
        ((soap->mode & SOAP_IO_LENGTH) && writeRequest(soap, op, request)) ||
        soap_end_count(soap) || soap_connect(soap, endpoint, action) ||
        writeRequest(soap, op, request) || soap_end_send(soap)) {
        const int err = soap->error ? soap->error : SOAP_ERR;
        soap_closesock(soap);
        releaseCallData(soap);
        return err;
    }

    result = Result();
    int err = SOAP_OK;
    Response* response = nullptr;
    if (soap_begin_recv(soap) || fx::startReplyGuard(soap) || soap_envelope_begin_in(soap) ||
        soap_recv_header(soap) || soap_body_begin_in(soap)) {
        err = soap->error;
    } else {
        response = op.get(soap, nullptr, op.responseTag, "");
        if (!response || soap->error) {
            // Not the expected response element: a Fault, or a reply that
            // fails the call all the same.
            err = faultKind(soap, soap_recv_fault(soap, 0));
        } else if (soap_body_end_in(soap) || soap_envelope_end_in(soap) || soap_end_recv(soap)) {
            err = soap->error;
        } else {
            result = response->*field;
        }
    }
    if (err == SOAP_OK && soap->error)
        err = soap->error;
    // The engine takes an end of input among the independent elements after
    // the response as the reply's end, so a refusal there could pass for a
    // complete reply: a refused reply fails the call wherever it was refused.
    if (err == SOAP_OK && !fx::replyRefusal(soap).empty()) {
        result = Result();
        err = SOAP_EOF;
    }
    soap_closesock(soap);
    releaseCallData(soap);
    return err;
}

// A request record with its defaults, filled with the call's values by fill.
template <class Request, class Response, class Result, class Fill>
int call(struct soap* soap, const char* endpoint, const char* action,
         const Operation<Request, Response>& op, Result Response::*field, Result& result,
         Fill fill) {
    Request request;
    op.setDefaults(soap, &request);
    fill(request);
    return exchange(soap, endpoint, action, op, request, field, result);
}

const auto noValues = [](auto&) {};

} // namespace

int callGetPrintPrice(struct soap* soap, const char* endpoint, const char* action,
                      std::string& result) {
    return call(soap, endpoint, action, FX_OPERATION(getPrintPrice),
                &ns2__getPrintPriceResponse::getPrintPriceReturn, result, noValues);
}

int callGetshipstyle(struct soap* soap, const char* endpoint, const char* action,
                     std::string& result) {
    return call(soap, endpoint, action, FX_OPERATION(getshipstyle),
                &ns2__getshipstyleResponse::getshipstyleReturn, result, noValues);
}

int callGetDeliver(struct soap* soap, const char* endpoint, const char* action,
                   std::string& result) {
    return call(soap, endpoint, action, FX_OPERATION(getDeliver),
                &ns2__getDeliverResponse::getDeliverReturn, result, noValues);
}

int callLogin(struct soap* soap, const char* endpoint, const char* action, std::string user,
              std::string pass, int& result) {
    return call(soap, endpoint, action, FX_OPERATION(Login), &ns2__LoginResponse::LoginReturn,
                result, [&](ns2__Login& r) {
                    r.user = std::move(user);
                    r.pass = std::move(pass);
                });
}

int callOrderPay(struct soap* soap, const char* endpoint, const char* action, std::string user,
                 int iint, std::string& result) {
    return call(soap, endpoint, action, FX_OPERATION(orderPay),
                &ns2__orderPayResponse::orderPayReturn, result, [&](ns2__orderPay& r) {
                    r.user = std::move(user);
                    r.iint = iint;
                });
}

int callOrderBegin(struct soap* soap, const char* endpoint, const char* action, std::string user,
                   int payStyle, std::string shipStyle, int shipFee, std::string notes,
                   std::string toName, std::string toZip, std::string toPhone, std::string toMobile,
                   std::string toAddr, std::string toProvince, std::string toCity,
                   std::string invoString, int& result) {
    return call(soap, endpoint, action, FX_OPERATION(orderBegin),
                &ns2__orderBeginResponse::orderBeginReturn, result, [&](ns2__orderBegin& r) {
                    r.user = std::move(user);
                    r.payStyle = payStyle;
                    r.shipStyle = std::move(shipStyle);
                    r.shipFee = shipFee;
                    r.notes = std::move(notes);
                    r.toName = std::move(toName);
                    r.toZip = std::move(toZip);
                    r.toPhone = std::move(toPhone);
                    r.toMobile = std::move(toMobile);
                    r.toAddr = std::move(toAddr);
                    r.toProvince = std::move(toProvince);
                    r.toCity = std::move(toCity);
                    r.invoString = std::move(invoString);
                });
}

int callOrderEnd(struct soap* soap, const char* endpoint, const char* action, std::string user,
                 int order, int papertype, std::string& result) {
    return call(soap, endpoint, action, FX_OPERATION(orderEnd),
                &ns2__orderEndResponse::orderEndReturn, result, [&](ns2__orderEnd& r) {
                    r.user = std::move(user);
                    r.order = order;
                    r.papertype = papertype;
                });
}

int callTranPrepare(struct soap* soap, const char* endpoint, const char* action, std::string user,
                    int type, int papertype, int count, std::string filename, int& result) {
    return call(soap, endpoint, action, FX_OPERATION(TranPrepare),
                &ns2__TranPrepareResponse::TranPrepareReturn, result, [&](ns2__TranPrepare& r) {
                    r.user = std::move(user);
                    r.type = type;
                    r.papertype = papertype;
                    r.count = count;
                    r.filename = std::move(filename);
                });
}

int callTranBlock(struct soap* soap, const char* endpoint, const char* action, std::string user,
                  int& result) {
    return call(soap, endpoint, action, FX_OPERATION(TranBlock),
                &ns2__TranBlockResponse::TranBlockReturn, result,
                [&](ns2__TranBlock& r) { r.user = std::move(user); });
}

int callTranFinish(struct soap* soap, const char* endpoint, const char* action, std::string user,
                   std::string type, int count, std::string filename, int filesize, int height,
                   int width, int& result) {
    return call(soap, endpoint, action, FX_OPERATION(TranFinish),
                &ns2__TranFinishResponse::TranFinishReturn, result, [&](ns2__TranFinish& r) {
                    r.user = std::move(user);
                    r.type = std::move(type);
                    r.count = count;
                    r.filename = std::move(filename);
                    r.filesize = filesize;
                    r.height = height;
                    r.width = width;
                });
}
