/*
 * Turns the prepared photo tiles into the order's upload list and the file page's summary. rebuild
 * frees the old entries through clear, then walks the photos in order: each checked one gets a
 * row, and only those whose copy did not fail also get a new entry with the copy's path, size and
 * print settings.
 */
#include "order/UploadList.h"

#include "app/Records.h"
#include "controls/SMyShape.h"
#include "order/SizeCodes.h"

const QString UploadList::WaitingText = QStringLiteral("等待上传");

QString UploadListSummary::label() const {
    return QStringLiteral("共%1张图片需要上传，处理后，可以上传的图片为%2张")
        .arg(checked)
        .arg(uploadable);
}

void UploadList::clear(QList<file_struct*>& list) {
    qDeleteAll(list);
    list.clear();
}

UploadListSummary UploadList::rebuild(const QList<SMyShape*>& photos, QList<file_struct*>& list) {
    clear(list);
    UploadListSummary s;
    for (const SMyShape* photo : photos) {
        if (!photo || !photo->GetCheck())
            continue;
        ++s.checked;
        s.rows.append({photo->FileName(), photo->destSize, photo->destComment});
        // A failed copy keeps its row and comment but gets no entry, so checked minus uploadable
        // is the number refused.
        if (photo->dealFailed)
            continue;
        ++s.uploadable;
        auto* f = new file_struct;
        f->paper = photo->paper;
        f->printSize = photo->PrintSize;
        f->printCount = photo->printCount;
        f->fileName = photo->FileName();
        f->destPath = photo->destPath;
        f->destSize = photo->destSize;
        f->sizeCode = sizeCodeOf(photo->PrintSize);
        f->realPixelX = photo->realPixelX;
        f->realPixelY = photo->realPixelY;
        f->statusText = UploadList::WaitingText;
        list.append(f);
    }
    return s;
}
