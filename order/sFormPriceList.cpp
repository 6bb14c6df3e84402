#include "order/sFormPriceList.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

TFormPriceList::TFormPriceList() : fx::Form(nullptr, true) {
    setObjectName(QStringLiteral("FormPriceList"));
    setWindowTitle(QStringLiteral("价格列表"));
    setWindowFlags(Qt::Dialog);
    setCaptionButtons(fx::CaptionButtons::Close);
    setClientSize(422, 229);
    bsSkinListView1 = new QTreeWidget(this);
    bsSkinListView1->setObjectName(QStringLiteral("bsSkinListView1"));
    bsSkinListView1->setGeometry(8, 8, 406, 180);
    bsSkinListView1->setRootIsDecorated(false);
    bsSkinListView1->setItemsExpandable(false);
    bsSkinListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    bsSkinListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    bsSkinListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    bsSkinListView1->setHeaderLabels({QStringLiteral("尺寸"), QStringLiteral("非会员价"),
                                      QStringLiteral("澜图会员价"),
                                      QStringLiteral("澜图VIP会员价")});
    const int widths[] = {70, 70, 90, 100};
    for (int c = 0; c < 4; ++c) {
        bsSkinListView1->setColumnWidth(c, widths[c]);
        if (c > 0)
            bsSkinListView1->headerItem()->setTextAlignment(c, Qt::AlignCenter);
    }
    bsSkinButton1 = new QPushButton(QStringLiteral("确定"), this);
    bsSkinButton1->setObjectName(QStringLiteral("bsSkinButton1"));
    bsSkinButton1->setGeometry(171, 196, 80, 26);
    QObject::connect(bsSkinButton1, &QPushButton::clicked, this,
                     [this] { setModalResult(fx::mrOk); });
}

void TFormPriceList::fill(const QList<fx::PriceListRow>& rows) {
    bsSkinListView1->clear();
    for (const fx::PriceListRow& r : rows) {
        auto* item = new QTreeWidgetItem(bsSkinListView1, {r.size, r.nonMember, r.member, r.vip});
        for (int c = 1; c < 4; ++c)
            item->setTextAlignment(c, Qt::AlignCenter);
    }
}
