#pragma once

#include <QLabel>

// A one-line label whose text is never cut: when the text is wider than the label, it is
// drawn in a smaller size of its font, down to a third of it. The counter's total must show
// every digit of the largest amount the fields accept, on a 1024-pixel screen too; a digit
// dropped from a total is a wrong total.
class Afficheur_Ajuste : public QLabel {
    Q_OBJECT
public:
    explicit Afficheur_Ajuste(const QString& texte, QWidget* parent = nullptr);

    // The font the text is drawn in at the label's present width.
    QFont Police_Affichee() const;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* evenement) override;
};
