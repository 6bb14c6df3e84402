#pragma once
#include <QList>
#include <QObject>
#include <QUrl>

// Catches what the client hands to the desktop (web pages, help files, mail
// links) instead of opening a real browser, for as long as it lives.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    UrlCatcher();
    ~UrlCatcher() override;
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};
