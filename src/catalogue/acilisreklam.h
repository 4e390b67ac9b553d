#pragma once
// The opening-advertisement window: pages through the advertisements the server offers once
// after start-up; a click on a picture with a keyword follows the keyword.

#include <QDialog>

#include <functional>
#include <memory>

class AnaPencere;
class BusyAnimation;
class Connection;
class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;
class TSonucBilgisi;

class Tacilisreklam : public QDialog {
    Q_OBJECT
public:
    // Ac: clones `_c` into the window's own `con`, stands on the first advertisement and starts
    // loading it. `_b`, the session record, is not needed by the advertisement calls.
    Tacilisreklam(QWidget* AOwner, Connection& _c, TSonucBilgisi& _b);
    ~Tacilisreklam() override;

    // Shows advertisement `i` (1-based) in the background: buttons disabled and the busy
    // animation shown until the load ends. A load may start while another runs; the one that
    // ends last decides the picture, the title and `arama`.
    void REsimGoster(int i);

    void Button1Click();    // previous
    void Button2Click();    // next
    void Button1xxxClick(); // "Kapat": Cancel
    void cxImage1Click();   // OK when the shown advertisement has a keyword, else Cancel

    // Keyword of the advertisement loaded last.
    QString arama;

    int sirasi() const { return sirasi_; }
    int adet() const { return adet_; }
    // Whether a load is still running.
    bool yukleniyor() const { return yuklemeler_ > 0; }
    // The shown picture at its own size (null before the first load).
    QPixmap resim() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    struct Reklam;
    // ReklamGetir: the worker step; works on its own clone of `con`, so a load that outlives
    // the window touches nothing of it.
    static void ReklamGetir(Connection& klon, int i, Reklam& sonuc);
    void ReklamGoster(const Reklam& r);
    // Left and right page, any other key closes with Cancel. Answers whether it was handled.
    // `hedef`: the control the key is meant for (Tab, the picture and the zoom slider keep
    // their keys there).
    bool FormKeyDown(QKeyEvent* e, QObject* hedef = nullptr);
    void SayfaYaz();
    void ZoomUygula();

    std::unique_ptr<Connection> con;
    int adet_ = 0;
    int sirasi_ = 1;
    int yuklemeler_ = 0;
    QPixmap asil_;

    QLabel* Label1 = nullptr;
    QScrollArea* cxImage1 = nullptr;
    QLabel* resimEtiketi_ = nullptr;
    QSlider* zoom_ = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    BusyAnimation* gifstokara = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* Button1xxx = nullptr;
};

// Shows the window modally; tests put their own driver in its place. Answers the modal result.
using ReklamPenceresiGoster = std::function<int(Tacilisreklam&)>;

// After the start loads: nothing when `acilisadet` is 0; else the window, and on OK the
// keyword rule on its `arama`, applied once the window is released.
void AcilisReklamGoster(AnaPencere& ana, int acilisadet, const ReklamPenceresiGoster& goster = {});
