#include "UAbout.h"

#include "Icons.h"
#include "LinkLabel.h"

#include <common/Platform.h>

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

void openHomePage(Platform &platform, const QString &homePage)
{
    platform.openUrl(QUrl(homePage));
}


TFAbout::TFAbout(Platform &platform, const QString &homePage, const QString &supportAddress, QWidget *parent)
    : QDialog(parent), m_platform(platform), m_homePage(homePage), m_supportAddress(supportAddress)
{
    setObjectName(QStringLiteral("FAbout"));
    setWindowTitle(QStringLiteral("About Vocarn"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(279, 227);
    setModal(true);

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(16, 16, 16, 12);

    auto *head = new QHBoxLayout;
    ImageIcon = new QLabel(this);
    ImageIcon->setObjectName(QStringLiteral("ImageIcon"));
    ImageIcon->setPixmap(Icons::appIcon().pixmap(48, 48));
    lblTitle = new QLabel(QStringLiteral("Vocarn 2.0"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont(QStringLiteral("Tahoma"));
    titleFont.setPointSize(14);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    head->addWidget(ImageIcon);
    head->addSpacing(12);
    head->addWidget(lblTitle, 1);
    col->addLayout(head);
    col->addSpacing(10);

    TntLabel3 = makeLinkLabel(this, "TntLabel3", homePage);
    TntLabel4 = makeLinkLabel(this, "TntLabel4", supportAddress);
    installClickHandler(TntLabel3, [this] { showHomePage(); });
    installClickHandler(TntLabel4, [this] { writeToSupport(); });
    col->addWidget(TntLabel3);
    col->addWidget(TntLabel4);
    col->addStretch(1);

    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("Bevel1"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    col->addWidget(line);

    auto *buttons = new QHBoxLayout;
    BtnClose = new QPushButton(QStringLiteral("Close"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    BtnClose->setDefault(true);
    connect(BtnClose, &QPushButton::clicked, this, &TFAbout::closeBox);
    buttons->addStretch(1);
    buttons->addWidget(BtnClose);
    col->addLayout(buttons);

    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
}

void TFAbout::showHomePage()
{
    openHomePage(m_platform, m_homePage);
}

void TFAbout::writeToSupport()
{
    m_platform.openUrl(QUrl(QStringLiteral("mailto:") + m_supportAddress + QStringLiteral("?subject=Vocarn 1.0")));
}

void TFAbout::closeBox()
{
    accept();
}
