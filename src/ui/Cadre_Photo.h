#pragma once

#include <QByteArray>
#include <QFrame>
#include <QImage>

// A product photo or a logo: the picture's bytes (JPEG as stored, or a bitmap), drawn scaled
// into the frame with its proportions kept. A double-click asks for another picture (the
// window decides how); read-only, it only shows. It takes the focus so that a dialog's
// Enter chain can stop on it.
class Cadre_Photo : public QFrame {
    Q_OBJECT
public:
    explicit Cadre_Photo(QWidget* parent = nullptr);

    void Definir_Photo(const QByteArray& octets);
    const QByteArray& Photo() const { return octets_; }
    bool Est_Vide() const { return image_.isNull(); }
    void Effacer() { Definir_Photo({}); }

    void Definir_Lecture_Seule(bool lecture_seule) { lecture_seule_ = lecture_seule; }
    bool Lecture_Seule() const { return lecture_seule_; }

    // A picture file drawn stretched onto a largeur x hauteur bitmap, returned as the bytes of
    // a BMP file; empty when the file cannot be read as a picture.
    static QByteArray Charger_Fichier(const QString& chemin, int largeur, int hauteur);

signals:
    void Double_Clic();

protected:
    void paintEvent(QPaintEvent* evenement) override;
    void mouseDoubleClickEvent(QMouseEvent* evenement) override;

private:
    QByteArray octets_;
    QImage image_;
    bool lecture_seule_ = false;
};
