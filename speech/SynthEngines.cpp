#include "SynthEngines.h"

#include "EspeakVoiceCache.h"
#include "TextPieces.h"

#include <QFile>
#include <QHash>
#include <QLocale>

#include <speech/natural/NaturalEngine.h>
#include <speech/natural/NaturalVoices.h>

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>
#include <flite/flite.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <dlfcn.h>

namespace {

constexpr int EspeakNormalWpm = 175;
constexpr int EspeakMinWpm = 80;
constexpr int EspeakMaxWpm = 1000;

struct EspeakEntry {
    QString name;       // "English (America)"
    QString language;   // "en-us"
    QByteArray identifier; // "gmw/en-US"
    QString tokenKey;   // language, or the identifier where the language repeats
};

// Each Flite voice is a library of several megabytes (with the lexicon it
// needs): loaded when the voice first speaks, not at start-up.
struct FliteEntry {
    const char *name;
    const char *displayName;
    const char *library;
    const char *registerFunction;
};

const FliteEntry fliteVoices[] = {
    {"kal16", "English (America), Flite kal16, male", "libflite_cmu_us_kal16.so.1", "register_cmu_us_kal16"},
    {"slt", "English (America), Flite slt, female", "libflite_cmu_us_slt.so.1", "register_cmu_us_slt"},
    {"awb", "English (Scotland), Flite awb, male", "libflite_cmu_us_awb.so.1", "register_cmu_us_awb"},
    {"rms", "English (America), Flite rms, male", "libflite_cmu_us_rms.so.1", "register_cmu_us_rms"},
};

// The voice of a loaded library, or null when it cannot be loaded (the
// voice then stays silent, like a failed synthesis).
cst_voice *loadFliteVoice(const FliteEntry &entry)
{
    void *library = dlopen(entry.library, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return nullptr;
    using Register = cst_voice *(*)(const char *);
    auto registerVoice = reinterpret_cast<Register>(dlsym(library, entry.registerFunction));
    if (!registerVoice) {
        dlclose(library);
        return nullptr;
    }
    // The library stays loaded for the life of the program: the voice is
    // kept and used again.
    return registerVoice(nullptr);
}

// Languages that also get a female variant, beside the user's own.
const char *const femaleLanguages[] = {"en-gb", "en-us", "fr-fr", "de", "es", "it", "pt-br", "ru", "cmn"};
const char femaleVariant[] = "+f3";
const char femaleSuffix[] = ", female";

// The espeak-ng voice table: filled once (under the engine lock and
// g_tableMutex), read under g_tableMutex alone, so looking a token up never
// waits for a synthesis.
std::mutex g_tableMutex;
std::vector<EspeakEntry> g_espeak;
bool g_espeakListed = false;
QHash<QString, VoiceList> g_catalogs;
// The voice list and rankings of earlier runs (under g_tableMutex).
std::unique_ptr<EspeakVoiceCache> g_voiceCache;

// The receiver of the synthesis running now (one at a time, under the lock).
EngineSamples *g_receiver = nullptr;
int g_receiverRate = 0;
bool g_stopped = false;
// The text being spoken (UTF-8) and, for Flite, the samples of the
// utterances before the current one.
const QByteArray *g_text = nullptr;
qint64 g_fliteBase = 0;
qint64 g_fliteDelivered = 0;

// The byte offset of a code point index in UTF-8 text (clamped to its end).
int byteOffsetOfCodePoint(const QByteArray &utf8, int index)
{
    int seen = 0;
    for (int i = 0; i < utf8.size(); ++i) {
        if ((uchar(utf8[i]) & 0xC0) == 0x80)
            continue; // a continuation byte
        if (seen == index)
            return i;
        ++seen;
    }
    return int(utf8.size());
}

// espeak-ng reports 1-based code point positions and lengths in code points.
void reportEspeakWord(const espeak_EVENT &e)
{
    if (!g_text || e.text_position < 1)
        return;
    const int start = byteOffsetOfCodePoint(*g_text, e.text_position - 1);
    const int end = byteOffsetOfCodePoint(*g_text, e.text_position - 1 + std::max(e.length, 1));
    if (start >= g_text->size())
        return;
    g_receiver->word(qint64(e.audio_position) * g_receiverRate / 1000, start, end - start);
}

int espeakCallback(short *wav, int count, espeak_EVENT *events)
{
    if (!g_receiver)
        return 1;
    for (espeak_EVENT *e = events; e && e->type != espeakEVENT_LIST_TERMINATED; ++e)
        if (e->type == espeakEVENT_WORD)
            reportEspeakWord(*e);
    if (wav && count > 0 && !g_receiver->take(wav, count, g_receiverRate)) {
        g_stopped = true;
        return 1;
    }
    return 0;
}

// The words of an utterance whose audio starts now: one per token (a number
// may be several words), at the start of its first segment. Durations are
// known before the wave is made, so every word is reported ahead of its audio.
void reportFliteWords(const cst_utterance *utt, int sampleRate)
{
    cst_relation *words = utt ? utt_relation(utt, "Word") : nullptr;
    const cst_item *lastToken = nullptr;
    for (cst_item *w = words ? relation_head(words) : nullptr; w; w = item_next(w)) {
        const cst_item *token = item_parent(item_as(w, "Token"));
        const cst_item *segment = path_to_item(w, "R:SylStructure.daughter1.daughter1");
        if (!token || !segment || token == lastToken)
            continue;
        lastToken = token;
        const cst_item *before = item_prev(item_as(segment, "Segment"));
        const float start = before ? item_feat_float(before, "end") : 0.0f;
        // file_pos marks the token with its leading punctuation.
        const char *pre = item_feat_present(token, "prepunctuation") ? item_feat_string(token, "prepunctuation") : "";
        const int byteStart = item_feat_int(token, "file_pos") + int(qstrlen(pre));
        const int byteLength = int(qstrlen(item_name(token)));
        g_receiver->word(g_fliteBase + qint64(std::lround(double(start) * sampleRate)), byteStart, byteLength);
    }
}

int fliteCallback(const cst_wave *w, int start, int size, int, cst_audio_streaming_info *asi)
{
    if (!g_receiver || g_stopped)
        return CST_AUDIO_STREAM_STOP;
    if (start == 0) {
        // A new utterance of the text.
        g_fliteBase = g_fliteDelivered;
        reportFliteWords(asi ? asi->utt : nullptr, w->sample_rate);
    }
    g_fliteDelivered += size;
    if (size > 0 && !g_receiver->take(w->samples + start, size, w->sample_rate)) {
        g_stopped = true;
        return CST_AUDIO_STREAM_STOP;
    }
    return CST_AUDIO_STREAM_CONT;
}

// "en_US.UTF-8" -> "en-us"; the C locale counts as English.
QByteArray espeakLanguageFor(const QString &localeName)
{
    QString name = localeName.section(u'.', 0, 0).section(u'@', 0, 0).toLower();
    name.replace(u'_', u'-');
    if (name.isEmpty() || name == u"c" || name == u"posix")
        name = QStringLiteral("en");
    return name.toLatin1();
}

const EspeakEntry *findEspeak(const QString &key)
{
    for (const auto &e : g_espeak)
        if (e.tokenKey == key)
            return &e;
    for (const auto &e : g_espeak)
        if (QString::fromLatin1(e.identifier) == key)
            return &e;
    return nullptr;
}

// Each voice's token: its language, or its identifier where the language
// repeats. Under g_tableMutex.
void setTokenKeysLocked()
{
    QHash<QString, int> seen;
    for (const auto &e : g_espeak)
        ++seen[e.language];
    for (auto &e : g_espeak)
        e.tokenKey = seen.value(e.language) == 1 ? e.language : QString::fromLatin1(e.identifier);
}

// Opens the voice list of earlier runs, once, under g_tableMutex, and takes
// the voices from it when it is current. Its stamp needs only the engine's
// version and data folder, not its initialisation (which reads the phoneme
// data and connects to the sound server), so a listing need not wait for
// that. Every road to espeak_Initialize comes here first, so setting the
// engine's data path here never runs beside it.
void listEspeakFromCacheLocked()
{
    if (g_voiceCache)
        return;
    espeak_ng_InitializePath(nullptr);
    const char *dataFolder = nullptr;
    const char *version = espeak_Info(&dataFolder);
    g_voiceCache = std::make_unique<EspeakVoiceCache>(
        EspeakVoiceCache::defaultFile(),
        EspeakVoiceCache::engineStamp(QByteArray(version), QFile::decodeName(dataFolder ? dataFolder : "")));
    if (!version || !g_voiceCache->load())
        return;
    for (const auto &v : g_voiceCache->voices())
        g_espeak.push_back({v.name, v.language, v.identifier, QString()});
    setTokenKeysLocked();
    g_espeakListed = true;
}

// The whole list with `best` (one of g_espeak, or null without espeak-ng)
// first, kept for the locale. Under g_tableMutex.
VoiceList catalogLocked(const EspeakEntry *best, const QString &cacheKey)
{
    VoiceList result;
    if (best) {
        auto hasFemale = [&](const EspeakEntry &e) {
            if (&e == best)
                return true;
            for (const char *l : femaleLanguages)
                if (e.language == QLatin1String(l))
                    return true;
            return false;
        };
        auto add = [&](const EspeakEntry &e) {
            const QString token = QStringLiteral("espeak:") + e.tokenKey;
            result.append({e.name, token});
            if (hasFemale(e))
                result.append({e.name + QLatin1String(femaleSuffix), token + QLatin1String(femaleVariant)});
        };
        add(*best);
        std::vector<const EspeakEntry *> others;
        for (const auto &e : g_espeak)
            if (&e != best)
                others.push_back(&e);
        std::stable_sort(others.begin(), others.end(), [](const EspeakEntry *a, const EspeakEntry *b) {
            return QString::compare(a->name, b->name, Qt::CaseInsensitive) < 0;
        });
        for (const auto *e : others)
            add(*e);
    }
    for (const auto &f : fliteVoices)
        result.append({QString::fromLatin1(f.displayName), QStringLiteral("flite:") + QLatin1String(f.name)});
    g_catalogs.insert(cacheKey, result);
    return result;
}

// The voice an earlier run ranked first for a language, or null.
const EspeakEntry *knownBestLocked(const QByteArray &language)
{
    const QByteArray known = g_voiceCache ? g_voiceCache->bestFor(language) : QByteArray();
    if (!known.isEmpty())
        for (const auto &e : g_espeak)
            if (e.identifier == known)
                return &e;
    return nullptr;
}

} // namespace

SynthEngines &SynthEngines::instance()
{
    static SynthEngines engines;
    return engines;
}

bool SynthEngines::initEspeakLocked()
{
    if (m_espeakState == 0) {
        {
            std::lock_guard table(g_tableMutex);
            listEspeakFromCacheLocked();
        }
        const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 20, nullptr, espeakINITIALIZE_DONT_EXIT);
        if (rate > 0) {
            m_espeakRate = rate;
            espeak_SetSynthCallback(espeakCallback);
            m_espeakState = 1;
        } else {
            m_espeakState = -1;
            // The list of an earlier run is not offered without an engine
            // to speak it.
            std::lock_guard table(g_tableMutex);
            g_espeak.clear();
            g_catalogs.clear();
        }
    }
    std::lock_guard table(g_tableMutex);
    if (m_espeakState == 1 && !g_espeakListed) {
        g_espeakListed = true;
        QList<CachedEspeakVoice> listed;
        const espeak_VOICE **list = espeak_ListVoices(nullptr);
        m_espeakFilesRead = true;
        for (int i = 0; list && list[i]; ++i) {
            const espeak_VOICE *v = list[i];
            if (!v->name || !v->identifier || !v->languages || qstrncmp(v->identifier, "mb/", 3) == 0)
                continue;
            EspeakEntry e;
            e.name = QString::fromUtf8(v->name).replace(u'_', u' ');
            e.language = QString::fromLatin1(v->languages + 1).toLower();
            e.identifier = v->identifier;
            listed.append({e.name, e.language, e.identifier});
            g_espeak.push_back(std::move(e));
        }
        setTokenKeysLocked();
        g_voiceCache->setVoices(std::move(listed));
        g_voiceCache->save();
    }
    return m_espeakState == 1;
}

