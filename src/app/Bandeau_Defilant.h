/*
 * A widget that scrolls its text leftwards: a timer, running only while shown, advances an offset
 * each tick, and painting draws the text at width minus that offset.
 */
#pragma once

#include <QTimer>
#include <QWidget>

// The shop's name running across the main window's header.
class Bandeau_Defilant : public QWidget {
    Q_OBJECT
public:
    explicit Bandeau_Defilant(QWidget* parent = nullptr);

    void Definir_Texte(const QString& texte);
    QString Texte() const { return texte_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* evenement) override;
    void showEvent(QShowEvent* evenement) override;
    void hideEvent(QHideEvent* evenement) override;

private:
    QString texte_;
    QTimer pas_;
    // Pixels moved from the right edge; reset by Definir_Texte, wraps after width plus text
    // advance.
    double decalage_ = 0;
};
