#pragma once
// The records held in the shared lists. Texts are UTF-8 inside the program;
// money is in fen.
#include <QString>

struct area_struct {
    int ID = 0;
    QString NAME;
    int PARENT_ID = 0; // 0: a province
};

struct shipstyle_struct {
    int ID = 0;
    QString AREA_NAME;
    QString SHIP_STYLE;
    int SHIP_FEE = 0;
    QString ARRIVE_DATE;
    QString COMMENT;
    int TYPE = 0;
};

struct printprice_struct {
    int ID = 0; // print size id
    QString PRINT_TYPE;
    int PRICE_A = 0;
    int PRICE_B = 0;
    int PRICE_C = 0;
};

struct file_struct {
    int paper = 0;
    int printSize = 0;
    int printCount = 0;
    QString fileName;
    QString filePath;
    qint64 fileSize = 0;
    QString sizeCode;
    int pixelX = 0;
    int pixelY = 0;
    int status = 0;
    QString statusText;
};
