// Pronunciation benchmark. Prints:
//  - rewriting a 5 MB text with 200 rules (goal <= 200 ms), in one call and
//    sentence by sentence as the synthesis thread does it, against walking
//    the same sentences without rules (the baseline, same process)
//  - with PULSE_SERVER set (run-pronunciation-bench.sh): Speak -> first
//    sound at the sink without rules and with the 200 rules, alternating,
//    for a short text and for the 5 MB text
#include <pronunciation/PronunciationRules.h>
#include <speech/Reader.h>
#include <speech/SpVoice.h>
#include <speech/TextPieces.h>

#include <QCoreApplication>
#include <QRandomGenerator>

#include <SinkMonitor.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

using Clock = std::chrono::steady_clock;

namespace {

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// CPU time of this thread: on a shared machine it says what the work costs
// when wall time also counts waiting for a core.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return NAN;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A list such as a user keeps: abbreviations, names, units, some regular
// expressions; 200 rules.
PronunciationRuleList benchRules()
{
    PronunciationRuleList rules;
    auto add = [&](const QString &p, const QString &r, bool regex = false, bool whole = true, bool cased = false) {
        PronunciationRule rule;
        rule.pattern = p;
        rule.replacement = r;
        rule.regex = regex;
        rule.wholeWord = whole;
        rule.matchCase = cased;
        rules << rule;
    };
    const char *abbreviations[][2] = {{"St.", "Street"},   {"Dr.", "Doctor"},     {"Mr.", "Mister"},
                                      {"Mrs.", "Missis"},  {"etc.", "et cetera"}, {"e.g.", "for example"},
                                      {"i.e.", "that is"}, {"km", "kilometres"},  {"kg", "kilograms"},
                                      {"NASA", "nasa"},    {"Ave.", "Avenue"},    {"approx.", "approximately"},
                                      {"vs.", "versus"},   {"Jr.", "Junior"},     {"Prof.", "Professor"}};
    for (const auto &a : abbreviations)
        add(QString::fromLatin1(a[0]), QString::fromLatin1(a[1]));
    const char *regexes[][2] = {{"(\\d+)\\s*km\\b", "\\1 kilometres"},
                                {"(\\d+)\\s*kg\\b", "\\1 kilograms"},
                                {"\\bv(\\d+)\\.(\\d+)\\b", "version \\1 point \\2"},
                                {"(\\d{1,2}):(\\d{2})\\b", "\\1 \\2"},
                                {"#(\\w+)", "hashtag \\1"},
                                {"@(\\w+)", "at \\1"},
                                {"\\$(\\d+)", "\\1 dollars"},
                                {"(\\d+)%", "\\1 percent"},
                                {"https?://\\S+", "a link"},
                                {"H2O", "water"},
                                {"CO2", "carbon dioxide"},
                                {"Fig\\.\\s*(\\d+)", "figure \\1"},
                                {"No\\.\\s*(\\d+)", "number \\1"},
                                {"ch\\.\\s*(\\d+)", "chapter \\1"},
                                {"p\\.\\s*(\\d+)", "page \\1"},
                                {"([A-Z])\\.([A-Z])\\.", "\\1 \\2"},
                                {"\\b(\\d+)(st|nd|rd|th)\\b", "\\1\\2"},
                                {"--+", ", "},
                                {"\\.\\.\\.", "."},
                                {"&amp;", "and"}};
    for (const auto &r : regexes)
        add(QString::fromLatin1(r[0]), QString::fromLatin1(r[1]), true, false);
    // Names and brands that a voice gets wrong.
    for (int i = 0; rules.size() < 200; ++i)
        add(QStringLiteral("Quorvath%1").arg(i), QStringLiteral("kor vath %1").arg(i), false, i % 5 != 0, i % 7 == 0);
    return rules;
}

// About 5 MB of sentences from common words, with the rules' targets here
// and there.
QString benchText(qsizetype chars)
{
    static const char *words[] = {"the", "of", "and", "to", "in", "is", "that", "it", "was", "for", "on", "are",
                                  "with", "as", "his", "they", "be", "at", "one", "have", "this", "from", "word",
                                  "but", "what", "some", "we", "can", "out", "other", "were", "all", "there",
                                  "when", "up", "use", "your", "how", "said", "each", "she", "which", "their",
                                  "time", "will", "way", "about", "many", "then", "them", "write", "would",
                                  "like", "so", "these", "her", "long", "make", "thing", "see", "him", "two",
                                  "has", "look", "more", "day", "could", "go", "come", "did", "number", "sound",
                                  "most", "people", "my", "over", "know", "water", "than", "call", "first",
                                  "Dr.", "St.", "12 km", "5kg", "NASA", "e.g.", "Quorvath17", "v2.1", "10:30",
                                  "#news", "$40", "50%", "Fig. 3"};
    const int common = 80;
    QRandomGenerator rng(2024);
    QString text;
    text.reserve(chars + 200);
    while (text.size() < chars) {
        const int n = 8 + rng.bounded(12);
        for (int i = 0; i < n; ++i) {
            // One word in 40 is one of the rules' targets.
            const int k = rng.bounded(40) == 0 ? common + rng.bounded(int(std::size(words)) - common) : rng.bounded(common);
            text += QString::fromLatin1(words[k]);
            text += i + 1 < n ? u' ' : u'.';
        }
        text += rng.bounded(6) == 0 ? u'\n' : u' ';
    }
    text.truncate(chars);
    return text;
}

// What the synthesis thread does with each sentence before the engine:
// cut it out, rewrite it when there are rules, make UTF-8 of it.
qsizetype walkSentences(const QString &text, const PronunciationRules *rules)
{
    TextPieces pieces(text);
    qsizetype start = 0, length = 0, bytes = 0;
    while (pieces.next(start, length)) {
        QStringView sentence = QStringView(text).mid(start, length);
        QString rewritten;
        if (rules) {
            rewritten = rules->apply(sentence, QStringLiteral("English (America)"));
            sentence = rewritten;
        }
        bytes += sentence.toUtf8().size();
    }
    return bytes;
}

void pump(int msTotal)
{
    const auto end = Clock::now() + std::chrono::milliseconds(msTotal);
    while (Clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void soundBench(const std::shared_ptr<const PronunciationRules> &rules, const QString &book)
{
    sinkbench::Monitor mon;
    SpVoice voice;
    if (!voice.waitForSound(5000) || !mon.start()) {
        std::printf("no sound server or monitor: Speak -> first sound skipped\n");
        return;
    }
    Reader reader(voice);
    reader.speak(QStringLiteral("Warm up."), QStringLiteral("espeak:en-us"), 0, 100, 0);
    voice.WaitUntilDone(10000);
    const SentenceRewrite rewrite = [rules](QStringView s, const QString &v) { return rules->apply(s, v); };
    for (const QString &text : {QStringLiteral("Dr. Smith lives at 12 St. James St., 5 km away."), book}) {
        std::vector<double> plain, ruled;
        for (int i = 0; i < 24; ++i) {
            const bool withRules = i % 2 == 1;
            voice.setSentenceRewrite(withRules ? rewrite : SentenceRewrite());
            pump(250);
            const auto t0 = Clock::now();
            reader.speak(text, QStringLiteral("espeak:en-us"), 0, 100, 0);
            pump(600);
            if (auto t = mon.firstSoundAfter(t0))
                (withRules ? ruled : plain).push_back(ms(*t - t0));
            voice.Disconnect();
        }
        std::printf("%-26s Speak -> first sound: no rules median %6.1f ms (n=%zu), 200 rules median %6.1f ms (n=%zu)\n",
                    text.size() > 1000 ? "5 MB text" : "short text", median(plain), plain.size(), median(ruled),
                    ruled.size());
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString text = benchText(5 * 1024 * 1024);
    const PronunciationRuleList list = benchRules();
    auto rules = std::make_shared<const PronunciationRules>(list);
    std::printf("== Rewriting %lld characters with %lld rules (goal <= 200 ms)\n", (long long)text.size(),
                (long long)list.size());

    // Wall and CPU milliseconds of each way, 5 rounds.
    std::vector<double> whole, perSentence, baseline, wholeCpu, perSentenceCpu, baselineCpu;
    qsizetype grew = 0;
    auto measure = [](std::vector<double> &wall, std::vector<double> &cpu, const auto &work) {
        const double c0 = cpuMs();
        const auto t0 = Clock::now();
        work();
        wall.push_back(ms(Clock::now() - t0));
        cpu.push_back(cpuMs() - c0);
    };
    for (int round = 0; round < 5; ++round) {
        measure(whole, wholeCpu, [&] { grew = rules->apply(text, QString()).size() - text.size(); });
        measure(perSentence, perSentenceCpu, [&] { walkSentences(text, rules.get()); });
        measure(baseline, baselineCpu, [&] { walkSentences(text, nullptr); });
    }
    std::printf("%-40s wall median %7.1f ms, CPU median %7.1f ms\n", "baseline: sentences without rules",
                median(baseline), median(baselineCpu));
    std::printf("%-40s wall median %7.1f ms, CPU median %7.1f ms  (text grew by %lld characters)\n",
                "whole text in one call", median(whole), median(wholeCpu), (long long)grew);
    std::printf("%-40s wall median %7.1f ms, CPU median %7.1f ms  (CPU %.1f ms over the baseline)\n",
                "sentence by sentence (as spoken)", median(perSentence), median(perSentenceCpu),
                median(perSentenceCpu) - median(baselineCpu));
    std::vector<double> mapped, mappedCpu;
    qsizetype spans = 0;
    for (int round = 0; round < 3; ++round)
        measure(mapped, mappedCpu, [&] { spans = rules->rewrite(text, QString()).map.spans().size(); });
    std::printf("%-40s wall median %7.1f ms, CPU median %7.1f ms  (%lld spans)\n", "whole text with its position map",
                median(mapped), median(mappedCpu), (long long)spans);

    if (qEnvironmentVariableIsSet("PULSE_SERVER")) {
        std::printf("== Speak -> first sound (espeak-ng en-us, 12 alternating runs each)\n");
        soundBench(rules, text);
    }
    return 0;
}
