// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/bootloader/bootloadertransfer.h"

#include "core/bootloader/bootloaderprotocol.h"

#include <array>

namespace brennwerk {

namespace {

using namespace bootloader;

// Words 942 and 943 lie in the last program page, which is always sent.
constexpr int lastSearchedWord = relocatedWord - 2;
constexpr double answerLimitMs = 20;
constexpr double byteGapMs = 2;
constexpr double pageGapMs = 10;

// The gaps the bootloader relies on are minima between events on the line:
// a byte sent or an answer window opened comes at least the pending gaps
// after the last byte sent or answer seen (or answer window run out). A gap is waited out only
// when the next event is due, so whatever the caller spends in between
// (messages, repainting) counts toward it instead of adding to it.
// At the fast pace there are no gaps: every event is due at once.
class LinePace {
public:
    LinePace(ByteChannel &line, TransferPace pace)
        : m_line(line)
        , m_due(line.zeit())
        , m_gaps(pace == TransferPace::Fixed)
    {
    }

    bool fast() const { return !m_gaps; }
    void gap(double milliseconds)
    {
        if (m_gaps)
            m_due += milliseconds;
    }
    void send(int value)
    {
        settle();
        m_line.sendeByte(value);
        mark();
    }
    void settle()
    {
        if (const double left = m_due - m_line.zeit(); left > 0)
            m_line.warte(left);
    }
    void mark() { m_due = m_line.zeit(); }

private:
    ByteChannel &m_line;
    double m_due; // the earliest time of the next event
    bool m_gaps;
};

// The line the transfer runs on and whom it tells.
struct Course {
    ByteChannel &line;
    TransferEvents &events;

