#pragma once
// The yardstick for the SOAP client: a bare HTTP/1.1 POST over a new
// connection, the request prepared as bytes, the reply read to the end.
#include <sys/uio.h>

#include <cstdint>
#include <string>
#include <vector>

// Sends the parts one after another (gathered, no copy) over a new
// connection and returns the whole reply, or "" when the exchange failed.
std::string plainPost(uint16_t port, std::vector<iovec> parts);

inline iovec part(const std::string& s) {
    return {const_cast<char*>(s.data()), s.size()};
}
inline iovec part(const char* p, size_t n) {
    return {const_cast<char*>(p), n};
}

// Builds a request of the same shape as the SOAP client's: the head with a
// counted length, and the body as given.
std::string plainHead(const std::string& host, const char* contentType, size_t bodySize);

// The DIME message of a TranBlock request around an envelope and a block,
// split into what comes before the block and what comes after it.
struct DimeParts {
    std::string before;
    std::string after;
};
DimeParts dimeAround(const std::string& envelope, size_t blockSize);
