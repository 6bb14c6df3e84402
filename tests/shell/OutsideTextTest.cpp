// Text from outside the program (file names on disk, the service's replies)
// is shown as it stands: a name that looks like markup stays a name.
#include "app/Records.h"
#include "app/Sglobal.h"
#include "common/WorkFolder.h"
#include "controls/SMyShape.h"
#include "order/ListViewEx.h"
#include "order/sFormUploadStatus.h"
#include "order/sFormUploadWizard.h"
#include "platform/Dialogs.h"
#include "workspace/sFormAdjDetail.h"
#include "workspace/sFormMain.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Names Qt would take for rich text if a widget were left to guess.
// A file name cannot hold "/", so no closing tags.
const QString kMarkupName = QStringLiteral("<b>big<br>.bmp");
const QString kServiceText = QStringLiteral("<img src=\"http://127.0.0.1:1/x\">失败");

// Every label under root that shows text containing needle must show it
// as plain text.
void expectPlainWherever(QWidget* root, const QString& needle) {
    int seen = 0;
    for (QLabel* l : root->findChildren<QLabel*>()) {
        if (!l->text().contains(needle))
            continue;
        ++seen;
        EXPECT_EQ(l->textFormat(), Qt::PlainText) << l->objectName().toStdString();
    }
    EXPECT_GT(seen, 0) << "nothing showed " << needle.toStdString();
}

} // namespace

TEST(OutsideText, LabelsShowFileNamesAndServiceTextsAsTheyStand) {
    ASSERT_TRUE(Qt::mightBeRichText(kMarkupName)); // the case is a real one
    WorkFolder tmp;
    fx::dialogHooks().messageBox = [](const QString&, fx::MsgType, fx::MsgButtons) {
        return int(fx::mrOk);
    };
    auto* main = new TFormMain();
    FormMain = main;
    main->doCreate();
    const QString path = tmp.file(kMarkupName);
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(path, "BMP"));
    main->AddThumbnail(path, kMarkupName, picture, picture.size());
    main->ShowThumbnail(main->photoList->first());
    EXPECT_EQ(main->bsSkinLabel1->text(), kMarkupName);
    expectPlainWherever(main, kMarkupName);
    EXPECT_EQ(main->bsSkinLabel4->textFormat(), Qt::PlainText);
    // The print list's name labels are filled from the same tiles.
    for (int slot = 1; slot <= TFormMain::kPrintSlots; ++slot)
        EXPECT_EQ(main->printSlot(slot).nameLabel->textFormat(), Qt::PlainText) << slot;
    {
        TFormAdjDetail detail;
        EXPECT_EQ(detail.bsSkinLabel2->textFormat(), Qt::PlainText);
    }
    {
        // The wizard's file summary and waiting text; its register link is
        // ours and stays a link.
        TFormUploadWizard wizard;
        wizard.SetFileSummary(kServiceText);
        expectPlainWherever(&wizard, kServiceText);
        EXPECT_EQ(wizard.bsSkinLinkLabel1->textFormat(), Qt::RichText);
        EXPECT_EQ(wizard.bsSkinTextLabel1->textFormat(), Qt::PlainText);
    }
    {
        fx::ProgressDialog progress;
        progress.setMessage(kMarkupName);
        expectPlainWherever(&progress, kMarkupName);
    }
    main->destroyForm();
    FormMain = nullptr;
    fx::dialogHooks() = {};
}

TEST(OutsideText, MessageBoxShowsItsTextAsPlainText) {
    fx::dialogHooks() = {};
    const QString text = QStringLiteral("无法读取 ") + kMarkupName;
    bool looked = false;
    Qt::TextFormat format = Qt::AutoText;
    QString shown;
    // The real box runs its own loop: look at it from inside, then answer.
    std::function<void()> poll;
    poll = [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box) {
            QTimer::singleShot(10, poll);
            return;
        }
        looked = true;
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("MessageText"))) {
            shown = label->text();
            format = label->textFormat();
        }
        box->findChildren<QPushButton*>().value(0)->click();
    };
    QTimer::singleShot(0, poll);
    const int answer = fx::messageBox(nullptr, text, fx::MsgType::Information, fx::MsgButtons::Ok);
    EXPECT_TRUE(looked);
    EXPECT_EQ(answer, fx::mrOk);
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(shown, text);
}

TEST(OutsideText, ListViewsKeepNamesAndServiceTextsAsText) {
    WorkFolder tmp;
    QList<file_struct*> list;
    auto* e = new file_struct;
    e->fileName = kMarkupName;
    e->statusText = kServiceText;
    list.append(e);
    QList<file_struct*>* saved = uploadFileList;
    uploadFileList = &list;
    {
        TFormUploadStatus w;
        w.fillRows();
        ASSERT_EQ(w.bsSkinListView1->topLevelItemCount(), 1);
        const QTreeWidgetItem* row = w.bsSkinListView1->topLevelItem(0);
        EXPECT_EQ(row->text(0), kMarkupName);
        EXPECT_EQ(row->text(1), kServiceText);
        // A tooltip is where an item view would take markup.
        EXPECT_FALSE(row->data(0, Qt::ToolTipRole).isValid());
        EXPECT_FALSE(row->data(1, Qt::ToolTipRole).isValid());
    }
    {
        TFormUploadWizard wizard;
        wizard.AddFileRow(kMarkupName, 10, kServiceText);
        const QTreeWidgetItem* row = wizard.bsSkinListView2->topLevelItem(0);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->text(0), kMarkupName);
        EXPECT_EQ(row->text(2), kServiceText);
        EXPECT_FALSE(row->data(0, Qt::ToolTipRole).isValid());
        EXPECT_FALSE(row->data(2, Qt::ToolTipRole).isValid());
    }
    uploadFileList = saved;
    qDeleteAll(list);
}
