// libFuzzer target for the .led reader: no input may crash it, hang it or
// read outside its buffers, and whatever it accepts must write back into a
// file that reads as the same message.

#include "files/ledfile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const LedReadResult read = ParseLedFile(bytes);
    if (read.ok()) {
        const LedReadResult again = ParseLedFile(FormatLedFile(read.content));
        if (!again.ok() || read.content != again.content)
            std::abort();
    }
    return 0;
}
