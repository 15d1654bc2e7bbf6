#pragma once

#include <QList>
#include <QObject>

class QVBoxLayout;
class QWidget;

// Groups of widgets (a caption and its value, a label and its field) side by side when their
// holder is wide enough, else on as many rows as it takes, each group kept whole on one row.
// The holder never asks for the width of a single row: on a 1024-pixel screen a window whose
// bands of filters and totals each wanted one row grew past the screen's edge, with its
// export button and its totals out of reach.
class Rangee_Pliable : public QObject {
public:
    // Each group is put in a widget of its own inside support, whose layout is made here.
    // a_droite: the rows keep to the right (totals under a list), else to the left.
    Rangee_Pliable(QWidget* support, const QList<QList<QWidget*>>& groupes, bool a_droite, int ecart = 18);

    int Nombre_Rangees() const { return int(coupures_.size()) + 1; }

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void Disposer();

    QWidget* support_;
    QList<QWidget*> groupes_;
    QVBoxLayout* rangees_;
    bool a_droite_;
    int ecart_;
    QList<int> coupures_ = {-1}; // the groups that start a row after the first; {-1}: never laid
};