    // Between the steps: where the line may end the transfer.
    void checkpoint() const
    {
        if (line.stopped())
            throw TransferStopped{};
    }
    void status(TransferStep step, int index) const { events.statusChanged({step, index}); }
};

// Whether a byte came within the answer limit.
bool awaitByte(ByteChannel &line, LinePace &pace)
{
    pace.settle();
    // An answer already waiting is in from now on: the time the checkpoints
    // take before it is taken counts toward the next gap.
    const bool waiting = !line.pufferleer();
    if (waiting)
        pace.mark();
    const bool arrived = byte_empfangen(line, answerLimitMs);
    if (!waiting)
        pace.mark();
    return arrived;
}

// The byte answered within the limit, -1 when none came in time.
int awaitAnswer(ByteChannel &line, LinePace &pace)
{
    return awaitByte(line, pace) ? line.leseByte() : -1;
}

// The tick needs the echo of the byte that actually went out: its low 8 bits.
void checkEcho(TransferResult &result, int echo, int value, int p, int w, bool highByte)
{
    if (echo == (value & 0xFF) || result.firstFailure)
        return;
    const auto kind = echo < 0 ? EchoFailure::Kind::MissingEcho : EchoFailure::Kind::WrongEcho;
    result.firstFailure = EchoFailure{kind, p, w, highByte};
}

std::string byteName(const EchoFailure &failure)
{
    return failure.highByte ? "beim oberen Byte" : "beim unteren Byte";
}

std::string wordName(const EchoFailure &failure)
{
    return "von Wort " + std::to_string(failure.word) + " auf Seite " + std::to_string(failure.page) + " (Flash-Wort "
        + std::to_string(failure.page * wordsPerPage + failure.word) + ")";
}

} // namespace

bool TransferResult::success() const
{
    return endAnswer == endConfirmed && greetingAnswered && echoesComplete;
}

int letzteSeite(const FlashTable &table)
{
    int word = lastSearchedWord;
    while (word > 0 && table.leer(word))
        --word;
    return word / wordsPerPage;
}

bool byte_empfangen(ByteChannel &line, double limitMs)
{
    const double deadline = line.zeit() + limitMs;
    for (;;) {
        if (line.stopped())
            throw TransferStopped{};
        if (!line.pufferleer())
            return true;
        const double left = deadline - line.zeit();
        if (left < 0)
            return false;
        if (left > 0)
            line.awaitInput(left);
    }
}

namespace {

void sendPageCommand(LinePace &pace, int p, const Course &course)
{
    const int address = p * bytesPerPage;
    for (const int value : {pageCommand, address / 256, address % 256}) {
        pace.send(value);
        course.checkpoint();
        pace.gap(byteGapMs);
    }
}

// Both echoes of word w are in (or their windows ran out): checked, and
// marked when they match and `markable`. Whether both matched.
bool finishWord(int p, int w, std::array<int, 2> sent, std::array<int, 2> echoes, bool markable, const Course &course,
                TransferResult &result)
{
    checkEcho(result, echoes[0], sent[0], p, w, false);
    checkEcho(result, echoes[1], sent[1], p, w, true);
    course.status(TransferStep::MarkWord, w);
    course.checkpoint();
    // The mark compares with the whole value, so a value outside 0..255 is never marked.
    const bool matched = echoes[0] >= 0 && echoes[0] == sent[0] && echoes[1] >= 0 && echoes[1] == sent[1];
    if (matched && markable)
        course.events.wordConfirmed(p * wordsPerPage + w);
    course.status(TransferStep::WordDone, w);
    course.checkpoint();
    return matched;
}

// Whether the byte closing the page came.
bool finishPage(LinePace &pace, int p, const Course &course, TransferResult &result)
{
    ++result.pagesSent;
    if (result.pagesSent <= result.progressMaximum)
        course.events.progress(result.pagesSent, result.progressMaximum);
    course.events.pageSent(result.pagesSent, result.pageCount);
    // The bootloader closes a page with one more byte once it has written it.
    const bool closed = awaitByte(course.line, pace);
    if (closed)
        course.line.leseByte();
    else if (!result.firstFailure)
        result.firstFailure = EchoFailure{EchoFailure::Kind::MissingPageEnd, p, wordsPerPage - 1, false};
    course.status(TransferStep::PageDone, wordsPerPage);
    course.checkpoint();
    pace.gap(pageGapMs);
    return closed;
}

// Sends page p (0..58) with its 16 words, checks the echoes, marks the confirmed words.
void page(LinePace &pace, const FlashTable &table, int p, const Course &course, TransferResult &result)
{
    sendPageCommand(pace, p, course);
    for (int w = 0; w < wordsPerPage; ++w) {
        const int index = p * wordsPerPage + w;
        course.status(TransferStep::SendLowByte, w);
        pace.gap(byteGapMs);
        const int lowByte = table.word(index).low;
        pace.send(lowByte);
        course.status(TransferStep::SendHighByte, w);
        pace.gap(byteGapMs);
        course.checkpoint();
        const int highByte = table.word(index).high;
        pace.send(highByte);

        course.status(TransferStep::AwaitLowEcho, w);
        pace.gap(byteGapMs);
        const int lowEcho = awaitAnswer(course.line, pace);
        course.status(TransferStep::AwaitHighEcho, w);
        const int highEcho = awaitAnswer(course.line, pace);
        finishWord(p, w, {lowByte, highByte}, {lowEcho, highEcho}, true, course, result);
    }
    finishPage(pace, p, course, result);
}

// The same page at the line's own pace. The bootloader takes each byte as it
// comes and echoes it once taken; while it echoes one byte its receiver holds
// the next, so one byte is let ahead of the echo awaited: the line carries
// a byte each way all the time, and the receiver never holds two.
void fastPage(LinePace &pace, const FlashTable &table, int p, const Course &course, TransferResult &result)
{
    constexpr int bytesAhead = 1;
    std::array<int, bytesPerPage> bytes{};
    for (int w = 0; w < wordsPerPage; ++w) {
        const FlashWord &word = table.word(p * wordsPerPage + w);
        bytes[2 * std::size_t(w)] = word.low;
        bytes[2 * std::size_t(w) + 1] = word.high;
    }
    sendPageCommand(pace, p, course);
    int sent = 0;
    const auto sendNext = [&] {
        if (sent == bytesPerPage)
            return;
        course.status(sent % 2 == 0 ? TransferStep::SendLowByte : TransferStep::SendHighByte, sent / 2);
        pace.send(bytes[std::size_t(sent++)]);
    };
    for (int i = 0; i <= bytesAhead; ++i)
        sendNext();
    // A lost echo is not missed: the next byte's echo comes in its window,
    // and where the bytes are alike it matches. Only the page's end shows
    // the loss, when the byte closing the page does not come. So the words
    // are marked once the page is closed, and only those before the first
    // echo that did not match: after it no echo can be told for its own.
    int wordsInStep = 0;
    for (int w = 0; w < wordsPerPage; ++w) {
        std::array<int, 2> echoes{};
        for (int half = 0; half < 2; ++half) {
            course.status(half == 0 ? TransferStep::AwaitLowEcho : TransferStep::AwaitHighEcho, w);
            echoes[std::size_t(half)] = awaitAnswer(course.line, pace);
            sendNext();
        }
        const std::array<int, 2> wordBytes{bytes[2 * std::size_t(w)], bytes[2 * std::size_t(w) + 1]};
        if (finishWord(p, w, wordBytes, echoes, false, course, result) && wordsInStep == w)
            ++wordsInStep;
    }
    if (!finishPage(pace, p, course, result))
        return;
    for (int w = 0; w < wordsInStep; ++w)
        course.events.wordConfirmed(p * wordsPerPage + w);
}

void sendPage(LinePace &pace, const FlashTable &table, int p, const Course &course, TransferResult &result)
{
    if (pace.fast())
        fastPage(pace, table, p, course, result);
    else
        page(pace, table, p, course, result);
}

void exchange(const FlashTable &table, const Course &course, TransferPace linePace, TransferResult &result)
{
    LinePace pace(course.line, linePace);
    const int last = letzteSeite(table);
    result.progressMaximum = last + 1;
    // Pages 0 to the last used one, then page 58.
    result.pageCount = last + 2;
    course.events.progress(0, result.progressMaximum);
    course.checkpoint();

    pace.gap(byteGapMs);
    course.checkpoint();
    pace.send(greeting);
    course.checkpoint();
    result.greetingAnswer = awaitAnswer(course.line, pace);
    course.checkpoint();
    pace.gap(pageGapMs);

    result.greetingAnswered = result.greetingAnswer == greetingReady;
    if (result.greetingAnswered) {
        for (int p = 0; p <= last; ++p)
            sendPage(pace, table, p, course, result);
        sendPage(pace, table, lastProgramPage, course, result);
        result.echoesComplete = !result.firstFailure;
    }

    pace.gap(pageGapMs);
    pace.send(endCommand);
    result.endAnswer = awaitAnswer(course.line, pace);
}

} // namespace

TransferResult transfer(ByteChannel &line, const FlashTable &table, TransferEvents &events, TransferPace pace)
{
    TransferResult result;
    if (!table.conversionComplete()) {
        result.refused = true;
        return result;
    }
    try {
        exchange(table, Course{line, events}, pace, result);
    } catch (const TransferStopped &) {
        result.stopped = true;
        result.echoesComplete = false;
    }
    return result;
}

std::string failureReason(const TransferResult &result)
{
    if (result.success())
        return {};
    if (result.refused)
        return halfConvertedRefusal;
    if (result.stopped)
        return "Übertragung abgebrochen";
    if (!result.greetingAnswered)
        return result.greetingAnswer < 0 ? "Bootloader antwortet nicht auf die Begrüßung"
                                         : "Falsche Antwort des Bootloaders auf die Begrüßung";
    if (const auto &failure = result.firstFailure) {
        switch (failure->kind) {
        case EchoFailure::Kind::MissingEcho:
            return "Kein Echo " + byteName(*failure) + " " + wordName(*failure);
        case EchoFailure::Kind::WrongEcho:
            return "Echo falsch " + byteName(*failure) + " " + wordName(*failure);
        case EchoFailure::Kind::MissingPageEnd:
            return "Seite " + std::to_string(failure->page) + " nicht bestätigt: kein Byte nach dem letzten Wort";
        }
    }
    return result.endAnswer < 0 ? "Keine Antwort auf das Endekommando" : "Falsche Antwort auf das Endekommando";
}

} // namespace brennwerk
