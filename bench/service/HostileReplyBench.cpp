// The worst replies a service could send under the size limit, generated
// here and served by the stand-in on loopback, each read by one call: how
// much CPU the call takes (the benchmark's CPU column, the calling thread)
// and how far the process's resident memory rose meanwhile (peak_MB). Every
// reply under the limit should cost at most 1 s of CPU and 300 MB.
//
// The hostile ones hide markup from a count (a UTF-8 lead byte before a
// comment), or stay within the old counts but flood the Body with elements
// or the message with attachments; the last two are the largest replies a
// real service sends, for comparison.
#include "StubServer.h"
#include "service/ServiceCalls.h"
#include "service/ServiceContext.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <functional>
#include <string>

namespace {

std::string repeat(const std::string& s, size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    for (size_t i = 0; i < n; ++i)
        out += s;
    return out;
}

std::string http(const std::string& body, const std::string& type = "text/xml") {
    return "HTTP/1.1 200 OK\r\nContent-Type: " + type +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string envelope(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><e:Envelope "
           "xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><e:Body>" +
           body + "</e:Body></e:Envelope>";
}

const std::string swallow = "\xE4\xB8";

std::string hiddenChain() {
    std::string chain;
    for (int i = 0; i < 4000; ++i)
        chain += "<m id=\"i" + std::to_string(i) + "\" href=\"#i" + std::to_string(i + 1) + "\"/>";
    chain += "<m id=\"i4000\" xsi:type=\"xsd:string\">end</m>";
    return http(envelope("<n:getPrintPriceResponse xmlns:n=\"http://DefaultNamespace\">"
                         "<getPrintPriceReturn href=\"#i0\"/></n:getPrintPriceResponse>"
                         "<xsd:string>" +
                         swallow + "<!-- </xsd:string>" + chain +
                         "</e:Body></e:Envelope> --></xsd:string>"));
}

std::string hiddenAttributes() {
    std::string attributes;
    for (int i = 0; i < 100000; ++i)
        attributes += " a" + std::to_string(i) + "=\"1\"";
    return http(envelope("<n:orderPayResponse xmlns:n=\"http://DefaultNamespace\"><r>" + swallow +
                         "<!-- </r><x" + attributes + "/><r> --></r></n:orderPayResponse>"));
}

const std::string orderPayOk =
    "<n:orderPayResponse xmlns:n=\"http://DefaultNamespace\"><r>ok</r></n:orderPayResponse>";

std::string elementFlood(const std::string& element, size_t n) {
    return http(envelope(orderPayOk + repeat(element, n)));
}

std::string namesThenElements() {
    std::string names = "<m";
    for (int i = 0; i < 240; ++i)
        names += " a" + std::to_string(i) + "=\"1\"";
    return http(envelope(orderPayOk + names + "/>" + repeat("<a/>", 7800000)));
}

std::string mimeParts() {
    const std::string body = "--b\r\nContent-Type: text/xml\r\nContent-ID: <root>\r\n\r\n" +
                             envelope(orderPayOk) + "\r\n" + repeat("--b\r\n\r\n\r\n", 3000000) +
                             "--b--\r\n";
    return http(body, "multipart/related; type=\"text/xml\"; start=\"<root>\"; boundary=\"b\"");
}

std::string dimeRecords() {
    const std::string body =
        fxstub::dimeRecord(0x04, 2, "id0", "http://schemas.xmlsoap.org/soap/envelope/",
                           envelope(orderPayOk)) +
        repeat(fxstub::dimeRecord(0x00, 1, "", "", ""), 2600000) +
        fxstub::dimeRecord(0x02, 1, "", "", "");
    return http(body, "application/dime");
}

std::string largeTable() {
    std::string rows;
    for (int i = 1; i <= 3500; ++i)
        rows += "&lt;row&gt;&lt;ID&gt;" + std::to_string(i) +
                "&lt;/ID&gt;&lt;NAME&gt;&#181;&#177;&#199;&#248;&lt;/NAME&gt;&lt;PARENT_ID&gt;" +
                std::to_string(i % 34) + "&lt;/PARENT_ID&gt;&lt;/row&gt;";
    return http(
        envelope("<n:orderPayResponse xmlns:n=\"http://DefaultNamespace\"><r>&lt;areas&gt;" + rows +
                 "&lt;/areas&gt;</r></n:orderPayResponse>"));
}

std::string longText() {
    return http(envelope("<n:orderPayResponse xmlns:n=\"http://DefaultNamespace\"><r>" +
                         std::string(16 * 1024 * 1024 - 64, 'x') + "</r></n:orderPayResponse>"));
}

// The process's peak resident memory, which resetPeak() sets back to the
// present.
double peakMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

void BM_HostileReply(benchmark::State& state, const std::function<std::string()>& make,
                     bool price) {
    fxstub::StubServer stub;
    stub.setKeepRequests(false);
    initServiceContext();
    const std::string endpoint = stub.endpoint();
    const std::string reply = make();
    state.counters["reply_MB"] = double(reply.size()) / (1024.0 * 1024.0);
    double rise = 0;
    int failed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        stub.scriptRaw(reply);
        resetPeak();
        const double before = peakMegabytes();
        state.ResumeTiming();
        std::string text;
        const int rc = price
                           ? callGetPrintPrice(&serviceContext, endpoint.c_str(), nullptr, text)
                           : callOrderPay(&serviceContext, endpoint.c_str(), nullptr, "u", 1, text);
        state.PauseTiming();
        rise = std::max(rise, peakMegabytes() - before);
        failed += rc != 0;
        state.ResumeTiming();
    }
    // The reply string the benchmark holds counts in neither figure.
    state.counters["peak_MB"] = rise;
    state.counters["refused"] = failed;
    releaseServiceContext();
}

} // namespace

BENCHMARK_CAPTURE(BM_HostileReply, hidden_href_chain_4000, hiddenChain, true);
BENCHMARK_CAPTURE(BM_HostileReply, hidden_attributes_100000, hiddenAttributes, false);
BENCHMARK_CAPTURE(
    BM_HostileReply, order_begin_flood_2_4M, [] { return elementFlood("<orderBegin/>", 2400000); },
    false);
BENCHMARK_CAPTURE(
    BM_HostileReply, string_flood_2_4M, [] { return elementFlood("<xsd:string/>", 2400000); },
    false);
BENCHMARK_CAPTURE(BM_HostileReply, names_then_elements_7_8M, namesThenElements, false);
BENCHMARK_CAPTURE(BM_HostileReply, mime_parts_3M, mimeParts, false);
BENCHMARK_CAPTURE(BM_HostileReply, dime_records_2_6M, dimeRecords, false);
BENCHMARK_CAPTURE(BM_HostileReply, table_3500_areas, largeTable, false);
BENCHMARK_CAPTURE(BM_HostileReply, text_16MB, longText, false);
