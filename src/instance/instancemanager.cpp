#include "instancemanager.h"

#include "handoff.h"

#include <cstring>
#include <filesystem>

namespace InstanceManager {

std::string ReceivedParam;
std::function<void()> OnSecondInstance;

namespace detail {

int takeHandOff(const char *data, std::size_t cbData)
{
    ReceivedParam.clear();
    if (cbData > 0) {
        const void *nul = std::memchr(data, 0, cbData);
        ReceivedParam.assign(data, nul ? static_cast<const char *>(nul) : data + cbData);
    }
    if (OnSecondInstance)
        OnSecondInstance();
    return 1;
}

std::string handOffArgument(int argc, char **argv)
{
    if (argc < 2 || *argv[1] == 0)
        return {};
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(argv[1], error);
    return error ? argv[1] : absolute.string();
}

std::string systemErrorText(unsigned long code, const std::string &systemText, const std::string &subject)
{
    std::string text = "Systemfehler " + std::to_string(code) + ": " + systemText;
    if (!subject.empty())
        text += " (" + subject + ")";
    return text;
}

} // namespace detail
} // namespace InstanceManager
