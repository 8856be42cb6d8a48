// Fuzzes the form loader. The input is taken two ways: as a form document, enciphered here
// first, so mutations reach the XML reader; and as the bytes of a form file just as they are.
#include "Cipher.h"
#include "LoadFormFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    LoadedForm form;
    LoadFormBytes(CipherString(input + "\r\n", kFormFileKey, CipherDirection::Encipher), QStringLiteral("/forms"),
                  form);
    // Every record that came through must be reachable by position.
    for (qsizetype i = 1; i <= form.FormControls.Count(); ++i) {
        if (!form.FormControls.Item(i))
            __builtin_trap();
    }
    LoadFormBytes(input, QStringLiteral("/forms"), form);
    return 0;
}
