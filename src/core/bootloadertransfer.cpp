#include "bootloadertransfer.h"

#include "bootloaderprotocol.h"
#include "intconv.h"

namespace brennwerk {

namespace {

using namespace bootloader;

// Words 942 and 943 lie in the last program page, which is always sent.
constexpr int lastSearchedRow = relocatedWord - 1;
constexpr double answerLimitMs = 20;
constexpr double byteGapMs = 2;
constexpr double pageGapMs = 10;

// The gaps the bootloader relies on are minima between events on the line:
// a byte sent or an answer window opened comes at least the pending gaps
// after the last byte sent or answer seen (or answer window run out). A gap is waited out only
// when the next event is due, so whatever the caller spends in between
// (messages, repainting) counts toward it instead of adding to it.
class LinePace {
public:
    explicit LinePace(ByteChannel &line)
        : m_line(line)
        , m_due(line.zeit())
    {
    }

    void gap(double milliseconds) { m_due += milliseconds; }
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
};

void process(const TransferHooks &hooks)
{
    if (hooks.processMessages)
        hooks.processMessages();
}

void status(FlashTable &table, int step, int index)
{
    table.setCell(0, 0, std::to_string(step) + " " + std::to_string(index));
}

// Whether a byte came within the answer limit.
bool awaitByte(ByteChannel &line, LinePace &pace, const TransferHooks &hooks)
{
    pace.settle();
    // An answer already waiting is in from now on: the messages processed
    // before it is taken count toward the next gap.
    const bool waiting = !line.pufferleer();
    if (waiting)
        pace.mark();
    const bool arrived = byte_empfangen(line, answerLimitMs, hooks.processMessages, hooks.awaitInput);
    if (!waiting)
        pace.mark();
    return arrived;
}

// The byte answered within the limit, -1 when none came in time.
int awaitAnswer(ByteChannel &line, LinePace &pace, const TransferHooks &hooks)
{
    return awaitByte(line, pace, hooks) ? line.leseByte() : -1;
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
    return "von Wort " + std::to_string(failure.word) + " auf Seite " + std::to_string(failure.page)
        + " (Flash-Wort " + std::to_string(failure.page * wordsPerPage + failure.word) + ")";
}

} // namespace

bool TransferResult::success() const
{
    return endAnswer == endConfirmed && greetingAnswered && echoesComplete;
}

int letzteSeite(const FlashTable &table)
{
    int row = lastSearchedRow;
    while (row > 0 && table.leer(row))
        --row;
    return (row - 1) / wordsPerPage;
}

bool byte_empfangen(ByteChannel &line, double limitMs, const std::function<void()> &processMessages,
                    const std::function<void(double maxMs)> &awaitInput)
{
    const double deadline = line.zeit() + limitMs;
    do {
        if (processMessages)
            processMessages();
        if (awaitInput && line.pufferleer()) {
            if (const double left = deadline - line.zeit(); left > 0)
                awaitInput(left);
        }
    } while (line.zeit() <= deadline && line.pufferleer());
    return !line.pufferleer();
}

namespace {

// Sends page p (0..58) with its 16 words, checks the echoes, marks confirmed rows "ok".
void page(ByteChannel &line, LinePace &pace, FlashTable &table, int p, const TransferHooks &hooks,
          TransferResult &result)
{
    const int address = p * bytesPerPage;
    for (const int value : {pageCommand, address / 256, address % 256}) {
        pace.send(value);
        process(hooks);
        pace.gap(byteGapMs);
    }
    for (int w = 0; w < wordsPerPage; ++w) {
        const int row = p * wordsPerPage + w + 1;
        status(table, 12, w);
        pace.gap(byteGapMs);
        const int lowByte = strToInt(table.cell(1, row));
        pace.send(lowByte);
        status(table, 13, w);
        pace.gap(byteGapMs);
        process(hooks);
        const int highByte = strToInt(table.cell(2, row));
        pace.send(highByte);

        status(table, 14, w);
        pace.gap(byteGapMs);
        const int lowEcho = awaitAnswer(line, pace, hooks);
        status(table, 15, w);
        const int highEcho = awaitAnswer(line, pace, hooks);
        checkEcho(result, lowEcho, lowByte, p, w, false);
        checkEcho(result, highEcho, highByte, p, w, true);
        status(table, 16, w);
        process(hooks);
        // The mark compares with the whole cell value, so a value outside 0..255 is never marked.
        if (lowEcho >= 0 && lowEcho == lowByte && highEcho >= 0 && highEcho == highByte)
            table.setCell(3, row, "ok");
        status(table, 17, w);
        process(hooks);
    }
    ++result.pagesSent;
    if (hooks.progressStep && result.pagesSent <= result.progressMaximum)
        hooks.progressStep();
    // The bootloader closes a page with one more byte once it has written it.
    if (awaitByte(line, pace, hooks))
        line.leseByte();
    else if (!result.firstFailure)
        result.firstFailure = EchoFailure{EchoFailure::Kind::MissingPageEnd, p, wordsPerPage - 1, false};
    status(table, 20, wordsPerPage);
    process(hooks);
    pace.gap(pageGapMs);
}

void exchange(ByteChannel &line, FlashTable &table, TransferHooks &hooks, TransferResult &result)
{
    LinePace pace(line);
    const int last = letzteSeite(table);
    result.progressMaximum = last + 1;
    if (hooks.progressReset)
        hooks.progressReset(result.progressMaximum);
    process(hooks);

    pace.gap(byteGapMs);
    process(hooks);
    pace.send(greeting);
    process(hooks);
    result.greetingAnswer = awaitAnswer(line, pace, hooks);
    process(hooks);
    pace.gap(pageGapMs);

    result.greetingAnswered = result.greetingAnswer == greetingReady;
    if (result.greetingAnswered) {
        for (int p = 0; p <= last; ++p)
            page(line, pace, table, p, hooks, result);
        page(line, pace, table, lastProgramPage, hooks, result);
        result.echoesComplete = !result.firstFailure;
    } else if (hooks.greetingFailed) {
        hooks.greetingFailed();
    }

    pace.gap(pageGapMs);
    pace.send(endCommand);
    result.endAnswer = awaitAnswer(line, pace, hooks);
}

} // namespace

TransferResult transfer(ByteChannel &line, FlashTable &table, TransferHooks &hooks)
{
    TransferResult result;
    if (!table.conversionComplete()) {
        result.refused = true;
        return result;
    }
    try {
        exchange(line, table, hooks, result);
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
