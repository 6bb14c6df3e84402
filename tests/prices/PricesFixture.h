#pragma once
// A working folder with the shared state, and the stand-in service as the
// configured service host, so that calls with the default endpoint reach it.
#include "StubServer.h"
#include "app/Records.h"
#include "app/Sglobal.h"
#include "common/WorkFolder.h"

#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>

class PricesTest : public ::testing::Test {
protected:
    void SetUp() override {
        QSettings store(QSettings::IniFormat, QSettings::UserScope, "Fotolux", "Fotolux");
        store.setValue("serviceHost", QString::fromStdString(stub.hostPort()));
        store.sync();
        stub.addUser("alice", "secret", 2);
        myinfo = myinfo_struct();
        myinfo.memberLevel = -1;
    }

    void writeFile(const QString& name, const QByteArray& bytes) {
        QFile f(work.file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Price rows in the shared list, for tests that start from known rows.
    void addPrice(int id, const QString& label, int a, int b, int c) {
        priceList->append(new printprice_struct{id, label, a, b, c});
    }

    WorkFolder work;
    fxstub::StubServer stub;
};

// A local price file in the table layout.
inline QByteArray priceFile(const QString& rows) {
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<printprice>\n") +
           rows.toUtf8() + "\n</printprice>\n";
}

inline QString priceRowXml(int id, const QString& label, int a, int b, int c) {
    return QStringLiteral("  <row><ID>%1</ID><PRINT_TYPE>%2</PRINT_TYPE><PRICE_A>%3</PRICE_A>"
                          "<PRICE_B>%4</PRICE_B><PRICE_C>%5</PRICE_C></row>\n")
        .arg(id)
        .arg(label)
        .arg(a)
        .arg(b)
        .arg(c);
}
