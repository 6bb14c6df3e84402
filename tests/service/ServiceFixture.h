#pragma once
// A stand-in service on 127.0.0.1 and the shared context, fresh for each
// test.
#include "StubServer.h"
#include "service/ServiceCalls.h"
#include "service/ServiceContext.h"

#include <gtest/gtest.h>

#include <string>

class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        initServiceContext();
        stub.addUser("alice", "secret", 2);
    }
    void TearDown() override { releaseServiceContext(); }

    struct soap* ctx() {
        return &serviceContext;
    }
    const char* ep() {
        endpoint_ = stub.endpoint();
        return endpoint_.c_str();
    }
    // Logs "alice" in, so that the stand-in's order operations answer.
    void login() {
        int level = 0;
        ASSERT_EQ(callLogin(ctx(), ep(), nullptr, "alice", "secret", level), 0);
        ASSERT_EQ(level, 2);
    }
    // Short time-outs for the tests that wait on purpose.
    void quickTimeouts() {
        fx::setServiceTimeouts(ctx(),
                               {std::chrono::milliseconds(300), std::chrono::milliseconds(300)});
    }

    fxstub::StubServer stub;

private:
    std::string endpoint_;
};

// The bytes as a readable string: printable ASCII as it is, others as \xNN.
inline std::string visible(const std::string& bytes) {
    std::string out;
    char buf[8];
    for (const char ch : bytes) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c >= 32 && c < 127) {
            out += ch;
        } else {
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        }
    }
    return out;
}
