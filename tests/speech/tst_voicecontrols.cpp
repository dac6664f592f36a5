#include "FakeVoice.h"

#include <FakePlatform.h>
#include <speech/ui/VoiceControls.h>

#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QTest>

// The property bar's logic with real widgets and a fake voice object.
class TestVoiceControls : public QObject {
    Q_OBJECT

    struct Bar {
        FakeVoice voice;
        FakePlatform platform;
        QComboBox cbVoices;
        QSlider TBRate{Qt::Horizontal};
        QSlider TBVolume{Qt::Horizontal};
        QLabel lblRate;
        QLabel lblVolume;
        VoiceControls controls{voice, platform, &cbVoices, &TBRate, &lblRate, &TBVolume, &lblVolume};
        Bar()
        {
            cbVoices.setEditable(true);
            TBRate.setRange(-10, 10);
            TBVolume.setRange(0, 100);
            // The window binds the bars to their handlers like this.
            QObject::connect(&TBRate, &QSlider::valueChanged, [this] { controls.rateChanged(); });
            QObject::connect(&TBVolume, &QSlider::valueChanged, [this] { controls.volumeChanged(); });
            QObject::connect(&cbVoices, &QComboBox::currentIndexChanged, [this] { controls.voiceChosen(); });
        }
    };

    static VoiceList three()
    {
        return {{"English (America)", "espeak:en-us"}, {"German", "espeak:de"}, {"Flite slt", "flite:slt"}};
    }

private slots:
    void startupChoice_data()
    {
        QTest::addColumn<VoiceList>("voices");
        QTest::addColumn<int>("saved");
        QTest::addColumn<int>("major");
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("chosen");
        QTest::newRow("saved 7 of three -> first") << three() << 7 << 10 << "0409" << 0;
        QTest::newRow("saved 1") << three() << 1 << 10 << "0409" << 1;
        QTest::newRow("saved 2") << three() << 2 << 10 << "0804" << 2;
        QTest::newRow("none saved") << three() << -1 << 10 << "0409" << 0;
        QTest::newRow("none saved, 5 and 0804 -> last") << three() << -1 << 5 << "0804" << 2;
        QTest::newRow("none saved, 5 and 0409") << three() << -1 << 5 << "0409" << 0;
        QTest::newRow("none saved, 6 and 0804") << three() << -1 << 6 << "0804" << 0;
        VoiceList unnamed = three();
        unnamed[1].displayName.clear();
        QTest::newRow("saved item has no name -> first") << unnamed << 1 << 10 << "0409" << 0;
        QTest::newRow("no voices") << VoiceList() << 0 << 10 << "0409" << -1;
    }
    void startupChoice()
    {
        QFETCH(VoiceList, voices);
        QFETCH(int, saved);
        QFETCH(int, major);
        QFETCH(QString, language);
        QFETCH(int, chosen);
        Bar bar;
        bar.voice.voices = voices;
        bar.platform.major = major;
        bar.platform.language = language;
        bar.controls.fillAtStartUp(saved);
        bar.controls.applyRateAndVolume(3, 60);

        QCOMPARE(bar.cbVoices.count(), voices.size());
        // Each voice, in order, its name shown and its token kept.
        for (int i = 0; i < voices.size(); ++i) {
            QCOMPARE(bar.cbVoices.itemText(i), voices[i].displayName);
            QCOMPARE(bar.cbVoices.itemData(i).toString(), voices[i].token);
        }
        QCOMPARE(bar.cbVoices.currentIndex(), chosen);
        QCOMPARE(bar.cbVoices.currentText(), chosen >= 0 ? voices[chosen].displayName : QString());
        QCOMPARE(bar.voice.calls.first(), QStringLiteral("EventInterests=33790"));
        // The voice is set exactly once, to the chosen item's token.
        const QStringList voiceCalls = bar.voice.calls.filter(QStringLiteral("Voice="));
        if (chosen >= 0) {
            QCOMPARE(voiceCalls, QStringList{QStringLiteral("Voice=") + voices[chosen].token});
            QCOMPARE(bar.controls.selectedEngineIndex(), std::optional<int>(chosen));
        } else {
            QVERIFY(voiceCalls.isEmpty());
            QCOMPARE(bar.controls.selectedEngineIndex(), std::nullopt);
        }
        // Rate and volume are applied whether or not a voice was found.
        QCOMPARE(bar.voice.rateValue, 3);
        QCOMPARE(bar.voice.volumeValue, 60);
        QCOMPARE(bar.lblRate.text(), QStringLiteral("3"));
        QCOMPARE(bar.lblVolume.text(), QStringLiteral("60"));
    }

