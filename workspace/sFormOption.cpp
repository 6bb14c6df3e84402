/*
 * Builds a fixed-size dialog of eight read-only folder rows, each with a browse button, and moves
 * those folders and an output folder between the settings store and folderPaths.
 * readFolderSettings fills folderPaths at start-up, and FormShow copies entries 1..8 into the
 * rows. Browsing changes only a row's text. OK copies the rows back and writes all nine values;
 * Cancel leaves folderPaths as it was. Entry 0, the output folder, has no row here and is stored
 * through the encoding helper, while the other entries are stored as plain strings.
 */
#include "workspace/sFormOption.h"

#include "app/Base64ende.h"
#include "platform/Dialogs.h"
#include "platform/Settings.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

const QString TFormOption::unsetFolder = QStringLiteral("xxx:\\");
const QStringList TFormOption::valueNames = {
    QStringLiteral("outPath"), QStringLiteral("smxj"), QStringLiteral("gp"),
    QStringLiteral("cf"),      QStringLiteral("sd"),   QStringLiteral("xd"),
    QStringLiteral("usb"),     QStringLiteral("ydyp"), QStringLiteral("jyb")};

namespace {
QString decodeOutPath(const QString& stored) {
    return fx::Base64DecodeFolder(stored);
}
QString encodeOutPath(const QString& folder) {
    return fx::Base64EncodeFolder(folder);
}
} // namespace

TFormOption::TFormOption() {
    setObjectName(QStringLiteral("FormOption"));
    setWindowTitle(QStringLiteral("设置"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                   captionFlags(fx::CaptionButtons::SystemMenu));
    setFixedClientSize(400, 330);
    // Nine entries, one per value name, so index i matches valueNames[i] even before any read.
    for (int i = 0; i < 9; ++i)
        folderPaths << QString();

    auto* tabs = new QTabWidget(this);
    tabs->setGeometry(8, 8, 384, 276);
    auto* page = new QWidget;
    tabs->addTab(page, QStringLiteral("输入设备映射"));
    static const char* labels[8] = {"数码相机", "光盘",  "CF卡",     "SD卡",
                                    "XD卡",     "USB卡", "移动硬盘", "记忆棒"};
    static const char* editNames[8] = {"EditSmxj", "EditGp",  "EditCf",   "EditSd",
                                       "EditXd",   "EditUsb", "EditYdyp", "EditJyb"};
    for (int i = 0; i < 8; ++i) {
        // Rows are 30 pixels apart, so row 7 sits at y = 8 + 210 = 218 and still fits inside the
        // 276-high tab.
        const int y = 8 + i * 30;
        auto* label = new QLabel(QString::fromUtf8(labels[i]), page);
        label->setGeometry(8, y, 72, 22);
        label->setAlignment(Qt::AlignCenter);
        label->setFrameShape(QFrame::StyledPanel);
        edits[i] = new QLineEdit(page);
        edits[i]->setObjectName(QString::fromUtf8(editNames[i]));
        edits[i]->setGeometry(88, y, 240, 22);
        edits[i]->setReadOnly(true);
        browse[i] = new QToolButton(page);
        // Button names start at 2: row 0 is SpeedButton2 and row 7 is SpeedButton9.
        browse[i]->setObjectName(QStringLiteral("SpeedButton%1").arg(i + 2));
        browse[i]->setText(QStringLiteral("..."));
        browse[i]->setAutoRaise(true);
        browse[i]->setGeometry(334, y, 30, 22);
        // i is captured by value, so each button reports its own row.
        QObject::connect(browse[i], &QToolButton::clicked, this,
                         [this, i] { SpeedButtonClick(i); });
    }
    bsSkinButton1 = new QPushButton(QStringLiteral("取消"), this);
    bsSkinButton1->setObjectName(QStringLiteral("bsSkinButton1"));
    bsSkinButton1->setGeometry(220, 294, 80, 26);
    bsSkinButton2 = new QPushButton(QStringLiteral("确定"), this);
    bsSkinButton2->setObjectName(QStringLiteral("bsSkinButton2"));
    bsSkinButton2->setGeometry(308, 294, 80, 26);
    QObject::connect(bsSkinButton1, &QPushButton::clicked, this, [this] { bsSkinButton1Click(); });
    QObject::connect(bsSkinButton2, &QPushButton::clicked, this, [this] { bsSkinButton2Click(); });
    centreOnScreen();
}

void TFormOption::readFolderSettings() {
    // Every entry starts as the placeholder, so a failed open or a thrown read leaves the
    // placeholder rather than an empty path.
    for (QString& p : folderPaths)
        p = unsetFolder;
    try {
        fx::Registry reg;
        if (!reg.openKey(true)) {
            reg.openKey(true);
            return;
        }
        // Only the output folder passes through the decode step, matching encodeOutPath in
        // writeFolderSettings.
        folderPaths[0] = decodeOutPath(reg.readString(valueNames[0]));
        for (int i = 1; i < 9; ++i)
            folderPaths[i] = reg.readString(valueNames[i]);
        reg.closeKey();
    } catch (...) {
        // Settings not read keep the placeholder; start-up goes on.
    }
}

void TFormOption::writeFolderSettings() {
    try {
        fx::Registry reg;
        if (!reg.openKey(true)) {
            reg.openKey(true);
            return;
        }
        // The write order follows valueNames, so entries written before an error keep their new
        // values and later ones keep their old ones.
        reg.writeString(valueNames[0], encodeOutPath(folderPaths[0]));
        for (int i = 1; i < 9; ++i)
            reg.writeString(valueNames[i], folderPaths[i]);
        reg.closeKey();
    } catch (...) {
        // Values not yet written keep what they held.
    }
}

void TFormOption::FormShow() {
    // Row i shows folderPaths[i + 1]. Entry 0 is never shown here and is not changed by OK.
    for (int i = 0; i < 8; ++i)
        edits[i]->setText(folderPaths[i + 1]);
}

void TFormOption::SpeedButtonClick(int row) {
    fx::FolderChooser chooser;
    chooser.title = QStringLiteral("Select folder");
    // A cancelled chooser leaves the row's text unchanged, and nothing reaches folderPaths until
    // OK.
    if (chooser.execute(this))
        edits[row]->setText(chooser.directory);
}

void TFormOption::bsSkinButton2Click() {
    // The rows are copied first so that the store receives the edited values and not the ones read
    // at start-up.
    for (int i = 0; i < 8; ++i)
        folderPaths[i + 1] = edits[i]->text();
    writeFolderSettings();
    setModalResult(fx::mrOk);
    close();
}

void TFormOption::bsSkinButton1Click() {
    setModalResult(fx::mrCancel);
    close();
}
