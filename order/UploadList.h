#pragma once
#include <QList>
#include <QString>

class SMyShape;
struct file_struct;

// One row of the order wizard's file page.
struct FilePageRow {
    QString fileName;
    qint64 size = 0; // bytes of the copy
    QString comment; // why it is not uploaded, or empty
};

// The upload list of an order, built from the checked photos after their
// copies were prepared.
struct UploadListSummary {
    QList<FilePageRow> rows; // every checked photo, failed ones included
    int checked = 0;
    int uploadable = 0;
    // "共N张图片需要上传，处理后，可以上传的图片为M张"
    QString label() const;
};

class UploadList {
public:
    static const QString WaitingText; // "等待上传"

    // Frees every entry of `list`, then appends one new entry for each checked
    // photo whose copy was made, in photo order.
    static UploadListSummary rebuild(const QList<SMyShape*>& photos, QList<file_struct*>& list);
    static void clear(QList<file_struct*>& list);
};