int SynthEngines::sampleRate(const EngineVoice &voice)
{
    if (voice.engine == EngineVoice::Flite)
        return 16000; // every Flite voice built in is a 16 kHz voice
    if (voice.engine == EngineVoice::Natural) {
        const auto natural = NaturalVoices::instance().find(QString::fromUtf8(voice.name));
        return natural ? natural->sampleRate : 0;
    }
    std::lock_guard guard(m_mutex);
    initEspeakLocked();
    return m_espeakRate;
}

bool SynthEngines::espeakAvailable()
{
    std::lock_guard guard(m_mutex);
    return initEspeakLocked();
}

void SynthEngines::loadEspeakVoiceFiles()
{
    std::lock_guard guard(m_mutex);
    if (initEspeakLocked() && !m_espeakFilesRead) {
        espeak_ListVoices(nullptr);
        m_espeakFilesRead = true;
    }
}

namespace {

// The natural voices after the others.
VoiceList withNaturalVoices(VoiceList list)
{
    NaturalVoices::instance().ensureListed();
    for (const NaturalVoice &v : NaturalVoices::instance().voices())
        list.append({v.displayName(), v.token()});
    return list;
}

} // namespace

void SynthEngines::refreshNaturalVoices()
{
    NaturalVoices::instance().refresh();
}

