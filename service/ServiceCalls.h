#pragma once
// The SessionServer operations the client sends, one function each.
//
// Every function takes the context (callers pass &serviceContext), the
// endpoint (nullptr: http://<serviceHostSetting()>/WebModule1/services/
// SessionServer, port 8080 unless the setting names one), the SOAP action
// (nullptr: the empty action), the operation's values, and last the result
// variable. It returns 0 when the exchange succeeded and the result holds
// the service's return value (its default, 0 or empty, when the reply had
// none), and the engine's non-zero error code otherwise. A call that fails
// before its request is sent leaves the result untouched; one that fails
// while reading the reply leaves the default there. No call throws, retries
// or shows anything; each opens one connection and closes it again.
//
// Texts are GBK byte strings in both directions, as the service speaks
// them; the program holds UTF-8. Convert at the call site with
// fx::toGbk / fx::fromGbk (platform/TextCodec.h), e.g.
//     callLogin(&serviceContext, nullptr, nullptr, fx::toGbkString(name), ...);
//     QString text = fx::fromGbk(QByteArray::fromStdString(result));
#include <string>

struct soap;

int callGetPrintPrice(struct soap* soap, const char* endpoint, const char* action,
                      std::string& result);
int callGetshipstyle(struct soap* soap, const char* endpoint, const char* action,
                     std::string& result);
int callGetDeliver(struct soap* soap, const char* endpoint, const char* action,
                   std::string& result);
int callLogin(struct soap* soap, const char* endpoint, const char* action, std::string user,
              std::string pass, int& result);
int callOrderPay(struct soap* soap, const char* endpoint, const char* action, std::string user,
                 int iint, std::string& result);
int callOrderBegin(struct soap* soap, const char* endpoint, const char* action, std::string user,
                   int payStyle, std::string shipStyle, int shipFee, std::string notes,
                   std::string toName, std::string toZip, std::string toPhone, std::string toMobile,
                   std::string toAddr, std::string toProvince, std::string toCity,
                   std::string invoString, int& result);
int callOrderEnd(struct soap* soap, const char* endpoint, const char* action, std::string user,
                 int order, int papertype, std::string& result);
int callTranPrepare(struct soap* soap, const char* endpoint, const char* action, std::string user,
                    int type, int papertype, int count, std::string filename, int& result);
// The block travels as the DIME attachment set with fx::attachUploadBlock().
int callTranBlock(struct soap* soap, const char* endpoint, const char* action, std::string user,
                  int& result);
int callTranFinish(struct soap* soap, const char* endpoint, const char* action, std::string user,
                   std::string type, int count, std::string filename, int filesize, int height,
                   int width, int& result);
