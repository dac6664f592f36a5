#include "FontColorDialog.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

FontColorDialog::FontColorDialog(const QFont &font, const QColor &color, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FontColorDialog"));
    setWindowTitle(QStringLiteral("Font"));

    // Qt's font chooser as a part of this dialog, without its own buttons.
    fontChooser = new QFontDialog(font, this);
    fontChooser->setWindowFlags(Qt::Widget);
    fontChooser->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    fontChooser->setSizeGripEnabled(false);

    colorButton = new QPushButton(QStringLiteral("&Color..."), this);
    colorButton->setObjectName(QStringLiteral("ColorButton"));
    colorButton->setAutoDefault(false);
    connect(colorButton, &QPushButton::clicked, this, &FontColorDialog::pickColor);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(colorButton);
    bottom->addStretch();
    bottom->addWidget(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fontChooser);
    layout->addLayout(bottom);

    setSelectedColor(color);
}

QFont FontColorDialog::selectedFont() const
{
    return fontChooser->currentFont();
}

void FontColorDialog::setSelectedColor(const QColor &color)
{
    m_color = color;
    QPixmap swatch(16, 16);
    swatch.fill(color.isValid() ? color : QColor(Qt::black));
    colorButton->setIcon(QIcon(swatch));
}

void FontColorDialog::pickColor()
{
    const QColor chosen = QColorDialog::getColor(m_color, this);
    if (chosen.isValid())
        setSelectedColor(chosen);
}
