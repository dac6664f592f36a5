// Following the reading:
//  1. how far the word highlight is from the sound: for words said with
//     pauses between them, the time from a word's first audible sample at
//     the sink (its monitor) to the highlight moving onto it, per engine;
//  2. the longest event-loop stall while a 5 MB text is followed, against
//     the same loop left idle.
// Run by run-speech-bench.sh (a private PulseAudio server with a null sink).
#include "SinkMonitor.h"

#include <speech/Reader.h>
#include <editor/ReadingFollower.h>
#include <speech/SpVoice.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace sinkbench;

namespace {

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

void runFor(int ms, const std::function<bool()> &done = {})
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms && !(done && done()))
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Words of vowels, nasals and liquids only, so that each starts with the
// first sound after a pause and has no silence inside. One sentence: the
// engines leave no pause between sentences said one after the other.
const char *const PausedWords =
    "Lemon, melon, yellow, mellow, linen, moon, rain, lane, name, meal, loom, wool, "
    "mole, nail, lawn, mine, rolling, willow, lily, morning, evening, only, many, alone.";

struct Offsets {
    std::vector<double> ms; // highlight time minus sound onset
    int words = 0;
};

Offsets timeHighlights(SpVoice &voice, Reader &reader, Monitor &mon, const QString &token, int rate)
{
    QTextEdit editor;
    editor.resize(700, 400);
    editor.show();
    editor.setPlainText(QString::fromLatin1(PausedWords));
    ReadingFollower follower(&editor, [&](const QString &text) {
        return reader.speak(text, token, rate, 100, SpeechEvents::All);
    });
    QObject::connect(&voice, &SpVoice::Word, &follower, &ReadingFollower::wordHeard);
    bool ended = false;
    QObject::connect(&voice, &SpVoice::EndStream, &follower, [&](int, qint64) { ended = true; });
    std::vector<Clock::time_point> moves;
    QObject::connect(&follower, &ReadingFollower::highlightMoved, &follower, [&](int position, int) {
        if (position >= 0)
            moves.push_back(Clock::now());
    });
    runFor(300);
    mon.clear();
    follower.speak();
    runFor(30000, [&] { return ended; });
    runFor(300);
    QObject::disconnect(&voice, nullptr, &follower, nullptr);
    const std::vector<Clock::time_point> onsets = mon.onsets(60);
    Offsets out;
    out.words = int(moves.size());
    if (qEnvironmentVariableIsSet("FOLLOW_BENCH_DETAIL")) {
        const auto t0 = onsets.empty() ? Clock::now() : onsets.front();
        for (const auto &o : onsets)
            std::printf(" onset %.0f", std::chrono::duration<double, std::milli>(o - t0).count());
        std::printf("\n");
        for (const auto &m : moves)
            std::printf(" move %.0f", std::chrono::duration<double, std::milli>(m - t0).count());
        std::printf("\n");
    }
    for (const auto &m : moves) {
        auto nearest = std::min_element(onsets.begin(), onsets.end(), [&](const auto &a, const auto &b) {
            return std::abs((a - m).count()) < std::abs((b - m).count());
        });
        if (nearest == onsets.end())
            continue;
        out.ms.push_back(std::chrono::duration<double, std::milli>(m - *nearest).count());
    }
    return out;
}

// Time this thread waited for a CPU (ns, from the kernel's schedstat): on a
// loaded machine a gap between ticks is partly the scheduler's, not ours.
qint64 runQueueWait()
{
    std::FILE *f = std::fopen("/proc/thread-self/schedstat", "r");
    if (!f)
        return 0;
    unsigned long long onCpu = 0, waited = 0;
    const int n = std::fscanf(f, "%llu %llu", &onCpu, &waited);
    std::fclose(f);
    return n == 2 ? qint64(waited) : 0;
}

struct Stall {
    double longest = 0;   // the longest gap between ticks (ms)
    double ownLongest = 0; // the longest gap less the time spent waiting for a CPU in it (ms)
};