    // Out-of-range saved values go to the engine unchanged; the bars show
    // what it reads back, clamped to their ranges.
    void outOfRangeSavedValues()
    {
        Bar bar;
        bar.voice.voices = three();
        bar.controls.fillAtStartUp(0);
        bar.controls.applyRateAndVolume(25, -7);
        QVERIFY(bar.voice.calls.contains(QStringLiteral("Rate=25")));
        QVERIFY(bar.voice.calls.contains(QStringLiteral("Volume=-7")));
        QCOMPARE(bar.TBRate.value(), 10);
        QCOMPARE(bar.lblRate.text(), QStringLiteral("10"));
        QCOMPARE(bar.TBVolume.value(), 0);
        QCOMPARE(bar.lblVolume.text(), QStringLiteral("0"));
    }

    void defaults()
    {
        Bar bar;
        bar.voice.voices = three();
        bar.controls.fillAtStartUp(0);
        bar.controls.applyRateAndVolume(7, 33);
        bar.controls.setDefaultVolume();
        QCOMPARE(bar.voice.volumeValue, 80);
        QCOMPARE(bar.TBVolume.value(), 80);
        QCOMPARE(bar.lblVolume.text(), QStringLiteral("80"));
        bar.controls.setDefaultRate();
        QCOMPARE(bar.voice.rateValue, 0);
        QCOMPARE(bar.TBRate.value(), 0);
        QCOMPARE(bar.lblRate.text(), QStringLiteral("0"));
    }

    // Moving a bar sets the object that exists now (a fresh one after Stop).
    void barsAndListActOnVoice()
    {
        Bar bar;
        bar.voice.voices = three();
        bar.controls.fillAtStartUp(0);
        bar.controls.applyRateAndVolume(0, 80);
        bar.voice.Disconnect();
        bar.TBRate.setValue(-6);
        QVERIFY(bar.voice.connected);
        QCOMPARE(bar.voice.rateValue, -6);
        QCOMPARE(bar.lblRate.text(), QStringLiteral("-6"));
        bar.TBVolume.setValue(12);
        QCOMPARE(bar.voice.volumeValue, 12);
        QCOMPARE(bar.lblVolume.text(), QStringLiteral("12"));
        bar.cbVoices.setCurrentIndex(2);
        QCOMPARE(bar.voice.token, QStringLiteral("flite:slt"));
        QCOMPARE(bar.controls.selectedToken(), QStringLiteral("flite:slt"));
    }

    // Text typed into the list that names no item changes nothing.
    void typedTextNamesNoItem()
    {
        Bar bar;
        bar.voice.voices = three();
        bar.controls.fillAtStartUp(1);
        bar.controls.applyRateAndVolume(0, 80);
        bar.cbVoices.setEditText(QStringLiteral("Klingon"));
        QCOMPARE(bar.cbVoices.count(), 3);
        bar.controls.voiceChosen();
        QCOMPARE(bar.voice.token, QStringLiteral("espeak:de"));
        QCOMPARE(bar.controls.selectedEngineIndex(), std::optional<int>(1));
    }

    void moreVoicesPage()
    {
        Bar bar;
        bar.controls.openMoreVoicesPage();
        QCOMPARE(bar.platform.opened.size(), 1);
        QVERIFY(bar.platform.opened.first().toString().endsWith(QStringLiteral("moretts.htm")));
    }

    // The engine's errors are not caught here.
    void errorsReachCaller()
    {
        Bar bar;
        bar.voice.voices = three();
        bar.controls.fillAtStartUp(0);
        bar.controls.applyRateAndVolume(0, 80);
        bar.voice.failOn = QStringLiteral("Rate=");
        QVERIFY_THROWS_EXCEPTION(VocarnError, bar.controls.rateChanged());
    }
};

QTEST_MAIN(TestVoiceControls)
#include "tst_voicecontrols.moc"
