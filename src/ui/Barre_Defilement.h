#pragma once

#include <QPixmap>
#include <QScrollBar>
#include <QStyle>

// A scroll bar that draws itself again only when what it shows has changed. A grid's bars
// are repainted with its rows at each key typed in a search, and the style's drawing of a
// bar the width of the window costs as much as a screen of cells: the picture of the last
// drawing is shown again while its range, position, size, state and colours stay the same.
class Barre_Defilement : public QScrollBar {
public:
    explicit Barre_Defilement(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Etat {
        QSize taille;
        qreal echelle = 1;
        int minimum = 0, maximum = 0, position = 0, page = 0;
        QStyle::State etat;
        qint64 palette = 0;
        const QStyle* style = nullptr;
        bool operator==(const Etat&) const = default;
    };
    Etat dessine_;
    QPixmap image_;
};
