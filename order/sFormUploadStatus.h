#pragma once
#include "platform/Form.h"

#include <QList>
#include <memory>
#include <string>

class QLabel;
class QPushButton;
class QTimer;
class QWidget;
class TListViewEx;
class ThreadUpload;
namespace fx {
class Gauge;
}

// The window that runs and shows one order upload. Made anew for each
// upload and shown modally: its show starts the upload worker, whose posted
// messages move the overall gauge, each file's row and gauge, and the time
// labels. Finish (enabled after a good end) ends with mrOk; Cancel stops the
// worker, breaks off its call on the wire, waits for it (a tenth of a second
// or so, whatever the service does) and ends with mrCancel. While a button
// waits, the window takes no input. The window has no close box.
class TFormUploadStatus : public fx::Form {
public:
    explicit TFormUploadStatus(QWidget* owner = nullptr);
    ~TFormUploadStatus() override;

    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr,
           *Label5 = nullptr;
    fx::Gauge* ProgressBar1 = nullptr;    // the whole order, by files begun
    QPushButton* bsSkinButton1 = nullptr; // Cancel
    QPushButton* bsSkinButton2 = nullptr; // Finish
    QWidget* Panel1 = nullptr;
    TListViewEx* bsSkinListView1 = nullptr;
    QTimer* Timer1 = nullptr; // elapsed time, every second

    ThreadUpload* uploadThread = nullptr;
    int elapsedSeconds = 0;
    qint64 totalBytes = 0;

    // The service's address for the worker; empty: the configured one.
    std::string endpoint;

    // One row with its gauge for each entry of uploadFileList, and their
    // total size. The show runs it before it starts the worker.
    void fillRows();
    // Starts a worker created suspended (the show starts the upload's own)
    // and watches for its end: a run that ends without its done message
    // failed, and says so with the network text.
    void startWorker(ThreadUpload* worker);
    // The gauge of a row; nullptr when there is no such row.
    fx::Gauge* rowGauge(int row) const;

    void Timer1Timer();
    void bsSkinButton1Click(); // Cancel
    void bsSkinButton2Click(); // Finish

    void OnOrderBegun(qintptr lower, qintptr fileCount);
    void OnFileNumber(qintptr number);
    void OnFileSize(qintptr row, qintptr size);
    void OnFileProgress(qintptr row, qintptr bytes);
    void OnBlockTime(qintptr milliseconds, qintptr bytes);
    void OnStatusText(qintptr row, qintptr record);
    void OnUploadDone(qintptr result);
    void OnWorkerEnded();

protected:
    void FormShow() override;
    void FormClose(fx::CloseAction& action) override;
    bool messageEvent(fx::WindowMessage& message) override;

private:
    // Asks the worker to stop and breaks off the call it is in.
    void stopWorker();
    void waitForWorker();

    QList<fx::Gauge*> gauges_;
    bool leaving_ = false;
    bool doneSeen_ = false; // WM_UPLOAD_DONE came
};

inline TFormUploadStatus* FormUploadStatus = nullptr;