void SynthEngines::voiceChosen(const QString &token)
{
    NaturalEngine::instance().choose(token);
}

VoiceList SynthEngines::voices(const QString &localeName)
{
    const QByteArray wanted = espeakLanguageFor(localeName);
    const QString cacheKey = QString::fromLatin1(wanted);
    {
        std::lock_guard table(g_tableMutex);
        if (auto it = g_catalogs.constFind(cacheKey); it != g_catalogs.cend())
            return withNaturalVoices(*it);
        // The list and ranking of an earlier run need nothing of the
        // engine: no waiting for its initialisation or a synthesis.
        listEspeakFromCacheLocked();
        if (const EspeakEntry *best = knownBestLocked(wanted))
            return withNaturalVoices(catalogLocked(best, cacheKey));
    }
    return withNaturalVoices(listEspeakAndFlite(wanted, cacheKey));
}

VoiceList SynthEngines::listEspeakAndFlite(const QByteArray &wanted, const QString &cacheKey)
{
    std::lock_guard guard(m_mutex);
    const bool haveEspeak = initEspeakLocked();
    std::lock_guard table(g_tableMutex);
    if (!haveEspeak || g_espeak.empty())
        return catalogLocked(nullptr, cacheKey);
    // The engine ranks its voices for a language; take its first. The
    // choice is kept with the list, since ranking opens every voice file.
    const EspeakEntry *best = knownBestLocked(wanted);
    const bool ranked = best != nullptr;
    for (QByteArray lang = wanted; !best && !lang.isEmpty();) {
        espeak_VOICE byLanguage{};
        byLanguage.languages = lang.constData();
        const espeak_VOICE **ranking = espeak_ListVoices(&byLanguage);
        m_espeakFilesRead = true;
        for (int i = 0; ranking && ranking[i] && !best; ++i) {
            for (const auto &e : g_espeak)
                if (e.identifier == ranking[i]->identifier) {
                    best = &e;
                    break;
                }
        }
        const int dash = lang.lastIndexOf('-');
        lang = dash > 0 ? lang.left(dash) : QByteArray();
    }
    if (!best)
        best = findEspeak(QStringLiteral("en-gb"));
    if (!best)
        best = &g_espeak.front();
    if (!ranked) {
        g_voiceCache->setBest(wanted, best->identifier);
        g_voiceCache->save();
    }
    return catalogLocked(best, cacheKey);
}

