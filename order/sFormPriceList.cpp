#include "order/sFormPriceList.h"

#include "platform/ElidedItemDelegate.h"

#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>

namespace {
// "尺寸", "非会员价", "澜图会员价", "澜图VIP会员价".
constexpr int kColumnWidths[4] = {70, 70, 90, 100};
} // namespace

TFormPriceList::TFormPriceList() : fx::Form(nullptr, true) {
    setObjectName(QStringLiteral("FormPriceList"));
    setWindowTitle(QStringLiteral("价格列表"));
    setWindowFlags(Qt::Dialog);
    setCaptionButtons(fx::CaptionButtons::Close);
    setClientSize(422, 229);
    bsSkinListView1 = new QTreeWidget(this);
    fx::ElidedItemDelegate::install(bsSkinListView1);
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
    for (int c = 0; c < 4; ++c) {
        bsSkinListView1->setColumnWidth(c, kColumnWidths[c]);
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
    // The sizes' names show whole ("3D-3.75X5" needs more than 70 pixels in
    // the skin's font): the column takes what its longest name needs, up to
    // the room the price columns leave beside it with the scroll bar up. A
    // name longer still ends in "…".
    QTreeWidget* list = bsSkinListView1;
    const int room = list->width() - 2 * list->frameWidth() -
                     list->verticalScrollBar()->sizeHint().width() - kColumnWidths[1] -
                     kColumnWidths[2] - kColumnWidths[3];
    list->resizeColumnToContents(0); // the names' and the heading's width
    const int need = list->columnWidth(0);
    list->setColumnWidth(0, qBound(kColumnWidths[0], need, qMax(kColumnWidths[0], room)));
}
