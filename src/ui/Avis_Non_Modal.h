#pragma once

#include <QFrame>
#include <QTimer>

class QLabel;

// A short notice laid over the bottom of a window (a document written to a PDF file): it
// takes neither the focus nor a key, so the next scan reaches its field; it goes by itself
// after a while, or at a click.
class Avis_Non_Modal : public QFrame {
    Q_OBJECT
public:
    static constexpr int Duree_Ms = 10000;

    static Avis_Non_Modal& Instance();

    // Over fenetre (its top-level window), or alone on the screen without one.
    void Afficher(const QString& texte, QWidget* fenetre);
    QString Texte() const;

protected:
    void mousePressEvent(QMouseEvent* evenement) override;

private:
    Avis_Non_Modal();
    void Placer();

    QLabel* texte_;
    QTimer fin_;
};
