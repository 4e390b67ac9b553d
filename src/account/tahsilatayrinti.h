#pragma once
// The collection window ("Evrak Ayrıntı"): the rows of a collection or payment and, when it was
// taken through the virtual POS, "PDF Al" to fetch and open its receipt.

#include "platform/dataset/dataset.h"

#include <QDialog>

class Connection;
class GridView;
class QPushButton;

class Tayrinti_tahsilat : public QDialog {
    Q_OBJECT
public:
    explicit Tayrinti_tahsilat(QWidget* parent = nullptr);
    ~Tayrinti_tahsilat() override;

    // Set by the opener before the window is shown: the shared connection (not owned) and
    // the virtual POS receipt number (0: none).
    Connection* con = nullptr;
    int sirano() const { return sirano_; }
    // Also shows "PDF Al" when there is a receipt.
    void setSirano(int sirano);

    Dataset& TAH() { return TAH_; }
    GridView* grid() const { return cxGrid1_; }
    QPushButton* belgeyaz() const { return belgeyaz_; }

    // Loads the rows over `bag` (opened with its message, closed after) and answers the
    // receipt number; 0 when there is none or the connection did not open.
    int TahsilatAl(Connection& bag, qint32 idno);
    void EnIyile();
    // "PDF Al": the receipt into the documents folder, then opened.
    void belgeyazClick();
    void Button2Click(); // "Excel Kaydet"

    // Documents folder + "sanalposodeme" + number + ".pdf".
    static QString MakbuzYolu(int sirano);

private:
    Dataset TAH_;
    GridView* cxGrid1_;
    QPushButton* belgeyaz_;
    int sirano_ = 0;
};
