#include "QuorlCore/Services/DemoData.hpp"

#include <array>
#include <exception>

#include "QuorlCore/Assistant/ChatStore.hpp"
#include "QuorlCore/Counting/DayFile.hpp"
#include "QuorlCore/Counting/Tally.hpp"
#include "QuorlCore/Folder/FolderConfig.hpp"
#include "QuorlCore/Keyboard/Catalog.hpp"
#include "QuorlCore/Platform/Locale.hpp"
#include "QuorlCore/Platform/Numbers.hpp"
#include "QuorlCore/Practice/LetterModel.hpp"
#include "QuorlCore/Practice/PracticeDay.hpp"
#include "QuorlCore/Practice/PracticeStore.hpp"
#include "QuorlCore/Practice/SeededRandom.hpp"

namespace quorl::DemoData {
namespace {

struct Weighted {
    std::string_view letter;
    std::int64_t weight = 0;
};

// English letter frequencies, most frequent first.
constexpr std::array<Weighted, 26> letterFrequencies{{
    {"e", 127}, {"t", 91}, {"a", 82}, {"o", 75}, {"i", 70}, {"n", 67}, {"s", 63}, {"h", 61}, {"r", 60},
    {"d", 43},  {"l", 40}, {"u", 28}, {"c", 28}, {"m", 24}, {"w", 24}, {"f", 22}, {"g", 20}, {"y", 20},
    {"p", 19},  {"b", 15}, {"v", 10}, {"k", 8},  {"j", 2},  {"x", 2},  {"q", 1},  {"z", 1},
}};

struct KeyWeight {
    std::uint16_t code = 0;
    std::int64_t weight = 0;
};

// The keys other than letters, on an ANSI keyboard.
constexpr std::array<KeyWeight, 27> fixedKeys{{
    {49, 190},  // Space
    {51, 55},   // Delete
    {36, 18},   // Return
    {56, 30},   // Shift
    {60, 8},    // Right Shift
    {55, 45},   // Command
    {59, 10},   // Control
    {58, 8},    // Option
    {48, 12},   // Tab
    {53, 6},    // Escape
    {43, 16},   // comma
    {47, 14},   // period
    {44, 4},    // slash
    {41, 3},    // semicolon
    {39, 5},    // quote
    {27, 4},    // minus
    {123, 12},  // Left Arrow
    {124, 12},  // Right Arrow
    {125, 9},   // Down Arrow
    {126, 9},   // Up Arrow
    {18, 3},    // 1
    {19, 3},    // 2
    {20, 3},    // 3
    {21, 2},    // 4
    {23, 2},    // 5
    {29, 3},    // 0
    {57, 1},    // Caps Lock
}};

// Each hour's share of a day's base, in percent.
constexpr std::array<std::int64_t, 24> workdayProfile{0, 0, 0, 0,  0, 0, 0, 2, 6, 10, 11, 9,
                                                      4, 6, 9, 10, 9, 7, 4, 2, 4, 4,  2,  1};
constexpr std::array<std::int64_t, 24> weekendProfile{0, 0, 0, 0, 0,  0, 0, 0,  0, 3, 7, 9,
                                                      8, 6, 8, 9, 10, 8, 9, 10, 9, 7, 4, 1};

struct ChordWeight {
    std::uint8_t modifiers = 0;
    std::uint16_t code = 0;
    std::int64_t weight = 0;
};

constexpr std::array<ChordWeight, 14> chordTable{{
    {8, 8, 22},   // cmd C
    {8, 9, 24},   // cmd V
    {8, 1, 14},   // cmd S
    {8, 6, 9},    // cmd Z
    {8, 48, 11},  // cmd Tab
    {8, 17, 5},   // cmd T
    {8, 13, 6},   // cmd W
    {8, 12, 2},   // cmd Q
    {12, 6, 3},   // shift+cmd Z
    {13, 21, 2},  // ctrl+shift+cmd 4
    {1, 9, 3},    // ctrl V
    {2, 51, 7},   // opt Delete
    {8, 51, 4},   // cmd Delete
    {12, 16, 1},  // shift+cmd Y
}};

struct ChatTexts {
    std::string_view question;
    std::string_view answer;
};

const std::map<std::string, ChatTexts, std::less<>>& chatTexts() {
    static const std::map<std::string, ChatTexts, std::less<>> texts{
        {"en",
         {"How did my week go?",
          "You typed {n} keystrokes this week, most of them on {day} ({b}). Your busiest hour is "
          "{h}:00\u2013{h1}:00, and your fastest minute reached {pk} keys. The weekend was light, which is a "
          "good balance.\n\nTwo letters slowed you down in Practice lately: work on them for five "
          "minutes.\n\nPractise: {p}"}},
        {"uk",
         {"Як минув мій тиждень?",
          "Цього тижня ви натиснули {n} клавіш; найнасиченіший день \u2014 {day} ({b}). Найактивніша година "
          "\u2014 {h}:00\u2013{h1}:00, а найшвидша хвилина сягнула {pk} натискань. Вихідні були легкими "
          "\u2014 добрий баланс.\n\nДві літери останнім часом сповільнювали вас у Практиці: попрацюйте над "
          "ними п\u2019ять хвилин.\n\nPractise: {p}"}},
        {"de",
         {"Wie war meine Woche?",
          "Du hast diese Woche {n} Tasten gedrückt, die meisten am {day} ({b}). Deine aktivste Stunde ist "
          "{h}:00\u2013{h1}:00, und deine schnellste Minute erreichte {pk} Anschläge. Das Wochenende war "
          "ruhig \u2013 eine gute Balance.\n\nZwei Buchstaben haben dich beim Üben zuletzt gebremst: übe sie "
          "fünf Minuten lang.\n\nPractise: {p}"}},
        {"es",
         {"¿Cómo fue mi semana?",
          "Esta semana pulsaste {n} teclas, la mayoría el {day} ({b}). Tu hora más activa es de {h}:00 a "
          "{h1}:00, y tu minuto más rápido llegó a {pk} pulsaciones. El fin de semana fue tranquilo: un buen "
          "equilibrio.\n\nDos letras te han frenado últimamente en la práctica: dedícales cinco "
          "minutos.\n\nPractise: {p}"}},
        {"ru",
         {"Как прошла моя неделя?",
          "На этой неделе вы нажали {n} клавиш; самый насыщенный день \u2014 {day} ({b}). Самый активный час "
          "\u2014 {h}:00\u2013{h1}:00, а самая быстрая минута дошла до {pk} нажатий. Выходные были лёгкими "
          "\u2014 хороший баланс.\n\nДве буквы в последнее время тормозили вас в Практике: позанимайтесь "
          "ими пять минут.\n\nPractise: {p}"}},
    };
    return texts;
}

// A double in the closed range lower...upper from one draw of 2^53 + 1
// values; the span is computed first, in double precision.
double real(SeededRandom& rng, double lower, double upper) {
    constexpr std::uint64_t top = std::uint64_t{1} << 53;
    const std::uint64_t r = rng.below(top + 1);
    if (r == top) return upper;
    const double span = upper - lower;
    return static_cast<double>(r) * 0x1.0p-53 * span + lower;
}

std::int64_t below(SeededRandom& rng, std::int64_t n) {
    return static_cast<std::int64_t>(rng.below(static_cast<std::uint64_t>(n)));
}

Calendar calendarOf(const Store& store) {
    const auto& services = store.services();
    return services.calendar ? *services.calendar : Calendar::current(*services.environment);
}

std::int64_t weekdayOf(const Day& day, const Calendar& calendar) {
    return calendar.components(day.date(calendar)).weekday;
}

LetterStats letter(std::int64_t presses, std::int64_t misses, std::int64_t milliseconds) {
    return LetterStats{presses, misses, presses - 1, (presses - 1) * milliseconds, 0};
}

// One day's counts; an empty tally when the day is skipped.
Tally dayTally(SeededRandom& rng, const std::vector<std::pair<std::uint16_t, std::int64_t>>& keys,
               double totalWeight, bool weekend, bool today, std::int64_t hour) {
    Tally tally;
    const std::int64_t r = below(rng, 100);
    if (r < (weekend ? 35 : 6)) return tally;
    const std::int64_t base = weekend ? 1500 + below(rng, 4501) : 9000 + below(rng, 23001);
    const auto& profile = weekend ? weekendProfile : workdayProfile;
    for (std::int64_t h = 0; h < Tally::hours; ++h) {
        if (today && h > hour) continue;
        const std::int64_t v = base * profile[static_cast<std::size_t>(h)];
        if (v < 100) continue;
        const std::int64_t t = truncateToInteger(real(rng, 0.7, 1.3) * static_cast<double>(v / 100));
        for (const auto& [code, weight] : keys) {
            const std::int64_t n =
                roundToInteger(static_cast<double>(t) * static_cast<double>(weight) / totalWeight);
            if (n > 0) tally.add(code, h, n);
        }
        const double m = real(rng, 0.6, 1.4);
        tally.add(Tally::MouseHour{t / 12, t / 160, t / 900, t / 6,
                                   truncateToInteger(static_cast<double>(t) * 2.1 * m)},
                  h);
        for (const auto& row : chordTable) {
            const std::int64_t c = roundToInteger(static_cast<double>(t) * static_cast<double>(row.weight) /
                                                  10000.0 * real(rng, 0.5, 1.5));
            const Modifiers modifiers{row.modifiers};
            if (c >= 1 && modifiers.isChord()) tally.add(Tally::Chord{modifiers, row.code}, h, c);
        }
    }
    return tally;
}

// The practice day of a written day at `offset` of a run of `days`.
PracticeDay runPractice(SeededRandom& rng, std::int64_t days, std::int64_t offset, std::string_view layout) {
    const double f = static_cast<double>(days - offset) / static_cast<double>(days) * -0.4 + 1.0;
    PracticeDay practice;
    constexpr std::string_view letters = "etoanhisrd";
    for (std::int64_t i = 0; i < static_cast<std::int64_t>(letters.size()); ++i) {
        const std::int64_t r1 = below(rng, 121);
        const std::int64_t r2 = below(rng, 29);
        const std::int64_t presses = (40 + r1) / (i / 3 + 1);
        const std::int64_t ms = truncateToInteger(f * static_cast<double>(420 - 8 * i));
        const std::int64_t misses = presses / (12 + r2);
        practice.letters[std::string(1, letters[static_cast<std::size_t>(i)])] = letter(presses, misses, ms);
    }
    practice.seconds = 300 + below(rng, 1501);
    practice.lessons = 3 + below(rng, 10);
    practice.layout = std::string(layout);
    return practice;
}

// The showcase's practice day at `offset` of its 60 days, on `order`.
PracticeDay showcasePractice(SeededRandom& rng, const std::vector<std::string>& order, std::int64_t offset,
                             const std::string& layout) {
    const double p = static_cast<double>(60 - offset) / 60.0;
    const double speed = p * -0.2 + 1.0;
    PracticeDay practice;
    for (std::int64_t i = 0; i <= 8; ++i) {
        const std::string& name = order[static_cast<std::size_t>(i)];
        if (i == 8) {
            if (offset >= 5) continue;
            const std::int64_t presses = 8 + below(rng, 5);
            const std::int64_t ms = 380 + below(rng, 31);
            practice.letters[name] = letter(presses, presses >= 10 ? 1 : 0, ms);
        } else if (i == 3 && offset <= 13) {
            const std::int64_t presses = 7 + below(rng, 4);
            const std::int64_t ms = 430 + below(rng, 31);
            practice.letters[name] = letter(presses, 1, ms);
        } else {
            const std::int64_t presses = 24 + below(rng, 17);
            const std::int64_t ms =
                truncateToInteger(speed * static_cast<double>(310 - 4 * i)) + below(rng, 21) - 10;
            const std::int64_t misses = presses >= 35 + below(rng, 26) ? 1 : 0;
            practice.letters[name] = letter(presses, misses, ms);
        }
    }
    practice.seconds = 360 + below(rng, 601);
    practice.lessons = 2 + below(rng, 5);
    practice.layout = layout;
    practice.best = 30 + truncateToInteger(p * 20.0) + below(rng, 4);
    return practice;
}

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

const std::set<std::uint16_t>& leftHand() {
    static const std::set<std::uint16_t> keys{0,  1,  2,  3,  5,  6,  7,  8,  9,  11, 12,
                                              13, 14, 15, 17, 18, 19, 20, 21, 23, 48, 53};
    return keys;
}

const std::map<std::string, std::string>& showcaseLayouts() {
    static const std::map<std::string, std::string> layouts{
        {"en", "qwerty"}, {"uk", "ukrainian"}, {"de", "qwertz"}, {"es", "spanish"}, {"ru", "russian"}};
    return layouts;
}

std::vector<std::pair<std::uint16_t, std::int64_t>> letterKeys(std::string_view layout) {
    Legends legends;
    try {
        const Catalog catalog = Catalog::bundled();
        legends = catalog.legends(catalog.layout(layout) != nullptr ? layout : std::string_view("qwerty"));
    } catch (const std::exception&) {
        return {};
    }
    // First legend -> its smallest key code: the map runs in key-code order.
    std::map<std::string, std::uint16_t, std::less<>> codes;
    for (const auto& [code, legend] : legends)
        if (!legend.empty()) codes.try_emplace(legend.front(), code);
    std::vector<std::pair<std::uint16_t, std::int64_t>> keys;
    for (const auto& row : letterFrequencies)
        if (auto found = codes.find(row.letter); found != codes.end())
            keys.emplace_back(found->second, row.weight);
    return keys;
}

namespace {

/// A day file of a run with the practice day written with it, if any.
struct PlannedDay {
    Day day;
    DayFile file;
    std::optional<PracticeDay> practice;
};

// The day files `write` writes, oldest first, drawn as it draws them; writes nothing.
std::vector<PlannedDay> plan(const Store& store, std::int64_t days, const Day& today, std::int64_t hour,
                             std::uint64_t seed, std::string_view board, std::string_view layout,
                             const std::optional<std::string>& keysFrom, bool practice) {
    SeededRandom rng(seed);
    auto keys = letterKeys(keysFrom ? std::string_view(*keysFrom) : layout);
    for (const auto& row : fixedKeys) keys.emplace_back(row.code, row.weight);
    double totalWeight = 0;
    for (auto& [code, weight] : keys) {
        if (leftHand().contains(code)) weight = roundToInteger(static_cast<double>(weight) * 1.3);
        totalWeight += static_cast<double>(weight);
    }

    const Calendar calendar = calendarOf(store);
    std::vector<PlannedDay> planned;
    for (std::int64_t offset = days - 1; offset >= 0; --offset) {
        const Day day = today.adding(-offset, calendar);
        const std::int64_t weekday = weekdayOf(day, calendar);
        const bool weekend = weekday == 1 || weekday == 7;
        const Tally tally = dayTally(rng, keys, totalWeight, weekend, offset == 0, hour);
        if (tally.isEmpty()) continue;
        const std::int64_t peak = 140 + below(rng, 181);
        const std::int64_t paused = below(rng, 100) < 30 ? 5 + below(rng, 86) : 0;
        PlannedDay& planning = planned.emplace_back();
        planning.day = day;
        planning.file.tally.merge(tally);
        planning.file.peakPerMinute = peak;
        planning.file.pausedMinutes = paused;
        planning.file.board = std::string(board);
        planning.file.layout = std::string(layout);
        if (practice && below(rng, 4) == 0) planning.practice = runPractice(rng, days, offset, layout);
    }
    return planned;
}

constexpr std::string_view showcaseBoard = "kinesis-advantage360-pro";
constexpr std::int64_t showcaseLength = 60;

std::string showcaseLayout(std::string_view language) {
    const auto& layouts = showcaseLayouts();
    const auto found = layouts.find(std::string(language));
    return found != layouts.end() ? found->second : "qwerty";
}

}  // namespace

std::int64_t write(const Store& store, std::int64_t days, const Day& today, std::int64_t hour,
                   std::uint64_t seed, std::string_view board, std::string_view layout,
                   const std::optional<std::string>& keysFrom, bool practice) {
    std::int64_t total = 0;
    for (const PlannedDay& planned : plan(store, days, today, hour, seed, board, layout, keysFrom, practice)) {
        store.write(planned.file, planned.day);
        for (const std::int64_t count : planned.file.tally.byHour()) total += count;
        if (planned.practice) addPractice(store, *planned.practice, planned.day);
    }
    store.refreshRollups(today);

    FolderConfig config;
    config.format = store.format();
    config.board = std::string(board);
    config.layout = std::string(layout);
    config.write(store.root(), *store.services().files);
    return total;
}

std::vector<Day> showcaseDays(const Store& store, std::string_view language, const Day& today, std::int64_t hour,
                              std::uint64_t seed) {
    std::vector<Day> days;
    for (const PlannedDay& planned : plan(store, showcaseLength, today, hour, seed, showcaseBoard,
                                          showcaseLayout(language), "qwerty", false))
        days.push_back(planned.day);
    return days;
}

std::int64_t showcase(const Store& store, std::string_view language, const Day& today, std::int64_t hour,
                      std::uint64_t seed) {
    const std::string layout = showcaseLayout(language);
    const std::int64_t total = write(store, showcaseLength, today, hour, seed, showcaseBoard, layout, "qwerty", false);

    const auto model = LetterModel::load(language);
    if (!model || model->order().size() <= 9) return total;
    const std::vector<std::string>& order = model->order();

    SeededRandom rng(seed + 101);
    const Calendar calendar = calendarOf(store);
    for (std::int64_t offset = 59; offset >= 0; --offset) {
        if (offset >= 16 && offset % 3 != 0) continue;
        const PracticeDay practice = showcasePractice(rng, order, offset, layout);
        addPractice(store, practice, today.adding(-offset, calendar));
    }
    writeChat(store, showcaseChat(store, language, today, {order[3], order[8]}));
    return total;
}

ChatFile showcaseChat(const Store& store, std::string_view language, const Day& today,
                      const std::vector<std::string>& practise) {
    const Summary week = store.summary(7, today);
    const Locale locale{std::string(language)};
    const Calendar calendar = calendarOf(store);

    std::string busiestDay;
    std::int64_t busiestCount = 0;
    const Summary::DayRow* busiest = nullptr;
    for (const auto& row : week.byDay)
        if (busiest == nullptr || row.keystrokes > busiest->keystrokes) busiest = &row;
    if (busiest != nullptr) {
        busiestDay = locale.weekdayName(weekdayOf(busiest->day, calendar));
        busiestCount = busiest->keystrokes;
    }
    // The first hour with the largest count (the list always has 24 hours).
    std::size_t busiestHour = 0;
    for (std::size_t h = 1; h < week.byHour.size(); ++h)
        if (week.byHour[h] > week.byHour[busiestHour]) busiestHour = h;

    const auto& texts = chatTexts();
    auto found = texts.find(language);
    if (found == texts.end()) found = texts.find("en");
    std::string answer(found->second.answer);
    std::string letters;
    for (const auto& letter : practise) letters += (letters.empty() ? "" : ", ") + letter;
    replaceAll(answer, "{n}", locale.integer(week.keystrokes));
    replaceAll(answer, "{day}", busiestDay);
    replaceAll(answer, "{b}", locale.integer(busiestCount));
    replaceAll(answer, "{h1}", std::to_string(busiestHour + 1));
    replaceAll(answer, "{h}", std::to_string(busiestHour));
    replaceAll(answer, "{pk}", locale.integer(week.peakPerMinute));
    replaceAll(answer, "{p}", letters);

    std::vector<std::string> read;
    for (const auto& row : week.byDay)
        read.push_back("days/" + row.day.description() + "." + std::string(store.format().fileExtension()));
    return ChatFile{{
        {ChatFile::Turn::Role::user, std::string(found->second.question), {}},
        {ChatFile::Turn::Role::assistant, std::move(answer), std::move(read)},
    }};
}

}  // namespace quorl::DemoData