// The longest gap between the ticks of a 1 ms timer while `work` runs.
Stall longestStall(int ms, const std::function<void()> &work)
{
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 lastWait = runQueueWait();
    qint64 longest = 0;
    qint64 ownLongest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        const qint64 wait = runQueueWait();
        longest = std::max(longest, now - last);
        ownLongest = std::max(ownLongest, now - last - (wait - lastWait));
        last = now;
        lastWait = wait;
    });
    clock.start();
    tick.start(1);
    if (work)
        QTimer::singleShot(20, work);
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return {double(longest) / 1e6, double(ownLongest) / 1e6};
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SpVoice voice(QStringLiteral("en_US"));
    Reader reader(voice);
    if (!voice.waitForSound(5000)) {
        std::fprintf(stderr, "no sound server\n");
        return 1;
    }
    Monitor mon;
    if (!mon.start()) {
        std::fprintf(stderr, "cannot record the sink's monitor\n");
        return 1;
    }
    runFor(500);

    // follow_bench [highlight|stall]: one part only.
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (only.isEmpty() || only == QLatin1String("highlight")) {
        std::printf("Highlight against sound at the sink (ms; highlight time minus the word's first audible sample)\n");
        std::printf("%-18s %5s %7s %7s %7s %7s\n", "voice", "words", "median", "|med|", "p95|x|", "max|x|");
        const std::pair<const char *, int> voices[] = {{"espeak:en-us", 0}, {"espeak:en-us", -3}, {"flite:slt", 0},
                                                       {"flite:kal16", 0}, {"flite:awb", 0}, {"flite:rms", 0}};
        for (const auto &[token, rate] : voices) {
            const Offsets o = timeHighlights(voice, reader, mon, QString::fromLatin1(token), rate);
            std::vector<double> magnitude;
            for (double v : o.ms)
                magnitude.push_back(std::abs(v));
            std::printf("%-15s%+3d %5d %7.1f %7.1f %7.1f %7.1f\n", token, rate, o.words, percentile(o.ms, 0.5),
                        percentile(magnitude, 0.5), percentile(magnitude, 0.95), percentile(magnitude, 1.0));
        }
    }
    if (!only.isEmpty() && only != QLatin1String("stall"))
        return 0;

    // A 5 MB text, followed at the fastest rate. Each stall is measured
    // `rounds` times (FOLLOW_BENCH_ROUNDS, 3 unless told): the gap between
    // ticks, and the same less the time the thread waited for a CPU.
    const int rounds = std::max(1, qEnvironmentVariableIntValue("FOLLOW_BENCH_ROUNDS") ?: 3);
    std::printf("\nEvent-loop stall, 5 MB text, rate +10; longest gap between 1 ms ticks in ms, each round as\n"
                "gap/own (own: less the time spent waiting for a CPU); words heard; longest word step ms\n");
    auto report = [&](const char *what, const std::vector<Stall> &r, int words, double step) {
        std::printf("%-44s", what);
        for (const Stall &x : r)
            std::printf(" %6.1f/%-6.1f", x.longest, x.ownLongest);
        if (words >= 0)
            std::printf(" %7d %7.2f", words, step);
        std::printf("\n");
        std::fflush(stdout);
    };
    QTextEdit editor;
    editor.resize(900, 700);
    editor.show();
    runFor(200);
    {
        std::vector<Stall> r;
        for (int i = 0; i < rounds; ++i)
            r.push_back(longestStall(2000, {}));
        report("idle loop, empty editor (baseline)", r, -1, 0);
    }
    QString big;
    const QString paragraph = QStringLiteral(
        "Moon rain lane name meal, loom wool mole nail lawn mine. Rolling willow lily morning evening only many "
        "alone, and the reading goes on through the long book without end.\n");
    while (big.size() < 5 * 1024 * 1024)
        big += paragraph;
    editor.setPlainText(big);
    report("idle loop while the editor lays the text out", {longestStall(2000, {})}, -1, 0);
    // The rest of the layout at once, so that what follows times the reading.
    editor.document()->documentLayout()->blockBoundingRect(editor.document()->lastBlock());
    runFor(200);
    {
        std::vector<Stall> r;
        for (int i = 0; i < rounds; ++i)
            r.push_back(longestStall(2000, {}));
        report("idle loop, 5 MB laid out (baseline)", r, -1, 0);
    }
    ReadingFollower follower(&editor, [&](const QString &text) {
        return reader.speak(text, QStringLiteral("espeak:en-us"), 10, 100, SpeechEvents::All);
    });
    // The follower's own share: the longest word step and start.
    double longestWordStep = 0;
    QObject::connect(&voice, &SpVoice::Word, &follower, [&](int stream, qint64 at, int position, int length) {
        QElapsedTimer t;
        t.start();
        follower.wordHeard(stream, at, position, length);
        longestWordStep = std::max(longestWordStep, double(t.nsecsElapsed()) / 1e6);
    });
    std::vector<double> starts;
    auto timed = [&](const std::function<void()> &start) {
        return [&starts, start] {
            QElapsedTimer t;
            t.start();
            start();
            starts.push_back(double(t.nsecsElapsed()) / 1e6);
        };
    };
    auto startTimes = [&] {
        std::printf("  (starting the reading took");
        for (double t : starts)
            std::printf(" %.1f", t);
        std::printf(" ms)\n");
        starts.clear();
    };
    int moved = 0;
    QObject::connect(&follower, &ReadingFollower::highlightMoved, [&](int p, int) { moved += p >= 0; });
    reader.setReleaseHandler([&] { follower.readingReleased(); });

    auto follow = [&](const char *what, const std::function<void()> &prepare, const std::function<void()> &start) {
        std::vector<Stall> r;
        int words = 0;
        double step = 0;
        for (int i = 0; i < rounds; ++i) {
            prepare();
            runFor(300);
            moved = 0;
            longestWordStep = 0;
            r.push_back(longestStall(5000, timed(start)));
            words = std::max(words, moved);
            step = std::max(step, longestWordStep);
            reader.stop();
            runFor(200);
        }
        report(what, r, words, step);
        startTimes();
    };
    {
        // The first reading of a run also starts the voice object (its sound
        // stream): shown apart, on a one-line text, so that the rows below
        // time the 5 MB text.
        QTextEdit line;
        line.setPlainText(QStringLiteral("Moon rain lane name meal."));
        ReadingFollower first(&line, [&](const QString &text) {
            return reader.speak(text, QStringLiteral("espeak:en-us"), 10, 100, SpeechEvents::All);
        });
        report("first reading of the run, one line (baseline)", {longestStall(1500, [&] { first.speak(); })}, -1, 0);
        reader.stop();
        runFor(200);
    }
    follow("Speak, following from the start", [&] { editor.moveCursor(QTextCursor::Start); },
           [&] { follower.speak(); });
    // The user looks at the middle of the book and reads from there.
    follow("Speak From Cursor at 2.5 MB, following", [&] {
        QTextCursor middle(editor.document());
        middle.setPosition(int(big.size() / 2));
        editor.setTextCursor(middle);
        editor.ensureCursorVisible();
    }, [&] { follower.speakFromCursor(); });
    // The user selects the second half and reads it.
    follow("Speak a 2.5 MB selection, following", [&] {
        QTextCursor half(editor.document());
        half.setPosition(int(big.size() / 2));
        half.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        editor.setTextCursor(half);
    }, [&] { follower.speak(); });
    editor.moveCursor(QTextCursor::Start);
    runFor(200);
    // Edits during the reading (each one is kept to map the words),
    // against the same edits without a reading.
    auto typeAtTheTop = [&] {
        for (int i = 0; i < 200; ++i)
            QTimer::singleShot(20 * i, &editor, [&] {
                QTextCursor c(editor.document());
                c.setPosition(0);
                c.insertText(QStringLiteral("x"));
            });
    };
    report("200 edits at the top, no reading (baseline)", {longestStall(6000, typeAtTheTop)}, -1, 0);
    moved = 0;
    longestWordStep = 0;
    const Stall editing = longestStall(6000, [&] {
        follower.speak();
        typeAtTheTop();
    });
    report("Speak, 200 edits before the words", {editing}, moved, longestWordStep);
    reader.stop();
    return 0;
}
