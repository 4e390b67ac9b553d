#pragma once
// A picture control that loads its content from a web address in the background. It is
// transparent: until a picture arrives, whatever lies under it stays visible.

#include <QLabel>
#include <QList>
#include <QPixmap>
#include <QPointer>

class QNetworkAccessManager;
class QNetworkReply;

class TAsyncResim : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString Url READ Url WRITE setUrl)
public:
    explicit TAsyncResim(QWidget* parent = nullptr);
    ~TAsyncResim() override;

    QString Url() const { return FUrl; }
    // A new address is stored and downloaded; the same one again does nothing. Earlier
    // downloads go on: whichever completes last is shown.
    void setUrl(const QString& url);

    // Replaces the picture with `body` decoded by the decoder the content type names after
    // its first 6 characters ("image/"), compared whole and in lower case: png, bmp, jpeg or
    // jpg. Any other type, or a body that decoder cannot read, answers false and changes
    // nothing.
    bool ResimYukle(const QString& contentType, const QByteArray& body);

    // The picture shown (null until one arrived), drawn scaled to fit and centred.
    const QPixmap& resim() const { return resim_; }
    // The control's own HTTP client.
    QNetworkAccessManager* ag() const { return FHTTPClient; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void Indir();
    void Geldi(QNetworkReply* reply);

    QString FUrl;
    QNetworkAccessManager* FHTTPClient;
    QList<QPointer<QNetworkReply>> suruyor_; // downloads still running
    QPixmap resim_;
};