std::optional<EngineVoice> SynthEngines::resolve(const QString &token)
{
    if (token.startsWith(QLatin1String("espeak:"))) {
        bool listed = false;
        {
            std::lock_guard table(g_tableMutex);
            listed = g_espeakListed;
        }
        if (!listed) {
            std::lock_guard guard(m_mutex);
            initEspeakLocked();
        }
        std::lock_guard table(g_tableMutex);
        QString key = token.mid(7);
        QString variant;
        if (const int plus = key.indexOf(u'+'); plus >= 0) {
            variant = key.mid(plus);
            key.truncate(plus);
        }
        if (!variant.isEmpty() && variant != QLatin1String(femaleVariant))
            return std::nullopt;
        const EspeakEntry *e = findEspeak(key);
        if (!e)
            return std::nullopt;
        return EngineVoice{EngineVoice::Espeak, e->identifier + variant.toLatin1()};
    }
    if (token.startsWith(QLatin1String("flite:"))) {
        const QString name = token.mid(6);
        for (const auto &f : fliteVoices)
            if (name == QLatin1String(f.name))
                return EngineVoice{EngineVoice::Flite, QByteArray(f.name)};
    }
    if (token.startsWith(QLatin1String(NaturalVoices::TokenPrefix)) && NaturalVoices::instance().find(token))
        return EngineVoice{EngineVoice::Natural, token.toUtf8()};
    return std::nullopt;
}

