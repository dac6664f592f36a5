#pragma once
#include <QColor>
#include <QDialog>
#include <QFont>

class QFontDialog;
class QPushButton;

// The font dialog with the text colour beside the font: Qt's font chooser
// and a colour button that opens the colour dialog and shows the chosen
// colour.
class FontColorDialog : public QDialog {
    Q_OBJECT
public:
    FontColorDialog(const QFont &font, const QColor &color, QWidget *parent = nullptr);

    QFont selectedFont() const;
    QColor selectedColor() const { return m_color; }
    void setSelectedColor(const QColor &color);

    QFontDialog *fontChooser = nullptr;
    QPushButton *colorButton = nullptr;

private:
    void pickColor();

    QColor m_color;
};
