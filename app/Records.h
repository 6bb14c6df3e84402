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
    int paper = 0;     // 1 glossy, 2 matte
    int printSize = 0; // print size id 1..10
    int printCount = 0;
    QString fileName;   // the photo's name, sent as the remote file name
    QString destPath;   // the upload copy that is sent
    int destSize = 0;   // bytes of the copy; the upload measures it again
    QString sizeCode;   // sent with the finished file
    int realPixelX = 0; // width of the copy
    int realPixelY = 0; // height of the copy
    int status = 0;     // 1 sending, 2 sent, -1 failed
    QString statusText;
};