double SynthEngines::nativeFactor(const EngineVoice &voice, double wanted)
{
    if (voice.engine == EngineVoice::Espeak) {
        const double wpm = std::clamp(EspeakNormalWpm * wanted, double(EspeakMinWpm), double(EspeakMaxWpm));
        return std::lround(wpm) / double(EspeakNormalWpm);
    }
    // Flite's duration stretch and sherpa-onnx's speed reach every rate.
    return wanted;
}

bool SynthEngines::selectEspeakVoice(const QByteArray &name)
{
    if (m_espeakVoice == name)
        return true;
    if (espeak_SetVoiceByName(name.constData()) != EE_OK)
        return false;
    m_espeakVoice = name;
    return true;
}

void *SynthEngines::fliteVoice(const QByteArray &name)
{
    static QHash<QByteArray, cst_voice *> loaded;
    if (!m_fliteInit) {
        flite_init();
        m_fliteInit = true;
    }
    if (auto it = loaded.constFind(name); it != loaded.cend())
        return *it;
    for (const auto &f : fliteVoices) {
        if (name == f.name) {
            cst_voice *v = loadFliteVoice(f);
            loaded.insert(name, v); // a library that failed is not tried again
            return v;
        }
    }
    return nullptr;
}

bool SynthEngines::synthesize(const EngineVoice &voice, const QByteArray &utf8, double factor, EngineSamples &out)
{
    g_receiver = &out;
    g_stopped = false;
    g_text = &utf8;
    g_fliteBase = 0;
    g_fliteDelivered = 0;
    bool ok = false;
    if (voice.engine == EngineVoice::Espeak) {
        if (initEspeakLocked() && selectEspeakVoice(voice.name)) {
            espeak_SetParameter(espeakRATE, int(std::lround(EspeakNormalWpm * factor)), 0);
            g_receiverRate = m_espeakRate;
            // espeak-ng pauses after a sentence inside a text, but drops the
            // pause at the end of what it is given unless asked to keep it:
            // a piece that ends at its stop keeps it, so that sentences do
            // not run into each other.
            const unsigned flags = espeakCHARS_UTF8
                | (TextPieces::endsAtStop(QString::fromUtf8(utf8)) ? espeakENDPAUSE : 0u);
            const espeak_ERROR e = espeak_Synth(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0,
                                                flags, nullptr, nullptr);
            ok = e == EE_OK && !g_stopped;
            if (g_stopped)
                espeak_Cancel(); // resets the engine's state after a stop
        }
    } else if (auto *v = voice.engine == EngineVoice::Flite ? static_cast<cst_voice *>(fliteVoice(voice.name))
                                                            : nullptr) {
        feat_set_float(v->features, "duration_stretch", float(1.0 / factor));
        cst_audio_streaming_info *asi = new_audio_streaming_info();
        asi->asc = fliteCallback;
        // Samples come in small pieces (5 ms at 16 kHz, a statistical
        // voice's frame): a text's first block goes out as soon as it holds
        // enough, not when a larger piece has been made.
        asi->min_buffsize = 80;
        feat_set(v->features, "streaming_info", audio_streaming_info_val(asi));
        cst_tokenstream *ts = ts_open_string(utf8.constData(),
                                             get_param_string(v->features, "text_whitespace", nullptr),
                                             get_param_string(v->features, "text_singlecharsymbols", nullptr),
                                             get_param_string(v->features, "text_prepunctuation", nullptr),
                                             get_param_string(v->features, "text_postpunctuation", nullptr));
        if (ts) {
            flite_ts_to_speech(ts, v, "none"); // closes ts
            ok = !g_stopped;
        }
        feat_remove(v->features, "streaming_info");
    }
    g_receiver = nullptr;
    g_text = nullptr;
    return ok;
}
