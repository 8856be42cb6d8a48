// Fuzzes the form loader. The input is taken two ways: as a form document, enciphered here
// first, so mutations reach the XML reader; and as the bytes of a form file just as they are.
#include "Cipher.h"
#include "FileNames.h"
#include "LoadFormFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const FormLoadResult loaded = LoadFormBytes(CipherString(input + "\r\n", kFormFileKey, CipherDirection::Encipher),
                                                QStringLiteral("/forms"));
    // A form must have a name it can take a folder by; every record that came through, a form with
    // a name or not, must be reachable by position.
    const LoadedForm &form = loaded.value();
    if (loaded && !isPlainFileName(form.Name))
        __builtin_trap();
    for (qsizetype i = 1; i <= form.FormControls.Count(); ++i) {
        if (!form.FormControls.Item(i))
            __builtin_trap();
    }
    // Only that it ends: the bytes as they are seldom decipher to anything.
    (void)LoadFormBytes(input, QStringLiteral("/forms"));
    return 0;
}
