#pragma once
#include "order/Prices.h"
#include "platform/Form.h"

class QPushButton;
class QTreeWidget;

// The price list: one row per print size with the non-member, member and
// VIP member price.
class TFormPriceList : public fx::Form {
public:
    TFormPriceList();

    // Replaces the list's rows.
    void fill(const QList<fx::PriceListRow>& rows);
    // Rows are never edited in place.
    void bsSkinListView1Editing(bool& allowEdit) { allowEdit = false; }

    QTreeWidget* bsSkinListView1 = nullptr;
    QPushButton* bsSkinButton1 = nullptr; // "确定"
};

inline TFormPriceList* FormPriceList = nullptr;
