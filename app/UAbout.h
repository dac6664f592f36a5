#pragma once
#include <QDialog>

class QLabel;
class QPushButton;
class Platform;

// The about box: the program's icon and name, the maker's web address and
// support address as links, and a Close button.
class TFAbout : public QDialog {
    Q_OBJECT
public:
    TFAbout(Platform &platform, const QString &homePage, const QString &supportAddress, QWidget *parent = nullptr);

    QLabel *ImageIcon = nullptr;
    QLabel *lblTitle = nullptr;
    QLabel *TntLabel3 = nullptr;   // web address
    QLabel *TntLabel4 = nullptr;   // support address
    QPushButton *BtnClose = nullptr;

private:
    void showHomePage();     // the web address clicked
    void writeToSupport();   // the support address clicked
    void closeBox();
    Platform &m_platform;
    QString m_homePage;
    QString m_supportAddress;
};

// Asks the desktop to open the home page.
void openHomePage(Platform &platform, const QString &homePage);
